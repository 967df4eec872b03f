#pragma once

#include "projectpropertyvaluetype.h"

#include <QJSValue>
#include <QtQml/qqmlregistration.h>

namespace QmlModelIntegration {

// One entry of a batch write: a property (only its declaration counts) and
// the value to give it; a null or undefined value removes the stored one.
// QML builds it from { property: p, value: v }.
class PropertySetValue
{
    Q_GADGET
    QML_VALUE_TYPE(propertySet)
    QML_STRUCTURED_VALUE
    Q_PROPERTY(QmlModelIntegration::ProjectPropertyValue property READ property WRITE setProperty FINAL)
    Q_PROPERTY(QJSValue value READ value WRITE setValue FINAL)

public:
    PropertySetValue() = default;

    ProjectPropertyValue property() const { return m_property; }
    void setProperty(const ProjectPropertyValue &property);
    QJSValue value() const { return m_value; }
    void setValue(const QJSValue &value) { m_value = value; }

    // The value is to be removed rather than written.
    bool removes() const { return m_value.isNull() || m_value.isUndefined(); }

private:
    ProjectPropertyValue m_property;
    QJSValue m_value;
};

} // namespace QmlModelIntegration
