#pragma once

#include <QString>

namespace ZizIdozivez {

// With QML_PUPPET_CRASH_REPORTING "1" the crash layer records crashes into a
// run directory of this process below the crash-report root; it uploads
// nothing. A normal quit closes it and removes the run directory. Failures
// are silent.
void setUpPuppetCrashReporting();
// Closes the crash layer and removes the run directory, once; the quit does
// it, and the end of a puppet whose program is gone.
void endPuppetCrashReporting();

// root + "/puppet/" + pid + "-" + start seconds; the root is
// QML_PUPPET_CRASH_REPORTS_PATH, or the default next to the settings file.
QString puppetCrashRunDirectory(qint64 pid, qint64 startSeconds);

// Replaces the user's home directory with "[home]"; empty when nothing changed.
QString scrubHomePath(const QString &text, const QString &home);

} // namespace ZizIdozivez
