/*
 * Keeps each agent's session id, context token count and options in the application settings, and
 * offers them as a set of functions. The key builders give each kind of value its own prefix
 * followed by the agent id. The functions share one settings object through a captured pointer and
 * hold no copy of the values.
 */
#include "sessionstore.h"

#include <utils/settings.h>

namespace AiAssistant {

namespace {

Utils::Key key(const QString &text)
{
    return Utils::Key(text.toUtf8());
}

} // namespace

QString sessionSettingsKey(const QString &agentId)
{
    return QStringLiteral("AiAssistant/sessions/") + agentId;
}

QString contextTokensSettingsKey(const QString &agentId)
{
    return QStringLiteral("AiAssistant/contextTokens/") + agentId;
}

QString configOptionSettingsKey(const QString &agentId, const QString &optionId)
{
    return QStringLiteral("AiAssistant/configOptions/%1/%2").arg(agentId, optionId);
}

SessionStore settingsSessionStore(Utils::Settings &settings)
{
    Utils::Settings *s = &settings;
    SessionStore store;
    store.saveSessionId = [s](const QString &agentId, const QString &sessionId) {
        // An empty id leaves the stored session alone; removeSession is the way to clear it.
        if (sessionId.isEmpty())
            return;
        // The token count belongs to one session. Saving "s1" over "s1" keeps it, saving "s2"
        // drops it. The comparison has to come before the new id is written.
        if (s->value(key(sessionSettingsKey(agentId))).toString() != sessionId)
            s->remove(key(contextTokensSettingsKey(agentId)));
        s->setValue(key(sessionSettingsKey(agentId)), sessionId);
    };
    store.sessionId = [s](const QString &agentId) { return s->value(key(sessionSettingsKey(agentId))).toString(); };
    // Configuration options survive, as they belong to the agent and not to the session.
    store.removeSession = [s](const QString &agentId) {
        s->remove(key(sessionSettingsKey(agentId)));
        s->remove(key(contextTokensSettingsKey(agentId)));
    };
    store.saveConfigOption = [s](const QString &agentId, const QString &optionId, const QString &value) {
        s->setValue(key(configOptionSettingsKey(agentId, optionId)), value);
    };
    store.configOption = [s](const QString &agentId, const QString &optionId) {
        return s->value(key(configOptionSettingsKey(agentId, optionId))).toString();
    };
    store.saveContextTokens = [s](const QString &agentId, qint64 count) {
        s->setValue(key(contextTokensSettingsKey(agentId)), count);
    };
    store.contextTokens = [s](const QString &agentId) {
        // A count that was never saved reads as 0.
        return s->value(key(contextTokensSettingsKey(agentId))).toLongLong();
    };
    return store;
}

} // namespace AiAssistant
