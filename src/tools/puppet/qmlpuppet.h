#pragma once

#include "qmlbase.h"

#include <QPointer>

namespace ZizIdozivez {

class QuickNodeInstanceClientProxy;

// The puppet mode: connects to the main program and hosts a node-instance
// server.
class QmlPuppet : public QmlBase
{
    Q_OBJECT

public:
    using QmlBase::QmlBase;
    ~QmlPuppet() override;

    void initCoreApp() override;
    void initParser() override {}
    void initQmlRunner() override;
    int runTest() override;

private:
    QPointer<QuickNodeInstanceClientProxy> m_endpoint;
};

} // namespace ZizIdozivez
