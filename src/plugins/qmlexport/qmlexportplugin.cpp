/*
 * Offers two commands on the open project: one writes it as QML into a folder the user picks, the
 * other writes a preview into a temporary folder and shows it in a dialog. Both actions do nothing
 * without an open project and report a thrown std::exception in a message box. The plugin's
 * initialize builds the actions on the project model and manager, registers them and then keeps
 * them in its private data for as long as it lives.
 */
#include "qmlexportplugin.h"

#include "qmlexporter.h"
#include "qmlpreview.h"

#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <designercore/projectmodel/projectmodel.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/failurereason.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <sqlite/sqliteexception.h>
#include <utils/action.h>
#include <utils/settings.h>
#include <utils/temporarydirectory.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>

#include <exception>
#include <stdexcept>

namespace QmlExport {

namespace {

Q_LOGGING_CATEGORY(pluginLog, "zel.qmlexport.plugin")

QString actionText(const char *text)
{
    return QCoreApplication::translate("Utils::Action", text);
}

const Utils::Key outputPathKey("QmlExport/outputPath");

// The export's own failures are sentences; the project file's name only
// their class, which is worded as everywhere else.
QString failureText(const char *failed, const std::exception &error)
{
    // The template in failed goes unused for such an error, since its own text is already the
    // whole message. A storage error fills the template's %1 instead.
    if (!dynamic_cast<const Sqlite::Exception *>(&error))
        return QString::fromUtf8(error.what());
    return actionText(failed).arg(QString::fromStdString(ProjectManagement::failureReason(error)));
}

void showFailure(const QString &title, const char *failed, const std::exception &error)
{
    // The log gets the raw error text, even where the box shows the general wording.
    qCWarning(pluginLog) << title << "failed:" << error.what();
    // The reason may name a file or a component: plain text, never markup.
    QMessageBox box(QMessageBox::Warning, title, failureText(failed, error), QMessageBox::Ok,
                    Core::ICore::parentWidgetForDialogs());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

// What both commands work on: the project model and the open project.
class ExportAction : public Utils::Action
{
public:
    // Keeps references, so the model and the manager must outlive the action.
    ExportAction(DesignerCore::ProjectModel &model, ProjectManagement::ProjectManager &manager)
        : m_model(model)
        , m_manager(manager)
    {}

protected:
    std::string projectName() const
    {
        // Asked anew on each run, so the name is that of the project open at that moment.
        const ProjectManagement::OptionalProjectEntry project = m_manager.currentProject();
        return project ? project->name : std::string();
    }

    DesignerCore::ProjectModel &m_model;
    ProjectManagement::ProjectManager &m_manager;
};

class ExportToQmlAction final : public ExportAction
{
public:
    using ExportAction::ExportAction;

    void run()
    {
        if (!m_model.hasProject())
            return;
        Utils::Settings *settings = ExtensionSystem::PluginManager::settings();
        const QString remembered = settings ? settings->value(outputPathKey).toString() : QString();
        const QString folder = QFileDialog::getExistingDirectory(
            Core::ICore::parentWidgetForDialogs(), actionText("Export to QML \u2014 Select Output Directory"),
            remembered, QFileDialog::ShowDirsOnly);
        // A cancelled dialog gives an empty string; the remembered folder then stays as it was.
        if (folder.isEmpty())
            return;
        // Stored before the export starts, so the next dialog opens in this folder even if the
        // export fails.
        if (settings)
            settings->setValue(outputPathKey, folder);
        try {
            QmlExporter exporter(m_model, folder.toStdString(), projectName());
            exporter.exportProject();
        } catch (const std::exception &error) {
            showFailure(actionText("Export to QML"), "The project could not be exported: %1.", error);
        }
    }
};

class PreviewQmlAction final : public ExportAction
{
public:
    using ExportAction::ExportAction;

    void run()
    {
        // The folder belongs to the local QTemporaryDir until the dialog takes it over, so every
        // return before that removes it together with what was written into it.
        if (!m_model.hasProject())
            return;
        // Below the program's own temporary folder, which the next start
        // removes when the program was killed.
        QTemporaryDir directory(Utils::TemporaryDirectory::folderPath() + QStringLiteral("/preview-XXXXXX"));
        if (!directory.isValid())
            return;
        std::optional<QSize> size;
        try {
            size = writePreview(m_model, directory.path(), projectName());
        } catch (const std::exception &error) {
            showFailure(actionText("Preview QML"), "The preview could not be made: %1.", error);
            return;
        }
        if (!size)
            return;
        // The dialog now owns the folder, which must exist for as long as the preview reads from
        // it. show() returns at once, so a local directory would be deleted while the dialog is
        // still open; the dialog deletes itself when closed.
        auto dialog = new QmlPreviewDialog(std::move(directory), *size, Core::ICore::parentWidgetForDialogs());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
};

class QmlExportPluginPrivate
{
public:
    QmlExportPluginPrivate(DesignerCore::ProjectModel &model, ProjectManagement::ProjectManager &manager)
        : exportAction(model, manager)
        , previewAction(model, manager)
    {}

    ExportToQmlAction exportAction;
    PreviewQmlAction previewAction;
};

QmlExportPlugin::QmlExportPlugin() = default;

// Defined here, where QmlExportPluginPrivate is complete: the unique_ptr in the header sees a mere
// declaration and could not delete it there.
QmlExportPlugin::~QmlExportPlugin() = default;

void QmlExportPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec);
    ProjectManagement::ProjectManagementPlugin *projects = ProjectManagement::ProjectManagementPlugin::instance(spec);
    auto data = std::make_unique<QmlExportPluginPrivate>(projects->projectModel(), projects->projectManager());

    // The lambdas below keep plain pointers to the actions. These stay valid when data moves into
    // d, because the object on the heap does not move, just its ownership.
    ExportToQmlAction *exportAction = &data->exportAction;
    Core::CommandBuilder(nullptr, "QmlExport.ExportToQml")
        .adoptContextAction(exportAction)
        .setText(actionText("Export to QML..."))
        .addToContainer(Core::Constants::M_FILE)
        .addOnTriggered(this, [exportAction] { exportAction->run(); });

    PreviewQmlAction *previewAction = &data->previewAction;
    Core::CommandBuilder(nullptr, "QmlExport.PreviewQml")
        .adoptContextAction(previewAction)
        .setText(actionText("Preview QML"))
        .addOnTriggered(this, [previewAction] { previewAction->run(); });

    // Must stay the last step that touches data; from here on the actions live until the plugin is
    // destroyed or d is replaced.
    d = std::move(data);
}

} // namespace QmlExport
