/*
 * Ties the window's mode to the current project in both directions. Project changes queue one
 * synchronise(), which picks the mode, while a switch to welcome mode deactivates the project
 * directly.
 */
#include "welcomemodecontroller.h"

#include <QMetaObject>

namespace DravikWelcome {

WelcomeModeController::WelcomeModeController(ProjectManagement::ProjectManager &projectManager,
                                             TileManagement::TileManager &tileManager)
    : m_projectManager(projectManager)
    , m_tileManager(tileManager)
{
    // Queued, so the first switch happens after construction, when both observers are registered.
    requestSynchronisation();
    m_projectManager.addObserver(this);
    m_tileManager.addObserver(this);
}

WelcomeModeController::~WelcomeModeController()
{
    m_tileManager.removeObserver(this);
    m_projectManager.removeObserver(this);
}

void WelcomeModeController::requestSynchronisation()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &WelcomeModeController::synchronise, Qt::QueuedConnection);
}

void WelcomeModeController::synchronise()
{
    // Cleared before setMode(), so that a project change caused by the switch can queue another
    // pass.
    m_pending = false;
    m_tileManager.setMode(m_projectManager.currentProject() ? TileManagement::DesignMode
                                                            : TileManagement::WelcomeMode);
}

void WelcomeModeController::currentProjectChanged(const ProjectManagement::OptionalProjectEntry &)
{
    requestSynchronisation();
}

void WelcomeModeController::modeChanged(int mode)
{
    // Leaving for the welcome page by any route closes the active project.
    if (mode == TileManagement::WelcomeMode)
        m_projectManager.deactivateCurrentProject();
}

} // namespace DravikWelcome
