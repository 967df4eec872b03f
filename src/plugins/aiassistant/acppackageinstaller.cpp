/*
 * Installs an agent's npm packages into a fresh folder below the installation root, checks them,
 * switches over to them, and then finds out whether the agent's command line tool is signed in.
 * One QProcess runs three steps in turn: install() starts the first, onStepFinished() starts the
 * next or calls commit(), and failures end in finish(). m_step is 0 when idle and guards the entry
 * points, so most of them do nothing during an installation. The sign-in check and the browser
 * sign-in use objects of their own and need a finished installation. At the end, free functions
 * build and launch terminal commands.
 */
#include "acppackageinstaller.h"

#include "acpagentsignin.h"

#include "agents.h"
#include "aiassistantlogging.h"
#include "packageinstallation.h"

#include <utils/processreaper.h>
#include <utils/stringutils.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace AiAssistant {

namespace {

// Names the value of m_step for the log, so the text is not translated. 0 and unknown values both
// give "idle".
QString stepName(int step)
{
    switch (step) {
    case 1: return QStringLiteral("download and installation");
    case 2: return QStringLiteral("adapter check");
    case 3: return QStringLiteral("command line tool check");
    }
    return QStringLiteral("idle");
}

QString exitStatusName(QProcess::ExitStatus status)
{
    return status == QProcess::CrashExit ? QStringLiteral("crash") : QStringLiteral("normal");
}

// Adds up file sizes below path, hidden files included. Symbolic links are left out, so a linked
// file is not counted a second time. onWatchdog() uses the total only to see whether a download is
// still growing.
qint64 folderSize(const QString &path)
{
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// npm's script beside a Node.js program, as the usual layouts keep it.
QString findNpm(const QString &nodeProgram)
{
    // Node.js is often reached through a symbolic link, and npm lies beside the real program, so
    // the resolved folder is searched first and the link's own folder second. For example,
    // /usr/local/bin/node linking to /opt/n/bin/node first tries /opt/n/bin/node_modules and then
    // /opt/n/bin/../lib/node_modules. The first script that exists wins; an empty result means
    // there is no npm.
    const QFileInfo node(nodeProgram);
    QStringList folders{QFileInfo(node.canonicalFilePath()).absolutePath()};
    if (node.absolutePath() != folders.first())
        folders.append(node.absolutePath());
    for (const QString &d : folders) {
        const QStringList candidates{d + QStringLiteral("/node_modules/npm/bin/npm-cli.js"),
                                     d + QStringLiteral("/../lib/node_modules/npm/bin/npm-cli.js"),
                                     d + QStringLiteral("/../") + node.fileName()
                                         + QStringLiteral("/current/lib/node_modules/npm/bin/npm-cli.js"),
                                     // Debian's nodejs package keeps npm here.
                                     d + QStringLiteral("/../share/nodejs/npm/bin/npm-cli.js")};
        for (const QString &candidate : candidates) {
            if (QFileInfo::exists(candidate))
                return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return {};
}

} // namespace

AcpPackageInstaller::AcpPackageInstaller(const QString &root,
                                         std::function<QString()> nodeProgram,
                                         QObject *parent,
                                         const QString &registry,
                                         const QString &packagesFolder)
    : QObject(parent)
    , m_root(root)
    , m_nodeProgram(std::move(nodeProgram))
    , m_registry(registry)
    , m_packagesFolder(packagesFolder)
{
    // The marker has to be there before the refresh, which passes it to installedTest().
    m_expectedMarker = expectedMarker();
    refreshIfIdle();
    // The same process object serves all three steps, so these connections are made once, and the
    // handlers tell the steps apart by m_step.
    connect(&m_process, &QProcess::finished, this, &AcpPackageInstaller::onStepFinished);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { readOutput(QProcess::StandardOutput); });
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] { readOutput(QProcess::StandardError); });
    connect(&m_process, &QProcess::errorOccurred, this, &AcpPackageInstaller::onStartFailure);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &AcpPackageInstaller::onWatchdog);
    m_signInCheckTimer.setSingleShot(true);
    m_signInCheckTimer.setInterval(15000);
    connect(&m_signInCheckTimer, &QTimer::timeout, this, [this] {
        qCWarning(setupLog).noquote() << "giving up on the sign-in check for" << m_agentId << "- it did not finish within"
                                      << m_signInCheckTimer.interval() << "ms";
        // Stopping comes first because it sets the state back to 0; the 2 for a failed check has
        // to be written after it.
        stopSignInCheck();
        m_signInState = 2;
        m_signInStatus = tr("The command timed out. Try again.");
        emit changed();
    });
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &AcpPackageInstaller::elapsedTimeChanged);
}

AcpPackageInstaller::~AcpPackageInstaller()
{
    stopSignInCheck();
    delete std::exchange(m_signIn, nullptr);
    // Without the disconnect, the kill below would deliver finished() to onStepFinished() while
    // this object is being destroyed. The wait, at most three seconds, lets the child end before
    // the members, and with them the temporary folders it writes to, go away.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

// The marker is the SHA-256 of the packages folder's package-lock.json as 64 hex digits, so it
// changes whenever the locked package tree changes. commit() writes it into the new installation.
// A lock file that cannot be read counts as empty here, and install() refuses to go on with an
// empty one.
QByteArray AcpPackageInstaller::expectedMarker() const
{
    QFile lock(QStringLiteral("%1/%2/%3").arg(m_packagesFolder, m_agentId, QStringLiteral("package-lock.json")));
    const QByteArray bytes = lock.open(QIODevice::ReadOnly) ? lock.readAll() : QByteArray();
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void AcpPackageInstaller::setAgentId(const QString &id)
{
    // A change is refused during an installation because each later step builds its paths and
    // arguments from m_agentId. Unknown ids are ignored and leave the current agent in place.
    if (id == m_agentId || m_step != 0 || !findBuiltInAgent(id))
        return;
    stopSignInCheck();
    dropSignIn();
    m_agentId = id;
    m_status.clear();
    m_signInStatus.clear();
    m_result = 0;
    m_signInState = 0;
    // The order matters: the marker depends on the new id, the refresh depends on the marker, and
    // checkSignIn() returns at once unless the refresh has set m_installed.
    m_expectedMarker = expectedMarker();
    refreshIfIdle();
    checkSignIn();
}

QString AcpPackageInstaller::agentName() const
{
    const auto agent = findBuiltInAgent(m_agentId);
    return agent ? agent->displayName : QString();
}

QString AcpPackageInstaller::registryHost() const
{
    return QUrl(m_registry).host();
}

QString AcpPackageInstaller::elapsedTime() const
{
    // The clock is not valid before the first installation, which then reads 0:00. The seconds are
    // padded to two digits, so 125 seconds give 2:05.
    const qint64 seconds = m_elapsed.isValid() ? m_elapsed.elapsed() / 1000 : 0;
    return tr("Elapsed %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Reads the state back from disk instead of trusting what the last run left in memory. Without a
// current installation, m_installationFolder falls back to the agent's folder below the root, so
// it is not empty, and m_installed is what tells whether something usable is there.
void AcpPackageInstaller::refresh()
{
    const QString current = currentInstallationFolder(m_agentId, m_root);
    m_installationFolder = current.isEmpty() ? m_root + QLatin1Char('/') + m_agentId : current;
    m_installed = installedTest(m_agentId, m_expectedMarker, current);
    m_claudeToolFolder.clear();
    if (m_installed && m_agentId == QLatin1String("claude-code")) {
        const QDir sdk(current + QStringLiteral("/node_modules/@anthropic-ai"));
        QStringList found;
        for (const QString &name : sdk.entryList({QStringLiteral("claude-agent-sdk-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFileInfo::exists(sdk.filePath(name) + QStringLiteral("/claude")))
                found.append(sdk.filePath(name));
        }
        // The tool folder is taken only when the choice is clear. With two matching packages that
        // both hold a claude program, it stays empty, and terminalCommand() then returns nothing.
        if (found.size() == 1)
            m_claudeToolFolder = found.first();
    }
}

void AcpPackageInstaller::refreshIfIdle()
{
    // During an installation nothing is read, as finish() refreshes at its end anyway.
    if (m_step != 0)
        return;
    refresh();
    emit changed();
}

void AcpPackageInstaller::install()
{
    if (m_step != 0)
        return;
    stopSignInCheck();
    dropSignIn();
    // The result starts as 1, failed, so the error paths below need not set it. commit() turns it
    // into 0 and cancel() into 2.
    m_result = 1;
    if (m_root.isEmpty() || !QDir::isAbsolutePath(m_root)) {
        qCWarning(setupLog).noquote() << "nothing was installed, the installation root" << m_root << "is not an absolute path";
        finish(tr("The application has no valid installation folder, so nothing was installed."));
        return;
    }
    const auto agent = findBuiltInAgent(m_agentId);
    if (!agent)
        return;
    m_runtime = AcpAgentRegistry::resolveWithNode(*agent, m_nodeProgram ? m_nodeProgram() : QString());
    if (m_runtime.status != AgentResolution::Ready) {
        // Nothing has been created or locked yet and m_step is still 0, so there is nothing for
        // finish() to clean up; the resolver's own text is shown.
        m_status = m_runtime.errorText;
        emit changed();
        return;
    }
    const QString npm = findNpm(m_runtime.program);
    if (npm.isEmpty()) {
        qCWarning(setupLog).noquote() << "npm is missing beside the Node.js at" << m_runtime.program;
        finish(tr("npm is missing beside Node.js. Install Node.js with npm and try again."));
        return;
    }
    const QString agentFolder = m_root + QLatin1Char('/') + m_agentId;
    if (!QDir().mkpath(agentFolder)) {
        qCWarning(setupLog).noquote() << "the installation folder" << agentFolder << "cannot be created";
        finish(tr("The installation folder cannot be created. Check permissions and try again."));
        return;
    }
    // The lock file lies beside the agent's folder, such as claude-code.lock below the root, and
    // is held until finish(). A stale time of 0 turns off expiry by age, so a long download does
    // not lose its lock to another instance. tryLock(0) does not wait, which would block the event
    // loop.
    m_lock = std::make_unique<QLockFile>(agentFolder + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        finish(tr("Another application instance is installing this agent. Try again when it finishes."));
        return;
    }
    // Each installation gets a new folder with a random name, so the one in use stays untouched
    // until commit() changes the pointer. Both temporary folders delete themselves when finish()
    // resets them, whichever way the run ends.
    m_generation = std::make_unique<QTemporaryDir>(agentFolder + QStringLiteral("/XXXXXX"));
    // The cache is private to this run and starts empty, so its size shows the progress of this
    // download alone; onWatchdog() relies on that.
    m_npmCache = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ai-npm-XXXXXX"));
    if (!m_npmCache->isValid()) {
        qCWarning(setupLog).noquote() << "the npm cache cannot be created:" << m_npmCache->errorString();
        finish(tr("The installation files cannot be prepared. Check permissions and try again."));
        return;
    }
    for (const QString name : {QStringLiteral("package.json"), QStringLiteral("package-lock.json")}) {
        QFile source(QStringLiteral("%1/%2/%3").arg(m_packagesFolder, m_agentId, name));
        const QByteArray content = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        bool written = false;
        // A missing or empty source file counts as a failure, as does a short write, because npm
        // ci needs both files to match.
        if (m_generation->isValid() && !content.isEmpty()) {
            QFile target(m_generation->filePath(name));
            written = target.open(QIODevice::WriteOnly) && target.write(content) == content.size();
        }
        if (!written) {
            qCWarning(setupLog).noquote() << "the installation file" << name << "cannot be written below"
                                          << m_generation->path();
            finish(tr("The installation files cannot be prepared. Check permissions and try again."));
            return;
        }
    }
    // Left over from a cancelled run, this flag would make onStepFinished() end the new one after
    // its first step.
    m_stopRequested = false;
    m_lastCacheSize = 0;
    m_step = 1;
    m_elapsed.start();
    m_tick.start();
    emit elapsedTimeChanged();
    m_status = tr("Downloading and installing %1…").arg(agent->displayName);
    m_process.setWorkingDirectory(m_generation->path());
    // npm ci installs exactly the lock file's tree and checks every package
    // against the integrity hash recorded there; no install scripts run.
    runStep({npm, QStringLiteral("ci"), QStringLiteral("--include=optional"), QStringLiteral("--ignore-scripts"),
             QStringLiteral("--no-audit"), QStringLiteral("--no-fund"), QStringLiteral("--loglevel=http"),
             QStringLiteral("--registry=") + m_registry, QStringLiteral("--cache"), m_npmCache->path()},
            m_downloadIdleLimit, 1);
}

// Starts one step with the Node.js program found by install(). In watchdog mode 1, limitMs is the
// longest silence allowed, and output or a growing cache starts it again. In mode 0 it is the
// limit for the whole step: the adapter check ends after 15000 ms even if it keeps printing.
void AcpPackageInstaller::runStep(const QStringList &arguments, int limitMs, int watchdogMode)
{
    // Emptied for each step, so that an error message quotes only the output of the step that
    // failed.
    m_stdoutRest.clear();
    m_stderrRest.clear();
    m_lastOutput.clear();
    m_process.setProcessEnvironment(childEnvironment(m_runtime.program, {}));
    m_process.start(m_runtime.program, arguments, QIODevice::ReadWrite);
    m_watchdogMode = watchdogMode;
    m_watchdog.setInterval(limitMs);
    m_watchdog.start();
    emit changed();
}

void AcpPackageInstaller::readOutput(QProcess::ProcessChannel channel)
{
    // readAll() reads the current channel only, so the channel has to be chosen before each read.
    m_process.setReadChannel(channel);
    const QByteArray bytes = m_process.readAll();
    if (bytes.isEmpty())
        return;
    if (m_watchdogMode == 1 && m_watchdog.isActive())
        m_watchdog.start();
    // Data arrives in arbitrary pieces, so the unfinished end of a line waits in a rest buffer
    // until its line feed comes. Each channel has its own buffer, otherwise halves of two
    // different lines could be joined.
    QByteArray &rest = channel == QProcess::StandardOutput ? m_stdoutRest : m_stderrRest;
    rest += bytes;
    qsizetype lineFeed;
    while ((lineFeed = rest.indexOf('\n')) >= 0) {
        keepLine(rest.left(lineFeed));
        rest.remove(0, lineFeed + 1);
    }
    // Keeps a line that does not end from growing without limit. Of 5000 bytes without a line feed
    // the first 200 stay, which is all that keepLine() would use.
    if (rest.size() > 200)
        rest.truncate(200);
}

// Keeps the last ten lines that are not blank, at most 200 characters each, for the error message
// in onStepFinished().
void AcpPackageInstaller::keepLine(const QByteArray &line)
{
    const QString text = QString::fromLocal8Bit(line).trimmed();
    if (text.isEmpty())
        return;
    m_lastOutput.append(text.left(200));
    while (m_lastOutput.size() > 10)
        m_lastOutput.removeFirst();
}

void AcpPackageInstaller::onWatchdog()
{
    // Silence alone does not stop the download, since npm may fetch a large package without
    // printing. If the cache went from 0 to 5 MB since the last look, the timer runs again; if it
    // is still 5 MB the next time, the step is stopped.
    if (m_watchdogMode == 1) {
        const qint64 total = m_npmCache ? folderSize(m_npmCache->path()) : 0;
        const bool grew = total > m_lastCacheSize;
        m_lastCacheSize = total;
        if (grew) {
            m_watchdog.start();
            return;
        }
    }
    qCWarning(setupLog).noquote() << "giving up on the step" << stepName(m_step)
                                  << (m_watchdogMode == 1 ? "- it sent no output for" : "- it did not finish within")
                                  << m_watchdog.interval() << "ms";
    m_status = m_watchdogMode == 1
                   ? tr("The installation stopped sending any output. Check your connection and try Install again.")
                   : tr("The command timed out. Try again.");
    // The kill leads to onStepFinished(), which sees this flag and shows the status set above
    // instead of a message about a failed step.
    m_stopRequested = true;
    m_process.kill();
}

void AcpPackageInstaller::onStartFailure(QProcess::ProcessError error)
{
    // A process that never started sends no finished(), so the run has to end here. Other errors,
    // such as a crash, are followed by finished() and are left to onStepFinished().
    if (error != QProcess::FailedToStart || m_step == 0)
        return;
    qCWarning(setupLog).noquote() << "the" << stepName(m_step) << "could not start" << m_runtime.program
                                  << m_process.errorString();
    finish(tr("The command could not start. Check Node.js and try again."));
}

void AcpPackageInstaller::onStepFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_step == 0)
        return;
    m_watchdog.stop();
    // Output may still be buffered when the process ends, and its last line may lack a line feed.
    // Both are collected before the message is built; keepLine() ignores empty rests.
    readOutput(QProcess::StandardOutput);
    readOutput(QProcess::StandardError);
    keepLine(std::exchange(m_stdoutRest, {}));
    keepLine(std::exchange(m_stderrRest, {}));
    // This comes before the exit code because a killed process also looks like a crash, which
    // would replace the cancel or timeout text.
    if (m_stopRequested) {
        finish(m_status);
        return;
    }
    if (exitCode != 0 || exitStatus == QProcess::CrashExit) {
        qCWarning(setupLog).noquote() << "the" << stepName(m_step) << "for" << m_agentId << "failed with code" << exitCode
                                      << "and status" << exitStatusName(exitStatus);
        const QString step = m_step == 1   ? tr("Downloading and installing the components failed.")
                             : m_step == 2 ? tr("The installed adapter did not answer --version.")
                             : m_step == 3 ? tr("The installed command line tool did not answer --version.")
                                           : tr("The installation failed.");
        QString message = tr("%1 Check your connection and Node.js, then try Install again.").arg(step);
        if (!m_lastOutput.isEmpty())
            message += tr(" The last output was:\n%1").arg(m_lastOutput.join(QLatin1Char('\n')));
        finish(message);
        return;
    }
    const QString generation = m_generation->path();
    if (m_step == 1) {
        m_step = 2;
        m_status = tr("Checking installed components…");
        // The installed files are run once from the new folder before commit() makes it current,
        // so an adapter that does not start cannot replace a working installation.
        runStep({generation + QLatin1Char('/') + entryScript(m_agentId), QStringLiteral("--version")}, 15000, 0);
    } else if (m_step == 2) {
        m_step = 3;
        m_status = tr("Checking the installed command line tool…");
        runStep(commandLineToolArguments(m_agentId, generation) << QStringLiteral("--version"), 30000, 0);
    } else {
        commit();
    }
}

// Makes the new folder the current installation in a fixed order: first the marker inside it, then
// the pointer to it. A failure at either point leaves the old pointer as it was, and finish()
// removes the new folder.
void AcpPackageInstaller::commit()
{
    const QString generation = m_generation->path();
    QFile marker(generation + QStringLiteral("/installation-complete"));
    if (!marker.open(QIODevice::WriteOnly) || marker.write(m_expectedMarker) != m_expectedMarker.size() || !marker.flush()) {
        qCWarning(setupLog).noquote() << "the completion marker cannot be written below" << generation;
        finish(tr("The completed installation could not be saved. Try again."));
        return;
    }
    marker.close();
    const QString pointerPath = m_root + QLatin1Char('/') + m_agentId + QStringLiteral("/current-generation");
    // QSaveFile writes to a temporary file and renames it on commit(), so a reader sees the old
    // name or the new one but no half-written one. Only the folder's name is stored, not its full
    // path.
    QSaveFile pointer(pointerPath);
    const QByteArray name = QFileInfo(generation).fileName().toUtf8();
    if (!pointer.open(QIODevice::WriteOnly) || pointer.write(name) != name.size() || !pointer.commit()) {
        qCWarning(setupLog).noquote() << "the generation pointer" << pointerPath << "cannot be written"
                                      << pointer.errorString();
        finish(tr("The completed installation could not be saved. Try again."));
        return;
    }
    // From here the folder has to outlive its QTemporaryDir. Without this call, finish() would
    // delete the installation that the pointer now names.
    m_generation->setAutoRemove(false);
    m_result = 0;
    finish(m_agentId == QLatin1String("claude-code")
               ? QString()
               : tr("Installed. Sign in with ChatGPT or with the command line tool, then select Finish."));
    // This works only after finish(), which sets m_step to 0 and refreshes m_installed and
    // m_installationFolder; checkSignIn() needs all three.
    checkSignIn();
}

// The common end of a run, for success and failure alike. The message may be a reference to
// m_status itself, as onStepFinished() passes it, so m_status must not be cleared before the
// assignment.
void AcpPackageInstaller::finish(const QString &message)
{
    m_watchdog.stop();
    m_tick.stop();
    m_step = 0;
    m_watchdogMode = 0;
    m_status = message;
    m_stdoutRest.clear();
    m_stderrRest.clear();
    m_lastOutput.clear();
    // The folders are removed while the lock is still held, so another instance cannot start on
    // this agent in the middle of the removal.
    m_generation.reset();
    m_npmCache.reset();
    m_lock.reset();
    refresh();
    emit changed();
}

void AcpPackageInstaller::cancel()
{
    if (m_step == 0)
        return;
    // Only asks for the end: m_step stays set until the killed process reports finished(), so a
    // new install() is ignored until then. finish() then shows the status set here.
    m_result = 2;
    m_stopRequested = true;
    m_status = tr("Installation cancelled. You can try again.");
    m_process.kill();
}

// Sign-in check.

void AcpPackageInstaller::checkSignIn()
{
    // One check runs at a time, and none during an installation, whose end starts a check by
    // itself when it succeeds.
    if (m_step != 0 || m_signInCheck || !m_installed)
        return;
    m_signInStatus = tr("Checking the command line tool for an existing sign-in…");
    const QString node = m_nodeProgram ? m_nodeProgram() : QString();
    m_signInCheck = new QProcess(this);
    // Only standard output is read as the answer, so warnings on standard error cannot spoil the
    // JSON.
    m_signInCheck->setStandardErrorFile(QProcess::nullDevice());
    m_signInCheck->setProcessEnvironment(childEnvironment(node, {}));
    m_signInCheck->setWorkingDirectory(m_installationFolder);
    connect(m_signInCheck, &QProcess::finished, this, &AcpPackageInstaller::onSignInCheckFinished);
    connect(m_signInCheck, &QProcess::errorOccurred, this, [this, node](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !m_signInCheck)
            return;
        qCWarning(setupLog).noquote() << "the sign-in check for" << m_agentId << "could not start" << node
                                      << m_signInCheck->errorString();
        m_signInState = 2;
        m_signInStatus = tr("The command could not start. Check Node.js and try again.");
        m_signInCheckTimer.stop();
        std::exchange(m_signInCheck, nullptr)->deleteLater();
        emit changed();
    });
    m_signInCheckTimer.start();
    QStringList arguments = commandLineToolArguments(m_agentId, m_installationFolder);
    if (m_agentId == QLatin1String("claude-code"))
        arguments << QStringLiteral("auth") << QStringLiteral("status") << QStringLiteral("--json");
    else
        arguments << QStringLiteral("login") << QStringLiteral("status");
    m_signInCheck->start(node, arguments);
    emit changed();
}

// Turns the tool's answer into a state: 1 for signed in, 0 for not confirmed, 2 for no readable
// answer. For claude-code the JSON decides together with the exit code: loggedIn true with code 0
// gives 1, the same with code 1 gives 0, an object without loggedIn gives 0, and loggedIn as a
// string or empty output gives 2. For other agents the exit code alone decides.
void AcpPackageInstaller::onSignInCheckFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (!m_signInCheck)
        return;
    // At most 16384 bytes are read; a longer JSON answer would be cut off, fail to parse and end
    // as state 2.
    const QByteArray output = m_signInCheck->read(16384);
    int state = 0;
    if (exitStatus == QProcess::CrashExit) {
        state = 2;
    } else if (m_agentId != QLatin1String("claude-code")) {
        state = exitCode == 0 ? 1 : 0;
    } else {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(output, &error);
        const QJsonValue loggedIn = document.object().value(QStringLiteral("loggedIn"));
        if (error.error != QJsonParseError::NoError || !document.isObject() || !(loggedIn.isBool() || loggedIn.isUndefined()))
            state = 2;
        else
            state = exitCode == 0 && loggedIn.toBool() ? 1 : 0;
    }
    if (state == 2)
        qCWarning(setupLog).noquote() << "the sign-in check for" << m_agentId
                                      << "gave no readable answer, it ended with code" << exitCode << "and status"
                                      << exitStatusName(exitStatus);
    m_signInState = state;
    m_signInStatus = state == 1 ? tr("The command line tool reports a sign-in. Account access and billing were not checked.")
                     : state == 2 ? tr("The command line tool gave no readable sign-in status. Select Finish to check again.")
                                  : tr("No sign-in was confirmed. Sign in in a terminal, then select Finish.");
    m_signInCheckTimer.stop();
    std::exchange(m_signInCheck, nullptr)->deleteLater();
    emit changed();
}

void AcpPackageInstaller::stopSignInCheck()
{
    m_signInCheckTimer.stop();
    // Without a running check the last state is kept; only an abandoned check sets it back to 0.
    if (!m_signInCheck)
        return;
    m_signInState = 0;
    QProcess *process = std::exchange(m_signInCheck, nullptr);
    // After the disconnect a late finished() cannot change the state of a newer check or agent.
    // The process also loses its parent, so destroying this object does not delete it while the
    // reaper is ending it.
    process->disconnect(this);
    process->setParent(nullptr);
    Utils::ProcessReaper::reap(process, std::chrono::milliseconds(500));
}

void AcpPackageInstaller::resetSignIn()
{
    stopSignInCheck();
    m_signInState = 0;
    m_signInStatus.clear();
    emit changed();
}

void AcpPackageInstaller::dropSignIn()
{
    if (m_signIn)
        std::exchange(m_signIn, nullptr)->deleteLater();
}

void AcpPackageInstaller::signInWithTheAgent()
{
    if (m_step != 0 || m_signIn || !m_installed)
        return;
    // A check still running could otherwise finish later and overwrite the waiting text.
    stopSignInCheck();
    m_signInStatus = tr("Waiting for the sign-in in the browser…");
    m_signIn = new AcpAgentSignIn(QStringLiteral("chat-gpt"), m_signInTimeout, [this](int code, const QString &message) {
        // Dropped first, so m_signIn is already null when the listeners of changed() run, and a
        // new attempt can be started. Outcome 0 is not taken as proof of a sign-in: the command
        // line tool is asked again.
        dropSignIn();
        if (code == 0) {
            checkSignIn();
        } else {
            qCWarning(setupLog).noquote() << "the sign-in through the adapter of" << m_agentId
                                          << "ended without a sign-in, outcome" << code;
            m_signInStatus
                = code == 2 ? tr("The sign-in did not finish: %1\nTry again, or sign in with the command line tool, then "
                                 "select Finish.")
                                  .arg(message)
                  : code == 3 ? tr("The sign-in took too long and was stopped. Try again, or sign in with the command "
                                   "line tool, then select Finish.")
                  : code == 1 ? tr("%1 did not offer a sign-in in the browser. Sign in with the command line tool, "
                                   "then select Finish.")
                                    .arg(agentName())
                              : QString();
        }
        emit changed();
    });
    const QString node = m_nodeProgram ? m_nodeProgram() : QString();
    AgentLaunchSpec spec;
    spec.program = node;
    spec.arguments = {m_installationFolder + QLatin1Char('/') + entryScript(m_agentId)};
    spec.workingDirectory = m_installationFolder;
    spec.environment = childEnvironment(node, {});
    m_signIn->start(spec);
    emit changed();
}

void AcpPackageInstaller::cancelTheSignIn()
{
    // This call comes from outside the sign-in object, so it can be deleted at once, unlike in
    // dropSignIn().
    delete std::exchange(m_signIn, nullptr);
    m_signInStatus.clear();
    emit changed();
}

// Builds a shell line for the user's terminal, with each part quoted so that spaces in a path do
// not split it. The result is empty when there is nothing to run: no clear tool folder for
// claude-code, or no installation or Node.js program for the others.
QString AcpPackageInstaller::terminalCommand() const
{
    QString program;
    QStringList arguments;
    if (m_agentId == QLatin1String("claude-code")) {
        if (m_claudeToolFolder.isEmpty())
            return {};
        program = (m_claudeToolFolder + QStringLiteral("/claude")).replace(QLatin1Char('\\'), QLatin1Char('/'));
        arguments = {QStringLiteral("/login")};
    } else {
        const QString node = m_nodeProgram ? m_nodeProgram() : QString();
        if (!m_installed || !QFileInfo::exists(node))
            return {};
        program = node;
        arguments = commandLineToolArguments(m_agentId, m_installationFolder);
    }
    QStringList parts{Utils::quoteShellArgument(program)};
    for (const QString &argument : std::as_const(arguments))
        parts << Utils::quoteShellArgument(argument);
    return parts.join(QLatin1Char(' '));
}

QString terminalFolderCommand(const QString &workingFolder, const QString &toolFolder)
{
    // Both paths go into one arg() call, so a "%2" inside the first path is not taken for a
    // placeholder. $PATH stays as text for the terminal's shell to expand, and && leaves the path
    // unchanged if the folder cannot be entered.
    return QStringLiteral("cd %1 && export PATH=%2:\"$PATH\"")
        .arg(Utils::quoteShellArgument(workingFolder), Utils::quoteShellArgument(toolFolder));
}

// Runs command as shell text, so callers have to quote its parts beforehand. The shell started
// after it keeps the window open once the command ends. True means that the terminal program
// started, and says nothing about whether the command worked.
bool launchTerminal(const QString &command)
{
    const QString program = QStringLiteral("x-terminal-emulator");
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                          command + QStringLiteral("; exec \"${SHELL:-/bin/sh}\"")});
    if (!process.startDetached()) {
        qCWarning(setupLog).noquote() << "the terminal launcher" << program << "could not start" << process.errorString();
        return false;
    }
    return true;
}

} // namespace AiAssistant
