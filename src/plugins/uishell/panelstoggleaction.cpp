/*
 * Toggles both side panels and the AI assistant as one, and hides the tool and status bars in the
 * welcome mode. The action is checked while the panels are hidden, a state read from the two panel
 * actions.
 */
#include "panelstoggleaction.h"

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>

#include <QWidget>

namespace UiShell {

PanelsToggleAction::PanelsToggleAction(QAction *leftPanelAction, QAction *rightPanelAction)
    : m_left(leftPanelAction)
    , m_right(rightPanelAction)
{
    setCheckable(true);
}

bool PanelsToggleAction::allPanelsHidden() const
{
    // A panel action that is gone counts as hidden.
    return !(m_left && m_left->isChecked()) && !(m_right && m_right->isChecked());
}

void PanelsToggleAction::toggle()
{
    // With just one panel open this hides it, and the next toggle shows both.
    if (allPanelsHidden()) {
        if (m_left)
            m_left->setChecked(true);
        if (m_right)
            m_right->setChecked(true);
        QAction *assistant = aiAssistantToggleAction();
        // Triggered rather than set checked, because setChecked() emits no triggered() and the
        // command's handler would not run.
        if (m_assistantWasOpen && assistant && !assistant->isChecked())
            assistant->activate(QAction::Trigger);
        m_assistantWasOpen = false;
    } else {
        QAction *assistant = aiAssistantToggleAction();
        // Remembered before the trigger below changes the state it reads.
        m_assistantWasOpen = assistant && assistant->isChecked();
        if (m_assistantWasOpen)
            assistant->activate(QAction::Trigger);
        if (m_left)
            m_left->setChecked(false);
        if (m_right)
            m_right->setChecked(false);
    }
    // A checkable action flips itself on trigger; the panels decide.
    updateChecked();
}

void PanelsToggleAction::updateChecked()
{
    setChecked(allPanelsHidden());
}

void PanelsToggleAction::updateEnabled()
{
    setEnabled((m_left && m_left->isEnabled()) || (m_right && m_right->isEnabled()));
}

void PanelsToggleAction::updateVisible()
{
    setVisible((m_left && m_left->isVisible()) || (m_right && m_right->isVisible()));
}

QAction *aiAssistantToggleAction()
{
    Core::Command *command = Core::ActionManager::command("AiAssistant.ToggleView");
    return command ? command->action() : nullptr;
}

void BarsModeObserver::setUp(TileManagement::TileManager *tileManager, QWidget *toolBar, QWidget *statusBar)
{
    // Stores the pointers only; the observer is not added to the manager here.
    m_tileManager = tileManager;
    m_toolBar = toolBar;
    m_statusBar = statusBar;
}

BarsModeObserver::~BarsModeObserver()
{
    // The manager is held by a plain pointer, so it has to be alive at this point.
    if (m_tileManager)
        m_tileManager->removeObserver(this);
}

void BarsModeObserver::modeChanged(int mode)
{
    const bool shown = mode != TileManagement::WelcomeMode;
    if (m_toolBar)
        m_toolBar->setVisible(shown);
    if (m_statusBar)
        m_statusBar->setVisible(shown);
}

} // namespace UiShell
