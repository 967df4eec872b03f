/*
 * Sets up the project commands as actions whose handlers call the project manager or the transfer
 * dialog. The private object holds the actions and observes the manager, so that the four commands
 * that need a project are enabled and visible only while one is current. Close, duplicate, new and
 * back catch standard exceptions, log them and tell the user; the other two leave the work to the
 * dialog.
 */
#include "projectcommandsplugin.h"

#include "projecttransferdialog.h"

#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <extensionsystem/pluginmanager.h>
#include <projectmanagement/failurereason.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <utils/action.h>
#include <utils/settings.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <array>
#include <exception>

namespace ProjectCommands {

Q_LOGGING_CATEGORY(commandsLog, "zel.projectcommands", QtWarningMsg)

namespace {

// Gives the free functions and lambdas here a tr(). The name inside is the context under which
// translations are looked up, so changing it loses the existing ones.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::ProjectCommands)
};

// A failure must not leave the action's slot: that would end the program.
template<typename Function>
void showingFailure(const QString &title, Function &&function)
{
    // Handlers are tried in order, so the specific type has to stand before std::exception.
    try {
        function();
    } catch (const ProjectManagement::ProjectOpenFailed &error) {
        // The manager has shown this one; a second box would repeat it.
        qCWarning(commandsLog).noquote() << title << error.what();
    } catch (const std::exception &error) {
        // The log gets the raw what() text, the user the wording from failureReason.
        qCWarning(commandsLog).noquote() << title << error.what();
        Core::ICore::openWarning(title, QString::fromStdString(ProjectManagement::failureReason(error)));
    }
}

} // namespace

class ProjectCommandsPluginPrivate final : public ProjectManagement::ProjectManagerObserver
{
public:
    explicit ProjectCommandsPluginPrivate(ProjectManagement::ProjectManager &manager)
        : manager(manager)
        , transferDialog(new ProjectTransferDialog(manager, *Core::ICore::settings()))
    {}

    // Unregisters first, so that the manager can't call back into an object whose parts are going.
    // The dialog works with the manager too, which therefore has to outlive this object.
    ~ProjectCommandsPluginPrivate()
    {
        manager.removeObserver(this);
        delete transferDialog;
    }

    // Acts only when a project appears or disappears. A switch from one project to another leaves
    // the flag at true and the actions untouched.
    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override
    {
        if (entry.has_value() != projectPresent) {
            projectPresent = entry.has_value();
            updateProjectActions();
        }
    }

    void updateProjectActions()
    {
        // Import and new project are left out because they work without a current project.
        for (Utils::Action *action : {&back, &saveLocalCopy, &duplicate, &close}) {
            action->setEnabled(projectPresent);
            action->setVisible(projectPresent);
        }
    }

    ProjectManagement::ProjectManager &manager;
    // Owned here and deleted in the destructor.
    ProjectTransferDialog *transferDialog;
    Utils::Action close;
    Utils::Action duplicate;
    Utils::Action saveLocalCopy;
    Utils::Action import;
    Utils::Action newProject;
    Utils::Action back;
    bool projectPresent = false;
};

ProjectCommandsPlugin::ProjectCommandsPlugin() = default;

ProjectCommandsPlugin::~ProjectCommandsPlugin() = default;

void ProjectCommandsPlugin::initialize(const QStringList &)
{
    // Makes the pointer type known to Qt's meta-object system under its full name, for lookups by
    // that text.
    qRegisterMetaType<ProjectTransferDialog *>("ProjectCommands::ProjectTransferDialog*");

    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec);
    // The private object keeps this reference for its whole life.
    auto &manager = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectManager();
    d = std::make_unique<ProjectCommandsPluginPrivate>(manager);
    // The handlers below capture this plain pointer. The actions that trigger them are members of
    // the same object, so they go when it goes.
    ProjectCommandsPluginPrivate *data = d.get();

    Core::CommandBuilder(nullptr, "ProjectCommands.CloseProject")
        .adoptContextAction(&data->close)
        .setText(Tr::tr("Close Tab"))
        .setCommandDescription(Tr::tr("Close the Current Project"))
        .addOnTriggered(this, [data] {
            showingFailure(Tr::tr("Close Tab"), [data] {
                // The current project is looked up when the command runs, not when it is set up;
                // without one nothing happens.
                if (const auto current = data->manager.currentProject())
                    data->manager.closeProject(*current);
            });
        });

    Core::CommandBuilder(nullptr, "ProjectCommands.DuplicateProject")
        .adoptContextAction(&data->duplicate)
        .setText(Tr::tr("Duplicate"))
        .setCommandDescription(Tr::tr("Duplicate the Current Project"))
        .addOnTriggered(this, [data] {
            // Fetched outside the try block because the failure message needs the project's name.
            const auto current = data->manager.currentProject();
            if (!current)
                return;
            try {
                // Duplicating means importing the project from its own path.
                data->manager.importProject(current->path);
            } catch (const std::exception &error) {
                // This failure goes through the manager's report and not through showingFailure,
                // so no warning box is opened from here.
                qCWarning(commandsLog) << "Failed to duplicate project:" << error.what();
                // Worded as on the welcome page, where the same command fails the same way.
                data->manager.report(Tr::tr("Duplicate Project").toStdString(),
                                     Tr::tr("\"%1\" could not be duplicated: %2")
                                         .arg(QString::fromStdString(current->name),
                                              QString::fromStdString(ProjectManagement::failureReason(error)))
                                         .toStdString());
            }
        });

    Core::CommandBuilder(nullptr, "ProjectCommands.SaveLocalCopy")
        .adoptContextAction(&data->saveLocalCopy)
        .setText(Tr::tr("Save Local Copy"))
        .setCommandDescription(Tr::tr("Save Local Copy of the Current Project"))
        .addOnTriggered(this, [data] {
            if (const auto current = data->manager.currentProject())
                data->transferDialog->exportProject(*current);
        });

    // The one command that is also placed in a menu container here.
    Core::CommandBuilder(nullptr, "ProjectCommands.ImportProject")
        .adoptContextAction(&data->import)
        .setText(Tr::tr("Import Project"))
        .addToContainer(Core::Constants::M_FILE)
        .addOnTriggered(this, [data] { data->transferDialog->importProject(); });

    Core::CommandBuilder(nullptr, "ProjectCommands.NewProject")
        .adoptContextAction(&data->newProject)
        .setText(Tr::tr("New Project"))
        .addOnTriggered(this, [data] {
            // Caught here and not by showingFailure, because the text is this command's own and
            // goes out through the manager's report.
            try {
                data->manager.createProject("Untitled");
            } catch (const std::exception &error) {
                qCWarning(commandsLog) << "Failed to create project:" << error.what();
                // Worded as on the welcome page, where the same command fails the same way.
                data->manager.report(Tr::tr("New Project").toStdString(),
                                     Tr::tr("The project could not be created: %1")
                                         .arg(QString::fromStdString(ProjectManagement::failureReason(error)))
                                         .toStdString());
            }
        });

    Core::CommandBuilder(nullptr, "ProjectCommands.BackToProjects")
        .adoptContextAction(&data->back)
        .setText(Tr::tr("Back to Projects"))
        .addOnTriggered(this, [data] {
            showingFailure(Tr::tr("Back to Projects"), [data] { data->manager.deactivateCurrentProject(); });
        });

    // The first state has to be applied by hand. With no project open, a notification would find
    // false equal to the initial false and change nothing, and the four actions would stay
    // visible.
    data->projectPresent = manager.currentProject().has_value();
    data->updateProjectActions();
    // Comes last, when the flag and the actions are ready for the first notification.
    manager.addObserver(data);
}

// Valid only after initialize, which creates d. The dialog stays owned by the private object, so
// callers must not delete it or keep it beyond the plugin.
ProjectTransferDialog &ProjectCommandsPlugin::transferDialog() const
{
    return *d->transferDialog;
}

} // namespace ProjectCommands
