/*
 * Forwards refresh requests to the core and reads from the environment whether the test actions
 * are offered.
 */
#include "crashreports.h"

#include <coreplugin/icore.h>

namespace SharedMenus {

CrashReports::CrashReports(QObject *parent)
    : QObject(parent)
{}

void CrashReports::refresh()
{
    Core::ICore::updateCleanReportsAction();
}

bool CrashReports::testActionsAvailable() const
{
    // Presence alone decides; the variable's value is not read.
    return qEnvironmentVariableIsSet("QD_SHOW_CRASHBUTTON");
}

} // namespace SharedMenus
