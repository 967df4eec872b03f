/*
 * Offers the open project to QML as three properties that share one change signal, because a
 * single held entry feeds them all. Observer calls from the manager replace that entry, while
 * setName merely passes a request on.
 */
#pragma once

#include <projectmanagement/projectmanager.h>

#include <QObject>
#include <QString>

namespace ProjectName {

// The back end of the project name field: the open project's name, folder
// and file stem, and its rename.
class ProjectNameController : public QObject, public ProjectManagement::ProjectManagerObserver
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString projectDirectory READ projectDirectory NOTIFY nameChanged)
    Q_PROPERTY(QString originalFileBaseName READ originalFileBaseName NOTIFY nameChanged)

public:
    explicit ProjectNameController(ProjectManagement::ProjectManager &manager);
    ~ProjectNameController() override;

    Q_INVOKABLE void setName(const QString &name);
    Q_INVOKABLE bool isNameTaken(const QString &name) const;

    QString name() const;
    QString projectDirectory() const;
    QString originalFileBaseName() const;

    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override;
    void projectRenamed(const ProjectManagement::ProjectEntry &oldEntry,
                        const ProjectManagement::ProjectEntry &newEntry) override;

signals:
    void nameChanged();

private:
    // Not owned; it must outlive this object, whose destructor unregisters from it.
    ProjectManagement::ProjectManager *m_manager;
    // Empty while no project is open: the getters then return empty strings and setName does
    // nothing.
    ProjectManagement::OptionalProjectEntry m_current;
};

} // namespace ProjectName
