#pragma once

#include "agents.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace AiAssistant {

struct AgentResolution
{
    enum Status { Ready, NodeMissing, NodeTooOld, Unavailable, NotInstalled };

    Status status = Unavailable;
    QString agentId;
    QString program;
    QStringList arguments;
    QList<std::pair<QString, QString>> environment;
    QString nodeVersion;
    QString errorText;
};

struct NodeRuntime
{
    QString path;
    QString version;
};

namespace AcpAgentRegistry {

QHash<QString, QString> &versionCache();

QString findNode();
QStringList nodeCandidates();
int minimumNodeMajor();
QString nodeVersion(const QString &path);
QString probeVersion(const QString &path);
// Probes all programs at once under one deadline; empty texts for failures.
QStringList probeVersions(const QStringList &paths, int timeoutMs = 5000);
int majorVersion(const QString &text);
AgentResolution checkNode(const AgentDescriptor &agent, const std::optional<NodeRuntime> &runtime);
AgentResolution resolveWithNode(const AgentDescriptor &agent, const QString &path);

// The agent the user has chosen, as the agents model holds it.
struct AgentChoice
{
    QStringList agents;
    int activeIndex = -1;
    QList<AgentDescriptor> builtIns;
};

AgentResolution resolve(const AgentChoice &choice, const QString &dataFolder);

} // namespace AcpAgentRegistry

} // namespace AiAssistant
