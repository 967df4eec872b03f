#pragma once

#include "messages.h"

#include <QObject>

namespace QmlPuppetCommunication {

// The commands a node-instance server carries out; the main program's proxy
// and the puppet's servers implement them.
class NodeInstanceServerInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void createScene(const CreateScene &command) = 0;
    virtual void addToScene(const AddToScene &command) = 0;
    virtual void reparentInstances(const ReparentInstances &command) = 0;
    virtual void changeValues(const ChangeValues &command) = 0;
    virtual void removeInstances(const RemoveInstances &command) = 0;
    virtual void removeProperties(const RemoveProperties &command) = 0;
    virtual void synchronize(const Synchronize &command) = 0;
    virtual void addImage(const AddImage &command) = 0;
    virtual void removeImage(const RemoveImage &command) = 0;
};

} // namespace QmlPuppetCommunication
