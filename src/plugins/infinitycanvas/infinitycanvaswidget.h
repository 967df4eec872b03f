#pragma once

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

// The "2D" tile: the view filling it and the canvas's own commands.
class InfinityCanvasWidget : public QWidget
{
    Q_OBJECT

public:
    using ActionRegistration = std::function<void(QAction *, Utils::Id, const QKeySequence &)>;

    InfinityCanvasWidget(ZizIdozivez::DesignerSettings *settings, ActionRegistration registration);

    InfinityCanvasGraphicsView *view() const { return m_view; }
    void setScene(InfinityCanvasScene *scene);
    InfinityCanvasScene *scene() const { return m_scene; }

    QAction *snapWithoutAnchorsAction() const { return m_snapWithoutAnchorsAction; }
    QAction *snapWithAnchorsAction() const { return m_snapWithAnchorsAction; }
    QAction *noSnappingAction() const { return m_noSnappingAction; }
    QAction *showBoundsAction() const { return m_showBoundsAction; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void registerAction(QAction *action, const char *id, const QKeySequence &key);

    ActionRegistration m_registration;
    QPointer<InfinityCanvasScene> m_scene;
    QPointer<InfinityCanvasGraphicsView> m_view;
    QPointer<QAction> m_snapWithoutAnchorsAction;
    QPointer<QAction> m_snapWithAnchorsAction;
    QPointer<QAction> m_noSnappingAction;
    QPointer<QAction> m_showBoundsAction;
    bool m_focusedOnce = false;
};

} // namespace InfinityCanvas
