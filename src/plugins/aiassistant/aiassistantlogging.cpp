#include "aiassistantlogging.h"

namespace AiAssistant {

// Debug lines are off and warnings on unless logging rules say otherwise.
Q_LOGGING_CATEGORY(pluginLog, "zizidozivez.aiassistant.plugin", QtWarningMsg)
Q_LOGGING_CATEGORY(acpClientLog, "zizidozivez.aiassistant.acp.client", QtWarningMsg)
Q_LOGGING_CATEGORY(acpTransportLog, "zizidozivez.aiassistant.acp.transport", QtWarningMsg)
Q_LOGGING_CATEGORY(acpEngineLog, "zizidozivez.aiassistant.acp.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(chatLog, "zizidozivez.aiassistant.chat", QtWarningMsg)
Q_LOGGING_CATEGORY(setupLog, "zizidozivez.aiassistant.setup", QtWarningMsg)
Q_LOGGING_CATEGORY(agentsLog, "zizidozivez.aiassistant.agents", QtWarningMsg)

} // namespace AiAssistant
