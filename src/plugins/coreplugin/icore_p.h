#pragma once

#include "actionmanager/command.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QMenuBar;
class QStatusBar;
class QWidget;
QT_END_NAMESPACE

namespace Utils {
class InfoBar;
} // namespace Utils

namespace Core {

class IContext;

namespace Internal {

class ProgressManagerPrivate;

// The state behind Core::ICore.
class ICoreData : public QObject
{
public:
    ICoreData();
    ~ICoreData() override;

    QWidget *m_placeholderMainWindow = nullptr;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<Utils::InfoBar> m_infoBar;
    Context m_highPrioAdditionalContexts;
    Context m_lowPrioAdditionalContexts;
    ProgressManagerPrivate *m_progressManager = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QList<IContext *> m_activeContext;
    QHash<QWidget *, QList<IContext *>> m_contextWidgets;
    // Widgets whose focus keeps the context it came from (the tool bar), the
    // context objects of the last focus outside them and that focus.
    QList<QPointer<QWidget>> m_contextKeepers;
    QList<IContext *> m_keptContext;
    QPointer<QWidget> m_keptFocus;

    QPointer<QMenuBar> m_menuBar;
    QPointer<QAction> m_cleanReportsAction;
};

// The standard menus, their groups and the default commands.
void registerDefaultContainers(ICoreData *data);
void registerDefaultActions(ICoreData *data);
void updateCleanReportsAction(ICoreData *data);

// Deletes the stored crash reports; crash reporting is off while it runs.
bool cleanCrashReports(const QString &crashReportDirectory);

} // namespace Internal
} // namespace Core
