#pragma once

#include <projectmanagement/projectmanager.h>

#include <QAbstractListModel>
#include <QtQmlIntegration/qqmlintegration.h>

namespace OpenProjectsChooser {

// The open projects as rows, following the project manager.
class OpenProjectsModel : public QAbstractListModel, public ProjectManagement::ProjectManagerObserver
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProjectManagement::ProjectManager *projectManager READ projectManager WRITE setProjectManager REQUIRED)
    Q_PROPERTY(int currentProjectIndex READ currentProjectIndex NOTIFY currentProjectIndexChanged)

public:
    enum Roles { NameRole = Qt::UserRole + 1, OriginalNameRole, PathRole };

    explicit OpenProjectsModel(QObject *parent = nullptr);
    ~OpenProjectsModel() override;

    // Written once by the panel; the read is only for the meta-object.
    ProjectManagement::ProjectManager *projectManager() const { return m_manager; }
    void setProjectManager(ProjectManagement::ProjectManager *manager);
    int currentProjectIndex() const;

    // The manager's work runs on a later turn of the event loop, after the
    // QML handler that asked for it.
    Q_INVOKABLE void switchToProject(int index);
    Q_INVOKABLE void closeProject(int index);
    Q_INVOKABLE void renameProject(int index, const QString &newName);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override;
    void projectOpened(const ProjectManagement::ProjectEntry &entry) override;
    void projectClosed(const ProjectManagement::ProjectEntry &entry) override;
    void projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                        const ProjectManagement::ProjectEntry &newEntry) override;

signals:
    void currentProjectIndexChanged();

private:
    int rowOf(const std::filesystem::path &path) const;
    void updateIndex();
    bool isRow(int index) const;
    template<typename Call>
    void queue(int index, Call call);

    ProjectManagement::ProjectManager *m_manager = nullptr;
    ProjectManagement::ProjectEntries m_entries;
    ProjectManagement::OptionalProjectEntry m_current;
    int m_lastIndex = -1;
};

} // namespace OpenProjectsChooser
