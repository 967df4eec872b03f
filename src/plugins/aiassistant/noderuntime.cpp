/*
 * Finds a Node.js program for the chosen agent and builds either a startable command or a status
 * with a text saying why there is none. In resolve, findNode picks the program, resolveWithNode
 * learns its version, checkNode compares that with the agent's minimum, and the installation test
 * comes last. Learning a version means starting a process and blocking the caller, so versions are
 * kept in versionCache, which findNode, nodeVersion and resolveWithNode share.
 */
#include "noderuntime.h"

#include "aiassistantlogging.h"
#include "packageinstallation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace AiAssistant::AcpAgentRegistry {

namespace {

// Looks texts up under one fixed context, since free functions have no class to supply it.
// Translations have to carry the same context name to be found.
QString tr(const char *text)
{
    return QCoreApplication::translate("AiAssistant::AcpAgentRegistry", text);
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Gives output only for a process that ended normally with code 0. A crash, an error code or a
// process that still runs gives an empty text, which callers treat as no version.
QString versionOf(QProcess &process)
{
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

// Maps a program path to the version it reported. Callers change this one table in place and
// nothing locks it, so they have to share a thread.
QHash<QString, QString> &versionCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

// Returns one entry per path, in the order given; findNode pairs paths and results by index and
// depends on that.
QStringList probeVersions(const QStringList &paths, int timeoutMs)
{
    // Every probe runs at the same time, so a hanging program costs one
    // deadline, not one per candidate.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString &path : paths) {
        auto process = std::make_unique<QProcess>();
        process->start(path, {QStringLiteral("--version")}, QIODevice::ReadWrite);
        processes.push_back(std::move(process));
    }
    QDeadlineTimer deadline(timeoutMs);
    for (auto &process : processes) {
        // The wait shrinks with the shared deadline: if the first program takes 4000 of 5000 ms,
        // the second gets at most 1000 ms, and once the time is up the wait is 0.
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(int(std::max<qint64>(0, deadline.remainingTime())));
    }
    QStringList versions;
    for (auto &process : processes) {
        versions.append(versionOf(*process));
        if (process->state() != QProcess::NotRunning) {
            // The empty result is already recorded. The short wait lets the killed child end
            // before its QProcess is destroyed.
            process->kill();
            process->waitForFinished(1000);
        }
    }
    return versions;
}

QString probeVersion(const QString &path)
{
    return probeVersions({path}).value(0);
}

// Reads the number before the first dot, after an optional "v": "v20.11.1" gives 20 and "22" gives
// 22. Text that is not a number there, or no text, gives 0, which ranks below any real version.
int majorVersion(const QString &text)
{
    QString rest = text;
    if (rest.startsWith(QLatin1Char('v')))
        rest = rest.mid(1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    bool ok = false;
    const int major = (dot < 0 ? rest : rest.left(dot)).toInt(&ok, 10);
    return ok ? major : 0;
}

// The highest minimum among the built-in agents, so a candidate that reaches it suits each of
// them: minimums of 18 and 22 give 22. It is computed once, and is 0 if no agent has a
// distribution.
int minimumNodeMajor()
{
    static const int minimum = [] {
        int highest = 0;
        for (const AgentDescriptor &agent : builtInAgents()) {
            if (agent.distribution)
                highest = std::max(highest, agent.distribution->minimumNodeMajorVersion);
        }
        return highest;
    }();
    return minimum;
}

QString nodeVersion(const QString &path)
{
    if (!fileExists(path))
        return {};
    const QString cached = versionCache().value(path);
    if (!cached.isEmpty())
        return cached;
    const QString version = probeVersion(path);
    // A failed probe is not stored, so the next call tries the program again.
    if (!version.isEmpty())
        versionCache().insert(path, version);
    return version;
}

// Lists possible programs in order of preference, PATH folders first. The list may hold duplicates
// and fixed paths that do not exist; findNode drops both.
QStringList nodeCandidates()
{
    QStringList candidates;
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    for (const QString &folder : path.split(QLatin1Char(':'))) {
        if (folder.isEmpty())
            continue;
        const QString found = QStandardPaths::findExecutable(QStringLiteral("node"), {folder});
        if (!found.isEmpty())
            candidates.append(found);
    }
    candidates << QStringLiteral("/snap/bin/node") << QStringLiteral("/usr/bin/node") << QStringLiteral("/usr/local/bin/node");
    const QString home = QDir::homePath();
    QStringList homeCandidates{home + QStringLiteral("/.volta/bin/node")};
    const QDir nvm(home + QStringLiteral("/.nvm/versions/node"));
    // Folder names sort as text, not as version numbers, so v18 comes before v20 but v9 after
    // both.
    for (const QString &version : nvm.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        homeCandidates.append(nvm.filePath(version) + QStringLiteral("/bin/node"));
    for (const QString &candidate : homeCandidates) {
        if (QFileInfo::exists(candidate))
            candidates.append(candidate);
    }
    return candidates;
}

QString findNode()
{
    // A runtime shipped beside the application wins without being probed; resolveWithNode checks
    // its version afterwards.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/node/bin/node");
    if (QFileInfo::exists(beside))
        return beside;
    const QString fallback = QStandardPaths::findExecutable(QStringLiteral("node"));
    QStringList candidates = nodeCandidates();
    candidates.removeDuplicates();

    QHash<QString, QString> versions;
    QStringList toProbe;
    for (const QString &candidate : std::as_const(candidates)) {
        if (!fileExists(candidate))
            continue;
        const QString cached = versionCache().value(candidate);
        if (cached.isEmpty())
            toProbe.append(candidate);
        else
            versions.insert(candidate, cached);
    }
    // Only candidates without a cached version are started, all in one batch, so the search costs
    // one deadline at most plus the time to end hanging programs.
    const QStringList probed = probeVersions(toProbe);
    for (qsizetype i = 0; i < toProbe.size(); ++i) {
        versions.insert(toProbe.at(i), probed.at(i));
        if (!probed.at(i).isEmpty())
            versionCache().insert(toProbe.at(i), probed.at(i));
    }

    const int minimum = minimumNodeMajor();
    QString best;
    int bestMajor = 0;
    for (const QString &candidate : std::as_const(candidates)) {
        const int major = majorVersion(versions.value(candidate));
        // The first candidate that is new enough wins, not the newest. With a minimum of 20, v18
        // is passed over and v20 is taken even if v22 follows. The two extra tests matter when the
        // minimum is 0, as a candidate without a version also has major 0.
        if (major >= minimum && versions.contains(candidate) && !versions.value(candidate).isEmpty())
            return candidate;
        // Remembers the newest of the candidates that are too old, so that the user is told about
        // a real program. On a tie the earlier one stays.
        if (major > bestMajor) {
            best = candidate;
            bestMajor = major;
        }
    }
    // Without any known version the plain PATH lookup decides. It may be empty, which
    // resolveWithNode reports as a missing Node.js.
    return bestMajor > 0 ? best : fallback;
}

// Starts no process; it judges only what it is given. The distribution is tested first because the
// later steps read the minimum and the environment from it. That first failure keeps the default
// status, Unavailable.
AgentResolution checkNode(const AgentDescriptor &agent, const std::optional<NodeRuntime> &runtime)
{
    AgentResolution resolution;
    resolution.agentId = agent.id;
    if (!agent.distribution) {
        qCWarning(setupLog).noquote() << "the agent" << agent.id << "has no distribution to run";
        resolution.errorText = tr("The selected agent has no supported distribution.");
        return resolution;
    }
    if (!runtime) {
        qCWarning(setupLog).noquote() << "no Node.js runtime was offered for the agent" << agent.id;
        resolution.status = AgentResolution::NodeMissing;
        resolution.errorText = tr("Node.js was found neither beside the application nor on PATH. Install Node.js or "
                                  "repair the application installation, then try again.");
        return resolution;
    }
    const int minimum = agent.distribution->minimumNodeMajorVersion;
    if (majorVersion(runtime->version) >= minimum) {
        resolution.status = AgentResolution::Ready;
        resolution.program = runtime->path;
        resolution.environment = agent.distribution->environment;
        resolution.nodeVersion = runtime->version;
        return resolution;
    }
    qCWarning(setupLog).noquote() << "rejecting the Node.js runtime at" << runtime->path << "- it reports"
                                  << (runtime->version.isEmpty() ? QStringLiteral("no version at all") : runtime->version)
                                  << "and the agent needs major version" << minimum << "or newer";
    resolution.status = AgentResolution::NodeTooOld;
    resolution.errorText = tr("The Node.js at %1 is too old; the agent needs version %2 or newer.")
                               .arg(runtime->path)
                               .arg(minimum);
    return resolution;
}

AgentResolution resolveWithNode(const AgentDescriptor &agent, const QString &path)
{
    if (!fileExists(path))
        return checkNode(agent, std::nullopt);
    QString version = versionCache().value(path);
    if (version.isEmpty())
        version = probeVersion(path);
    AgentResolution resolution = checkNode(agent, NodeRuntime{path, version});
    // A rejected version is forgotten, so a Node.js upgraded at the same path is probed afresh on
    // the next attempt.
    if (resolution.status == AgentResolution::Ready)
        versionCache().insert(path, version);
    else
        versionCache().remove(path);
    return resolution;
}

AgentResolution resolve(const AgentChoice &choice, const QString &dataFolder)
{
    std::optional<AgentDescriptor> agent;
    if (choice.activeIndex >= 0 && choice.activeIndex < choice.agents.size()) {
        const QString id = choice.agents.at(choice.activeIndex);
        for (const AgentDescriptor &builtIn : choice.builtIns) {
            if (builtIn.id == id)
                agent = builtIn;
        }
    }
    // Reached when nothing is selected, the index is out of range or the id matches no built-in
    // agent. The status stays Unavailable and agentId empty.
    if (!agent) {
        AgentResolution resolution;
        resolution.errorText = QCoreApplication::translate("AiAssistant::AiAssistantPlugin",
                                                           "Choose an AI agent in the settings of the panel.");
        return resolution;
    }
    AgentResolution resolution = resolveWithNode(*agent, findNode());
    if (resolution.status != AgentResolution::Ready)
        return resolution;
    const QString folder = currentInstallationFolder(agent->id, dataFolder);
    if (!installedTest(agent->id, expectedMarker(agent->id), folder)) {
        resolution.status = AgentResolution::NotInstalled;
        // checkNode has already filled in the program; clearing it leaves no command to start for
        // an agent that is not installed.
        resolution.program.clear();
        resolution.errorText = tr("Install %1 in Assistant settings before asking a question.").arg(agent->displayName);
        return resolution;
    }
    resolution.arguments = {folder + QLatin1Char('/') + entryScript(agent->id)};
    return resolution;
}

} // namespace AiAssistant::AcpAgentRegistry
