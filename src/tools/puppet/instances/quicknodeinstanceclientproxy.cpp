/*
 * Hands the base proxy a factory that builds the mode's server around a given client.
 */
#include "quicknodeinstanceclientproxy.h"

#include "quicknodeinstanceserver.h"

namespace ZizIdozivez {

QuickNodeInstanceClientProxy::QuickNodeInstanceClientProxy(QObject *parent)
    : NodeInstanceClientProxy(parent)
{
    setUp([](PuppetMode mode, QmlPuppetCommunication::NodeInstanceClientInterface *client)
              -> std::unique_ptr<QmlPuppetCommunication::NodeInstanceServerInterface> {
        if (mode == PuppetMode::Editor)
            return std::make_unique<QuickInformationNodeInstanceServer>(client);
        // Every mode other than Editor ends here, including one added to PuppetMode later.
        return std::make_unique<QuickRenderNodeInstanceServer>(client);
    });
}

} // namespace ZizIdozivez
