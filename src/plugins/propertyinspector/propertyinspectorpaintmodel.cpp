/*
 * Binds a paint editor to an item's colour property and gradient property, either of which may
 * supply the paint. bind finds both properties and reload fills the editor, with a gradient object
 * taking precedence over the colour. Edits arrive as signals of the paint and gradient models and
 * are stored by the write methods, while project notifications come in through propertyChanged,
 * nodesChanged and their companions. m_loading marks values going into the editor and m_writing
 * values going out, so neither direction echoes the other. While held, the editor keeps its object
 * even if the selection moves on.
 */
#include "propertyinspectorpaintmodel.h"

#include "propertyinspectorbackend.h"

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectmodel/projectmodel.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QScopeGuard>

#include <algorithm>
#include <vector>

using QmlComponents::ConicalGradientModel;
using QmlComponents::GradientModel;
using QmlComponents::LinearGradientModel;
using QmlComponents::RadialGradientModel;

namespace PropertyInspector {

namespace {

using Ids::ObjectId;
using Ids::PropertyDeclarationId;
using Ids::PropertyId;
using Ids::TypeId;

constexpr TypeId linearGradientType = BuiltinIds::Type::LinearGradient;
constexpr TypeId radialGradientType = BuiltinIds::Type::RadialGradient;
constexpr TypeId conicalGradientType = BuiltinIds::Type::ConicalGradient;
constexpr TypeId gradientStopType = BuiltinIds::Type::GradientStop;
constexpr int itemType = BuiltinIds::Type::Item;

PropertyDeclarationId declaration(int type, std::string_view name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(type, name))};
}

// The side of the item that a gradient parameter is measured against. The editor works with
// fractions of that side and the project stores lengths; None passes the number through unchanged.
enum class Scale { Width, Height, None };

struct Parameter
{
    const char *name;
    Scale scale;
};

// The order of these tables is a contract: loadGradientParameters reads them by index, and
// createGradient and the write methods list their values in the same order. A reordered entry
// would store a value under the wrong name.
constexpr Parameter linearParameters[] = {{"x1", Scale::Width}, {"y1", Scale::Height}, {"x2", Scale::Width}, {"y2", Scale::Height}};
// Both radii are measured against the width, so on an item of 200 by 100 a radius of 0.5 is stored
// as 100.
constexpr Parameter radialParameters[] = {{"centerX", Scale::Width},
                                          {"centerY", Scale::Height},
                                          {"centerRadius", Scale::Width},
                                          {"focalX", Scale::Width},
                                          {"focalY", Scale::Height},
                                          {"focalRadius", Scale::Width}};
constexpr Parameter conicalParameters[] = {{"centerX", Scale::Width}, {"centerY", Scale::Height}, {"angle", Scale::None}};

// Turns a stored length into a fraction: 50 on an item 200 wide gives 0.25. A side of zero gives 0
// instead of a division by zero.
double toEditor(double stored, Scale scale, QSizeF size)
{
    const double by = scale == Scale::Width ? size.width() : size.height();
    if (scale == Scale::None)
        return stored;
    return by > 0 ? stored / by : 0;
}

// The inverse of toEditor: 0.25 on an item 200 wide is stored as 50.
double toStored(double edited, Scale scale, QSizeF size)
{
    if (scale == Scale::None)
        return edited;
    return edited * (scale == Scale::Width ? size.width() : size.height());
}

// The stops of a gradient are its child objects, in child order. A gradient
// is made a frame so that it may own them.
std::vector<ObjectId> stopObjects(DesignerCore::ProjectStorageInterface &storage, ObjectId gradient)
{
    std::vector<ObjectId> objects;
    for (DesignerCore::NodeId child : storage.childNodes(gradient)) {
        // Children outside the object id range cannot be stops and are left out.
        if (Ids::isObjectRange(child.internalId()))
            objects.push_back(ObjectId{child.internalId()});
    }
    return objects;
}

template<typename Value>
std::optional<Value> valueAs(const DesignerCore::PropertyValue &value)
{
    // There is no conversion between types: a number held as something other than Value comes back
    // as nullopt, like an unset property.
    if (const auto *held = std::get_if<Value>(&value))
        return *held;
    return std::nullopt;
}

} // namespace

PropertyInspectorPaintModel::PropertyInspectorPaintModel(DesignerCore::ProjectModel *model,
                                                         std::string colorPropertyName,
                                                         std::string gradientPropertyName,
                                                         QObject *parent)
    : PaintModel(parent)
    , m_projectModel(model)
    , m_colorPropertyName(std::move(colorPropertyName))
    , m_gradientPropertyName(std::move(gradientPropertyName))
{
    GradientModel *gradient = gradientModel();
    connect(this, &PaintModel::colorChanged, this, &PropertyInspectorPaintModel::writeColor);
    connect(this, &PaintModel::paintTypeChanged, this, &PropertyInspectorPaintModel::writePaintType);
    connect(gradient, &GradientModel::gradientTypeChanged, this, &PropertyInspectorPaintModel::writeGradientType);
    // Connected before the rowsChanged handler below, so the new stops are stored first and the
    // row lookup is discarded afterwards.
    connect(gradient, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        writeStopsInserted(first, last);
    });
    // Uses the signal sent before the removal, because the object ids must still be readable from
    // the rows that are going away.
    connect(gradient, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        writeStopsRemoved(first, last);
    });
    // The lookup from stop object to row is only marked as outdated here; stopRow rebuilds it when
    // next asked. Any signal that can shift rows has to be connected to this.
    const auto rowsChanged = [this] { m_stopRowsKnown = false; };
    connect(gradient, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(gradient, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(gradient, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    connect(gradient, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(gradient, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(gradient,
            &QAbstractItemModel::dataChanged,
            this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                writeStopsChanged(topLeft.row(), bottomRight.row(), roles);
            });
    LinearGradientModel *linear = gradient->linear();
    // Each parameter signal leads to the same method, which stores the full set of parameters and
    // not just the one that changed.
    for (auto signal : {&LinearGradientModel::x1Changed,
                        &LinearGradientModel::y1Changed,
                        &LinearGradientModel::x2Changed,
                        &LinearGradientModel::y2Changed})
        connect(linear, signal, this, &PropertyInspectorPaintModel::writeLinear);
    RadialGradientModel *radial = gradient->radial();
    for (auto signal : {&RadialGradientModel::centerXChanged,
                        &RadialGradientModel::centerYChanged,
                        &RadialGradientModel::centerRadiusChanged,
                        &RadialGradientModel::focalXChanged,
                        &RadialGradientModel::focalYChanged,
                        &RadialGradientModel::focalRadiusChanged})
        connect(radial, signal, this, &PropertyInspectorPaintModel::writeRadial);
    ConicalGradientModel *conical = gradient->conical();
    for (auto signal : {&ConicalGradientModel::centerXChanged,
                        &ConicalGradientModel::centerYChanged,
                        &ConicalGradientModel::angleChanged})
        connect(conical, signal, this, &PropertyInspectorPaintModel::writeConical);
}

bool PropertyInspectorPaintModel::isBound() const
{
    return m_colorPropertyId.isValid() && m_gradientPropertyId.isValid() && m_objectId.isValid();
}

bool PropertyInspectorPaintModel::exists() const
{
    if (!m_objectId.isValid())
        return false;
    const DesignerCore::PropertyValue color = m_projectModel->propertyValue(m_colorPropertyId);
    // An item has a paint if a colour is stored or a gradient object is present; a colour that is
    // merely rendered by default does not count.
    return !std::holds_alternative<std::monostate>(color) || gradientObjectId().isValid();
}

ObjectId PropertyInspectorPaintModel::gradientObjectId() const
{
    // Asks the storage each time, unlike m_gradientObjectId, which remembers the gradient last
    // loaded or created. The write methods use this one so that they do not act on a gradient that
    // has since been replaced.
    if (!m_gradientPropertyId.isValid() || !m_projectModel->hasProject())
        return {};
    const DesignerCore::NodeIds held = m_projectModel->projectStorage()->propertyObjects(m_gradientPropertyId);
    return held.empty() ? ObjectId{} : ObjectId{held.front().internalId()};
}

void PropertyInspectorPaintModel::announceAvailable(bool before)
{
    if (before != available())
        emit availableChanged();
}

void PropertyInspectorPaintModel::setPaintTypeLoading(PaintType type)
{
    // Setting the type emits paintTypeChanged; under m_loading, writePaintType ignores it and the
    // project stays as it is.
    const bool loading = std::exchange(m_loading, true);
    setPaintType(type);
    m_loading = loading;
}

void PropertyInspectorPaintModel::setObject(ObjectId object)
{
    if (m_held && m_projectModel->hasProject()) {
        // While held, a new selection is remembered but not bound. The signal tells listeners that
        // the selection has left the held object; release() binds the remembered one later.
        m_wantedObject = object;
        if (object != m_objectId) {
            m_loading = false;
            emit heldObjectLeft();
            return;
        }
    }
    bind(object);
}

void PropertyInspectorPaintModel::hold()
{
    if (m_held)
        return;
    m_held = true;
    // Starts from the current object, so a release without any selection change has nothing to
    // bind.
    m_wantedObject = m_objectId;
}

void PropertyInspectorPaintModel::release()
{
    if (!std::exchange(m_held, false))
        return;
    // If object 12 is held and the selection goes to 15 and back to 12, the wanted object is 12
    // again and nothing is rebound.
    if (m_wantedObject != m_objectId)
        bind(m_wantedObject);
}

void PropertyInspectorPaintModel::dropHeldObject()
{
    if (!m_held || !m_objectId.isValid())
        return;
    // Nothing is left to hold: the next object is bound as it is chosen,
    // whether or not the editor's close still comes to release.
    m_held = false;
    m_wantedObject = {};
    // The hold is already cleared at this point, so a release() called from a handler of the
    // signal below returns at once.
    bind({});
    emit heldObjectLeft();
}

void PropertyInspectorPaintModel::bind(ObjectId object)
{
    const bool before = available();
    m_objectId = object;
    // Covers the whole binding, since filling the editor emits the same signals as a user's edit.
    // The guard also clears it on the early return after reload.
    m_loading = true;
    const auto clear = qScopeGuard([this] { m_loading = false; });

    // Cleared first, so that an object without a valid type, or a missing project, leaves the
    // model unbound instead of pointing at the previous object's properties.
    m_colorPropertyId = {};
    m_gradientPropertyId = {};
    if (object.isValid() && m_projectModel->hasProject()) {
        DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
        const TypeId type = storage.objectType(object);
        if (type.isValid()) {
            // The names are resolved against the object's own type, which lets one class serve
            // items whose paint properties are named differently.
            m_colorPropertyId = PropertyId{object, storage.propertyDeclarationId(type, m_colorPropertyName)};
            m_gradientPropertyId = PropertyId{object, storage.propertyDeclarationId(type, m_gradientPropertyName)};
        }
    }
    gradientModel()->resetStops();

    if (object.isValid() && isBound()) {
        reload();
        if (before != available())
            emit availableChanged();
        return;
    }

    // Without a usable object the editor shows a transparent solid colour. It is set while
    // m_loading is on, so it is not written anywhere.
    m_gradientObjectId = {};
    m_objectId = {};
    m_colorPropertyId = {};
    m_gradientPropertyId = {};
    gradientModel()->resetStops();
    setPaintType(Solid);
    setColor(QColor(Qt::transparent), false);
    announceAvailable(before);
    emit existsChanged();
}

void PropertyInspectorPaintModel::reload()
{
    if (!isBound())
        return;
    const bool before = m_available;
    // The previous value is put back at the end, because reload also runs inside bind and
    // propertyChanged, which are still loading when it returns.
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    m_gradientObjectId = gradientObjectId();
    // The gradient object alone decides the paint type. The colour is loaded only when there is
    // none.
    if (!m_gradientObjectId.isValid()) {
        loadColor();
        setPaintType(Solid);
    } else {
        setPaintType(Gradient);
        loadGradientParameters();
        loadGradient();
    }
    m_available = available();
    if (before != m_available)
        emit availableChanged();
    emit existsChanged();
}

void PropertyInspectorPaintModel::loadColor()
{
    // An unset colour shows what the item draws by default, as the render
    // process reports it, not an invalid colour.
    auto color = valueAs<QColor>(m_projectModel->propertyValue(m_colorPropertyId));
    // The stored colour comes first and the rendered one second. If neither holds a colour, the
    // editor receives a default-constructed QColor.
    if (!color) {
        const DesignerCore::InstancePropertyValue rendered = m_projectModel->instancePropertyValue(m_colorPropertyId);
        if (const auto *held = std::get_if<QColor>(&rendered))
            color = *held;
    }
    setColor(color.value_or(QColor()), false);
}

void PropertyInspectorPaintModel::instanceValueChanged(PropertyId property, const QColor &rendered)
{
    // A rendered colour matters only while the editor shows a solid paint that is not being
    // written at the moment.
    if (m_writing || !isBound() || property != m_colorPropertyId || gradientObjectId().isValid())
        return;
    // A stored colour wins over the rendered one, as in loadColor, so a late report from the
    // renderer does not replace it.
    if (!std::holds_alternative<std::monostate>(m_projectModel->propertyValue(property)))
        return;
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    setColor(rendered, false);
}

double PropertyInspectorPaintModel::readDouble(ObjectId object, PropertyDeclarationId declaration) const
{
    // An unset value, or one not held as a double, reads as 0.
    return valueAs<double>(m_projectModel->propertyValue(PropertyId{object, declaration})).value_or(0);
}

QSizeF PropertyInspectorPaintModel::objectSize() const
{
    static const PropertyDeclarationId width = declaration(itemType, "width");
    static const PropertyDeclarationId height = declaration(itemType, "height");
    const auto measure = [&](PropertyDeclarationId declaration) {
        double value = readDouble(m_objectId, declaration);
        // Written as a negation so that NaN also takes this path, along with zero and negative
        // sizes. An item with no stored width but rendered 320 wide is measured as 320; without
        // either the side is 0.
        if (!(value > 0)) {
            const DesignerCore::InstancePropertyValue rendered = m_projectModel->instancePropertyValue(
                PropertyId{m_objectId, declaration});
            const double *held = std::get_if<double>(&rendered);
            value = held ? *held : 0;
        }
        return value;
    };
    return {measure(width), measure(height)};
}

void PropertyInspectorPaintModel::loadGradientParameters()
{
    const ObjectId gradient = m_gradientObjectId;
    const TypeId type = m_projectModel->projectStorage()->objectType(gradient);
    const QSizeF size = objectSize();
    GradientModel *model = gradientModel();
    const auto read = [&](const Parameter &parameter) {
        // The property declaration depends on the gradient's type, since parameters such as
        // centerX exist on more than one of them.
        return toEditor(readDouble(gradient, declaration(type.internalId(), parameter.name)), parameter.scale, size);
    };
    // The type is set before the parameters of the matching sub-model. A gradient of any other
    // type leaves the editor's parameters untouched.
    if (type == linearGradientType) {
        model->setGradientType(QGradient::LinearGradient);
        LinearGradientModel *linear = model->linear();
        linear->setX1(read(linearParameters[0]));
        linear->setY1(read(linearParameters[1]));
        linear->setX2(read(linearParameters[2]));
        linear->setY2(read(linearParameters[3]));
    } else if (type == radialGradientType) {
        model->setGradientType(QGradient::RadialGradient);
        RadialGradientModel *radial = model->radial();
        radial->setCenterX(read(radialParameters[0]));
        radial->setCenterY(read(radialParameters[1]));
        radial->setCenterRadius(read(radialParameters[2]));
        radial->setFocalX(read(radialParameters[3]));
        radial->setFocalY(read(radialParameters[4]));
        radial->setFocalRadius(read(radialParameters[5]));
    } else if (type == conicalGradientType) {
        model->setGradientType(QGradient::ConicalGradient);
        ConicalGradientModel *conical = model->conical();
        conical->setCenterX(read(conicalParameters[0]));
        conical->setCenterY(read(conicalParameters[1]));
        conical->setAngle(read(conicalParameters[2]));
    }
}

void PropertyInspectorPaintModel::loadGradient()
{
    static const PropertyDeclarationId positionDeclaration = declaration(gradientStopType.internalId(), "position");
    static const PropertyDeclarationId colorDeclaration = declaration(gradientStopType.internalId(), "color");
    QList<GradientModel::Stop> stops;
    for (const ObjectId stop : stopObjects(*m_projectModel->projectStorage(), m_gradientObjectId)) {
        const auto color = valueAs<QColor>(m_projectModel->propertyValue(PropertyId{stop, colorDeclaration}));
        // A stop without a valid colour is not shown, so there may be fewer rows than child
        // objects. Rows therefore carry the object id, and a row number must not be used as a
        // child index.
        if (!color || !color->isValid())
            continue;
        stops.push_back({readDouble(stop, positionDeclaration), *color, QVariant::fromValue(stop.internalId())});
    }
    gradientModel()->setStops(std::move(stops));
}

void PropertyInspectorPaintModel::reloadStopsKeepingSelection()
{
    GradientModel *model = gradientModel();
    const int selected = model->selectedIndex();
    const bool loading = std::exchange(m_loading, true);
    loadGradient();
    m_loading = loading;
    // The selection is kept by row number and limited to the rows left: with row 3 selected and
    // three stops remaining, row 2 is chosen. An empty gradient gives 0.
    model->setSelectedIndex(std::min(selected, std::max(0, model->rowCount() - 1)));
}

void PropertyInspectorPaintModel::propertyChanged(PropertyId property)
{
    if (m_writing || !isBound())
        return;
    // Covers every path below, because each of them sets editor values that would otherwise be
    // written straight back.
    const bool loading = std::exchange(m_loading, true);
    const auto restore = qScopeGuard([&] { m_loading = loading; });
    if (property == m_colorPropertyId) {
        loadColor();
        emit existsChanged();
        return;
    }
    GradientModel *model = gradientModel();
    if (property == m_gradientPropertyId) {
        const int selected = model->selectedIndex();
        // The gradient was replaced as a whole, so type, parameters and stops are all read again;
        // the selected row is then restored within the new count.
        reload();
        model->setSelectedIndex(std::min(selected, std::max(0, model->rowCount() - 1)));
        return;
    }
    const ObjectId gradient = gradientObjectId();
    if (!gradient.isValid())
        return;
    const DesignerCore::NodeId owner = property.nodeId();
    // A property of the gradient itself is a parameter. All parameters are read again, while the
    // stops and their selection stay as they are.
    if (owner == gradient) {
        m_gradientObjectId = gradient;
        loadGradientParameters();
        return;
    }
    // What remains is of interest only if it belongs to a direct child of the gradient, that is,
    // to a stop.
    if (m_projectModel->projectStorage()->fetchNode(owner).parentNode() != gradient)
        return;
    if (const int row = stopRow(owner); row >= 0) {
        const DesignerCore::PropertyValue value = m_projectModel->propertyValue(property);
        if (!SystemStorage::isPropertyDeclarationId(property.declarationId().internalId()))
            return;
        const auto name = SystemStorage::propertyDeclaration(property.declarationId().internalId()).name;
        if (name == "color") {
            // A stop whose colour became invalid keeps the colour shown, whereas a missing
            // position is shown as 0.
            if (const auto color = valueAs<QColor>(value); color && color->isValid())
                model->setStopColor(row, *color);
        } else if (name == "position") {
            model->setStopPosition(row, valueAs<double>(value).value_or(0));
        }
        return;
    }
}

void PropertyInspectorPaintModel::propertyRemoved(PropertyId property)
{
    if (m_writing || !isBound())
        return;
    if (property == m_colorPropertyId || property == m_gradientPropertyId) {
        const bool loading = std::exchange(m_loading, true);
        // A full reload is needed because the paint type may change: when the gradient is gone,
        // reload falls back to the solid colour.
        reload();
        m_loading = loading;
    }
}

void PropertyInspectorPaintModel::nodeChanged(Ids::NodeId node)
{
    nodesChanged(std::span(&node, 1));
}

void PropertyInspectorPaintModel::nodesChanged(std::span<const Ids::NodeId> nodes)
{
    if (m_writing || !isBound() || !m_gradientObjectId.isValid() || nodes.empty())
        return;
    // Tells whether a node concerns the stops shown. A removed stop may no longer have the
    // gradient as its parent but is still known by its row; an added one has no row yet and is
    // recognised by its parent.
    const auto listed = [&](Ids::NodeId node) {
        if (node == m_gradientObjectId)
            return true;
        if (stopRow(node) >= 0)
            return true;
        return node.isValid() && m_projectModel->projectStorage()->fetchNode(node).parentNode() == m_gradientObjectId;
    };
    if (m_stopsStale || !std::ranges::any_of(nodes, listed))
        return;
    // Within a run of changes the reload is put off to changesEnded, so ten changed stops cost one
    // reload instead of ten.
    if (m_inChanges)
        m_stopsStale = true;
    else
        reloadStopsKeepingSelection();
}

void PropertyInspectorPaintModel::changesEnded()
{
    m_inChanges = false;
    // The exchange stands first so that the stale mark is cleared even when the other conditions
    // prevent the reload.
    if (std::exchange(m_stopsStale, false) && !m_writing && isBound() && m_gradientObjectId.isValid())
        reloadStopsKeepingSelection();
}

// Runs one change as a transaction, with m_writing set so that notifications about it do not
// reload the editor. Failures end here: they are reported and the editor is reset from the
// project, so callers see no exception.
template<typename Write>
void PropertyInspectorPaintModel::write(const char *description, bool merged, Write &&change)
{
    DesignerCore::ProjectModel &model = *m_projectModel;
    const bool writing = std::exchange(m_writing, true);
    const auto restore = qScopeGuard([&] { m_writing = writing; });
    try {
        model.transact(description, [&] { change(model); }, DesignerCore::ProjectModelTransaction::merging(merged));
    } catch (const std::exception &error) {
        reportFailedWrite(error, model);
        // The editor holds what was asked for: it shows the stored paint
        // again once the script that wrote has returned.
        QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
    }
}

// Another writer holds the project (an agent's call that lets events
// through): a field writes at its focus loss, when another window takes the
// focus, and is written once the other writer is done.
template<typename Write>
void PropertyInspectorPaintModel::writeOnceFree(const char *description, bool merged, Write change)
{
    const bool later = DesignerCore::writeOnceProjectIsFree(*m_projectModel, this, [this, description, merged, change] {
        write(description, merged, change);
    });
    // Written at once when nothing was deferred; doing it in both cases would store the edit
    // twice.
    if (!later)
        write(description, merged, change);
}

void PropertyInspectorPaintModel::storeStopIds(ObjectId gradient)
{
    GradientModel *model = gradientModel();
    int row = 0;
    // Pairs the stops with the rows by position, which holds because createGradient has just made
    // one child per row in row order.
    for (const ObjectId stop : stopObjects(*m_projectModel->projectStorage(), gradient)) {
        if (row >= model->rowCount())
            break;
        model->setData(model->index(row++), QVariant::fromValue(stop.internalId()), GradientModel::ObjectIdRole);
    }
    // Changing an id moves no row, so none of the connected row signals would discard the lookup.
    m_stopRowsKnown = false;
}

int PropertyInspectorPaintModel::stopRow(Ids::NodeId stop)
{
    if (!m_stopRowsKnown) {
        const GradientModel *model = gradientModel();
        m_stopRows.clear();
        // Runs from the last row to the first, so that if an id occurs twice the upper row is
        // entered last and wins. Rows without an id share the key 0.
        for (int row = model->rowCount() - 1; row >= 0; --row)
            m_stopRows.insert(model->data(model->index(row), GradientModel::ObjectIdRole).toInt(), row);
        m_stopRowsKnown = true;
    }
    // Gives -1 for an invalid node and for one that is not shown as a stop.
    return stop.isValid() ? m_stopRows.value(stop.internalId(), -1) : -1;
}

// Builds a new gradient object from what the editor shows and puts it into the gradient property.
// It opens no transaction of its own; its callers run it inside write().
ObjectId PropertyInspectorPaintModel::createGradient()
{
    static const PropertyDeclarationId positionDeclaration = declaration(gradientStopType.internalId(), "position");
    static const PropertyDeclarationId colorDeclaration = declaration(gradientStopType.internalId(), "color");
    GradientModel *model = gradientModel();
    DesignerCore::ObjectDescription description;
    description.kind = 1;
    const QSizeF size = objectSize();
    std::span<const Parameter> parameters;
    std::vector<double> values;
    switch (model->gradientType()) {
    case QGradient::RadialGradient: {
        description.typeId = radialGradientType;
        parameters = radialParameters;
        const RadialGradientModel *radial = model->radial();
        values = {radial->centerX(), radial->centerY(), radial->centerRadius(),
                  radial->focalX(), radial->focalY(), radial->focalRadius()};
        break;
    }
    case QGradient::ConicalGradient: {
        description.typeId = conicalGradientType;
        parameters = conicalParameters;
        const ConicalGradientModel *conical = model->conical();
        values = {conical->centerX(), conical->centerY(), conical->angle()};
        break;
    }
    // Any other editor type is stored as a linear gradient.
    default: {
        description.typeId = linearGradientType;
        parameters = linearParameters;
        const LinearGradientModel *linear = model->linear();
        values = {linear->x1(), linear->y1(), linear->x2(), linear->y2()};
        break;
    }
    }
    // Walks the parameter table and the values side by side, so both must have the same length. On
    // an item 200 wide, an x2 of 0.5 is stored as 100.
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        description.properties.push_back({declaration(description.typeId.internalId(), parameters[index].name),
                                          toStored(values[index], parameters[index].scale, size)});
    }
    // The children are added in row order, on which storeStopIds relies below.
    for (int row = 0; row < model->rowCount(); ++row) {
        DesignerCore::ChildCreationRequest stop;
        stop.typeId = gradientStopType;
        stop.properties.push_back(
            {positionDeclaration, model->data(model->index(row), GradientModel::PositionRole).toDouble()});
        stop.properties.push_back(
            {colorDeclaration, model->data(model->index(row), GradientModel::ColorRole).value<QColor>()});
        description.children.push_back(std::move(stop));
    }
    const ObjectId gradient = m_projectModel->createObjectInProperty(m_gradientPropertyId, description);
    // The rows need the ids of the new objects, or later edits and removals would not find the
    // stops they belong to.
    storeStopIds(gradient);
    return gradient;
}

void PropertyInspectorPaintModel::writeColor()
{
    if (m_loading || !m_objectId.isValid())
        return;
    // Colour and property id are copied into the lambda: if the write has to wait, the editor may
    // be bound to another object by the time it runs.
    writeOnceFree("set fill color", colorMerged(),
                  [value = color(), property = m_colorPropertyId](DesignerCore::ProjectModel &model) {
                      model.setProperty(property, value);
                  });
}

void PropertyInspectorPaintModel::writePaintType()
{
    if (m_loading || !m_objectId.isValid())
        return;
    GradientModel *model = gradientModel();
    if (paintType() == Solid) {
        {
            // The selected stop's colour becomes the solid colour, so the switch keeps what the
            // user was looking at. Loading is marked so that this does not add a separate colour
            // write.
            const bool loading = std::exchange(m_loading, true);
            if (const QColor stopColor = model->selectedStopColor(); stopColor.isValid())
                setColor(stopColor, false);
            m_loading = loading;
        }
        // Removing the gradient and storing the colour form one step, so a single undo brings the
        // gradient back.
        write("switch to solid color", false, [&](DesignerCore::ProjectModel &project) {
            project.resetProperty(m_gradientPropertyId);
            project.setProperty(m_colorPropertyId, color());
        });
        m_gradientObjectId = {};
    } else if (paintType() == Gradient) {
        if (const QColor stored = color(); stored.isValid() && model->rowCount() > 0) {
            const bool loading = std::exchange(m_loading, true);
            // The reverse handover: the solid colour goes to the selected stop before the gradient
            // is created from the rows. The clamp turns a selection of -1 into row 0.
            model->setStopColor(std::clamp(model->selectedIndex(), 0, model->rowCount() - 1), stored);
            m_loading = loading;
        }
        write("create gradient", false, [&](DesignerCore::ProjectModel &) { m_gradientObjectId = createGradient(); });
    }
}

void PropertyInspectorPaintModel::writeGradientType()
{
    if (m_loading || !m_objectId.isValid() || !gradientObjectId().isValid())
        return;
    write("change gradient type", false, [&](DesignerCore::ProjectModel &project) {
        // The type belongs to the object, so changing it means replacing the object. The stops are
        // created anew from the rows, and storeStopIds gives the rows their new ids.
        project.resetProperty(m_gradientPropertyId);
        m_gradientObjectId = createGradient();
    });
}

void PropertyInspectorPaintModel::writeStopsInserted(int first, int last)
{
    if (m_loading || !m_objectId.isValid())
        return;
    const ObjectId gradient = gradientObjectId();
    if (!gradient.isValid())
        return;
    static const PropertyDeclarationId positionDeclaration = declaration(gradientStopType.internalId(), "position");
    static const PropertyDeclarationId colorDeclaration = declaration(gradientStopType.internalId(), "color");
    GradientModel *model = gradientModel();
    // Not deferred through writeOnceFree: the lambda refers to local variables and has to finish
    // before this method returns.
    write("add gradient stop", false, [&](DesignerCore::ProjectModel &project) {
        for (int row = first; row <= last; ++row) {
            DesignerCore::ObjectCreationRequest request;
            request.typeId = gradientStopType;
            request.placement = DesignerCore::Placement::under(gradient);
            request.properties.push_back(
                {positionDeclaration, model->data(model->index(row), GradientModel::PositionRole).toDouble()});
            request.properties.push_back(
                {colorDeclaration, model->data(model->index(row), GradientModel::ColorRole).value<QColor>()});
            const ObjectId stop = project.createObjects(request);
            // Links the row to its new object. The changed role is neither position nor colour,
            // which are what writeStopsChanged looks for.
            model->setData(model->index(row), QVariant::fromValue(stop.internalId()), GradientModel::ObjectIdRole);
        }
        m_stopRowsKnown = false;
    });
}

void PropertyInspectorPaintModel::writeStopsRemoved(int first, int last)
{
    if (m_loading || !m_objectId.isValid() || !gradientObjectId().isValid())
        return;
    GradientModel *model = gradientModel();
    std::vector<DesignerCore::NodeId> stops;
    for (int row = first; row <= last; ++row) {
        const int id = model->data(model->index(row), GradientModel::ObjectIdRole).toInt();
        // A row whose stop was never stored has no id and leaves nothing to remove from the
        // project.
        if (id > 0)
            stops.push_back(DesignerCore::NodeId{id});
    }
    write("remove gradient stop", false, [&](DesignerCore::ProjectModel &project) { project.removeNodes(stops); });
}

void PropertyInspectorPaintModel::writeStopsChanged(int first, int last, const QList<int> &roles)
{
    if (m_loading || !m_objectId.isValid())
        return;
    // Changes to other roles, such as a newly assigned object id, are not edits of the gradient.
    if (!roles.contains(GradientModel::PositionRole) && !roles.contains(GradientModel::ColorRole))
        return;
    // Being static, these can be used in the lambda without a capture, even if it runs after this
    // method has returned.
    static const PropertyDeclarationId positionDeclaration = declaration(gradientStopType.internalId(), "position");
    static const PropertyDeclarationId colorDeclaration = declaration(gradientStopType.internalId(), "color");
    GradientModel *model = gradientModel();
    struct Stop
    {
        ObjectId object;
        double position;
        QColor color;
    };
    // A copy of the edited rows. A deferred write uses it instead of the model, whose rows may
    // differ by then.
    std::vector<Stop> stops;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row);
        const int id = model->data(index, GradientModel::ObjectIdRole).toInt();
        if (id > 0) {
            stops.push_back({ObjectId{id}, model->data(index, GradientModel::PositionRole).toDouble(),
                             model->data(index, GradientModel::ColorRole).value<QColor>()});
        }
    }
    // The model says whether this edit continues the previous one, and the flag is passed on to
    // the transaction.
    const bool merged = model->stopEditMerged();
    writeOnceFree(merged ? "change gradient stop" : "update gradient stop", merged,
                  [stops](DesignerCore::ProjectModel &project) {
                      for (const Stop &stop : stops) {
                          // Both values are stored whichever of them changed.
                          project.setProperty(PropertyId{stop.object, positionDeclaration}, stop.position);
                          project.setProperty(PropertyId{stop.object, colorDeclaration}, stop.color);
                      }
                  });
}

void PropertyInspectorPaintModel::writeLinear()
{
    // Nothing is written while values are being loaded, and the check below ends the method when
    // the item has no gradient to receive the parameters.
    if (m_loading || !m_objectId.isValid())
        return;
    const ObjectId gradient = gradientObjectId();
    if (!gradient.isValid())
        return;
    const LinearGradientModel *linear = gradientModel()->linear();
    const double values[] = {linear->x1(), linear->y1(), linear->x2(), linear->y2()};
    // Measured once before the transaction, so that every parameter is scaled by the same size.
    const QSizeF size = objectSize();
    write("set linear gradient params", false, [&](DesignerCore::ProjectModel &project) {
        for (std::size_t index = 0; index < std::size(linearParameters); ++index) {
            project.setProperty(PropertyId{gradient, declaration(linearGradientType.internalId(), linearParameters[index].name)},
                                toStored(values[index], linearParameters[index].scale, size));
        }
    });
}

void PropertyInspectorPaintModel::writeRadial()
{
    if (m_loading || !m_objectId.isValid())
        return;
    const ObjectId gradient = gradientObjectId();
    if (!gradient.isValid())
        return;
    const RadialGradientModel *radial = gradientModel()->radial();
    // Listed in the order of radialParameters, which supplies the name and the scale for each
    // position.
    const double values[] = {radial->centerX(), radial->centerY(), radial->centerRadius(),
                             radial->focalX(), radial->focalY(), radial->focalRadius()};
    const QSizeF size = objectSize();
    write("set radial gradient params", false, [&](DesignerCore::ProjectModel &project) {
        for (std::size_t index = 0; index < std::size(radialParameters); ++index) {
            project.setProperty(PropertyId{gradient, declaration(radialGradientType.internalId(), radialParameters[index].name)},
                                toStored(values[index], radialParameters[index].scale, size));
        }
    });
}

void PropertyInspectorPaintModel::writeConical()
{
    if (m_loading || !m_objectId.isValid())
        return;
    const ObjectId gradient = gradientObjectId();
    if (!gradient.isValid())
        return;
    const ConicalGradientModel *conical = gradientModel()->conical();
    const double values[] = {conical->centerX(), conical->centerY(), conical->angle()};
    const QSizeF size = objectSize();
    write("set conical gradient params", false, [&](DesignerCore::ProjectModel &project) {
        // The centre is scaled by the item's size but the angle is not: 90 in the editor is stored
        // as 90 on an item of any size.
        for (std::size_t index = 0; index < std::size(conicalParameters); ++index) {
            project.setProperty(PropertyId{gradient, declaration(conicalGradientType.internalId(), conicalParameters[index].name)},
                                toStored(values[index], conicalParameters[index].scale, size));
        }
    });
}

} // namespace PropertyInspector
