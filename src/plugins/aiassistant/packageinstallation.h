#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <utility>

namespace AiAssistant {

// The lower-case hex SHA-256 of the agent's lock file.
// Where the agents' npm manifests are read from: the resources, unless a
// setting names another folder. Read and set on the main thread.
QString packagesFolder();
void setPackagesFolder(const QString &folder);
QByteArray expectedMarker(const QString &agentId);
QString currentInstallationFolder(const QString &agentId, const QString &root);
bool installedTest(const QString &agentId, const QByteArray &expectedMarker, const QString &folder);
bool isInstalled(const QString &agentId, const QString &root);
QString entryScript(const QString &agentId);
QStringList commandLineToolArguments(const QString &agentId, const QString &folder);
// The environment of every Node.js child: Node's folder first on PATH.
QProcessEnvironment childEnvironment(const QString &nodeProgram,
                                     const QList<std::pair<QString, QString>> &extraVariables);

} // namespace AiAssistant
