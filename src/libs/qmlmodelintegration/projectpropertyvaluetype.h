#pragma once

#include "qmlenumerations.h"

#include <designercore/model/modelids.h>

#include <QObject>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <span>
#include <string>

namespace DesignerCore {
class ProjectModel;
struct ProjectPropertyValueData;
} // namespace DesignerCore

namespace QmlModelIntegration {

// "Property(Object(12), PropertyDeclaration(7))": the form undo descriptions
// name a property in.
std::string propertyIdText(Ids::PropertyId property);

// A value a write asked a property for.
struct AskedValue
{
    Ids::PropertyId property;
    QVariant value;
};

// After a write of `model` that did not land (refused, taken back): every
// editor of those properties shows the stored value again, though it may
// still show what was asked for; whichever way the write went, a handle,
// the inspector's writes to all selected objects or a model of its own.
void showStoredValuesAgain(const DesignerCore::ProjectModel &model, std::span<const AskedValue> asked);

// A handle on one property of one object. Every handle on the same property
// of a model shares one live record, which the model keeps up to date; each
// write is an undoable transaction of the model.
//
// The writes are const: they change the project, never the handle, so QML
// has nothing to write back after calling them. An exception out of a write
// goes to the C++ caller; called from QML it becomes a JavaScript error.
class ProjectPropertyValue
{
    Q_GADGET
    QML_VALUE_TYPE(projectProperty)
    Q_PROPERTY(QVariant value READ value WRITE setValue RESET reset BINDABLE bindableValue FINAL)
    Q_PROPERTY(bool exists READ exists BINDABLE bindableExists FINAL)
    Q_PROPERTY(QString name READ name BINDABLE bindableName FINAL)
    Q_PROPERTY(bool holdsEnumeration READ holdsEnumeration BINDABLE bindableHoldsEnumeration FINAL)
    Q_PROPERTY(QVariant instanceValue READ instanceValue BINDABLE bindableInstanceValue FINAL)
    Q_PROPERTY(bool available READ available CONSTANT FINAL)

public:
    ProjectPropertyValue();
    ProjectPropertyValue(Ids::PropertyId property, DesignerCore::ProjectModel *model);
    ProjectPropertyValue(const ProjectPropertyValue &);
    ProjectPropertyValue(ProjectPropertyValue &&) noexcept;
    ProjectPropertyValue &operator=(const ProjectPropertyValue &);
    ProjectPropertyValue &operator=(ProjectPropertyValue &&) noexcept;
    ~ProjectPropertyValue();

    Q_INVOKABLE void setValue(const QVariant &value) const;
    Q_INVOKABLE void setMergedValue(const QVariant &value) const;
    Q_INVOKABLE void reset() const;
    Q_INVOKABLE void resetMerged() const;
    Q_INVOKABLE QmlModelIntegration::QmlEnumerations::Enumerator enumerator() const;
    Q_INVOKABLE void setEnumerator(QmlModelIntegration::QmlEnumerations::Enumerator enumerator) const;
    Q_INVOKABLE void setMergedEnumerator(QmlModelIntegration::QmlEnumerations::Enumerator enumerator) const;
    Q_INVOKABLE Ids::PropertyId propertyId() const;
    bool belongsTo(const DesignerCore::ProjectModel &model) const;

    QVariant value() const;
    bool exists() const;
    QString name() const;
    bool holdsEnumeration() const;
    QVariant instanceValue() const;
    bool available() const;
    Ids::TypeId enumerationTypeId() const;
    // The value an editor shows: the stored one, else the instance's.
    QVariant displayedValue() const;

    QBindable<QVariant> bindableValue() const;
    QBindable<bool> bindableExists() const;
    QBindable<QString> bindableName() const;
    QBindable<bool> bindableHoldsEnumeration() const;
    QBindable<QVariant> bindableInstanceValue() const;

    // Empty handles never compare equal, not even to themselves.
    friend bool operator==(const ProjectPropertyValue &first, const ProjectPropertyValue &second);

private:
    void write(const QVariant &value, bool merged) const;
    void remove(bool merged) const;
    bool writtenLater(const QVariant &value, bool merged, bool removal) const;

    std::shared_ptr<DesignerCore::ProjectPropertyValueData> d;
};

// Mirrors one handle's record in bindable properties of a QObject, for
// editors to bind to, and forwards every write to the handle. The members
// are never written directly: new values come back from the model.
class ValueProxy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QmlModelIntegration::ProjectPropertyValue projectPropertyValue READ projectPropertyValue WRITE
                   setProjectPropertyValue NOTIFY projectPropertyValueChanged)
    Q_PROPERTY(bool available READ available BINDABLE bindableAvailable)
    Q_PROPERTY(QVariant value READ value WRITE writeValue RESET reset BINDABLE bindableValue)
    Q_PROPERTY(QVariant instanceValue READ instanceValue BINDABLE bindableInstanceValue)
    Q_PROPERTY(bool exists READ exists BINDABLE bindableExists)
    Q_PROPERTY(QString name READ name BINDABLE bindableName)
    Q_PROPERTY(bool holdsEnumeration READ holdsEnumeration BINDABLE bindableHoldsEnumeration)
    Q_PROPERTY(QVariant modelOrInstanceValue READ modelOrInstanceValue WRITE writeValue RESET reset BINDABLE
                   bindableModelOrInstanceValue)
    Q_PROPERTY(QmlModelIntegration::QmlEnumerations::Enumerator enumerator READ enumerator WRITE setEnumerator RESET
                   reset BINDABLE bindableEnumerator)

public:
    ValueProxy();
    ~ValueProxy() override;

    ProjectPropertyValue projectPropertyValue() const { return m_handle; }
    void setProjectPropertyValue(const ProjectPropertyValue &handle);

    Q_INVOKABLE void setValue(const QVariant &value);
    Q_INVOKABLE void setMergedValue(const QVariant &value);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void resetMerged();
    Q_INVOKABLE void setEnumerator(QmlModelIntegration::QmlEnumerations::Enumerator enumerator);
    Q_INVOKABLE void setMergedEnumerator(QmlModelIntegration::QmlEnumerations::Enumerator enumerator);

    bool available() const { return m_available.value(); }
    QVariant value() const { return m_value.value(); }
    QVariant instanceValue() const { return m_instanceValue.value(); }
    bool exists() const { return m_exists.value(); }
    QString name() const { return m_name.value(); }
    bool holdsEnumeration() const { return m_holdsEnumeration.value(); }
    QVariant modelOrInstanceValue() const { return m_modelOrInstanceValue.value(); }
    QmlEnumerations::Enumerator enumerator() const { return m_enumerator.value(); }

    QBindable<bool> bindableAvailable() { return &m_available; }
    QBindable<QVariant> bindableValue() { return &m_value; }
    QBindable<QVariant> bindableInstanceValue() { return &m_instanceValue; }
    QBindable<bool> bindableExists() { return &m_exists; }
    QBindable<QString> bindableName() { return &m_name; }
    QBindable<bool> bindableHoldsEnumeration() { return &m_holdsEnumeration; }
    QBindable<QVariant> bindableModelOrInstanceValue() { return &m_modelOrInstanceValue; }
    QBindable<QmlEnumerations::Enumerator> bindableEnumerator() { return &m_enumerator; }

signals:
    void projectPropertyValueChanged();

private:
    void writeValue(const QVariant &value);
    void bindMembers();
    void restoreBindings();
    template<typename Write>
    void forward(Write &&write);
    void showTakenBack(const QVariant &asked);

    friend void showStoredValuesAgain(const DesignerCore::ProjectModel &model, std::span<const AskedValue> asked);

    ProjectPropertyValue m_handle;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ValueProxy, bool, m_available, false)
    Q_OBJECT_BINDABLE_PROPERTY(ValueProxy, QVariant, m_value)
    Q_OBJECT_BINDABLE_PROPERTY(ValueProxy, QVariant, m_instanceValue)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ValueProxy, bool, m_exists, false)
    Q_OBJECT_BINDABLE_PROPERTY(ValueProxy, QString, m_name)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ValueProxy, bool, m_holdsEnumeration, false)
    Q_OBJECT_BINDABLE_PROPERTY(ValueProxy, QVariant, m_modelOrInstanceValue)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ValueProxy,
                                         QmlEnumerations::Enumerator,
                                         m_enumerator,
                                         QmlEnumerations::Enumerator::Invalid)
    bool m_bound = false;
};

} // namespace QmlModelIntegration
