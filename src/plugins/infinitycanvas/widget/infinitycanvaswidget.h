#pragma once

#include "scene/infinitycanvasgraphicsview.h"
#include "toolbase/modifierwatcher.h"
#include "toolbase/toolhost.h"
#include "vocabulary/canvasvocabulary.h"
#include "vocabulary/floatingtoolboxitemtype.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QKeySequence;

namespace Utils { class Id; }
namespace ZizIdozivez {
class DesignerSettings;
class ZizIdozivezQuickWidget;
} // namespace ZizIdozivez
namespace DesignerCore { class ProjectModel; }
namespace ActionManagement {
class MenuRegistry;
class RegisteredMenu;
} // namespace ActionManagement

namespace InfinityCanvas {

class InfinityCanvasGraphicsView;
class InfinityCanvasScene;
class ModifierWatcher;

// The "2D" tile: the view filling it, the floating toolbox over it, the
// hidden host of the canvas menus and the canvas's own commands. It is also
// the toolbox's back end.
class InfinityCanvasWidget final : public ToolWidget
{
    Q_OBJECT
    Q_PROPERTY(InfinityCanvas::FloatingToolboxItemType activeFloatingToolboxItem READ activeFloatingToolboxItem
                   NOTIFY activeFloatingToolboxItemChanged)

public:
    using ActionRegistration = std::function<void(QAction *, Utils::Id, const QKeySequence &)>;

    InfinityCanvasWidget(ZizIdozivez::DesignerSettings *settings, ActionRegistration registration);
    ~InfinityCanvasWidget() override;

    // The QML hosts: the menus holder (0 x 0, registering the context menu
    // with the registry) and the floating toolbox. Kept apart from the
    // constructor so widgets without a QML engine stay cheap.
    void createQmlHosts(ActionManagement::MenuRegistry *menuRegistry);
    ZizIdozivez::ZizIdozivezQuickWidget *toolbox() const;
    ZizIdozivez::ZizIdozivezQuickWidget *menusHost() const;
    // Opens the canvas context menu at a screen position (the selection
    // tool's right release); closing it does nothing when it is not open.
    void popupContextMenu(QPoint globalPosition);
    void closeContextMenu();
    void updateToolboxOpacity();

    void setProjectModel(DesignerCore::ProjectModel *model) { m_projectModel = model; }

    InfinityCanvasGraphicsView *view() const { return m_view; }
    void setScene(InfinityCanvasScene *scene);
    InfinityCanvasScene *scene() const { return m_scene; }
    // The plugin's holder of the tool context; the tool commands and the
    // toolbox do nothing while it is null.
    void setToolContext(const ToolContextHolder *toolContext) { m_toolContext = toolContext; }
    CanvasToolContext *toolContext() const;

    FloatingToolboxItemType activeFloatingToolboxItem() const { return m_activeFloatingToolboxItem; }
    // Written by the tool context on every switch; announced on change only.
    void setActiveFloatingToolboxItem(FloatingToolboxItemType type) override;

    Q_INVOKABLE void selectFloatingToolboxItem(InfinityCanvas::FloatingToolboxItemType type);
    // Lets the user pick images, stores them as assets in one undo step and
    // arms the create tool with the first.
    Q_INVOKABLE void chooseImageToPlace();
    // The part of chooseImageToPlace after the dialog.
    void placeImageFiles(const QStringList &paths);

    ModifierWatcher *modifierWatcher() const { return m_modifierWatcher; }

    QAction *snapWithoutAnchorsAction() const { return m_snapWithoutAnchorsAction; }
    QAction *snapWithAnchorsAction() const { return m_snapWithAnchorsAction; }
    QAction *noSnappingAction() const { return m_noSnappingAction; }
    QAction *showBoundsAction() const { return m_showBoundsAction; }
    QAction *frameToolAction() const { return m_frameToolAction; }
    QAction *rectangleToolAction() const { return m_rectangleToolAction; }
    QAction *textToolAction() const { return m_textToolAction; }
    QAction *selectAllAction() const { return m_selectAllAction; }
    QAction *swapFillAndStrokeAction() const { return m_swapFillAndStrokeAction; }
    // Runs Select All; the selection tool sets it, as it owns the write.
    void setSelectAll(std::function<void(InfinityCanvasScene &)> selectAll) { m_selectAll = std::move(selectAll); }

signals:
    void activeFloatingToolboxItemChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void registerAction(QAction *action, const char *id, const QKeySequence &key);
    QAction *addCommand(const QString &text, const char *id, const QKeySequence &key, std::function<void()> handler);

    DesignerCore::ProjectModel *m_projectModel = nullptr;
    ActionRegistration m_registration;
    QPointer<InfinityCanvasScene> m_scene;
    const ToolContextHolder *m_toolContext = nullptr;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> m_menusHost;
    std::unique_ptr<ActionManagement::RegisteredMenu> m_contextMenu;
    QPointer<InfinityCanvasGraphicsView> m_view;
    QPointer<ModifierWatcher> m_modifierWatcher;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> m_toolbox;
    QPointer<QAction> m_snapWithoutAnchorsAction;
    QPointer<QAction> m_snapWithAnchorsAction;
    QPointer<QAction> m_noSnappingAction;
    QPointer<QAction> m_showBoundsAction;
    QPointer<QAction> m_frameToolAction;
    QPointer<QAction> m_rectangleToolAction;
    QPointer<QAction> m_textToolAction;
    QPointer<QAction> m_selectAllAction;
    QPointer<QAction> m_swapFillAndStrokeAction;
    std::function<void(InfinityCanvasScene &)> m_selectAll;
    FloatingToolboxItemType m_activeFloatingToolboxItem = FloatingToolboxItemType::Pointer;
    bool m_focusedOnce = false;
};

// The mode of the widget's snapping commands under the modifiers; without a
// widget neither command counts as checked.
SnappingMode snappingMode(const InfinityCanvasWidget *widget, Qt::KeyboardModifiers modifiers);

} // namespace InfinityCanvas
