#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace AiAssistant {

// The product name agents are told about; the panel shows the same.
inline constexpr char productName[] = "Orvex";

struct AgentDistribution
{
    int minimumNodeMajorVersion = 0; // 0: no minimum
    QList<std::pair<QString, QString>> environment;
};

struct AgentDescriptor
{
    QString id;
    QString displayName;
    std::optional<AgentDistribution> distribution;
    bool hidden = false;
};

// Built anew on every call.
QList<AgentDescriptor> builtInAgents();
std::optional<AgentDescriptor> findBuiltInAgent(const QString &id);
QString systemPrompt();
// The adapter's script below the agent's installation folder.
QString agentEntryScript(const QString &id);

} // namespace AiAssistant
