/*
 * Sets up the crash layer for one run of the process and removes its files at a normal end.
 * setUpPuppetCrashReporting() picks the run directory, hands it to the crash layer and ties
 * endPuppetCrashReporting() to the application's quit, so the application object must exist first.
 * The directory string doubles as a switch: while it is empty, ending does nothing.
 */
#include "puppetcrashreporting.h"

#include <crashsdk/sentry.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace ZizIdozivez {

namespace {

// No lock guards this string: it is written before QmlPuppet starts the thread that may read it
// through endPuppetCrashReporting().
QString &runDirectory()
{
    static QString directory;
    return directory;
}

void scrubKey(sentry_value_t object, const char *key)
{
    const sentry_value_t value = sentry_value_get_by_key(object, key);
    // A missing key gives a null value and ends here too, so an event without a logentry needs no
    // check in beforeSend().
    if (sentry_value_get_type(value) != SENTRY_VALUE_TYPE_STRING)
        return;
    const QString scrubbed = scrubHomePath(QString::fromUtf8(sentry_value_as_string(value)), QDir::homePath());
    if (!scrubbed.isEmpty())
        sentry_value_set_by_key(object, key, sentry_value_new_string(scrubbed.toUtf8().constData()));
}

sentry_value_t beforeSend(sentry_value_t event, void *, void *)
{
    sentry_value_remove_by_key(event, "server_name");
    for (const char *key : {"message", "culprit", "transaction"})
        scrubKey(event, key);
    const sentry_value_t logEntry = sentry_value_get_by_key(event, "logentry");
    scrubKey(logEntry, "formatted");
    scrubKey(logEntry, "message");
    return event;
}

sentry_value_t onCrash(const sentry_ucontext_t *, sentry_value_t event, void *)
{
    return event;
}

} // namespace

void endPuppetCrashReporting()
{
    // The quit and the end after a lost parent may meet; one of them closes.
    static std::atomic_bool ended = false;
    // The empty check comes first, so a call without a run directory does not use up the flag.
    if (runDirectory().isEmpty() || ended.exchange(true))
        return;
    // Closing comes before the removal, as the layer keeps its files in that directory while it
    // runs.
    sentry_close();
    QDir(runDirectory()).removeRecursively();
}

QString scrubHomePath(const QString &text, const QString &home)
{
    // An empty home counts as contained in every text, and replacing it would put "[home]" between
    // all the characters.
    if (home.isEmpty() || !text.contains(home))
        return {};
    QString scrubbed = text;
    scrubbed.replace(home, QStringLiteral("[home]"));
    return scrubbed;
}

QString puppetCrashRunDirectory(qint64 pid, qint64 startSeconds)
{
    QString root = qEnvironmentVariable("QML_PUPPET_CRASH_REPORTS_PATH");
    if (root.isEmpty()) {
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarnwick"),
                                 QStringLiteral("ZIZIdozivez"));
        root = QFileInfo(settings.fileName()).absolutePath() + QStringLiteral("/zizidozivez/crashpad_reports");
    }
    // The system can reuse a process number; the start time keeps a later run out of an older
    // run's directory.
    return root + QStringLiteral("/puppet/") + QString::number(pid) + u'-' + QString::number(startSeconds);
}

void setUpPuppetCrashReporting()
{
    if (qgetenv("QML_PUPPET_CRASH_REPORTING") != "1")
        return;

    runDirectory() = puppetCrashRunDirectory(QCoreApplication::applicationPid(),
                                             QDateTime::currentSecsSinceEpoch());
    sentry_options_t *options = sentry_options_new();
    sentry_options_set_dsn(options, "");
    // Nothing is sent from here, so there is no session to track.
    sentry_options_set_auto_session_tracking(options, 0);
    sentry_options_set_on_crash(options, onCrash, nullptr);
    sentry_options_set_before_send(options, beforeSend, nullptr);
    sentry_options_set_database_path(options, runDirectory().toUtf8().constData());
    sentry_options_set_dist(options, ORVEX_SOURCE_REVISION);
    sentry_options_set_debug(options, qEnvironmentVariableIsSet("QML_PUPPET_SENTRY_DEBUG") ? 1 : 0);
    // sentry_init() takes over the options even when it fails, so they are not freed here.
    if (sentry_init(options) != 0)
        return;

    sentry_set_tag("process", "puppet");
    sentry_set_tag("app-version", ORVEX_VERSION);
    sentry_set_tag("qt-version", QT_VERSION_STR);
    sentry_set_tag("sha1", ORVEX_SOURCE_REVISION);
    sentry_set_tag("build-number", ORVEX_BUILD_NUMBER);

    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                     endPuppetCrashReporting, Qt::DirectConnection);
}

} // namespace ZizIdozivez
