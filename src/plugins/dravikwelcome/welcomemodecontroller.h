#pragma once

#include <projectmanagement/projectmanager.h>
#include <tilemanagement/tilemanager.h>

#include <QObject>

namespace DravikWelcome {

// Keeps the window in welcome mode while no project is current and in design
// mode while one is. Bursts of project changes collapse into one switch on
// the next pass of the event loop.
class WelcomeModeController : public QObject,
                              public ProjectManagement::ProjectManagerObserver,
                              public TileManagement::TileManagerObserver
{
public:
    WelcomeModeController(ProjectManagement::ProjectManager &projectManager,
                          TileManagement::TileManager &tileManager);
    ~WelcomeModeController() override;

    void requestSynchronisation();

    void currentProjectChanged(const ProjectManagement::OptionalProjectEntry &entry) override;
    void modeChanged(int mode) override;

private:
    void synchronise();

    ProjectManagement::ProjectManager &m_projectManager;
    TileManagement::TileManager &m_tileManager;
    bool m_pending = false;
};

} // namespace DravikWelcome
