// Test stand-in for other processes:
//   lock <user resource directory>  holds a crash session lock until killed
//   puppet <crash report directory> records crashes like a puppet, then crashes

#include <crashreporting/crashreporting.h>
#include <crashsdk/scrubber.h>
#include <crashsdk/sentry.h>
#include <utils/applicationinfo.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>

#include <unistd.h>

namespace {

// Volatile forces the compiler to perform the write through this null pointer, which is what makes
// the process crash.
volatile int *g_nowhere = nullptr;

sentry_value_t keepCrash(const sentry_ucontext_t *, sentry_value_t event, void *)
{
    return event;
}

sentry_value_t scrub(sentry_value_t event, void *, void *)
{
    return CrashSdk::scrubEvent(event, QDir::homePath().toStdString());
}

int holdLock(const QString &userResourceDirectory)
{
    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.userResourceDirectory = userResourceDirectory.toStdString();
    info.crashReportDirectory = info.userResourceDirectory / "crashpad_reports";
    if (!CrashReporting::lockSession())
        return 2;
    std::printf("locked\n");
    // Standard output is block-buffered on a pipe. Without the flush the parent would wait in vain
    // for the line that tells it the lock is held.
    std::fflush(stdout);
    for (;;)
        pause();
}

int crashLikeAPuppet(const QString &crashReportDirectory)
{
    // Named "<pid>-<seconds>", so that puppetCrashRunPid() finds this process's pid before the
    // dash.
    const QString run = crashReportDirectory + "/puppet/" + QString::number(getpid()) + '-'
                        + QString::number(QDateTime::currentSecsSinceEpoch());
    sentry_options_t *options = sentry_options_new();
    sentry_options_set_dsn(options, "");
    sentry_options_set_auto_session_tracking(options, 0);
    sentry_options_set_on_crash(options, keepCrash, nullptr);
    sentry_options_set_before_send(options, scrub, nullptr);
    sentry_options_set_database_path(options, run.toUtf8().constData());
    sentry_options_set_debug(options, 0);
    if (sentry_init(options) != 0)
        return 3;
    sentry_set_tag("process", "puppet");
    sentry_set_tag("app-version", "0.6.0");
    std::printf("%s\n", run.toUtf8().constData());
    // The path must leave the process before the crash, since a fatal signal does not flush stdio
    // buffers.
    std::fflush(stdout);
    *g_nowhere = 1;
    // Reached only if the write did not crash. The parent then sees a normal exit instead of a
    // crash exit.
    return 4;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "lock")
        return holdLock(args[2]);
    if (args.size() == 3 && args[1] == "puppet")
        return crashLikeAPuppet(args[2]);
    // Exit codes tell the failures apart: 1 wrong arguments, 2 no session lock, 3 SDK not
    // initialised, 4 no crash.
    return 1;
}
