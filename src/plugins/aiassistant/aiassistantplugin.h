#pragma once

#include <extensionsystem/iplugin.h>

namespace AiAssistant {

class AiAssistantPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "aiassistant.json")
};

} // namespace AiAssistant
