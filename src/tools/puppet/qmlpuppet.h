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
    // The channel goes as on any end, taking along the segments the main
    // program never took; the scene goes with the process. Qt takes a page
    // of many layers apart item by item, for seconds, while the main
    // program waits for the end.
    [[noreturn]] void endRun(int status) override;

private:
    QPointer<QuickNodeInstanceClientProxy> m_endpoint;
};

} // namespace ZizIdozivez
