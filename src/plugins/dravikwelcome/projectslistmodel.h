#pragma once

#include <projectcommands/projecttransferdialog.h>
#include <projectmanagement/projectmanager.h>

#include <QAbstractListModel>
#include <QDateTime>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace DravikWelcome {

// The projects of the welcome page, mirrored from the project manager, with
// ready-made texts for the cards and rows. Views call back by projectIndex,
// which is this model's row; what they hold on to across changes (an open
// menu, a rename) they keep by filePath and look up with projectIndexOf.
class ProjectsListModel : public QAbstractListModel, public ProjectManagement::ProjectManagerObserver
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProjectManagement::ProjectManager *projectManager READ projectManager WRITE setProjectManager
                   REQUIRED)
    Q_PROPERTY(ProjectCommands::ProjectTransferDialog *projectTransferDialog READ projectTransferDialog WRITE
                   setProjectTransferDialog REQUIRED)

public:
    enum Role {
        ProjectNameRole = Qt::UserRole + 1,
        ProjectIndexRole,
        FilePathRole,
        PrettyFilePathRole,
        PreviewUrlRole,
        TagDataRole,
        FileModificationTimeRole,
        FileBirthTimeRole,
        DescriptionRole,
        LastEditedTimeTextRole,
        CreatedTimeTextRole,
        ProjectDirectoryRole,
        FileBaseNameRole,
    };

    explicit ProjectsListModel(QObject *parent = nullptr);
    ~ProjectsListModel() override;

    ProjectManagement::ProjectManager *projectManager() const { return m_projectManager; }
    void setProjectManager(ProjectManagement::ProjectManager *projectManager);
    ProjectCommands::ProjectTransferDialog *projectTransferDialog() const { return m_transferDialog; }
    void setProjectTransferDialog(ProjectCommands::ProjectTransferDialog *dialog);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void openProjectAt(int projectIndex);
    Q_INVOKABLE void duplicateProjectAt(int projectIndex);
    Q_INVOKABLE void renameProjectAt(int projectIndex, const QString &newName);
    Q_INVOKABLE void exportProjectAt(int projectIndex);
    Q_INVOKABLE void deleteProjectAt(int projectIndex);
    Q_INVOKABLE void createNewProject();
    Q_INVOKABLE void reloadPeripheralData();
    Q_INVOKABLE void importProject();
    // The row of the project with this filePath role, or -1.
    Q_INVOKABLE int projectIndexOf(const QString &filePath) const;

signals:
    // A command the user gave failed; the page shows it.
    void actionFailed(const QString &title, const QString &text);

public:

    // The reference time of the relative texts; tests pin it.
    void setNow(const QDateTime &now) { m_now = now; }
    bool isRefreshing() const { return m_refreshTimer.isActive(); }

    static QString relativeTimeText(const QDateTime &fileTime, const QDateTime &now, bool created);
    static QString previewUrl(const std::filesystem::path &path);

    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override;
    void projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                        const ProjectManagement::ProjectEntry &newEntry) override;
    void projectsChanged(const ProjectManagement::ProjectEntries &removed,
                         const ProjectManagement::ProjectEntries &added) override;

private:
    bool isValidIndex(int projectIndex) const;
    void tick();
    int rowOf(const std::filesystem::path &path) const;
    void indicesChangedFrom(int row);
    void reportFailure(const char *logPrefix, const std::exception &error, const QString &title, const QString &text);

    ProjectManagement::ProjectManager *m_projectManager = nullptr;
    ProjectCommands::ProjectTransferDialog *m_transferDialog = nullptr;
    ProjectManagement::ProjectEntries m_projects;
    QTimer m_refreshTimer;
    QDateTime m_now;
};

} // namespace DravikWelcome
