#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace PostHog {

class PostHogPluginPrivate;

// Installs the PostHog back end as the program's usage-event sink and
// reports the session's start, its end and a crash of the previous run.
class PostHogPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "posthog.json")

public:
    PostHogPlugin();
    ~PostHogPlugin() override;

    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

private:
    std::unique_ptr<PostHogPluginPrivate> d;
};

} // namespace PostHog
