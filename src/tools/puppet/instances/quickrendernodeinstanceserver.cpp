#include "quicknodeinstanceserver.h"

#include "componentinstances.h"
#include "instances/base/objectnodeinstance.h"

#include <systemstorage/puppetsystemstorage.h>

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QScopedValueRollback>
#include <QQuickItem>
#include <QQuickWindow>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickitem_p.h>

#include <algorithm>

namespace ZizIdozivez {

namespace {

using Dirty = QQuickDesignerSupport;
// What changes an item's own picture.
constexpr auto contentMask = dirtyMask(Dirty::ContentUpdateMask);
// What changes the picture of an item another item shows as a layer.
constexpr auto layerSourceMask = dirtyMask(Dirty::TransformUpdateMask | Dirty::ContentUpdateMask | Dirty::Visible);
// What changes the picture of any other item, its stacking and children too.
constexpr auto plainItemMask = dirtyMask(Dirty::TransformUpdateMask | Dirty::ContentUpdateMask | Dirty::ZValue
                                         | Dirty::OpacityValue | Dirty::Visible | Dirty::ChildrenChanged
                                         | Dirty::ChildrenStackingChanged | Dirty::EffectReference);
static_assert(contentMask == 8400 && layerSourceMask == 73951 && plainItemMask == 108543);

bool hasLayerSource(QQuickItem *item)
{
    QQuickItemLayer *layer = NodeInstanceHost::existingLayer(item);
    return layer && layer->enabled() && layer->effectSource();
}

// Dirty states after which the page's items, their order or their layers
// may differ; the item's own flags, not the designer support's.
using ItemDirty = QQuickItemPrivate;
constexpr quint32 structureMask = ItemDirty::ChildrenChanged | ItemDirty::ChildrenStackingChanged
                                  | ItemDirty::ParentChanged | ItemDirty::Window | ItemDirty::EffectReference
                                  | ItemDirty::HideReference;
static_assert(structureMask == 0x2ae00);

bool isPositionName(std::int32_t nameId)
{
    try {
        const std::string_view name = QmlPuppetCommunication::SystemStorage::nameById(nameId);
        return name == "x" || name == "y";
    } catch (const std::out_of_range &) {
        return false;
    }
}

} // namespace

QuickRenderNodeInstanceServer::~QuickRenderNodeInstanceServer()
{
    m_pendingRender.clear();
    m_pendingIds.clear();
}

bool QuickRenderNodeInstanceServer::changesStructure(const QList<QQuickItem *> &dirtyItems) const
{
    auto changed = [](QQuickItem *item) {
        return item && (QQuickItemPrivate::get(item)->dirtyAttributes & structureMask);
    };
    return changed(canvasRootItem()) || std::ranges::any_of(dirtyItems, changed);
}

void QuickRenderNodeInstanceServer::insertPending(const InstancePointer &instance)
{
    if (instance && instance->isValid() && !m_pendingIds.contains(instance->instanceId())) {
        m_pendingIds.insert(instance->instanceId());
        m_pendingRender.push_back(instance);
    }
}

bool QuickRenderNodeInstanceServer::isMarkedForRender(const InstancePointer &instance) const
{
    return instance && m_pendingIds.contains(instance->instanceId());
}

void QuickRenderNodeInstanceServer::markSubtreeForRender(const InstancePointer &instance)
{
    if (!instance || !instance->isValid())
        return;
    insertPending(instance);
    const QList<InstancePointer> children = instance->childItems();
    for (const InstancePointer &child : children)
        markSubtreeForRender(child);
}

// The scene's images are drawn a slice at a time in the order of the list,
// which begins with what the canvas shows: a change made meanwhile is drawn
// before the rest of the page.
void QuickRenderNodeInstanceServer::createScene(const QmlPuppetCommunication::CreateScene &command)
{
    m_layeredItems.reset();
    forgetBacklog();
    addToBacklog(createSceneCommon(command));
    // An empty scene is answered with an empty batch all the same.
    if (m_backlog.empty())
        renderAndSendImages({});
    renderBacklog();
    scheduleBacklogPass();
}

// Every item takes the reference its captures draw through now, at once:
// each one taken dirties the page's stacking, and a batch taking its own
// made the next frame walk all of the page's items again.
void QuickRenderNodeInstanceServer::addToBacklog(const InstanceList &instances)
{
    deferPolishes(instances);
    prepareCapture(instances);
    for (const InstancePointer &instance : instances)
        m_backlog.push_back(instance->instanceId());
}

// While images are owed, those a change drew are not drawn again.
void QuickRenderNodeInstanceServer::renderAndRecord(const InstanceList &instances)
{
    renderAndSendImages(instances);
    if (m_backlog.empty())
        return;
    for (const InstancePointer &instance : instances) {
        if (instance && instance->isValid())
            m_drawn.insert(instance->instanceId());
    }
}

void QuickRenderNodeInstanceServer::renderBacklog()
{
    if (m_backlog.empty())
        return;
    // Pictures are shared from one slice to the next while nothing changes.
    setKeepingBatchPictures(true);
    QDeadlineTimer deadline(backlogSliceMs);
    do {
        InstanceList batch;
        while (!m_backlog.empty() && batch.size() < backlogBatch) {
            const std::int32_t id = m_backlog.front();
            m_backlog.pop_front();
            const InstancePointer instance = instanceForId(id);
            if (!instance || !instance->isValid())
                continue;
            // Drawn since, by a change, or listed twice.
            if (m_drawn.contains(id))
                continue;
            if (std::ranges::find(batch, instance) != batch.end())
                continue;
            batch.push_back(instance);
        }
        if (!batch.empty())
            renderAndRecord(batch);
        m_backlogDrawn += batch.size();
    } while (!m_backlog.empty() && !deadline.hasExpired());
    setKeepingBatchPictures(false);
    if (m_backlog.empty())
        forgetBacklog();
}

void QuickRenderNodeInstanceServer::forgetBacklog()
{
    m_backlog.clear();
    m_drawn.clear();
    forgetBatchPictures();
    // A large scene's build and images leave much of the heap free but held.
    if (std::exchange(m_backlogDrawn, 0) >= trimAfterImages)
        scheduleHeapTrim();
}

void QuickRenderNodeInstanceServer::scheduleBacklogPass()
{
    if (m_backlog.empty() || m_backlogPassPending)
        return;
    m_backlogPassPending = true;
    QTimer::singleShot(0, this, [this] {
        m_backlogPassPending = false;
        const QScopedValueRollback<bool> backlogPass(m_inBacklogPass, true);
        processPendingChanges();
    });
}

// The rest of a large scene, added after the part the canvas shows, comes
// a slice at a time as a scene's images do: a change is drawn before it.
void QuickRenderNodeInstanceServer::addToScene(const QmlPuppetCommunication::AddToScene &command)
{
    const InstanceList instances = addToSceneCommon(command);
    m_layeredItems.reset();
    if (instances.size() <= backlogBatch) {
        for (const QmlPuppetCommunication::InstanceEntry &entry : command.instances)
            markSubtreeForRender(instanceForId(entry.instanceId));
        return;
    }
    addToBacklog(instances);
    renderBacklog();
    scheduleBacklogPass();
}

void QuickRenderNodeInstanceServer::reparentInstances(const QmlPuppetCommunication::ReparentInstances &command)
{
    InstancePointer effect;
    InstancePointer effectParent;
    for (const QmlPuppetCommunication::ReparentEntry &entry : command.reparents) {
        if (const InstancePointer instance = instanceForId(entry.instanceId); instance && instance->isEffectItem()) {
            effect = instance;
            effectParent = instance->parentInstance();
            break;
        }
    }
    QuickNodeInstanceServer::reparentInstances(command);
    m_layeredItems.reset();
    if (effectParent && effectParent->isValid())
        markSubtreeForRender(effectParent);
    if (effect && effect->isValid()) {
        // The effect picks up its new source when its parent shows again.
        if (const InstancePointer newParent = effect->parentInstance()) {
            auto *item = qobject_cast<QQuickItem *>(newParent->object());
            if (item && item->isVisible()) {
                item->setVisible(false);
                item->setVisible(true);
            }
        }
    }
}

void QuickRenderNodeInstanceServer::changeValues(const QmlPuppetCommunication::ChangeValues &command)
{
    // An image does not depend on where its item stands, unless the item is
    // part of a component whose instances draw a copy of it. A position left
    // unapplied is kept for the copies, should the item move into such a
    // component later.
    std::vector<QmlPuppetCommunication::PropertyEntry> values;
    values.reserve(command.values.size());
    for (const QmlPuppetCommunication::PropertyEntry &entry : command.values) {
        const std::int32_t nameId = QmlPuppetCommunication::propertyNameIdOf(entry.key);
        const std::int32_t instanceId = QmlPuppetCommunication::instanceIdOf(entry.key);
        if (!isPositionName(nameId) || componentInstances().isCopied(instanceId)) {
            values.push_back(entry);
            continue;
        }
        const std::string_view name = QmlPuppetCommunication::SystemStorage::nameById(nameId);
        componentInstances().positionHeld(instanceId, QByteArray(name.data(), qsizetype(name.size())),
                                          QmlPuppetCommunication::toQVariant(entry.value));
    }
    if (!values.empty())
        changeValuesCommon(values);
}

void QuickRenderNodeInstanceServer::removeInstances(const QmlPuppetCommunication::RemoveInstances &command)
{
    InstancePointer effectParent;
    for (const std::int32_t id : command.instanceIds) {
        if (const InstancePointer instance = instanceForId(id); instance && instance->isEffectItem()) {
            effectParent = instance->parentInstance();
            break;
        }
    }
    removeInstancesCommon(command.instanceIds);
    for (const std::int32_t id : command.instanceIds) {
        forgetCapturedReference(id);
        m_drawn.remove(id);
        // An instance added later under the id (a rolled-back layer's id is
        // handed out again, an undo and a redo bring one back) is drawn.
        m_pendingIds.remove(id);
    }
    std::erase_if(m_pendingRender, [this](const InstancePointer &instance) {
        return !instance || !m_pendingIds.contains(instance->instanceId());
    });
    m_layeredItems.reset();
    if (effectParent && effectParent->isValid())
        markSubtreeForRender(effectParent);
}

void QuickRenderNodeInstanceServer::synchronize(const QmlPuppetCommunication::Synchronize &command)
{
    NodeInstanceServer::synchronize(command);
    m_layeredItems.reset();
    m_pendingRender.clear();
    m_pendingIds.clear();
    forgetBacklog();
}

void QuickRenderNodeInstanceServer::resizeCanvasToRootItem()
{
    QuickNodeInstanceServer::resizeCanvasToRootItem();
    insertPending(rootInstance());
}

void QuickRenderNodeInstanceServer::processPendingChanges()
{
    // Rendering may run events, and with them this pass again.
    if (m_passRunning)
        return;
    const QScopedValueRollback<bool> running(m_passRunning, true);
    takeSceneTouched();

    QQuickWindow *window = offscreenWindow();
    if (window)
        QQuickDesignerSupport::polishItems(window);

    const bool rendering = window && mainProgramTakesAnswers();
    // The captures between two slices of the backlog touch the items they
    // draw, which changes none of their pictures: a pass of the backlog
    // walks the page only after a command.
    const bool changed = takeChangeScheduled() || !m_inBacklogPass;
    // Five passes a second on an unchanged scene must not walk it.
    const bool walk = rendering && (!m_pendingRender.empty() || (changed && !isSceneUntouchedSinceLastPass()));
    if (walk)
        renderDirtyItems();
    if (rendering) {
        renderBacklog();
        finishPass(walk);
        scheduleBacklogPass();
    }
    clearChangedProperties();
}

bool QuickRenderNodeInstanceServer::mainProgramTakesAnswers() const
{
    // A main program that has not taken the earlier answers gets no more.
    return !client() || client()->pendingCount() <= 9999;
}

void QuickRenderNodeInstanceServer::renderDirtyItems()
{
    // After a few changes only their items are looked at; the layered
    // items every batch ends with come from a list that a change of the
    // page's structure builds again.
    const std::optional<QList<QQuickItem *>> dirty = dirtyCanvasItems();
    const QList<QQuickItem *> items = dirty ? *dirty : canvasItems();
    if (!dirty || changesStructure(items))
        m_layeredItems.reset();
    const bool collectLayered = !m_layeredItems;
    if (collectLayered)
        m_layeredItems.emplace();
    markDirtyItems(items);
    if (collectLayered)
        collectLayeredItems(dirty ? canvasItems() : items);
    const InstanceList layered = layeredInstances();
    if (!m_pendingRender.empty()) {
        // A picture the backlog drew before the change may no longer be
        // what its item shows.
        forgetBatchPictures();
        renderAndRecord(withLayeredLast(m_pendingRender, layered));
    }
}

void QuickRenderNodeInstanceServer::markDirtyItems(const QList<QQuickItem *> &items)
{
    for (QQuickItem *item : items) {
        if (!item)
            continue;
        // A layer or an effect that begins to show an item draws every
        // item below it.
        if (QQuickDesignerSupport::isDirty(item, Dirty::EffectReference) && isDrawnElsewhere(item))
            restoreDrawing(item, true);
        if (hasInstanceForObject(item)) {
            const InstancePointer instance = instanceForObject(item);
            if (QQuickDesignerSupport::isDirty(item, contentMask))
                insertPending(instance);
            for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
                QQuickItemLayer *layer = existingLayer(ancestor);
                if (!layer || !layer->enabled() || !layer->effectSource())
                    continue;
                if (QQuickDesignerSupport::isDirty(item, layerSourceMask) && hasInstanceForObject(ancestor))
                    insertPending(instanceForObject(ancestor));
                break;
            }
        } else if (QQuickDesignerSupport::isDirty(item, plainItemMask)) {
            insertPending(nearestInstanceFor(item->parentItem()));
        }
    }
}

void QuickRenderNodeInstanceServer::collectLayeredItems(const QList<QQuickItem *> &items)
{
    for (QQuickItem *item : items) {
        if (item && hasLayerSource(item))
            m_layeredItems->emplace_back(item);
    }
}

NodeInstanceServer::InstanceList QuickRenderNodeInstanceServer::layeredInstances() const
{
    InstanceList layered;
    for (const QPointer<QQuickItem> &item : *m_layeredItems) {
        if (item && hasInstanceForObject(item.data()) && hasLayerSource(item.data()))
            layered.push_back(instanceForObject(item.data()));
    }
    return layered;
}

NodeInstanceServer::InstanceList QuickRenderNodeInstanceServer::withLayeredLast(InstanceList list,
                                                                                const InstanceList &layered)
{
    for (const InstancePointer &instance : layered) {
        list.erase(std::remove(list.begin(), list.end(), instance), list.end());
        list.push_back(instance);
    }
    return list;
}

void QuickRenderNodeInstanceServer::finishPass(bool walked)
{
    m_pendingRender.clear();
    m_pendingIds.clear();
    if (walked)
        clearDirtyFlags();
    endChangePass(walked);
}

} // namespace ZizIdozivez
