/*
 * Finds the crash files that puppet processes left on disk, uploads them and deletes what was
 * delivered. One walk over the run directories, which skips runs whose process still lives, feeds
 * the start-up removal, the pending count and the upload. Uploading hands files to the SDK first
 * and deletes them after a successful flush, so a failed delivery leaves them for a later start.
 * Runs that cannot be examined are kept and counted as pending.
 */
#include "crashreporting.h"

#include "paths.h"

#include <crashsdk/sentry.h>

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace CrashReporting {

using Internal::fromFsPath;
using Internal::toFsPath;

namespace {

bool isPayload(const fs::path &path)
{
    // Just the last suffix counts, and case matters: "x.envelope.tmp" is no payload.
    const fs::path extension = path.extension();
    return extension == ".dmp" || extension == ".envelope";
}

// Calls visit for each run directory below the puppet crash root whose
// process no longer runs. A listing error ends the walk.
template<typename Visit>
void forEachFinishedRun(Visit visit)
{
    // A missing root sets ec at once, so the loop body never runs and callers see no runs.
    std::error_code ec;
    for (fs::directory_iterator it(toFsPath(puppetCrashReportsDir()), ec), end; !ec && it != end;
         it.increment(ec)) {
        const QString run = fromFsPath(it->path());
        // A name without a usable pid yields 0, which does not count as a running process, so
        // "abc-4" is treated as finished.
        if (!inspectPuppetCrashRun(run) || isProcessRunning(puppetCrashRunPid(run)))
            continue;
        visit(it->path(), run);
    }
}

} // namespace

QString puppetCrashReportsDir()
{
    return Internal::inCrashReportDirectory("puppet");
}

bool inspectPuppetCrashRun(const QString &path)
{
    std::error_code ec;
    // Not following links: a run is a directory the puppet made itself.
    const fs::file_status status = fs::symlink_status(toFsPath(path), ec);
    if (ec) {
        qCWarning(sentryLog) << "Failed to inspect a puppet crash run" << path;
        return false;
    }
    return fs::is_directory(status);
}

// True means a payload was found, false that the whole tree was read without finding one, and
// nullopt that reading failed before either was certain. Callers must keep the last two apart,
// since false permits deletion.
std::optional<bool> collectPuppetCrashPayloads(const QString &runDirectory)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(toFsPath(runDirectory), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code statusError;
        const bool regular = it->is_regular_file(statusError);
        if (statusError)
            return std::nullopt;
        if (regular && isPayload(it->path()))
            return true;
    }
    if (ec)
        return std::nullopt;
    return false;
}

qint64 puppetCrashRunPid(const QString &runDirectory)
{
    // cleanPath drops a trailing slash; otherwise "/x/42-7/" would give an empty file name instead
    // of "42-7".
    const QByteArray name = QFileInfo(QDir::cleanPath(runDirectory)).fileName().toUtf8();
    const qsizetype dash = name.indexOf('-');
    if (dash <= 0)
        return 0;
    qint64 pid = 0;
    const char *first = name.constData();
    const char *last = first;
    // Stops at the dash or the first non-digit, so "12ab-3" gives 12 and "ab-3" leaves an empty
    // range, which becomes 0 below.
    while (last < first + dash && *last >= '0' && *last <= '9')
        ++last;
    // A number too large for qint64 sets ec and is reported as 0 rather than wrapped.
    const auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end == first)
        return 0;
    return pid < 0 ? 0 : pid;
}

CaptureResult capturePuppetPayloads(const QStringList &files)
{
    CaptureResult result;
    for (const QString &file : files) {
        const QByteArray path = QFile::encodeName(file);
        bool captured = false;
        if (file.endsWith(".dmp")) {
            // The tag is SDK-wide state, not an argument of the capture. It is set back right
            // after, or later events of this process would be labelled as the puppet's.
            sentry_set_tag("process", "puppet");
            const sentry_uuid_t id = sentry_capture_minidump(path.constData());
            sentry_set_tag("process", "designer");
            captured = !sentry_uuid_is_nil(&id);
        } else if (sentry_envelope_t *envelope = sentry_envelope_read_from_file(path.constData())) {
            // The SDK takes ownership of the envelope here, so it must not be freed or used
            // afterwards.
            sentry_capture_envelope(envelope);
            captured = true;
        }
        if (captured) {
            result.captured.append(file);
        } else {
            qCWarning(sentryLog) << "Failed to capture puppet crash payload" << file;
            result.allCaptured = false;
        }
    }
    return result;
}

void uploadPuppetCrashReports()
{
    if (!isEnabled())
        return;

    QStringList filesToDelete;
    std::vector<fs::path> runsToDelete;
    forEachFinishedRun([&](const fs::path &runPath, const QString &run) {
        QStringList envelopes;
        QStringList minidumps;
        bool complete = true;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(runPath, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code statusError;
            const bool regular = it->is_regular_file(statusError);
            if (statusError) {
                qCWarning(sentryLog) << "Failed to inspect a puppet crash payload"
                                     << fromFsPath(it->path());
                complete = false;
                continue;
            }
            if (!regular)
                continue;
            if (it->path().extension() == ".envelope")
                envelopes.append(fromFsPath(it->path()));
            else if (it->path().extension() == ".dmp")
                minidumps.append(fromFsPath(it->path()));
        }
        if (ec) {
            qCWarning(sentryLog) << "Failed to enumerate a puppet crash run" << run;
            complete = false;
        }
        // Runs without payloads are left to removeStalePuppetCrashRuns().
        if (envelopes.isEmpty() && minidumps.isEmpty())
            return;

        // A run whose envelopes went out does not send its minidumps separately.
        CaptureResult result = capturePuppetPayloads(envelopes);
        // Minidumps are the fallback when not one envelope was captured. From then on result
        // speaks for the minidumps alone.
        if (result.captured.isEmpty() && !minidumps.isEmpty())
            result = capturePuppetPayloads(minidumps);
        filesToDelete += result.captured;
        // The whole directory may go when every entry could be read and each attempted file was
        // captured. Otherwise just the captured files are removed, and the rest stays for another
        // start.
        if (complete && result.allCaptured)
            runsToDelete.push_back(runPath);
    });

    if (filesToDelete.isEmpty())
        return;
    // Everything stays for the next start unless it was all delivered in time.
    if (sentry_flush(5000) != 0)
        return;
    for (const QString &file : std::as_const(filesToDelete))
        QFile::remove(file);
    for (const fs::path &run : runsToDelete) {
        std::error_code ignored;
        fs::remove_all(run, ignored);
    }
}

void removeStalePuppetCrashRuns()
{
    forEachFinishedRun([](const fs::path &runPath, const QString &run) {
        // Comparing the optional with false matters: nullopt is not equal to false, so a run that
        // could not be read is kept.
        if (collectPuppetCrashPayloads(run) == false) {
            std::error_code ignored;
            fs::remove_all(runPath, ignored);
        }
    });
}

int pendingPuppetCrashRunCount()
{
    int pending = 0;
    forEachFinishedRun([&](const fs::path &, const QString &run) {
        // The counterpart of the removal test: true and nullopt both differ from false, so
        // unreadable runs count as pending.
        if (collectPuppetCrashPayloads(run) != false)
            ++pending;
    });
    return pending;
}

} // namespace CrashReporting
