#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace ExtensionSystem {
class PluginSpec;
}

namespace KyraAccount {

class KyraLogin;

// Owns the account login that other plugins reach through instance().
class KyraAccountPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "kyraaccount.json")

public:
    KyraAccountPlugin();
    ~KyraAccountPlugin() override;

    void initialize(const QStringList &arguments) override;

    // Made once the main window's first frame is shown; null before.
    KyraLogin *kyraLogin() const { return m_login.get(); }

    // Only for plugins that name kyraaccount among their dependencies;
    // throws ExtensionSystem::PluginDependenciesError otherwise.
    static KyraAccountPlugin *instance(const ExtensionSystem::PluginSpec &callerSpec);

private:
    std::unique_ptr<KyraLogin> m_login;
};

} // namespace KyraAccount
