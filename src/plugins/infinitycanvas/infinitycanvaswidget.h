/*
 * Declares the canvas tile, which ties a view, an exchangeable scene and a tool context together
 * without owning the latter two. The active toolbox item is a read-only property with a change
 * signal: a request goes in through selectFloatingToolboxItem, and the property follows once the
 * context has switched tools.
 */
#pragma once

#include "canvastool.h"
#include "infinitycanvasgraphicsview.h"
#include "modifierwatcher.h"
#include "floatingtoolboxitemtype.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QKeySequence;

namespace Utils { class Id; }
namespace ZizIdozivez { class DesignerSettings; }

namespace InfinityCanvas {

class InfinityCanvasGraphicsView;
class InfinityCanvasScene;
class ModifierWatcher;

// The "2D" tile: the view filling it and the canvas's own commands.
class InfinityCanvasWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(InfinityCanvas::FloatingToolboxItemType activeFloatingToolboxItem READ activeFloatingToolboxItem
                   NOTIFY activeFloatingToolboxItemChanged)

public:
    using ActionRegistration = std::function<void(QAction *, Utils::Id, const QKeySequence &)>;

    // The registration is called for each action while the constructor runs; an empty function
    // skips that step.
    InfinityCanvasWidget(ZizIdozivez::DesignerSettings *settings, ActionRegistration registration);

    InfinityCanvasGraphicsView *view() const { return m_view; }
    void setScene(InfinityCanvasScene *scene);
    InfinityCanvasScene *scene() const { return m_scene; }
    // The plugin's holder of the tool context; the tool commands and the
    // toolbox do nothing while it is null.
    void setToolContext(const ToolContextHolder *toolContext) { m_toolContext = toolContext; }
    CanvasToolContext *toolContext() const;

    FloatingToolboxItemType activeFloatingToolboxItem() const { return m_activeFloatingToolboxItem; }
    // Written by the tool context on every switch; announced on change only.
    void setActiveFloatingToolboxItem(FloatingToolboxItemType type);

    // Invokable, so that it can be called by name through the meta-object system. The property has
    // no WRITE, which makes this the way in for a toolbox.
    Q_INVOKABLE void selectFloatingToolboxItem(InfinityCanvas::FloatingToolboxItemType type);

    ModifierWatcher *modifierWatcher() const { return m_modifierWatcher; }

    QAction *snapWithoutAnchorsAction() const { return m_snapWithoutAnchorsAction; }
    QAction *snapWithAnchorsAction() const { return m_snapWithAnchorsAction; }
    QAction *noSnappingAction() const { return m_noSnappingAction; }
    QAction *showBoundsAction() const { return m_showBoundsAction; }

signals:
    void activeFloatingToolboxItemChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void registerAction(QAction *action, const char *id, const QKeySequence &key);

    ActionRegistration m_registration;
    // Not owned: it turns null by itself when the scene is deleted.
    QPointer<InfinityCanvasScene> m_scene;
    // Points to the holder, not to the context, so a context put in or taken out later is seen at
    // the next call. The holder must outlive its use here or be replaced by null.
    const ToolContextHolder *m_toolContext = nullptr;
    QPointer<InfinityCanvasGraphicsView> m_view;
    QPointer<ModifierWatcher> m_modifierWatcher;
    QPointer<QAction> m_snapWithoutAnchorsAction;
    QPointer<QAction> m_snapWithAnchorsAction;
    QPointer<QAction> m_noSnappingAction;
    QPointer<QAction> m_showBoundsAction;
    // Because this starts as Pointer, setting Pointer first emits no signal.
    FloatingToolboxItemType m_activeFloatingToolboxItem = FloatingToolboxItemType::Pointer;
    // Set by the first showEvent and not reset afterwards.
    bool m_focusedOnce = false;
};

} // namespace InfinityCanvas
