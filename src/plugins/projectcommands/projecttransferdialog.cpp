/*
 * Runs the export and import of a project file: ask for a path, remember its folder, hand the path
 * to the project manager, and turn a thrown error into a warning. Both commands take the same
 * route through m_chooseFile and m_warn, which start as the real dialogs and can be replaced. The
 * settings carry the last folder from one run to the next, under separate keys for export and
 * import.
 */
#include "projecttransferdialog.h"

#include <coreplugin/icore.h>
#include <projectmanagement/failurereason.h>
#include <projectmanagement/projectmanager.h>
#include <utils/fileutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include <exception>

namespace ProjectCommands {

namespace {

struct Tr
{
    // The translation context. Translations are looked up under this string, so a changed name
    // loses them.
    Q_DECLARE_TR_FUNCTIONS(Zel::ProjectCommands)
};

const QString exportPathKey = QStringLiteral("DravikWelcome/exportPath");
const QString importPathKey = QStringLiteral("DravikWelcome/importPath");
const QString projectFilter = QStringLiteral("Orvex project files (*.orvex)");

// The default file chooser. Cancelling gives an empty string, which both callers take as the end
// of the command.
QString runFileDialog(ProjectTransferDialog::FileMode mode, const QString &title, const QString &start,
                      const QString &filter)
{
    QWidget *parent = Core::ICore::parentWidgetForDialogs();
    if (mode == ProjectTransferDialog::FileMode::Save)
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

void showWarning(const QString &title, const QString &text)
{
    // The text names files: plain text, never markup.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, Core::ICore::parentWidgetForDialogs());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

// Manager and settings are kept as references, so both must outlive the dialog.
ProjectTransferDialog::ProjectTransferDialog(ProjectManagement::ProjectManager &manager, QSettings &settings,
                                             QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_settings(settings)
    , m_chooseFile(runFileDialog)
    , m_warn(showWarning)
{}

void ProjectTransferDialog::exportProject(const ProjectManagement::ProjectEntry &entry)
{
    const QString folder = m_settings.value(exportPathKey).toString();
    const QString fileName = QString::fromStdString(entry.name) + QLatin1String(ProjectManagement::projectFileExtension);
    // With "/home/u/out" stored and an entry named "Plan", "/home/u/out" joined with the file name
    // is proposed; with nothing stored, the bare file name.
    const QString proposed = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);

    const QString chosen = m_chooseFile(FileMode::Save, Tr::tr("Export Project"), proposed, projectFilter);
    if (chosen.isEmpty())
        return;
    // Stored before the export runs, so a failed export also moves the next proposal to this
    // folder.
    m_settings.setValue(exportPathKey, QFileInfo(chosen).absolutePath());

    try {
        m_manager.exportProject(entry, Utils::toPath(chosen));
    } catch (const std::exception &error) {
        m_warn(Tr::tr("Export error"), Tr::tr("Could not export project,\n\n%1").arg(QString::fromStdString(ProjectManagement::failureReason(error))));
    }
}

void ProjectTransferDialog::importProject()
{
    const QString folder = m_settings.value(importPathKey).toString();
    const QString chosen = m_chooseFile(FileMode::Open, Tr::tr("Import Project"), folder, projectFilter);
    // Returning here leaves the remembered folder as it was.
    if (chosen.isEmpty())
        return;
    m_settings.setValue(importPathKey, QFileInfo(chosen).absolutePath());

    try {
        m_manager.importProject(Utils::toPath(chosen));
    } catch (const std::exception &error) {
        m_warn(Tr::tr("Import error"), Tr::tr("Could not import project,\n\n%1").arg(QString::fromStdString(ProjectManagement::failureReason(error))));
    }
}

// The chooser is called without a check, so it must hold a callable: an empty std::function throws
// when called.
void ProjectTransferDialog::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

void ProjectTransferDialog::setWarning(Warning warning)
{
    m_warn = std::move(warning);
}

} // namespace ProjectCommands
