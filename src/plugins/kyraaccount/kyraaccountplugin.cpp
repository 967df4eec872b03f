#include "kyraaccountplugin.h"

#include "kyralogin.h"

namespace KyraAccount {

KyraAccountPlugin::KyraAccountPlugin() = default;

KyraAccountPlugin::~KyraAccountPlugin() = default;

void KyraAccountPlugin::initialize(const QStringList &)
{
    m_login = std::make_unique<KyraLogin>();
}

KyraAccountPlugin *KyraAccountPlugin::instance(const ExtensionSystem::PluginSpec &callerSpec)
{
    return ExtensionSystem::dependencyPlugin<KyraAccountPlugin>(callerSpec);
}

} // namespace KyraAccount
