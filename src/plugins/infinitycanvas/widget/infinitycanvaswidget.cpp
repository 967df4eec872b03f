/*
 * Builds the canvas tile: the constructor makes the view and the commands and passes each action
 * through registerAction, and createQmlHosts adds the menus host and the floating toolbox in a
 * separate step. Scene, project model and tool context arrive through setters after construction,
 * so the handlers test for them when they run, not when they are connected. Commands and toolbox
 * clicks ask the tool context for a tool; the resulting active item comes back through
 * setActiveFloatingToolboxItem, which tells the QML. View, actions and hosts are children of the
 * widget, and the members only track them.
 */
#include "widget/infinitycanvaswidget.h"

#include "scene/canvascommands.h"
#include "geometry/snapping.h"
#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "toolbase/canvastoolcontext.h"
#include "toolbase/modifierwatcher.h"

#include <actionmanagement/menuregistry.h>
#include <assets/assetimport.h>
#include <posthog/telemetry.h>
#include <uicomponents/designericons.h>
#include <uicomponents/designertheme.h>
#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/id.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <glaze/glaze.hpp>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QKeySequence>
#include <QQuickWidget>
#include <QSurfaceFormat>
#include <QVBoxLayout>

namespace InfinityCanvas {

// Named, not file-local: glaze reads the members' names through a
// declaration of the type that clang takes only for a type with linkage.
struct SnappingModeEvent
{
    // The member's name becomes the JSON key, so renaming it renames the telemetry property: the
    // text "No Snapping" is written as {"mode":"No Snapping"}.
    std::string mode;
};

namespace {

// Supplies tr() with a fixed translation context for the free-standing strings here; changing the
// context name detaches them from their translations.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::ZizIdozivez)
};

// Returns the event's properties as JSON text. A serialisation error is thrown, not returned, so
// an empty string never stands for a failure.
std::string snappingModeProperties(const QString &mode)
{
    std::string json;
    if (const auto error = glz::write_json(SnappingModeEvent{mode.toStdString()}, json))
        throw std::runtime_error("write_json error: " + glz::format_error(error, json));
    return json;
}

} // namespace

InfinityCanvasWidget::InfinityCanvasWidget(ZizIdozivez::DesignerSettings *settings, ActionRegistration registration)
    : m_registration(std::move(registration))
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new InfinityCanvasGraphicsView(this, settings);
    layout->addWidget(m_view);
    // The callback can run before setScene or after the scene is gone; m_scene is a QPointer, so
    // both cases read as null and the modifiers are dropped.
    m_modifierWatcher = new ModifierWatcher(
        m_view,
        [this](Qt::KeyboardModifiers modifiers) {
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
    // The group is exclusive, so each setChecked(true) unchecks the action before it. After the
    // three rounds only the last entry, Snap Without Anchors, is checked: the order of this array
    // picks the initial mode. The commands get no default key.
    for (const auto &[action, id] : snappingCommands) {
        action->setCheckable(true);
        action->setChecked(true);
        registerAction(action, id, {});
    }
    // triggered follows an activation, not setChecked, so choosing the initial mode above sends no
    // event.
    connect(snapping, &QActionGroup::triggered, this, [](QAction *action) {
        Telemetry::trackEvent(u"snapping_mode_changed", snappingModeProperties(action->text()));
    });
    addActions(snapping->actions());

    m_showBoundsAction = new QAction(Tr::tr("Show Bounds"), this);
    m_showBoundsAction->setCheckable(true);
    {
        const std::filesystem::path descriptions = Utils::applicationInfo().resourceDirectory
                                                   / "zizidozivez/designericons.json";
        const UIComponents::DesignerIcons icons(ZizIdozivez::controlIconFontFamily(),
                                                QString::fromStdString(descriptions.string()));
        m_showBoundsAction->setIcon(
            icons.icon(UIComponents::DesignerIcons::ShowBoundsIcon, UIComponents::DesignerIcons::ContextMenuArea));
    }
    registerAction(m_showBoundsAction, "ZizIdozivez.InfinityCanvas.ShowBoundingRectangle",
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // toggled also follows a setChecked from code, so the scene keeps up however the state
    // changes. Without a scene the state stays in the action, and setScene applies it later.
    connect(m_showBoundsAction, &QAction::toggled, this, [this](bool checked) {
        if (m_scene)
            m_scene->setShowBounds(checked);
    });
    addAction(m_showBoundsAction);

    // Makes the handler of one create tool. The type is copied into it, while the context is
    // looked up at each trigger; that lets the commands exist before setToolContext is called.
    const auto createTool = [this](FloatingToolboxItemType type) {
        return [this, type] {
            if (CanvasToolContext *context = toolContext())
                guardedToolCall(m_toolContext, "the tool command", [&] { context->useCreateTool(type); });
        };
    };
    m_frameToolAction = addCommand(Tr::tr("Frame Tool"), "ZizIdozivez.InfinityCanvas.FrameTool",
                                   QKeySequence(Qt::Key_F), createTool(FloatingToolboxItemType::Frame));
    m_rectangleToolAction = addCommand(Tr::tr("Rectangle Tool"), "ZizIdozivez.InfinityCanvas.RectangleTool",
                                       QKeySequence(Qt::Key_R), createTool(FloatingToolboxItemType::Rectangle));
    m_textToolAction = addCommand(Tr::tr("Text Tool"), "ZizIdozivez.InfinityCanvas.TextTool", QKeySequence(Qt::Key_T),
                                  createTool(FloatingToolboxItemType::Text));
    // Ctrl+A reaches it as Edit's Select All (the plugin registers it there);
    // the same key on this command too would make both ambiguous.
    m_selectAllAction = addCommand(Tr::tr("Select All"), "ZizIdozivez.InfinityCanvas.SelectAll", {}, [this] {
        // Two things must be in place: a scene, and the function given through setSelectAll. Until
        // then the command does nothing.
        if (m_scene && m_selectAll)
            guardedToolCall(m_toolContext, "Select All", [&] { m_selectAll(*m_scene); });
    });
    m_swapFillAndStrokeAction = addCommand(Tr::tr("Swap Fill and Stroke"),
                                           "ZizIdozivez.InfinityCanvas.SwapFillAndStroke",
                                           QKeySequence(Qt::SHIFT | Qt::Key_X), [this] {
                                               // The swap reads the selection's side from the scene
                                               // and writes to the model, so it needs both
                                               // pointers.
                                               if (!m_scene || !m_projectModel)
                                                   return;
                                               guardedToolCall(m_toolContext, "Swap Fill and Stroke", [&] {
                                                   swapFillAndStroke(*m_projectModel, *m_scene);
                                               });
                                           });

    // The panels' shared style sheet, when the program carries it.
    const QString styleSheetFile = QStringLiteral(":/zizidozivez/stylesheet.css");
    const QString styleSheet = QFile::exists(styleSheetFile) ? Utils::FileUtils::readTextFile(styleSheetFile)
                                                             : QString();
    // An absent file and an empty one both end here as an empty string, and the widget then keeps
    // the style it inherits.
    if (!styleSheet.isEmpty())
        setStyleSheet(UIComponents::Theme::substituteStyleSheetTokens(styleSheet));
}

// Defined here because the header only forward-declares RegisteredMenu, and the unique_ptr holding
// it needs the complete type to delete it.
InfinityCanvasWidget::~InfinityCanvasWidget() = default;

// Creates a command owned by this widget, connects it, registers it and adds it to the widget.
// Adding it is what lets its shortcut work within the widget even when no registration callback
// was given.
QAction *InfinityCanvasWidget::addCommand(const QString &text,
                                          const char *id,
                                          const QKeySequence &key,
                                          std::function<void()> handler)
{
    auto action = new QAction(text, this);
    connect(action, &QAction::triggered, this, std::move(handler));
    registerAction(action, id, key);
    addAction(action);
    return action;
}

void InfinityCanvasWidget::createQmlHosts(ActionManagement::MenuRegistry *menuRegistry)
{
    // Both hosts show with the canvas, which the welcome page hides: their
    // QML loads when the canvas first shows, when asked for, or soon after
    // the main window's first frame.
    m_menusHost = new ZizIdozivez::ZizIdozivezQuickWidget(this);
    // The host has to exist for the menus' QML but must not be noticed: it takes no focus from the
    // view and covers none of it.
    m_menusHost->setFocusPolicy(Qt::NoFocus);
    m_menusHost->setFixedSize(0, 0);
    m_menusHost->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.InfinityCanvas"),
                                          QStringLiteral("InfinityCanvasMenus"));
    // The loader drops the returned object; asking for it is what makes the QML load. Without a
    // registry no loader is added.
    if (menuRegistry)
        menuRegistry->addPendingLoader(m_menusHost, [host = m_menusHost] { host->rootObject(); });
    m_contextMenu = std::make_unique<ActionManagement::RegisteredMenu>(menuRegistry,
                                                                       QStringLiteral("InfinityCanvas.ContextMenu"));

    m_toolbox = new ZizIdozivez::ZizIdozivezQuickWidget(this);
    QQuickWidget *quick = m_toolbox->quickWidget();
    // Alpha buffer, translucent attribute and transparent clear colour work together to let the
    // canvas show through around the toolbox. Stacking on top is needed as well, since a
    // QQuickWidget is otherwise composed beneath the ordinary widgets and its transparent parts do
    // not blend with them.
    QSurfaceFormat format = quick->format();
    format.setAlphaBufferSize(8);
    quick->setFormat(format);
    quick->setAttribute(Qt::WA_TranslucentBackground);
    quick->setAttribute(Qt::WA_AlwaysStackOnTop);
    quick->setResizeMode(QQuickWidget::SizeViewToRootObject);
    quick->setClearColor(Qt::transparent);
    m_toolbox->setResizeMode(QQuickWidget::SizeViewToRootObject);
    m_toolbox->setMinimumSize(0, 0);
    // Initial properties reach the root object only while it is being created, so this has to come
    // before the load. The QML calls back into this widget through it.
    m_toolbox->setInitialProperties({{QStringLiteral("toolboxBackend"), QVariant::fromValue(this)}});
    // Connected before the load is requested, so that a load finishing at once is not missed.
    // Until now the toolbox had no content to take its size from, and updateToolboxOpacity had no
    // root object to write to.
    connect(m_toolbox, &ZizIdozivez::ZizIdozivezQuickWidget::loaded, this, [this, quick] {
        m_toolbox->resize(quick->sizeHint());
        m_toolbox->move(10, 10);
        updateToolboxOpacity();
    });
    m_toolbox->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.InfinityCanvas"),
                                        QStringLiteral("FloatingToolbox"));
    m_toolbox->move(10, 10);
    m_toolbox->show();
}

ZizIdozivez::ZizIdozivezQuickWidget *InfinityCanvasWidget::toolbox() const
{
    return m_toolbox;
}

ZizIdozivez::ZizIdozivezQuickWidget *InfinityCanvasWidget::menusHost() const
{
    return m_menusHost;
}

void InfinityCanvasWidget::popupContextMenu(QPoint globalPosition)
{
    if (m_contextMenu)
        m_contextMenu->popup(globalPosition);
}

void InfinityCanvasWidget::closeContextMenu()
{
    if (m_contextMenu)
        m_contextMenu->close();
}

void InfinityCanvasWidget::updateToolboxOpacity()
{
    // Not loaded yet: the load applies it.
    QObject *root = m_toolbox ? m_toolbox->quickWidget()->rootObject() : nullptr;
    if (root)
        root->setProperty("opacity", isEnabled() ? 1.0 : 0.4);
}

void InfinityCanvasWidget::registerAction(QAction *action, const char *id, const QKeySequence &key)
{
    // Without a callback the action is merely not registered; it still belongs to the widget and
    // can be triggered there.
    if (m_registration)
        m_registration(action, Utils::Id(id, qstrlen(id)), key);
}

void InfinityCanvasWidget::setScene(InfinityCanvasScene *scene)
{
    // The view and the bounds display must follow the same scene. A new scene knows nothing of the
    // command's state, so it is handed over here; null detaches the view and needs no state.
    m_scene = scene;
    m_view->setScene(scene);
    if (scene)
        scene->setShowBounds(m_showBoundsAction->isChecked());
}

CanvasToolContext *InfinityCanvasWidget::toolContext() const
{
    // There are two levels that can be empty: the holder may not be set, and a holder that is set
    // may have no context in it. Callers need to test only the result.
    return m_toolContext ? m_toolContext->get() : nullptr;
}

void InfinityCanvasWidget::setActiveFloatingToolboxItem(FloatingToolboxItemType type)
{
    // This only records which item to show as active and switches no tool. Returning on an equal
    // value keeps the QML from re-evaluating its bindings for nothing.
    if (m_activeFloatingToolboxItem == type)
        return;
    m_activeFloatingToolboxItem = type;
    emit activeFloatingToolboxItemChanged();
}

// Only asks for the tool. The active item is not written here, so a request that does not go
// through leaves the toolbox showing the tool still in use.
void InfinityCanvasWidget::selectFloatingToolboxItem(FloatingToolboxItemType type)
{
    CanvasToolContext *context = toolContext();
    if (!context)
        return;
    guardedToolCall(m_toolContext, "selectFloatingToolboxItem", [&] {
        // Pointer and Pan create nothing and have calls of their own; the other types go to the
        // create tool, so Frame becomes useCreateTool(Frame).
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

void InfinityCanvasWidget::chooseImageToPlace()
{
    const QStringList paths = Assets::chooseImageFiles(
        this, QCoreApplication::translate("InfinityCanvas::InfinityCanvasWidget", "Add Image"));
    // An empty list is fine here: placeImageFiles returns at once for it.
    placeImageFiles(paths);
}

void InfinityCanvasWidget::placeImageFiles(const QStringList &paths)
{
    if (paths.isEmpty() || !m_projectModel)
        return;
    // One reader is made on the first call and shared by the later ones.
    static const Assets::ImageFileReader reader;
    guardedToolCall(m_toolContext, "placing an image", [&] {
        // The qualification is needed: the member function of the same name hides the free one.
        // The context may be null here, as only the model was tested.
        InfinityCanvas::placeImageFiles(*m_projectModel, reader, this, paths, toolContext());
    });
}

void InfinityCanvasWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_toolbox)
        m_toolbox->move(10, 10);
}

void InfinityCanvasWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus goes to the view on the first show only, so that hiding and showing the canvas again
    // does not take it from where the user has put it.
    if (!m_focusedOnce && m_view) {
        m_view->setFocus(Qt::OtherFocusReason);
        m_focusedOnce = true;
    }
}

void InfinityCanvasWidget::changeEvent(QEvent *event)
{
    // The base class handles the event first. Beyond that only a change of the enabled state
    // matters: disabled means a toolbox at 0.4 opacity and no scroll bars, enabled brings back
    // full opacity and bars as needed.
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    updateToolboxOpacity();
    if (!m_view)
        return;
    const Qt::ScrollBarPolicy policy = isEnabled() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_view->setHorizontalScrollBarPolicy(policy);
    m_view->setVerticalScrollBarPolicy(policy);
}

SnappingMode snappingMode(const InfinityCanvasWidget *widget, Qt::KeyboardModifiers modifiers)
{
    // A missing widget or action counts as unchecked, and both unchecked means the same as No
    // Snapping. In the initial state the call below gets true, false and the modifiers.
    const QAction *without = widget ? widget->snapWithoutAnchorsAction() : nullptr;
    const QAction *with = widget ? widget->snapWithAnchorsAction() : nullptr;
    return snappingMode(without && without->isChecked(), with && with->isChecked(), modifiers);
}

} // namespace InfinityCanvas
