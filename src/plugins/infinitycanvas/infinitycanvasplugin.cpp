/*
 * Brings the canvas up as a plugin: initialize builds one private object that creates the widget,
 * the scene, the tools and the commands, and ties them to the project model. The widget comes
 * first, then the scene is put in it, then the tools are set up on both. Only after that does the
 * model observer join the project model, so its notifications find everything in place. Shutdown
 * takes the observer off the model again, and the private object's destructor then dismantles the
 * rest in a fixed order. The accessors at the end return null while that object does not exist.
 */
#include "infinitycanvasplugin.h"

#include "scene/canvasmodelobserver.h"
#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "widget/infinitycanvaswidget.h"
#include "toolbase/canvastoolcontext.h"
#include "tools/canvastoolsetup.h"
#include "tools/selectiontool.h"
#include "zoomactions.h"

#include <actionmanagement/actionmanagementplugin.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/icontext.h>
#include <designercore/projectmodel/projectmodel.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>

#include <QCoreApplication>
#include <QPointer>

namespace InfinityCanvas {

namespace {

// Gives the command texts their translation context. The tile title below uses a different one, so
// moving a text between them loses its existing translation.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::InfinityCanvas)
};

// The widget's context and the commands registered here must share this id, or the commands would
// not belong to the canvas.
const Utils::Id canvasEditorContext("ZizIdozivez::CanvasEditor");

} // namespace

ZoomAction::ZoomAction(InfinityCanvasGraphicsView *view, std::function<void(InfinityCanvasGraphicsView &)> zoom)
    : m_view(view)
    , m_zoom(std::move(zoom))
{
    // The view may still be null here; it is looked up when the action fires, so setView can
    // supply it later.
    connect(this, &QAction::triggered, this, &ZoomAction::run);
}

void ZoomAction::run()
{
    // An action without a view, or with an empty function such as zoomLevel has, does nothing.
    if (m_view && m_zoom)
        m_zoom(*m_view);
}

// Owns the canvas objects. Members are initialised in declaration order and destroyed in reverse,
// and several take addresses of earlier ones, so reordering the declarations changes what is alive
// when.
class InfinityCanvasPluginPrivate
{
public:
    // The initialisers already dereference projectManagement, so it has to be declared before
    // scene and modelObserver.
    explicit InfinityCanvasPluginPrivate(const ExtensionSystem::PluginSpec &spec)
        : actionManagement(ExtensionSystem::dependencyPlugin<ActionManagement::ActionManagementPlugin>(spec))
        , projectManagement(ProjectManagement::ProjectManagementPlugin::instance(spec))
        , tileManagement(ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec))
        , scene(&projectManagement->designerSettings())
        , modelObserver(&projectManagement->projectModel(), &scene)
    {
        // The widget gets registerCanvasCommand as a callback, through which it can register its
        // own actions as canvas commands.
        widget = new InfinityCanvasWidget(&projectManagement->designerSettings(), &registerCanvasCommand);
        widget->setProjectModel(&projectManagement->projectModel());
        // Action management may be absent, in which case the widget goes without its QML hosts.
        if (actionManagement)
            widget->createQmlHosts(actionManagement->menuRegistry());
        widget->setScene(&scene);
        buildZoomCommands(widget->view());

        // The holder is still empty while the context's constructor runs, as the assignment comes
        // after it. The tools are therefore set up in a separate call, once the holder is filled.
        toolContext = std::make_unique<CanvasToolContext>(&scene, widget, &projectManagement->projectModel(),
                                                          &toolContext);
        setUpCanvasTools(*toolContext, &scene, widget, &projectManagement->projectModel(), &toolContext);
        // These three receive the address of the holder, not of the context, so resetting the
        // context leaves them an empty holder instead of a dangling pointer.
        modelObserver.setToolContext(&toolContext);
        widget->setToolContext(&toolContext);
        scene.setToolContext(&toolContext);

        modelObserver.setWidget(widget);
        // Captures a copy of the QPointer, which turns null when the widget is deleted, so the
        // callback can outlive it.
        modelObserver.setCloseContextMenu([widget = widget] {
            if (widget)
                widget->closeContextMenu();
        });
        modelObserver.addSelectionAction(&zoomToSelection);
        registerDelete();
        registerSelectAll();
        DesignerCore::ProjectModel &model = projectManagement->projectModel();
        model.addObserver(&modelObserver);
        // With no project open the observer is told so by hand, so the canvas starts out in its
        // detached state.
        if (!model.hasProject())
            modelObserver.projectDetached();

        Core::IContext::attach(widget, Core::Context(canvasEditorContext, Utils::Id("ZizIdozivez::ToolsMenu"),
                                                     Utils::Id("CommonProjectModelActions::ProjectModelScope")));
        // Without a tile manager no tile is registered, and the widget exists unplaced.
        if (TileManagement::TileManager *tiles = tileManagement->tileManager()) {
            tile = tiles->registerTile(QPointer<QWidget>(widget), QStringLiteral("InfinityCanvas"),
                                       QCoreApplication::translate("InfinityCanvas::InfinityCanvasPlugin", "2D"), 0);
        }
    }

    // The order matters. The tile goes while the widget it shows still exists; the scene lets go
    // of the tool context before that is destroyed; the tools then go while scene and widget are
    // alive. The widget is deleted before the scene, which is a member and falls after this body.
    // If something else has already deleted the widget, the QPointer is null and the delete does
    // nothing.
    ~InfinityCanvasPluginPrivate()
    {
        tile.reset();
        scene.setToolContext(nullptr);
        toolContext.reset();
        delete widget.data();
    }

    void buildZoomCommands(InfinityCanvasGraphicsView *view)
    {
        const Core::Context zoomContext(canvasEditorContext, Utils::Id("UiShell.ToolbarZoomAction"));
        // Shared set-up for the commands that differ only in id, texts and keys. Empty keys or an
        // empty text leave the builder's own default.
        const auto build = [&](ZoomAction &action, const char *id, const QString &text, const QString &description,
                               const QList<QKeySequence> &keys) {
            Core::CommandBuilder builder(nullptr, Utils::Id(id, qstrlen(id)));
            builder.adoptContextAction(&action).setContext(zoomContext).setCommandDescription(description);
            if (!keys.isEmpty())
                builder.setDefaultKeySequences(keys);
            if (!text.isEmpty())
                builder.setText(text);
        };
        // The actions are members, initialised before the widget and its view exist, so they get
        // the view here.
        for (ZoomAction *action : {&zoomLevel, &zoomTo200, &zoomTo100, &zoomTo50, &zoomToSelection, &zoomToFit,
                                   &zoomOut, &zoomIn})
            action->setView(view);
        {
            // Built apart from the others because it needs UpdateText, which lets the command's
            // text follow the action's as the zoom changes.
            Core::CommandBuilder builder(nullptr, "ZizIdozivez.InfinityCanvas.ZoomLevel");
            builder.adoptContextAction(&zoomLevel)
                .setContext(zoomContext)
                .setCommandDescription(Tr::tr("Current zoom level"))
                .setCommandAttribute(Core::Command::UpdateText);
        }
        // This action displays a value and has nothing to run, so it stays disabled. Its text is
        // set once by hand, as the signal below reports only later changes.
        zoomLevel.setEnabled(false);
        zoomLevel.setText(zoomLevelText(view->zoom()));
        QObject::connect(view, &InfinityCanvasGraphicsView::zoomChanged, &zoomLevel,
                         [this](double zoom) { zoomLevel.setText(zoomLevelText(zoom)); });

        build(zoomTo200, "ZizIdozivez.InfinityCanvas.ZoomTo200", Tr::tr("Zoom to 200%"), Tr::tr("Zoom to 200%"), {});
        build(zoomTo100, "ZizIdozivez.InfinityCanvas.ZoomTo100", Tr::tr("Zoom to 100%"), Tr::tr("Zoom to 100%"),
              {QKeySequence(Qt::SHIFT | Qt::Key_0)});
        build(zoomTo50, "ZizIdozivez.InfinityCanvas.ZoomTo50", Tr::tr("Zoom to 50%"), Tr::tr("Zoom to 50%"), {});
        build(zoomToSelection, "ZizIdozivez.InfinityCanvas.ZoomToSelection", Tr::tr("Zoom to selection"),
              Tr::tr("Zoom to fit the current selection"), {QKeySequence(Qt::SHIFT | Qt::Key_2)});
        // Starts disabled, since nothing is selected yet; the constructor passes it to
        // modelObserver as a selection action.
        zoomToSelection.setEnabled(false);
        build(zoomToFit, "ZizIdozivez.InfinityCanvas.ZoomToFit", Tr::tr("Zoom to fit"),
              Tr::tr("Zoom to fit all content"), {QKeySequence(Qt::SHIFT | Qt::Key_1)});
        build(zoomOut, "ZizIdozivez.InfinityCanvas.ZoomOut", Tr::tr("Zoom out"),
              Tr::tr("Zoom out to the previous zoom level"), {QKeySequence(QKeySequence::ZoomOut)});
        // Takes the platform's whole list of zoom-in keys, while zooming out above uses just the
        // primary one.
        build(zoomIn, "ZizIdozivez.InfinityCanvas.ZoomIn", Tr::tr("Zoom in"),
              Tr::tr("Zoom in to the next zoom level"), QKeySequence::keyBindings(QKeySequence::ZoomIn));
    }

    // Delete of the menus removes the canvas selection as the Delete key
    // does; the key itself stays the active tool's (the scene claims it).
    void registerDelete()
    {
        deleteSelection.setEnabled(false);
        Core::ActionManager::registerAction(&deleteSelection, Core::Constants::DELETE_, Core::Context(canvasEditorContext));
        // The widget is the connection's context object, so the connection ends with it. The tool
        // context has a shorter life and is checked at each trigger.
        QObject::connect(&deleteSelection, &QAction::triggered, widget, [this] {
            if (!toolContext)
                return;
            // The context may hold another kind of selection tool or none; the cast then gives
            // null and nothing is deleted.
            if (auto *selection = dynamic_cast<SelectionTool *>(toolContext->selectionTool()))
                guardedToolCall(&toolContext, "Delete", [&] { selection->deleteSelection(); });
        });
        modelObserver.addSelectionAction(&deleteSelection);
    }

    // Select All of the menus and its key select the page's items, as the
    // canvas's own command does.
    void registerSelectAll()
    {
        // The widget owns the question of whether this action exists; with none, the menu entry
        // gets no canvas handler.
        if (QAction *selectAll = widget->selectAllAction())
            Core::ActionManager::registerAction(selectAll, Core::Constants::SELECTALL, Core::Context(canvasEditorContext));
    }

    // A widget command in the canvas context: its proxy shows in menus only
    // while enabled, and its tool tip follows the shortcut.
    static void registerCanvasCommand(QAction *action, Utils::Id id, const QKeySequence &key)
    {
        Core::Command *command = Core::ActionManager::registerAction(action, id, Core::Context(canvasEditorContext));
        // An empty key means no default shortcut is set, not that one is cleared.
        if (!key.isEmpty())
            command->setDefaultKeySequence(key);
        if (QAction *proxy = command->action()) {
            QObject::connect(proxy, &QAction::enabledChanged, proxy, &QAction::setVisible);
            // enabledChanged reports changes only, so the starting visibility has to be set by
            // hand.
            proxy->setVisible(proxy->isEnabled());
        }
        const auto updateToolTip = [action, command] {
            action->setToolTip(command->decorateWithShortcut(action->text()));
        };
        updateToolTip();
        QObject::connect(command, &Core::Command::keySequenceChanged, action, updateToolTip);
        // Setting a tool tip itself emits changed, which calls this again. The comparison ends
        // that loop: the second pass finds the same text and stops.
        QObject::connect(action, &QAction::changed, command, [action, command] {
            const QString toolTip = command->decorateWithShortcut(action->text());
            if (action->toolTip() != toolTip)
                action->setToolTip(toolTip);
        });
    }

    // Borrowed from the plugin system; the destructor leaves these three alone.
    ActionManagement::ActionManagementPlugin *actionManagement;
    ProjectManagement::ProjectManagementPlugin *projectManagement;
    TileManagement::TileManagementPlugin *tileManagement;
    // A QPointer, because the widget can be deleted by a parent before this object goes.
    QPointer<InfinityCanvasWidget> widget;
    InfinityCanvasScene scene;
    // Declared after the scene: the tools' items leave it before it goes.
    ToolContextHolder toolContext;
    // The zoom actions start with a null view, and this one also with an empty function.
    ZoomAction zoomLevel{nullptr, {}};
    ZoomAction zoomTo200{nullptr, [](InfinityCanvasGraphicsView &view) { view.setZoom(2.0); }};
    ZoomAction zoomTo100{nullptr, [](InfinityCanvasGraphicsView &view) { view.setZoom(1.0); }};
    ZoomAction zoomTo50{nullptr, [](InfinityCanvasGraphicsView &view) { view.setZoom(0.5); }};
    ZoomAction zoomToSelection{nullptr, [](InfinityCanvasGraphicsView &view) { view.zoomToSelection(); }};
    ZoomAction zoomToFit{nullptr, [](InfinityCanvasGraphicsView &view) { view.zoomToFit(); }};
    ZoomAction zoomOut{nullptr, [](InfinityCanvasGraphicsView &view) { view.zoomOutStep(); }};
    ZoomAction zoomIn{nullptr, [](InfinityCanvasGraphicsView &view) { view.zoomInStep(); }};
    QAction deleteSelection;
    // Declared after scene, whose address it takes, and so destroyed before it.
    CanvasModelObserver modelObserver;
    std::unique_ptr<TileManagement::Tile> tile;
};

InfinityCanvasPlugin::InfinityCanvasPlugin() = default;

InfinityCanvasPlugin::~InfinityCanvasPlugin() = default;

void InfinityCanvasPlugin::initialize(const QStringList &)
{
    // The toolbox gets the widget as an initial property.
    qRegisterMetaType<InfinityCanvasWidget *>("InfinityCanvas::InfinityCanvasWidget*");
    qRegisterMetaType<FloatingToolboxItemType>("InfinityCanvas::FloatingToolboxItemType");
    // The new object is complete before it is swapped in. An earlier one, if there was any, dies
    // when replacement leaves scope, and an exception during construction leaves d unchanged.
    auto replacement = std::make_unique<InfinityCanvasPluginPrivate>(ExtensionSystem::specOf(this));
    d.swap(replacement);
}

ExtensionSystem::IPlugin::ShutdownFlag InfinityCanvasPlugin::aboutToShutdown()
{
    // The observer is a member of d, so it must leave the model's list before d is destroyed. If
    // initialize never ran, there is nothing to remove.
    if (d)
        d->projectManagement->projectModel().removeObserver(&d->modelObserver);
    return SynchronousShutdown;
}

} // namespace InfinityCanvas

namespace InfinityCanvas {

// Null before initialize, and also once the widget has been deleted elsewhere, as the QPointer
// follows it.
InfinityCanvasWidget *InfinityCanvasPlugin::widget() const
{
    return d ? d->widget.data() : nullptr;
}

// Points into the private object, so it is valid only as long as that object lives; the same goes
// for the two actions below.
InfinityCanvasScene *InfinityCanvasPlugin::scene() const
{
    return d ? &d->scene : nullptr;
}

CanvasToolContext *InfinityCanvasPlugin::toolContext() const
{
    return d ? d->toolContext.get() : nullptr;
}

QAction *InfinityCanvasPlugin::zoomLevelAction() const
{
    return d ? &d->zoomLevel : nullptr;
}

QAction *InfinityCanvasPlugin::zoomToSelectionAction() const
{
    return d ? &d->zoomToSelection : nullptr;
}

} // namespace InfinityCanvas
