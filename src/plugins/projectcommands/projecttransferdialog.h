#pragma once

#include <projectmanagement/projectentry.h>

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

namespace ProjectManagement {
class ProjectManager;
}

namespace ProjectCommands {

// Asks for the file of an export or an import and runs it through the
// project manager; shows what went wrong.
class ProjectTransferDialog : public QObject
{
    Q_OBJECT

public:
    enum class FileMode { Save, Open };
    // (mode, title, proposed file or folder, filter) -> the chosen file or nothing.
    using FileChooser = std::function<QString(FileMode, const QString &, const QString &, const QString &)>;
    using Warning = std::function<void(const QString &title, const QString &text)>;

    ProjectTransferDialog(ProjectManagement::ProjectManager &manager, QSettings &settings, QObject *parent = nullptr);

    void exportProject(const ProjectManagement::ProjectEntry &entry);
    void importProject();

    // The file dialogs and the warning box by default.
    void setFileChooser(FileChooser chooser);
    void setWarning(Warning warning);

private:
    ProjectManagement::ProjectManager &m_manager;
    QSettings &m_settings;
    FileChooser m_chooseFile;
    Warning m_warn;
};

} // namespace ProjectCommands

Q_DECLARE_METATYPE(ProjectCommands::ProjectTransferDialog *)
