#pragma once

#include "toolbase/canvastool.h"
#include "vocabulary/floatingtoolboxitemtype.h"

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QPointer>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

namespace InfinityCanvas {

class CreateToolBase;
class ToolScene;
class ToolWidget;

// The seven tool slots, in the context's member order.
enum class CanvasToolKind { Move, Selection, Rotate, Resize, Create, Drop, Pan };

// Owns the canvas tools, names the active and the default tool, remembers
// the tool a temporary pan interrupted and holds the one project-model
// transaction that a multi-event manipulation keeps open.
//
// The context starts with a framework-default tool in every slot; the
// tools' set-up replaces them with setTool / setCreateTool before the scene
// gets the context. Active and default tool start as the selection tool.
class CanvasToolContext
{
public:
    CanvasToolContext(ToolScene *scene,
                      ToolWidget *widget,
                      DesignerCore::ProjectModel *projectModel,
                      const ToolContextHolder *holder);
    CanvasToolContext(const CanvasToolContext &) = delete;
    CanvasToolContext &operator=(const CanvasToolContext &) = delete;
    // Rolls back a pending transaction, then destroys the tools in the
    // order pan, drop, create, resize, rotate, selection, move.
    ~CanvasToolContext();

    // Replaces the tool of a slot (not Create); a tool that was active or
    // default is replaced there too, without reset or activate.
    void setTool(CanvasToolKind kind, std::unique_ptr<CanvasTool> tool);
    void setCreateTool(std::unique_ptr<CreateToolBase> tool);
    CanvasTool *tool(CanvasToolKind kind) const;
    CanvasTool *moveTool() const { return tool(CanvasToolKind::Move); }
    CanvasTool *selectionTool() const { return tool(CanvasToolKind::Selection); }
    CanvasTool *rotateTool() const { return tool(CanvasToolKind::Rotate); }
    CanvasTool *resizeTool() const { return tool(CanvasToolKind::Resize); }
    CreateToolBase *createTool() const { return m_createTool.get(); }
    CanvasTool *dropTool() const { return tool(CanvasToolKind::Drop); }
    CanvasTool *panTool() const { return tool(CanvasToolKind::Pan); }

    CanvasTool *activeTool() const { return m_activeTool; }
    CanvasTool *defaultTool() const { return m_defaultTool; }
    CanvasTool *savedTool() const { return m_savedTool; }

    // Commits a pending manipulation as "Manipulate items", resets the old
    // and the new tool, hands the new one the scene's selection, activates
    // it and mirrors it in the widget's activeFloatingToolboxItem.
    void setActiveTool(CanvasTool *tool);
    // The selection tool becomes the default, and active unless it is.
    void useSelectionTool();
    // The pan tool becomes the default, and active unless it is (the
    // toolbox's Hand).
    void usePanTool();
    void useDefaultTool();
    // True when the move tool is or becomes active; false, with no switch,
    // when the selection is not movable.
    bool useMoveTool();
    // Arms the create tool for Frame ... Image and makes it active; the
    // default tool stays. Other types do nothing.
    void useCreateTool(FloatingToolboxItemType type);
    bool selectionIsMovable() const;
    // The value the widget shows for the active tool.
    FloatingToolboxItemType activeItemType() const;

    // A manipulation that writes on every move keeps one transaction open:
    // begin does nothing while one is pending, commit nothing without one.
    void beginPendingTransaction();
    void commitPendingTransaction(std::string_view description, bool continuesPreviousChange = false);
    bool hasPendingTransaction() const { return m_gesture && m_gesture->isOpen(); }

    // For a page switch: commits a pending manipulation, empties the active
    // tool's selection and resets every tool. The active tool stays.
    void resetTools();

    // Temporary pan: trigger 1 the middle button, 0 the Space key.
    void startTemporaryPan(int trigger);
    void endTemporaryPan();
    bool isTemporaryPan() const { return m_temporaryPan; }
    int panTrigger() const { return m_panTrigger; }

    // The boundary against model exceptions: called where a tool operation
    // or a command handler would let one reach Qt's event loop. Rolls a
    // pending transaction back (and any transaction the failure left
    // open), resets the active tool and logs a warning naming `where`.
    // A transaction open before the handler ran that is no gesture of the
    // tools is another writer's (an agent's call letting events through)
    // and stays: its writes are not the handler's to take back.
    void recoverFromException(const char *where,
                              const std::exception *failure,
                              bool transactionOpenBefore = false) noexcept;
    bool isModelInTransaction() const noexcept;
    static void logFailure(const char *where, const std::exception *failure) noexcept;

private:
    std::unique_ptr<CanvasTool> &slot(CanvasToolKind kind);
    void replaceRole(CanvasTool *old, CanvasTool *replacement);
    void rollbackPendingTransaction() noexcept;

    ToolScene *m_scene;
    // The tile may release the widget before the tools go.
    QPointer<ToolWidget> m_widget;
    DesignerCore::ProjectModel *m_projectModel;
    const ToolContextHolder *m_holder;
    std::unique_ptr<CanvasTool> m_moveTool;
    std::unique_ptr<CanvasTool> m_selectionTool;
    std::unique_ptr<CanvasTool> m_rotateTool;
    std::unique_ptr<CanvasTool> m_resizeTool;
    std::unique_ptr<CreateToolBase> m_createTool;
    std::unique_ptr<CanvasTool> m_dropTool;
    std::unique_ptr<CanvasTool> m_panTool;
    CanvasTool *m_activeTool = nullptr;
    CanvasTool *m_defaultTool = nullptr;
    CanvasTool *m_savedTool = nullptr;
    int m_panTrigger = 0;
    bool m_temporaryPan = false;
    // Without a project model there is nothing to write.
    std::unique_ptr<DesignerCore::ProjectModelGesture> m_gesture;
};

// Runs a handler behind the exception boundary: a model exception ends in
// recoverFromException instead of the event loop. Without a context the
// exception is only logged.
template<typename Handler>
void guardedToolCall(const ToolContextHolder *holder, const char *where, Handler &&handler) noexcept
{
    const bool transactionOpenBefore = holder && *holder && (*holder)->isModelInTransaction();
    try {
        handler();
    } catch (const std::exception &failure) {
        if (holder && *holder)
            (*holder)->recoverFromException(where, &failure, transactionOpenBefore);
        else
            CanvasToolContext::logFailure(where, &failure);
    } catch (...) {
        if (holder && *holder)
            (*holder)->recoverFromException(where, nullptr, transactionOpenBefore);
        else
            CanvasToolContext::logFailure(where, nullptr);
    }
}

} // namespace InfinityCanvas
