#pragma once

#include <utils/action.h>

#include <tilemanagement/tilemanager.h>

#include <QPointer>

namespace UiShell {

// Hides or shows both side panels at once; the AI assistant goes with them.
class PanelsToggleAction : public Utils::Action
{
    Q_OBJECT

public:
    PanelsToggleAction(QAction *leftPanelAction, QAction *rightPanelAction);

    bool allPanelsHidden() const;
    void toggle();
    void updateChecked();
    void updateEnabled();
    void updateVisible();

private:
    QPointer<QAction> m_left;
    QPointer<QAction> m_right;
    bool m_assistantWasOpen = false;
};

// The action of "AiAssistant.ToggleView", when some plugin registered it.
QAction *aiAssistantToggleAction();

// Shows the two strips in every mode but the welcome mode.
class BarsModeObserver : public TileManagement::TileManagerObserver
{
public:
    void setUp(TileManagement::TileManager *tileManager, QWidget *toolBar, QWidget *statusBar);
    ~BarsModeObserver() override;

    void modeChanged(int mode) override;

private:
    TileManagement::TileManager *m_tileManager = nullptr;
    QPointer<QWidget> m_toolBar;
    QPointer<QWidget> m_statusBar;
};

} // namespace UiShell
