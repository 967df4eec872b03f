#pragma once

#include <QLoggingCategory>

namespace AiAssistant {

Q_DECLARE_LOGGING_CATEGORY(pluginLog)
Q_DECLARE_LOGGING_CATEGORY(acpClientLog)
Q_DECLARE_LOGGING_CATEGORY(acpTransportLog)
Q_DECLARE_LOGGING_CATEGORY(acpEngineLog)
Q_DECLARE_LOGGING_CATEGORY(chatLog)
Q_DECLARE_LOGGING_CATEGORY(setupLog)
Q_DECLARE_LOGGING_CATEGORY(agentsLog)

} // namespace AiAssistant
