#include "quicknodeinstanceserver.h"

#include "instances/base/objectnodeinstance.h"

#include <systemstorage/builtinids.h>
#include <systemstorage/puppetsystemstorage.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickshape_p.h>
#include <private/qquickshape_p_p.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace ZizIdozivez {

namespace {

using Dirty = QQuickDesignerSupport;
// What moves or sizes the item itself.
constexpr auto geometryMask = dirtyMask(Dirty::TransformUpdateMask);
// What changes what the item and its children report.
constexpr auto subtreeMask = dirtyMask(Dirty::TransformUpdateMask | Dirty::ContentUpdateMask | Dirty::ZValue
                                       | Dirty::OpacityValue | Dirty::Visible);
constexpr auto parentMask = dirtyMask(Dirty::ParentChanged);
static_assert(geometryMask == 8223 && subtreeMask == 74239 && parentMask == 2048);

// Properties whose change moves or sizes the item without touching its
// own geometry flags.
bool isGeometryRelevant(std::int32_t nameId)
{
    namespace Item = BuiltinIds::Property::Item;
    static constexpr std::int32_t ids[] = {
        Item::anchors_baselineOffset, Item::anchors_alignWhenCentered, Item::anchors_left, Item::anchors_right,
        Item::anchors_top, Item::anchors_bottom, Item::anchors_horizontalCenter, Item::anchors_verticalCenter,
        Item::anchors_baseline, Item::anchors_fill, Item::anchors_centerIn, Item::anchors_margins,
        Item::anchors_leftMargin, Item::anchors_rightMargin, Item::anchors_topMargin, Item::anchors_bottomMargin,
        Item::anchors_horizontalCenterOffset, Item::anchors_verticalCenterOffset, Item::implicitHeight,
        Item::implicitWidth,
    };
    return std::find(std::begin(ids), std::end(ids), nameId) != std::end(ids);
}

bool isDirty(QQuickItem *item, QQuickDesignerSupport::DirtyType mask)
{
    return QQuickDesignerSupport::isDirty(item, mask);
}

bool subtreeWithoutInstanceDirty(QQuickItem *item, const NodeInstanceServer &server)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (server.hasInstanceForObject(child))
            continue;
        if (isDirty(child, subtreeMask) || subtreeWithoutInstanceDirty(child, server))
            return true;
    }
    return false;
}

bool passRunning = false;

// What a shape of the information server syncs into: this server never
// draws, and the renderer Qt would pick keeps the geometry of each sync for
// a frame that never comes, about 8 KiB a drawn rectangle. Its paths,
// bounds and sizes stay the shape's own.
class UndrawnPathRenderer final : public QQuickAbstractPathRenderer
{
public:
    void beginSync(int, bool *countChanged) override
    {
        if (countChanged)
            *countChanged = false;
    }
    void endSync(bool) override {}
    void setPath(int, const QQuickPath *) override {}
    void setPath(int, const QPainterPath &, QQuickShapePath::PathHints) override {}
    void setStrokeColor(int, const QColor &) override {}
    void setStrokeWidth(int, qreal) override {}
    void setCosmeticStroke(int, bool) override {}
    void setFillColor(int, const QColor &) override {}
    void setFillRule(int, QQuickShapePath::FillRule) override {}
    void setJoinStyle(int, QQuickShapePath::JoinStyle, int) override {}
    void setCapStyle(int, QQuickShapePath::CapStyle) override {}
    void setStrokeStyle(int, QQuickShapePath::StrokeStyle, qreal, const QList<qreal> &) override {}
    void setFillGradient(int, QQuickShapeGradient *) override {}
    void setFillTextureProvider(int, QQuickItem *) override {}
    void setFillTransform(int, const QSGTransform &) override {}
    void handleSceneChange(QQuickWindow *) override {}
    void updateNode() override {}
};

} // namespace

void QuickInformationNodeInstanceServer::instanceCreated(const InstancePointer &instance)
{
    if (auto *shape = qobject_cast<QQuickShape *>(instance ? instance->object() : nullptr))
        m_shapesToKeepUndrawn.emplace_back(shape);
}

// Before the polish that would make Qt's renderer for them. The shapes read
// the renderer type Qt picks for them at that polish, as they did.
void QuickInformationNodeInstanceServer::keepShapesUndrawn()
{
    std::erase_if(m_shapesToKeepUndrawn, [](const QPointer<QQuickShape> &shape) {
        if (!shape)
            return true;
        if (!shape->window())
            return false;
        QQuickShapePrivate *shapePrivate = QQuickShapePrivate::get(shape.data());
        if (!dynamic_cast<UndrawnPathRenderer *>(shapePrivate->renderer)) {
            shapePrivate->rendererType = shapePrivate->selectRendererType();
            delete shapePrivate->renderer;
            shapePrivate->renderer = new UndrawnPathRenderer;
        }
        return true;
    });
}

void QuickInformationNodeInstanceServer::createScene(const QmlPuppetCommunication::CreateScene &command)
{
    const InstanceList instances = createSceneCommon(command);
    // Reported as polished, as the first pass would report them: a shape's
    // bounds take in its stroke only at its polish, and that pass comes
    // only after the initial values of the whole scene, seconds later on
    // a large page, with the canvas holding the first, wrong bounds.
    if (QQuickWindow *window = offscreenWindow()) {
        keepShapesUndrawn();
        QQuickDesignerSupport::polishItems(window);
    }
    sendInformation(instances);
    sendInitialValues(instances, command.values);
}

std::optional<QList<QQuickItem *>> QuickInformationNodeInstanceServer::dueAfterChanges() const
{
    const std::optional<QList<QQuickItem *>> dirty = dirtyCanvasItems();
    QQuickItem *root = canvasRootItem();
    if (!dirty || !root)
        return dirty;
    // A moved root without an instance moves every item.
    if (!hasInstanceForObject(root) && isDirty(root, geometryMask))
        return std::nullopt;
    QList<QQuickItem *> due;
    QSet<QQuickItem *> seen;
    auto add = [&](QQuickItem *item) {
        if (!seen.contains(item)) {
            seen.insert(item);
            due.push_back(item);
        }
    };
    std::function<void(QQuickItem *)> addMoved = [&](QQuickItem *item) {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (hasInstanceForObject(child))
                add(child);
            else
                addMoved(child);
        }
    };
    for (QQuickItem *item : *dirty) {
        if (hasInstanceForObject(item)) {
            if (isDirty(item, QQuickDesignerSupport::DirtyType(subtreeMask | parentMask)))
                add(item);
            continue;
        }
        // A changed item without an instance shows in the nearest item
        // above it that has one.
        if (isDirty(item, subtreeMask)) {
            QQuickItem *ancestor = item->parentItem();
            while (ancestor && ancestor != root && !hasInstanceForObject(ancestor))
                ancestor = ancestor->parentItem();
            if (ancestor && ancestor != root)
                add(ancestor);
        }
        // Moving it moves the nearest items below it that have one.
        if (isDirty(item, geometryMask))
            addMoved(item);
        if (due.size() > dirtyItemLimit)
            return std::nullopt;
    }
    sortInCanvasOrder(due);
    return due;
}

void QuickInformationNodeInstanceServer::processPendingChanges()
{
    if (passRunning)
        return;
    passRunning = true;
    takeSceneTouched();

    QQuickWindow *window = offscreenWindow();
    if (window) {
        keepShapesUndrawn();
        QQuickDesignerSupport::polishItems(window);
    }

    if (window) {
        std::vector<PropertyChange> changes = takeChangedProperties();
        // Five passes a second on an unchanged scene must not walk it.
        const bool walk = !changes.empty() || !isSceneUntouchedSinceLastPass();
        InstanceList due;
        std::unordered_set<int> dueIds;
        auto addDue = [&](const InstancePointer &instance) {
            if (instance && instance->isValid() && dueIds.insert(instance->instanceId()).second)
                due.push_back(instance);
        };

        QQuickItem *root = canvasRootItem();
        // After a few changes only their items and those they move are
        // looked at, in page order; many at once walk the page.
        std::optional<QList<QQuickItem *>> items;
        if (walk)
            items = dueAfterChanges();
        if (walk && !items) {
            items = canvasItems();
            for (QQuickItem *item : std::as_const(*items)) {
                if (!item || !hasInstanceForObject(item))
                    continue;
                const InstancePointer instance = instanceForObject(item);
                if (isDirty(item, subtreeMask) || subtreeWithoutInstanceDirty(item, *this)) {
                    addDue(instance);
                } else if (isDirty(item, geometryMask)) {
                    addDue(instance);
                } else {
                    // Up to the canvas root: the items that hold the canvas in
                    // the window are no part of the scene.
                    for (QQuickItem *ancestor = item->parentItem(); ancestor && !hasInstanceForObject(ancestor);
                         ancestor = ancestor->parentItem()) {
                        if (isDirty(ancestor, geometryMask)) {
                            addDue(instance);
                            break;
                        }
                        if (ancestor == root)
                            break;
                    }
                }
                if (isDirty(item, parentMask))
                    addDue(instance);
            }
        } else if (items) {
            for (QQuickItem *item : std::as_const(*items))
                addDue(instanceForObject(item));
        }

        std::sort(changes.begin(), changes.end());
        changes.erase(std::unique(changes.begin(), changes.end()), changes.end());

        std::vector<std::pair<InstancePointer, std::int32_t>> values;
        for (const PropertyChange &change : changes) {
            const InstancePointer instance = instanceForId(change.instanceId);
            if (!instance)
                continue;
            if (isGeometryRelevant(change.propertyNameId))
                addDue(instance);
            values.emplace_back(instance, change.propertyNameId);
        }

        if (walk)
            clearDirtyFlags();
        clearChangedProperties();

        if (!due.empty())
            sendInformation(due);

        for (std::size_t offset = 0; offset < values.size(); offset += chunkSize) {
            const std::size_t end = std::min(values.size(), offset + chunkSize);
            QmlPuppetCommunication::ValuesChanged message;
            for (std::size_t index = offset; index < end; ++index) {
                const auto &[instance, nameId] = values[index];
                if (!instance->isValid())
                    continue;
                try {
                    const std::string_view nameView = QmlPuppetCommunication::SystemStorage::nameById(nameId);
                    const QByteArray name = QByteArray::fromRawData(nameView.data(), qsizetype(nameView.size()));
                    if (isJsValueProperty(instance->object(), name))
                        continue;
                    const QVariant value = instance->property(nameId);
                    if (auto entry = QmlPuppetCommunication::toPropertyValue(instance->instanceId(), instance->object(),
                                                                             nameId, value, false))
                        message.values.push_back(std::move(*entry));
                } catch (const std::exception &) {
                }
            }
            if (client())
                client()->valuesChanged(message);
        }

        endChangePass(walk);
    }
    passRunning = false;
}

} // namespace ZizIdozivez
