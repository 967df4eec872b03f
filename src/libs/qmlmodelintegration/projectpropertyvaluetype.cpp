#include "projectpropertyvaluetype.h"

#include "scripterrors.h"

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectvalueregistry.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include <algorithm>
#include <format>
#include <vector>

namespace QmlModelIntegration {

namespace {

Q_LOGGING_CATEGORY(modelIntegrationLog, "zel.qmlmodelintegration")

using DesignerCore::ProjectModel;
using DesignerCore::ProjectPropertyValueData;
using DesignerCore::ProjectValueRegistry;

std::string halfText(std::string_view kind, int id)
{
    return id == 0 ? std::format("{}(null)", kind) : std::format("{}({})", kind, id);
}

// A failed write called from a script becomes that script's error, unless
// the designer was told of it already; from C++ it reaches the caller.
template<typename Write>
void reportingFailures(const ProjectModel &model, Write &&write)
{
    try {
        write();
    } catch (const std::exception &error) {
        if (!reportToRunningScript(error, model))
            throw;
    }
}

// The live proxies, for a refused write to find those of its properties.
std::vector<ValueProxy *> &liveProxies()
{
    static std::vector<ValueProxy *> proxies;
    return proxies;
}

std::string setDescription(Ids::PropertyId property)
{
    return std::format("Set property {}", propertyIdText(property));
}

std::string removeDescription(Ids::PropertyId property)
{
    return std::format("Remove property {}", propertyIdText(property));
}

// A change made to a record's value through its bindable interface, by a
// binding or a direct set, is written to the model. Refreshes raise the
// guard and are left alone.
void writeChangedValue(const std::weak_ptr<ProjectPropertyValueData> &weak)
{
    const std::shared_ptr<ProjectPropertyValueData> record = weak.lock();
    if (!record || record->writeGuard != 0 || !record->model)
        return;

    ++record->writeGuard;
    try {
        record->model->transact(setDescription(record->propertyId), [&] {
            record->model->writeProperty(record->propertyId, record->value.value());
        });
    } catch (const std::exception &error) {
        --record->writeGuard;
        // Nothing may be thrown through Qt's property notification.
        if (!reportToRunningScript(error, *record->model))
            qCWarning(modelIntegrationLog) << "Writing" << record->name.value() << "failed:" << error.what();
        return;
    }
    --record->writeGuard;
}

Ids::EnumeratorId enumeratorIdOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Ids::EnumeratorId>())
        return value.value<Ids::EnumeratorId>();
    QVariant converted = value;
    if (value.isValid() && converted.convert(QMetaType::fromType<Ids::EnumeratorId>()))
        return converted.value<Ids::EnumeratorId>();
    return {};
}

} // namespace

std::string propertyIdText(Ids::PropertyId property)
{
    return std::format("Property({}, {})",
                       halfText("Object", property.highPart()),
                       halfText("PropertyDeclaration", property.lowPart()));
}

ProjectPropertyValue::ProjectPropertyValue()
    : d(ProjectValueRegistry::emptyPropertyRecord())
{}

ProjectPropertyValue::ProjectPropertyValue(Ids::PropertyId property, ProjectModel *model)
    : d(model ? model->valueRegistry().propertyRecord(property) : ProjectValueRegistry::emptyPropertyRecord())
{
    if (!d->valueChangeHandler && d->model) {
        std::weak_ptr<ProjectPropertyValueData> weak = d;
        d->valueChangeHandler.emplace(d->value.addNotifier([weak] { writeChangedValue(weak); }));
    }
}

ProjectPropertyValue::ProjectPropertyValue(const ProjectPropertyValue &) = default;
ProjectPropertyValue::ProjectPropertyValue(ProjectPropertyValue &&other) noexcept
    : d(other.d)
{
    // A moved-from handle stays a valid handle on the same record: the
    // pointer is never null.
}
ProjectPropertyValue &ProjectPropertyValue::operator=(const ProjectPropertyValue &) = default;
ProjectPropertyValue &ProjectPropertyValue::operator=(ProjectPropertyValue &&other) noexcept
{
    d = other.d;
    return *this;
}
ProjectPropertyValue::~ProjectPropertyValue() = default;

void ProjectPropertyValue::setValue(const QVariant &value) const
{
    if (!d->model || value == displayedValue())
        return;
    write(value, false);
}

void ProjectPropertyValue::setMergedValue(const QVariant &value) const
{
    if (!d->model)
        return;
    write(value, true);
}

void ProjectPropertyValue::reset() const
{
    remove(false);
}

void ProjectPropertyValue::resetMerged() const
{
    remove(true);
}

// Another writer holds the project (an agent's call that lets events
// through): a field writing at a focus loss then, when another window takes
// the focus, would be refused and the designer's value lost. It is written
// once the other writer is done, into the same project.
bool ProjectPropertyValue::writtenLater(const QVariant &value, bool merged, bool removal) const
{
    const std::weak_ptr<DesignerCore::ProjectPropertyValueData> weak = d;
    const auto later = [weak, value, merged, removal] {
        ProjectPropertyValue handle;
        handle.d = weak.lock();
        if (!handle.d || !handle.d->model)
            return;
        try {
            if (removal)
                handle.remove(merged);
            else
                handle.write(value, merged);
        } catch (const std::exception &error) {
            qCWarning(modelIntegrationLog) << "Writing" << handle.name() << "failed:" << error.what();
        }
    };
    return DesignerCore::writeOnceProjectIsFree(*d->model, QCoreApplication::instance(), later);
}

void ProjectPropertyValue::write(const QVariant &value, bool merged) const
{
    if (writtenLater(value, merged, false))
        return;
    ProjectModel &model = *d->model;
    const Ids::PropertyId property = d->propertyId;
    const AskedValue asked{property, value};
    const QVariant before = displayedValue();
    reportingFailures(model, [&] {
        try {
            model.transact(setDescription(property),
                           [&] { model.writeProperty(property, value); },
                           DesignerCore::ProjectModelTransaction::merging(merged));
        } catch (...) {
            // Also when the error goes on to a C++ caller.
            showStoredValuesAgain(model, std::span<const AskedValue>(&asked, 1));
            throw;
        }
        // Kept otherwise than asked (brought into its range) and so left as
        // it was: no change tells the editors.
        if (value != before && displayedValue() == before)
            showStoredValuesAgain(model, std::span<const AskedValue>(&asked, 1));
    });
}

void ProjectPropertyValue::remove(bool merged) const
{
    if (!d->model || writtenLater({}, merged, true))
        return;
    reportingFailures(*d->model, [&] {
        ProjectModel &model = *d->model;
        const Ids::PropertyId property = d->propertyId;
        model.transact(removeDescription(property),
                       [&] { model.resetProperty(property); },
                       DesignerCore::ProjectModelTransaction::merging(merged));
    });
}

QmlEnumerations::Enumerator ProjectPropertyValue::enumerator() const
{
    return enumeratorForEntry(enumeratorIdOf(displayedValue()));
}

void ProjectPropertyValue::setEnumerator(QmlEnumerations::Enumerator enumerator) const
{
    const Ids::EnumeratorId id = propertyEnumerationEntry(*this, enumerator);
    if (id.isValid())
        setValue(QVariant::fromValue(id));
}

void ProjectPropertyValue::setMergedEnumerator(QmlEnumerations::Enumerator enumerator) const
{
    const Ids::EnumeratorId id = propertyEnumerationEntry(*this, enumerator);
    if (id.isValid())
        setMergedValue(QVariant::fromValue(id));
}

Ids::PropertyId ProjectPropertyValue::propertyId() const
{
    return d->propertyId;
}

bool ProjectPropertyValue::belongsTo(const ProjectModel &model) const
{
    return d->model == &model;
}

QVariant ProjectPropertyValue::value() const
{
    return d->value.value();
}

bool ProjectPropertyValue::exists() const
{
    return d->exists.value();
}

QString ProjectPropertyValue::name() const
{
    return d->name.value();
}

bool ProjectPropertyValue::holdsEnumeration() const
{
    return d->holdsEnumeration.value();
}

QVariant ProjectPropertyValue::instanceValue() const
{
    return d->instanceValue.value();
}

bool ProjectPropertyValue::available() const
{
    return d->propertyId.isValid();
}

Ids::TypeId ProjectPropertyValue::enumerationTypeId() const
{
    return d->enumerationTypeId;
}

QVariant ProjectPropertyValue::displayedValue() const
{
    return d->exists.value() ? d->value.value() : d->instanceValue.value();
}

QBindable<QVariant> ProjectPropertyValue::bindableValue() const
{
    return QBindable<QVariant>(&d->value);
}

QBindable<bool> ProjectPropertyValue::bindableExists() const
{
    return QBindable<bool>(&d->exists);
}

QBindable<QString> ProjectPropertyValue::bindableName() const
{
    return QBindable<QString>(&d->name);
}

QBindable<bool> ProjectPropertyValue::bindableHoldsEnumeration() const
{
    return QBindable<bool>(&d->holdsEnumeration);
}

QBindable<QVariant> ProjectPropertyValue::bindableInstanceValue() const
{
    return QBindable<QVariant>(&d->instanceValue);
}

bool operator==(const ProjectPropertyValue &first, const ProjectPropertyValue &second)
{
    return first.d->propertyId.isValid() && first.d->propertyId == second.d->propertyId;
}

ValueProxy::ValueProxy()
{
    liveProxies().push_back(this);
}

ValueProxy::~ValueProxy()
{
    std::erase(liveProxies(), this);
}

void ValueProxy::setProjectPropertyValue(const ProjectPropertyValue &handle)
{
    m_handle = handle;
    registerEngine(qmlEngine(this));
    m_available.setValue(m_handle.available());
    bindMembers();
    m_bound = true;
    emit projectPropertyValueChanged();
}

void ValueProxy::bindMembers()
{
    // Each binding reads the record through the current handle, so it
    // follows every refresh of the record.
    m_value.setBinding([this] { return m_handle.bindableValue().value(); });
    m_instanceValue.setBinding([this] { return m_handle.bindableInstanceValue().value(); });
    m_exists.setBinding([this] { return m_handle.bindableExists().value(); });
    m_name.setBinding([this] { return m_handle.bindableName().value(); });
    m_holdsEnumeration.setBinding([this] { return m_handle.bindableHoldsEnumeration().value(); });
    m_modelOrInstanceValue.setBinding([this] {
        return m_handle.bindableExists().value() ? m_handle.bindableValue().value()
                                                 : m_handle.bindableInstanceValue().value();
    });
    m_enumerator.setBinding([this] { return enumeratorForEntry(enumeratorIdOf(m_modelOrInstanceValue.value())); });
}

// QML drops a property's binding before it assigns to it; the members must
// keep following the record all the same.
void ValueProxy::restoreBindings()
{
    if (!m_bound)
        return;
    if (!m_value.hasBinding() || !m_instanceValue.hasBinding() || !m_exists.hasBinding() || !m_name.hasBinding()
        || !m_holdsEnumeration.hasBinding() || !m_modelOrInstanceValue.hasBinding() || !m_enumerator.hasBinding()) {
        bindMembers();
    }
}

template<typename Write>
void ValueProxy::forward(Write &&write)
{
    registerEngine(qmlEngine(this));
    // Restored also when the write throws.
    struct Restore
    {
        ValueProxy &proxy;
        ~Restore() { proxy.restoreBindings(); }
    } restore{*this};
    write();
}

// A value asked for that did not land left the members as they were, and an
// editor still showing what was typed would keep it: once the script that
// wrote has returned (its error may be pending, which holds every binding
// back), the members pass through the asked value and come back, so what
// reads them shows the stored value again.
void ValueProxy::showTakenBack(const QVariant &asked)
{
    QMetaObject::invokeMethod(
        this,
        [this, asked] {
            if (!m_bound || m_modelOrInstanceValue.value() == asked)
                return;
            m_modelOrInstanceValue.setValue(asked);
            bindMembers();
        },
        Qt::QueuedConnection);
}

void showStoredValuesAgain(const ProjectModel &model, std::span<const AskedValue> asked)
{
    for (ValueProxy *proxy : liveProxies()) {
        if (!proxy->m_bound || !proxy->m_handle.belongsTo(model))
            continue;
        const Ids::PropertyId property = proxy->m_handle.propertyId();
        const auto found = std::ranges::find(asked, property, &AskedValue::property);
        if (property.isValid() && found != asked.end() && found->value.isValid())
            proxy->showTakenBack(found->value);
    }
}

void ValueProxy::writeValue(const QVariant &value)
{
    forward([&] { m_handle.setValue(value); });
}

void ValueProxy::setValue(const QVariant &value)
{
    forward([&] { m_handle.setValue(value); });
}

void ValueProxy::setMergedValue(const QVariant &value)
{
    forward([&] { m_handle.setMergedValue(value); });
}

void ValueProxy::reset()
{
    forward([&] { m_handle.reset(); });
}

void ValueProxy::resetMerged()
{
    forward([&] { m_handle.resetMerged(); });
}

void ValueProxy::setEnumerator(QmlEnumerations::Enumerator enumerator)
{
    forward([&] { m_handle.setEnumerator(enumerator); });
}

void ValueProxy::setMergedEnumerator(QmlEnumerations::Enumerator enumerator)
{
    forward([&] { m_handle.setMergedEnumerator(enumerator); });
}

} // namespace QmlModelIntegration
