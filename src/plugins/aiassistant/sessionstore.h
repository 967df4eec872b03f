#pragma once

#include <QString>

#include <functional>

namespace Utils { class Settings; }

namespace AiAssistant {

// What the engine keeps per agent across runs; each function may be empty.
struct SessionStore
{
    std::function<void(const QString &agentId, const QString &sessionId)> saveSessionId;
    std::function<QString(const QString &agentId)> sessionId;
    std::function<void(const QString &agentId)> removeSession;
    std::function<void(const QString &agentId, const QString &optionId, const QString &value)> saveConfigOption;
    std::function<QString(const QString &agentId, const QString &optionId)> configOption;
    std::function<void(const QString &agentId, qint64 count)> saveContextTokens;
    std::function<qint64(const QString &agentId)> contextTokens;
};

QString sessionSettingsKey(const QString &agentId);
QString contextTokensSettingsKey(const QString &agentId);
QString configOptionSettingsKey(const QString &agentId, const QString &optionId);

// The store over the application settings; the settings outlive it.
SessionStore settingsSessionStore(Utils::Settings &settings);

} // namespace AiAssistant
