/*
 * Builds the canvas tile: a graphics view that fills the widget, a modifier watcher on that view,
 * and the checkable commands for snapping and bounds. The constructor creates the actions and
 * offers them to the registration callback; setScene later attaches a scene and brings it in line
 * with the bounds action. Toolbox choices go out to the tool context through
 * selectFloatingToolboxItem, and the resulting state comes back through
 * setActiveFloatingToolboxItem.
 */
#include "infinitycanvaswidget.h"

#include "infinitycanvasgraphicsview.h"
#include "canvastoolcontext.h"
#include "infinitycanvasscene.h"
#include "modifierwatcher.h"

#include <utils/id.h>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QVBoxLayout>

namespace InfinityCanvas {

namespace {

// Gives the texts here a fixed translation context in place of the class name; translations are
// looked up under that string.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::ZizIdozivez)
};

} // namespace

InfinityCanvasWidget::InfinityCanvasWidget(ZizIdozivez::DesignerSettings *settings, ActionRegistration registration)
    : m_registration(std::move(registration))
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new InfinityCanvasGraphicsView(this, settings);
    layout->addWidget(m_view);
    m_modifierWatcher = new ModifierWatcher(
        m_view,
        [this](Qt::KeyboardModifiers modifiers) {
            // The scene is null until setScene and again once it has been deleted, while the
            // watcher lives as long as the widget.
            if (m_scene)
                m_scene->setModifiers(modifiers);
        },
        this);

    auto snapping = new QActionGroup(this);
    snapping->setExclusive(true);
    m_noSnappingAction = snapping->addAction(Tr::tr("No Snapping"));
    m_snapWithAnchorsAction = snapping->addAction(Tr::tr("Snap with Anchors"));
    m_snapWithoutAnchorsAction = snapping->addAction(Tr::tr("Snap Without Anchors"));
    const std::pair<QAction *, const char *> snappingCommands[] = {
        {m_noSnappingAction, "ZizIdozivez.InfinityCanvas.NoSnapping"},
        {m_snapWithAnchorsAction, "ZizIdozivez.InfinityCanvas.NoSnappingAndAnchoring"},
        {m_snapWithoutAnchorsAction, "ZizIdozivez.InfinityCanvas.Snapping"},
    };
    for (const auto &[action, id] : snappingCommands) {
        action->setCheckable(true);
        // The group is exclusive, so each call unchecks the action before it, and the last one in
        // the array, m_snapWithoutAnchorsAction, starts checked. Reordering the array changes the
        // default.
        action->setChecked(true);
        registerAction(action, id, {});
    }
    addActions(snapping->actions());

    m_showBoundsAction = new QAction(Tr::tr("Show Bounds"), this);
    m_showBoundsAction->setCheckable(true);
    registerAction(m_showBoundsAction, "ZizIdozivez.InfinityCanvas.ShowBoundingRectangle",
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(m_showBoundsAction, &QAction::toggled, this, [this](bool checked) {
        if (m_scene)
            m_scene->setShowBounds(checked);
    });
    // A shortcut works only for an action that has been added to a widget.
    addAction(m_showBoundsAction);
}

void InfinityCanvasWidget::registerAction(QAction *action, const char *id, const QKeySequence &key)
{
    // An empty std::function would throw when called; without a callback the actions still work on
    // this widget.
    if (m_registration)
        m_registration(action, Utils::Id(id, qstrlen(id)), key);
}

void InfinityCanvasWidget::setScene(InfinityCanvasScene *scene)
{
    m_scene = scene;
    m_view->setScene(scene);
    // Toggles made while no scene was attached had no effect, so the new scene takes over the
    // current check state here.
    if (scene)
        scene->setShowBounds(m_showBoundsAction->isChecked());
}

CanvasToolContext *InfinityCanvasWidget::toolContext() const
{
    // Null both without a holder and with an empty one.
    return m_toolContext ? m_toolContext->get() : nullptr;
}

void InfinityCanvasWidget::setActiveFloatingToolboxItem(FloatingToolboxItemType type)
{
    if (m_activeFloatingToolboxItem == type)
        return;
    // Stored before the signal, so that a listener reading the property gets the new value.
    m_activeFloatingToolboxItem = type;
    emit activeFloatingToolboxItemChanged();
}

void InfinityCanvasWidget::selectFloatingToolboxItem(FloatingToolboxItemType type)
{
    CanvasToolContext *context = toolContext();
    if (!context)
        return;
    // m_activeFloatingToolboxItem is left alone here; it changes when the context reports the
    // switch.
    guardedToolCall(m_toolContext, "selectFloatingToolboxItem", [&] {
        switch (type) {
        case FloatingToolboxItemType::Pointer:
            context->useSelectionTool();
            break;
        case FloatingToolboxItemType::Pan:
            context->usePanTool();
            break;
        default:
            context->useCreateTool(type);
            break;
        }
    });
}

void InfinityCanvasWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show moves the focus to the view; later ones leave it where it is.
    if (!m_focusedOnce && m_view) {
        m_view->setFocus(Qt::OtherFocusReason);
        m_focusedOnce = true;
    }
}

void InfinityCanvasWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || !m_view)
        return;
    // isEnabled also reflects a disabled parent, so the scroll bars vanish in that case too.
    const Qt::ScrollBarPolicy policy = isEnabled() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_view->setHorizontalScrollBarPolicy(policy);
    m_view->setVerticalScrollBarPolicy(policy);
}

} // namespace InfinityCanvas
