/*
 * Owns one tool per role and decides which of them is active, which is the default and which comes
 * back after a temporary pan. Those three are plain pointers into the owned slots, so replacing a
 * tool must redirect them before the old one is destroyed. Changes of the active tool by request
 * pass through setActiveTool, which commits the open gesture, clears the old tool and gives the
 * new one the scene's selection. The gesture wraps model changes in a transaction that is
 * committed on a switch and rolled back on destruction or after an exception.
 */
#include "toolbase/canvastoolcontext.h"

#include "items/layeritem.h"
#include "toolbase/createtoolbase.h"
#include "toolbase/toolhost.h"

#include <designercore/projectmodel/projectmodel.h>

#include <QLoggingCategory>

namespace InfinityCanvas {

namespace {

Q_LOGGING_CATEGORY(toolLog, "zel.infinitycanvas.tools", QtWarningMsg)

// The framework default in every slot until the real tools are set.
class DefaultCreateTool final : public CreateToolBase
{
public:
    using CreateToolBase::CreateToolBase;
};

} // namespace

// Fills every slot at once. Since setTool and setCreateTool refuse null, later code can call any
// slot's tool without a check. Without a project model there is no gesture, and the transaction
// methods do nothing.
CanvasToolContext::CanvasToolContext(ToolScene *scene,
                                     ToolWidget *widget,
                                     DesignerCore::ProjectModel *projectModel,
                                     const ToolContextHolder *holder)
    : m_scene(scene)
    , m_widget(widget)
    , m_projectModel(projectModel)
    , m_holder(holder)
    , m_gesture(projectModel ? std::make_unique<DesignerCore::ProjectModelGesture>(*projectModel) : nullptr)
{
    for (CanvasToolKind kind : {CanvasToolKind::Move, CanvasToolKind::Selection, CanvasToolKind::Rotate,
                                CanvasToolKind::Resize, CanvasToolKind::Drop, CanvasToolKind::Pan})
        slot(kind) = std::make_unique<CanvasTool>(projectModel, holder);
    m_createTool = std::make_unique<DefaultCreateTool>(projectModel, holder);
    m_activeTool = m_selectionTool.get();
    m_defaultTool = m_selectionTool.get();
}

// Uncommitted changes are rolled back while the tools still exist. The plain pointers are cleared
// before the tools they point to are destroyed.
CanvasToolContext::~CanvasToolContext()
{
    rollbackPendingTransaction();
    m_activeTool = m_defaultTool = m_savedTool = nullptr;
    m_panTool.reset();
    m_dropTool.reset();
    m_createTool.reset();
    m_resizeTool.reset();
    m_rotateTool.reset();
    m_selectionTool.reset();
    m_moveTool.reset();
}

// Create has no slot of this type, since its tool is held as a CreateToolBase, and it would end up
// at the pan tool. Callers must handle Create first, as tool() and setTool() do.
std::unique_ptr<CanvasTool> &CanvasToolContext::slot(CanvasToolKind kind)
{
    switch (kind) {
    case CanvasToolKind::Move:
        return m_moveTool;
    case CanvasToolKind::Selection:
        return m_selectionTool;
    case CanvasToolKind::Rotate:
        return m_rotateTool;
    case CanvasToolKind::Resize:
        return m_resizeTool;
    case CanvasToolKind::Drop:
        return m_dropTool;
    case CanvasToolKind::Pan:
    case CanvasToolKind::Create:
        break;
    }
    return m_panTool;
}

CanvasTool *CanvasToolContext::tool(CanvasToolKind kind) const
{
    if (kind == CanvasToolKind::Create)
        return m_createTool.get();
    return const_cast<CanvasToolContext *>(this)->slot(kind).get();
}

// Moves each role held by the old tool to its replacement. Right after construction the selection
// tool is both active and default, so replacing it changes two pointers. Nothing is reset or
// activated here.
void CanvasToolContext::replaceRole(CanvasTool *old, CanvasTool *replacement)
{
    if (m_activeTool == old)
        m_activeTool = replacement;
    if (m_defaultTool == old)
        m_defaultTool = replacement;
    if (m_savedTool == old)
        m_savedTool = replacement;
}

void CanvasToolContext::setTool(CanvasToolKind kind, std::unique_ptr<CanvasTool> tool)
{
    if (kind == CanvasToolKind::Create || !tool)
        return;
    std::unique_ptr<CanvasTool> &held = slot(kind);
    // Must precede the assignment, which destroys the old tool and would leave the role pointers
    // dangling.
    replaceRole(held.get(), tool.get());
    held = std::move(tool);
}

void CanvasToolContext::setCreateTool(std::unique_ptr<CreateToolBase> tool)
{
    if (!tool)
        return;
    replaceRole(m_createTool.get(), tool.get());
    m_createTool = std::move(tool);
}

FloatingToolboxItemType CanvasToolContext::activeItemType() const
{
    if (m_activeTool && m_activeTool == m_panTool.get())
        return FloatingToolboxItemType::Pan;
    // Ties the order of the two enumerations together: item kind 0 becomes the toolbox value 2,
    // kind 1 the value 3. Inserting an enumerator in either one shifts this mapping.
    if (m_activeTool && m_activeTool == m_createTool.get())
        return FloatingToolboxItemType(m_createTool->itemKind() + 2);
    return FloatingToolboxItemType::Pointer;
}

void CanvasToolContext::setActiveTool(CanvasTool *tool)
{
    if (!tool)
        return;
    // The outgoing tool's changes are committed before its reset discards the state belonging to
    // them.
    commitPendingTransaction("Manipulate items");
    if (m_scene)
        m_scene->updateAllItems();
    if (m_activeTool)
        m_activeTool->reset();
    m_activeTool = tool;
    // The new tool starts empty, then receives the selection, and only then is activated, so
    // activate() can rely on selectedItems(). Passing the tool that is already active runs the
    // whole sequence again, which is why most callers compare first.
    tool->reset();
    tool->setSelectedItems(m_scene ? m_scene->selectedLayerItems() : ToolItems{});
    tool->activate();
    // Comes last because activeItemType() reads the new m_activeTool.
    if (m_widget)
        m_widget->setActiveFloatingToolboxItem(activeItemType());
}

void CanvasToolContext::useSelectionTool()
{
    // Set even when the tool is already active, for example when the pan tool was the default and
    // the selection tool was reached another way.
    m_defaultTool = m_selectionTool.get();
    if (m_activeTool != m_selectionTool.get())
        setActiveTool(m_selectionTool.get());
}

void CanvasToolContext::usePanTool()
{
    m_defaultTool = m_panTool.get();
    if (m_activeTool != m_panTool.get())
        setActiveTool(m_panTool.get());
}

void CanvasToolContext::useDefaultTool()
{
    if (m_activeTool != m_defaultTool)
        setActiveTool(m_defaultTool);
}

// The result tells whether the move tool is active afterwards. If it already is, the selection is
// not examined again.
bool CanvasToolContext::useMoveTool()
{
    if (m_activeTool == m_moveTool.get())
        return true;
    if (!selectionIsMovable())
        return false;
    setActiveTool(m_moveTool.get());
    return true;
}

void CanvasToolContext::useCreateTool(FloatingToolboxItemType type)
{
    // A type the create tool turns down leaves the current tool in place. A new type while
    // creating goes through setActiveTool again, which also updates the toolbox.
    if (m_createTool->setItemType(type))
        setActiveTool(m_createTool.get());
}

// All or nothing: with three nodes selected, one that is not movable or has no item in the scene
// makes the answer false. An empty selection is not movable either.
bool CanvasToolContext::selectionIsMovable() const
{
    if (!m_scene || m_scene->selectedNodeIds().isEmpty())
        return false;
    for (DesignerCore::NodeId nodeId : std::as_const(m_scene->selectedNodeIds())) {
        const LayerItem *item = m_scene->itemForNodeId(nodeId);
        if (!item || !item->isMovable())
            return false;
    }
    return true;
}

void CanvasToolContext::beginPendingTransaction()
{
    if (m_gesture)
        m_gesture->begin();
}

void CanvasToolContext::commitPendingTransaction(std::string_view description, bool continuesPreviousChange)
{
    if (m_gesture)
        m_gesture->commit(description, DesignerCore::ProjectModelTransaction::merging(continuesPreviousChange));
}

// Called from the destructor and from exception recovery, so a failing cancel is logged instead of
// thrown.
void CanvasToolContext::rollbackPendingTransaction() noexcept
{
    if (!m_gesture)
        return;
    try {
        m_gesture->cancel();
    } catch (const std::exception &failure) {
        logFailure("rolling back the pending transaction", &failure);
    }
}

void CanvasToolContext::resetTools()
{
    commitPendingTransaction("Manipulate items");
    // The active tool gets an empty selection first, so its selectionChanged runs before all tools
    // are reset. It remains the active tool.
    if (m_activeTool)
        m_activeTool->setSelectedItems({});
    for (CanvasTool *tool : {m_selectionTool.get(), m_rotateTool.get(), m_moveTool.get(), m_resizeTool.get(),
                             static_cast<CanvasTool *>(m_createTool.get()), m_dropTool.get(), m_panTool.get()})
        tool->reset();
}

void CanvasToolContext::startTemporaryPan(int trigger)
{
    m_temporaryPan = true;
    m_panTrigger = trigger;
    // A second start during a pan must not save the pan tool as the one to return to. The default
    // tool is left alone, unlike in usePanTool.
    if (m_activeTool != m_panTool.get()) {
        m_savedTool = m_activeTool;
        setActiveTool(m_panTool.get());
    }
}

void CanvasToolContext::endTemporaryPan()
{
    m_temporaryPan = false;
    // Cleared whether or not it is used. If another tool took over during the pan, that one stays;
    // if the pan tool was active before the start, nothing was saved and panning goes on.
    CanvasTool *saved = std::exchange(m_savedTool, nullptr);
    if (saved && m_activeTool == m_panTool.get())
        setActiveTool(saved);
}

void CanvasToolContext::logFailure(const char *where, const std::exception *failure) noexcept
{
    qCWarning(toolLog, "Canvas: %s failed: %s", where, failure ? failure->what() : "unknown exception");
}

bool CanvasToolContext::isModelInTransaction() const noexcept
{
    return m_projectModel && m_projectModel->isInTransaction();
}

// Brings model and tool back to a usable state after a handler threw. Each step catches its own
// failure, so a rollback that fails does not keep the tool from being reset.
void CanvasToolContext::recoverFromException(const char *where,
                                             const std::exception *failure,
                                             bool transactionOpenBefore) noexcept
{
    logFailure(where, failure);
    // Read before the rollback ends the gesture. A transaction still open afterwards is rolled
    // back if it was not open before the handler, or if a gesture of this context was pending. One
    // that was open before, with no gesture pending, belongs to someone else and is kept.
    const bool ownGesture = hasPendingTransaction();
    rollbackPendingTransaction();
    // A handler's own transaction that the failure left open goes too, so
    // the project is not left locked.
    if (m_projectModel && m_projectModel->isInTransaction() && (!transactionOpenBefore || ownGesture)) {
        try {
            m_projectModel->rollbackTransaction();
        } catch (const std::exception &rollbackFailure) {
            logFailure("rolling back after a failure", &rollbackFailure);
        }
    }
    if (m_activeTool) {
        try {
            m_activeTool->reset();
            // The handles show the selection the model holds, not nothing.
            m_activeTool->setSelectedItems(m_scene ? m_scene->selectedLayerItems() : ToolItems{});
        } catch (const std::exception &resetFailure) {
            logFailure("resetting the active tool", &resetFailure);
        }
    }
}

} // namespace InfinityCanvas
