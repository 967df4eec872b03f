/*
 * Locates an agent's installed package, decides whether the installation is complete and current,
 * and prepares arguments and environment for running it. Each agent has a folder under the root,
 * where a small pointer file names the subfolder in use. That subfolder counts as installed only
 * if its marker equals the hash of the present lock file, so a changed lock file makes an older
 * installation count as missing.
 */
#include "packageinstallation.h"

#include "agents.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AiAssistant {

static QString &packagesFolderValue()
{
    static QString folder = QStringLiteral(":/aiassistant/packages");
    return folder;
}

QString packagesFolder()
{
    return packagesFolderValue();
}

void setPackagesFolder(const QString &folder)
{
    packagesFolderValue() = folder;
}

QByteArray expectedMarker(const QString &agentId)
{
    QFile lock(QStringLiteral("%1/%2/%3").arg(packagesFolder(), agentId, QStringLiteral("package-lock.json")));
    const QByteArray bytes = lock.open(QIODevice::ReadOnly) ? lock.readAll() : QByteArray();
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// With root "/data", agent "a" and a pointer file holding "g2", the result is "/data/a/g2". An
// empty result means no installation; whether the folder exists is left to installedTest.
QString currentInstallationFolder(const QString &agentId, const QString &root)
{
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        return {};
    QFile pointer(root + QLatin1Char('/') + agentId + QStringLiteral("/current-generation"));
    if (!pointer.open(QIODevice::ReadOnly))
        return {};
    const QString name = QString::fromUtf8(pointer.readAll()).trimmed();
    if (name.isEmpty())
        return {};
    return root + QLatin1Char('/') + agentId + QLatin1Char('/') + name;
}

bool installedTest(const QString &agentId, const QByteArray &expectedMarker, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QFile marker(folder + QStringLiteral("/installation-complete"));
    // The bytes must match exactly; even a trailing newline in the marker fails.
    if (!marker.open(QIODevice::ReadOnly) || marker.readAll() != expectedMarker)
        return false;
    return QFileInfo::exists(folder + QLatin1Char('/') + entryScript(agentId));
}

bool isInstalled(const QString &agentId, const QString &root)
{
    return installedTest(agentId, expectedMarker(agentId), currentInstallationFolder(agentId, root));
}

QString entryScript(const QString &agentId)
{
    return agentEntryScript(agentId);
}

QStringList commandLineToolArguments(const QString &agentId, const QString &folder)
{
    if (agentId == QLatin1String("claude-code"))
        return {folder + QLatin1Char('/') + entryScript(agentId), QStringLiteral("--cli")};
    return {folder + QStringLiteral("/node_modules/@openai/codex/bin/codex.js")};
}

QProcessEnvironment childEnvironment(const QString &nodeProgram,
                                     const QList<std::pair<QString, QString>> &extraVariables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString folder = QFileInfo(nodeProgram).path();
    // A bare program name has the path ".", which must not put the working directory on PATH.
    if (!nodeProgram.isEmpty() && !folder.isEmpty() && folder != QLatin1String(".")) {
        const QString path = environment.value(QStringLiteral("PATH"));
        // An empty PATH gets no trailing colon, since Unix reads an empty entry as the current
        // directory.
        environment.insert(QStringLiteral("PATH"), path.isEmpty() ? folder : folder + QLatin1Char(':') + path);
    }
    // Inserted last, so these override inherited variables, including the PATH built above.
    for (const auto &[name, value] : extraVariables)
        environment.insert(name, value);
    return environment;
}

} // namespace AiAssistant
