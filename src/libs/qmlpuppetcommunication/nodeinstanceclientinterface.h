#pragma once

#include "messages.h"

namespace QmlPuppetCommunication {

// How a node-instance server answers. The puppet's endpoint turns each call
// into a message; the main program's answer side receives them.
class NodeInstanceClientInterface
{
public:
    virtual void informationChanged(const InformationChanged &command) = 0;
    virtual void valuesChanged(const ValuesChanged &command) = 0;
    virtual void imageRendered(std::int32_t instanceId, const QImage &image) = 0;
    virtual void imageBatchStarted() = 0;
    virtual void imageBatchFinished() = 0;
    virtual void imageBatchCancelled() = 0;
    virtual void puppetAlive() = 0;
    // Called now and then while one command takes long, such as building a
    // large scene: the endpoint tells the other side it is still working.
    virtual void stillWorking() {}
    // Called at the end of every change pass.
    virtual void changePassDone() {}
    virtual void changePassFlushed() {}
    // Answers not yet taken by the other side; the render server holds back
    // while this exceeds 9999.
    virtual int pendingCount() const { return 0; }

protected:
    ~NodeInstanceClientInterface() = default;
};

} // namespace QmlPuppetCommunication
