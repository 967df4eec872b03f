#pragma once

#include "actionmanager/command.h"

#include <QObject>

QT_BEGIN_NAMESPACE
class QAction;
class QWidget;
QT_END_NAMESPACE

namespace Core::Internal {

// Gives a top-level window its context, keeps the full-screen command's text
// in step with it and enters it into the process-wide window list.
class WindowSupport : public QObject
{
    Q_OBJECT

public:
    WindowSupport(QWidget *window, const Context &context);
    ~WindowSupport() override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void updateFullScreenAction();
    void toggleFullScreen();

    QWidget *m_window = nullptr;
    QAction *m_toggleFullScreenAction = nullptr;
    Qt::WindowStates m_previousWindowState;
    bool m_shutdown = false;
};

} // namespace Core::Internal
