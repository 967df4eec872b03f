#pragma once

#include "objecttypevalue.h"
#include "projectpropertyvaluetype.h"

#include <QProperty>
#include <QString>

#include <memory>

namespace DesignerCore {
class ProjectModel;
struct ProjectObjectValueData;
} // namespace DesignerCore

namespace QmlModelIntegration {

// A handle on one object of the project; handles on the same object share
// one live record whose display name the model keeps up to date. Made by
// DesignerCore::ProjectModel::projectObjectValue.
class ProjectObjectValue
{
    Q_GADGET
    QML_VALUE_TYPE(projectObject)
    Q_PROPERTY(bool isValid READ isValid CONSTANT FINAL)
    Q_PROPERTY(QString displayName READ displayName BINDABLE bindableDisplayName FINAL)
    Q_PROPERTY(QmlModelIntegration::ObjectTypeValue type READ type CONSTANT FINAL)

public:
    ProjectObjectValue();
    explicit ProjectObjectValue(std::shared_ptr<DesignerCore::ProjectObjectValueData> record);
    ProjectObjectValue(const ProjectObjectValue &);
    ProjectObjectValue &operator=(const ProjectObjectValue &);
    ~ProjectObjectValue();

    // The handle on the property of that name; the empty handle when the
    // object's type declares none.
    Q_INVOKABLE QmlModelIntegration::ProjectPropertyValue property(const QString &name) const;

    bool isValid() const;
    QString displayName() const;
    QBindable<QString> bindableDisplayName() const;
    ObjectTypeValue type() const;
    Ids::ObjectId objectId() const;

    friend bool operator==(const ProjectObjectValue &first, const ProjectObjectValue &second);

private:
    std::shared_ptr<DesignerCore::ProjectObjectValueData> d;
};

} // namespace QmlModelIntegration
