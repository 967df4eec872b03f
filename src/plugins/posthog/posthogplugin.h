#pragma once

#include <extensionsystem/iplugin.h>

namespace PostHog {

class PostHogPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "posthog.json")
};

} // namespace PostHog
