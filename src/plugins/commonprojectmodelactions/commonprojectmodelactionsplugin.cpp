/*
 * Connects the actions on the project model's selection to the application's command system.
 * Initialization takes the model from the project management plugin, builds one PluginData around
 * it, registers each action under a command id and finally subscribes the observer. The observer
 * and the actions share one selection state, so model changes reach the actions through it.
 * Shutdown drops PluginData, which unsubscribes before anything it holds is destroyed.
 */
#include "commonprojectmodelactionsplugin.h"

#include "commonprojectmodelactionstr.h"
#include "modelactions.h"

#include <assets/assetsplugin.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <designercore/projectmodel/projectmodel.h>
#include <extensionsystem/pluginmanager.h>
#include <projectmanagement/projectmanagementplugin.h>

namespace CommonProjectModelActions {

namespace {

void showFailure(const QString &title, const QString &text)
{
    Core::ICore::openWarning(title, text);
}

} // namespace

class PluginData
{
public:
    // Member order matters: the observer is built from the state held by actions, so actions must
    // be declared before it and is destroyed after it.
    PluginData(DesignerCore::ProjectModel &model)
        : model(&model)
        , actions(model, showFailure)
        , observer(model, actions.state())
    {}

    // Runs before the members are destroyed, so the model never keeps a pointer to a dead
    // observer. The model is not owned and must outlive this object.
    ~PluginData() { model->removeObserver(&observer); }

    DesignerCore::ProjectModel *model;
    ModelActions actions;
    ModelObserver observer;
};

CommonProjectModelActionsPlugin::CommonProjectModelActionsPlugin() = default;

CommonProjectModelActionsPlugin::~CommonProjectModelActionsPlugin() = default;

void CommonProjectModelActionsPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    ExtensionSystem::dependencyPlugin<Assets::AssetsPlugin>(spec);
    ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec);
    auto &model = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectModel();
    d = std::make_unique<PluginData>(model);
    ModelActions &actions = d->actions;
    // Passed as a function, so the parent window can be looked up when a dialog is needed instead
    // of being fixed at startup.
    actions.paste.setDialogParent([] { return Core::ICore::parentWidgetForDialogs(); });
    actions.cut.setDialogParent([] { return Core::ICore::parentWidgetForDialogs(); });

    const Core::Context modelScope{Utils::Id(ProjectModelScope)};
    const Core::Context global{Utils::Id(Core::Constants::C_GLOBAL)};
    // Looks the command up by id, so it has to follow the CommandBuilder that registers that id.
    const auto setCommand = [](ProjectModelAction &action, Utils::Id id) {
        action.setCommand(Core::ActionManager::command(id));
    };

    // Paste is also active in the assets panel's context, while Copy and Cut answer only in the
    // project model's.
    Core::CommandBuilder(nullptr, "Core.Paste")
        .adoptContextAction(&actions.paste)
        .setContext(Core::Context(Utils::Id(ProjectModelScope), Utils::Id(Assets::PanelContext)))
        .setText(Tr::tr("Paste"));
    setCommand(actions.paste, "Core.Paste");
    Core::CommandBuilder(nullptr, "Core.Copy").adoptContextAction(&actions.copy).setContext(modelScope).setText(Tr::tr("Copy"));
    setCommand(actions.copy, "Core.Copy");
    Core::CommandBuilder(nullptr, "Core.Cut").adoptContextAction(&actions.cut).setContext(modelScope).setText(Tr::tr("Cut"));
    setCommand(actions.cut, "Core.Cut");
    // The label changes with the selection, hence UpdateText and a fixed description in place of a
    // set text.
    Core::CommandBuilder(nullptr, "CommonProjectModelActions.LockObjects")
        .adoptContextAction(&actions.lock)
        .setContext(global)
        .setCommandDescription(Tr::tr("Lock or Unlock Objects"))
        .setCommandAttribute(Core::Command::UpdateText);
    setCommand(actions.lock, "CommonProjectModelActions.LockObjects");
    Core::CommandBuilder(nullptr, "CommonProjectModelActions.HideObjects")
        .adoptContextAction(&actions.hide)
        .setContext(global)
        .setCommandDescription(Tr::tr("Hide or Show Objects"))
        .setCommandAttribute(Core::Command::UpdateText);
    setCommand(actions.hide, "CommonProjectModelActions.HideObjects");
    Core::CommandBuilder(nullptr, "CommonProjectModelActions.SendToBack")
        .adoptContextAction(&actions.sendToBack)
        .setContext(global)
        .setText(Tr::tr("Send to Back"));
    setCommand(actions.sendToBack, "CommonProjectModelActions.SendToBack");
    Core::CommandBuilder(nullptr, "CommonProjectModelActions.BringToFront")
        .adoptContextAction(&actions.bringToFront)
        .setContext(global)
        .setText(Tr::tr("Bring to Front"));
    setCommand(actions.bringToFront, "CommonProjectModelActions.BringToFront");

    // Subscribed last, when every action already has its command.
    model.addObserver(&d->observer);
}

ExtensionSystem::IPlugin::ShutdownFlag CommonProjectModelActionsPlugin::aboutToShutdown()
{
    // Released here and not left to the plugin's destructor, because PluginData's destructor still
    // calls into the model.
    d.reset();
    return SynchronousShutdown;
}

} // namespace CommonProjectModelActions
