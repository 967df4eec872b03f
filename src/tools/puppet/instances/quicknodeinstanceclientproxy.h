#pragma once

#include <qmlpuppetcommunication/nodeinstanceclientproxy.h>

namespace ZizIdozivez {

// The endpoint of the puppet program: serves the information server in
// "editormode" and the render server in "rendermode".
class QuickNodeInstanceClientProxy : public NodeInstanceClientProxy
{
    Q_OBJECT

public:
    explicit QuickNodeInstanceClientProxy(QObject *parent = nullptr);
};

} // namespace ZizIdozivez
