/*
 * Declares a QML type that offers one read-only flag and two commands, working on two managers
 * that QML must supply when it creates the object. The flag follows the tile manager through the
 * observer interface, and the commands go to the project manager.
 */
#pragma once

#include <projectmanagement/projectmanager.h>
#include <tilemanagement/tilemanager.h>

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace OpenProjectsChooser {

// Whether the window shows the welcome page, and the strip's two buttons.
class OpenProjectsChooserBackend : public QObject, public TileManagement::TileManagerObserver
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileManagement::TileManager *tileManager READ tileManager WRITE setTileManager REQUIRED)
    Q_PROPERTY(ProjectManagement::ProjectManager *projectManager READ projectManager WRITE setProjectManager REQUIRED)
    Q_PROPERTY(bool isInWelcomeMode READ isInWelcomeMode NOTIFY isInWelcomeModeChanged)

public:
    explicit OpenProjectsChooserBackend(QObject *parent = nullptr);
    ~OpenProjectsChooserBackend() override;

    Q_INVOKABLE void deactivateCurrentProject();
    Q_INVOKABLE void createNewProject();

    TileManagement::TileManager *tileManager() const { return m_tileManager; }
    void setTileManager(TileManagement::TileManager *manager);
    ProjectManagement::ProjectManager *projectManager() const { return m_projectManager; }
    void setProjectManager(ProjectManagement::ProjectManager *manager);
    bool isInWelcomeMode() const { return m_isInWelcomeMode; }

    // Called by the tile manager; the mode is reduced to whether it equals WelcomeMode.
    void modeChanged(int mode) override;

signals:
    void isInWelcomeModeChanged();

private:
    void setWelcomeMode(bool welcome);

    // Not owned. Once set, it has to outlive this object, whose destructor still calls it.
    TileManagement::TileManager *m_tileManager = nullptr;
    // Not owned. While it is null, both commands return without doing anything.
    ProjectManagement::ProjectManager *m_projectManager = nullptr;
    bool m_isInWelcomeMode = false;
};

} // namespace OpenProjectsChooser
