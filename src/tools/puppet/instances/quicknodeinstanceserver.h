#pragma once

#include "nodeinstanceserver.h"

namespace ZizIdozivez {

class QuickNodeInstanceServer : public NodeInstanceServer
{
    Q_OBJECT

public:
    using NodeInstanceServer::NodeInstanceServer;
};

// The "editormode" server: reports information and values.
class QuickInformationNodeInstanceServer : public QuickNodeInstanceServer
{
    Q_OBJECT

public:
    using QuickNodeInstanceServer::QuickNodeInstanceServer;
};

// The "rendermode" server: renders the instances' images.
class QuickRenderNodeInstanceServer : public QuickNodeInstanceServer
{
    Q_OBJECT

public:
    using QuickNodeInstanceServer::QuickNodeInstanceServer;
};

} // namespace ZizIdozivez
