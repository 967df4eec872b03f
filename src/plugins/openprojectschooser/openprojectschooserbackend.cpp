/*
 * Connects the strip's QML to the two managers. Button presses go out as calls on the project
 * manager, with failures caught and logged here; mode changes come in from the tile manager and
 * end in setWelcomeMode, which alone writes the flag and emits its signal.
 */
#include "openprojectschooserbackend.h"

#include <projectmanagement/failurereason.h>

#include <QLoggingCategory>

namespace OpenProjectsChooser {

Q_STATIC_LOGGING_CATEGORY(backendLog, "zel.openprojectschooser.backend", QtWarningMsg)

OpenProjectsChooserBackend::OpenProjectsChooserBackend(QObject *parent)
    : QObject(parent)
{}

OpenProjectsChooserBackend::~OpenProjectsChooserBackend()
{
    // Without this the tile manager would keep a pointer to a destroyed observer and call
    // modeChanged on it.
    if (m_tileManager)
        m_tileManager->removeObserver(this);
}

void OpenProjectsChooserBackend::deactivateCurrentProject()
{
    if (!m_projectManager)
        return;
    // Called from QML: nothing may leave it.
    try {
        m_projectManager->deactivateCurrentProject();
    } catch (const std::exception &error) {
        qCWarning(backendLog) << "Failed to leave the project:" << error.what();
    }
}

void OpenProjectsChooserBackend::createNewProject()
{
    if (!m_projectManager)
        return;
    try {
        m_projectManager->createProject("Untitled");
    } catch (const std::exception &error) {
        qCWarning(backendLog) << "Failed to create project:" << error.what();
        // Worded as on the welcome page and in the File menu, where the same
        // command fails the same way.
        m_projectManager->report("New Project",
                                 "The project could not be created: " + ProjectManagement::failureReason(error));
    }
}

void OpenProjectsChooserBackend::setTileManager(TileManagement::TileManager *manager)
{
    m_tileManager = manager;
    if (!manager)
        return;
    manager->addObserver(this);
    // Takes over the mode the manager is already in, so the flag is right before the first
    // modeChanged call.
    setWelcomeMode(manager->mode() == TileManagement::WelcomeMode);
}

void OpenProjectsChooserBackend::setProjectManager(ProjectManagement::ProjectManager *manager)
{
    if (manager != m_projectManager)
        m_projectManager = manager;
}

void OpenProjectsChooserBackend::modeChanged(int mode)
{
    setWelcomeMode(mode == TileManagement::WelcomeMode);
}

void OpenProjectsChooserBackend::setWelcomeMode(bool welcome)
{
    // A switch between two modes that are both not WelcomeMode ends here, so QML bindings are not
    // evaluated again for nothing.
    if (welcome == m_isInWelcomeMode)
        return;
    // Stored before the signal, because handlers read the new value back through
    // isInWelcomeMode().
    m_isInWelcomeMode = welcome;
    emit isInWelcomeModeChanged();
}

} // namespace OpenProjectsChooser
