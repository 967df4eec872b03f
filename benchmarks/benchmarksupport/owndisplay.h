#pragma once

#include <testsupport/xvfbdisplay.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace BenchmarkSupport {

// Renders need a display: a benchmark that is not yet on one of its own runs
// itself again on an Xvfb it owns and answers with that run's exit code.
inline bool onOwnDisplay()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_ON_DISPLAY");
}

inline int runOnOwnDisplay(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestSupport::XvfbDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb is needed for rendering\n");
        return 1;
    }
    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("ORVEX_BENCHMARK_ON_DISPLAY"), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit)
        return 1;
    return run.exitCode();
}

} // namespace BenchmarkSupport
