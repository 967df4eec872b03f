#include "kyraaccountplugin.h"

#include "kyralogin.h"

#include <coreplugin/firstframe.h>

namespace KyraAccount {

KyraAccountPlugin::KyraAccountPlugin() = default;

KyraAccountPlugin::~KyraAccountPlugin() = default;

void KyraAccountPlugin::initialize(const QStringList &)
{
    // The login asks the session bus for a keychain and reads the stored
    // token, which the first frame need not wait for.
    Core::runAfterFirstFrame(this, [this] {
        if (!m_login)
            m_login = std::make_unique<KyraLogin>();
    });
}

KyraAccountPlugin *KyraAccountPlugin::instance(const ExtensionSystem::PluginSpec &callerSpec)
{
    return ExtensionSystem::dependencyPlugin<KyraAccountPlugin>(callerSpec);
}

} // namespace KyraAccount
