// Start to the main window's first frame: build/bin/orvex against a minimal
// Qt Quick window, each started anew with fresh settings on a display the
// benchmark owns, until the program reports its first frame (both print a
// line on it when ORVEX_REPORT_FIRST_FRAME is set). A widgets window hosting
// Qt Quick the way the main window does is measured too: what it costs above
// the minimal window is Qt's, not the program's; orvex with only the plugins
// the first frame shows tells the first frame's own cost from the rest, and
// the first page's own QML in a bare window is the floor of that page. Every
// measured start follows one unmeasured one, so all meet warm file caches.

#include <benchmarksupport/ratioreporter.h>
#include <testsupport/processes.h>
#include <testsupport/xvfbdisplay.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>
#include <testsupport/treepaths.h>

namespace {

constexpr int StartTimeoutMs = 120000;

TestSupport::XvfbDisplay &ownedDisplay()
{
    static TestSupport::XvfbDisplay instance;
    static const bool started = instance.start();
    (void) started;
    return instance;
}

// Stops `pid` and returns once each of its threads has stopped, so that no
// fork of it is under way any more.
void stop(qint64 pid)
{
    ::kill(pid_t(pid), SIGSTOP);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const bool stopped = std::ranges::all_of(threads, [&](const QString &task) {
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = stat.readAll();
            const qsizetype state = line.lastIndexOf(") ") + 2;
            return state < 2 || state >= line.size() || line.at(state) == 'T' || line.at(state) == 'Z';
        });
        if (stopped)
            return;
        QThread::msleep(1);
    }
}

// One start until the first frame; the seconds it took, nothing when the
// program ended or never reported it.
std::optional<double> startUntilFirstFrame(const QString &program, const QStringList &arguments, const QString &home)
{
    QTemporaryDir settings;
    QProcessEnvironment environment = ownedDisplay().environment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    environment.insert(QStringLiteral("TMPDIR"), settings.path());
    environment.insert(QStringLiteral("ORVEX_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QD_DISABLE_SEND_CRASH_REPORT_DIALOG"), QStringLiteral("1"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments + QStringList{QStringLiteral("-settingspath"), settings.path()});
    std::optional<double> seconds;
    QByteArray output;
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(20);
        output += process.readAllStandardError();
        if (output.contains(": first frame")) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            break;
        }
    }
    if (!seconds)
        std::fprintf(stderr, "%s did not report its first frame (%s, exit code %d):\n%s\n", qPrintable(program),
                     qPrintable(process.errorString()), process.exitCode(), output.constData());

    // Ended, and its render processes with it, before the next start. It is
    // stopped first, so that it forks no render process after its children
    // are read: a child forked just before the kill would wait for its
    // parent's go-ahead for good. Its children are killed with it.
    const qint64 pid = process.processId();
    if (pid)
        stop(pid);
    const QList<qint64> children = pid ? TestSupport::childProcesses(pid) : QList<qint64>{};
    process.kill();
    process.waitForFinished(StartTimeoutMs);
    for (const qint64 child : children)
        ::kill(pid_t(child), SIGKILL);
    for (const qint64 child : children) {
        const QDeadlineTimer childDeadline(StartTimeoutMs);
        while (QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(child)) && !childDeadline.hasExpired()) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            // A zombie of an already reaped parent is gone for the machine.
            if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
                break;
            QThread::msleep(20);
        }
    }
    return seconds;
}

void measureStarts(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    if (!ownedDisplay().environment().contains(QStringLiteral("DISPLAY"))) {
        state.SkipWithError("Xvfb is needed");
        return;
    }
    QTemporaryDir home;
    if (!startUntilFirstFrame(program, arguments, home.path())) {
        state.SkipWithError("no first frame");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = startUntilFirstFrame(program, arguments, home.path());
        if (!seconds) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void BM_MinimalQuickWindow(benchmark::State &state)
{
    measureStarts(state, TestSupport::buildPath(QStringLiteral(MINIMAL_WINDOW_PROGRAM)), {});
}
BENCHMARK(BM_MinimalQuickWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MinimalWidgetWindow(benchmark::State &state)
{
    measureStarts(state, TestSupport::buildPath(QStringLiteral(MINIMAL_WIDGET_WINDOW_PROGRAM)), {});
}
BENCHMARK(BM_MinimalWidgetWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrvexMainWindow(benchmark::State &state)
{
    measureStarts(state,
                  TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                  {QStringLiteral("-clientid"), QUuid::createUuid().toString(QUuid::WithoutBraces)});
}
BENCHMARK(BM_OrvexMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// orvex with only the plugins whose content the first frame shows, the
// welcome page and the open-projects strip, and those they need: what the
// other plugins add to the start is the difference to the whole program.
void BM_OrvexFirstFramePlugins(benchmark::State &state)
{
    measureStarts(state,
                  TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)),
                  {QStringLiteral("-clientid"), QUuid::createUuid().toString(QUuid::WithoutBraces),
                   QStringLiteral("-noload"), QStringLiteral("all"), QStringLiteral("-load"),
                   QStringLiteral("dravikwelcome"), QStringLiteral("-load"), QStringLiteral("openprojectschooser")});
}
BENCHMARK(BM_OrvexFirstFramePlugins)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef FIRST_PAGE_WINDOW_PROGRAM
// The strip and the welcome page as the first frame shows them, without the
// program around them.
void BM_FirstPageWindow(benchmark::State &state)
{
    measureStarts(state, TestSupport::buildPath(QStringLiteral(FIRST_PAGE_WINDOW_PROGRAM)), {});
}
BENCHMARK(BM_FirstPageWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Medians of seven starts unless the command line asks otherwise (the
    // short CI run asks for one).
    std::vector<char *> arguments(argv, argv + argc);
    char defaultRepetitions[] = "--benchmark_repetitions=7";
    if (std::none_of(arguments.begin(), arguments.end(), [](const char *argument) {
            return QByteArray(argument).startsWith("--benchmark_repetitions");
        })) {
        arguments.push_back(defaultRepetitions);
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("start to the main window's first frame / minimal Qt Quick window",
                        "BM_OrvexMainWindow/iterations:1/manual_time",
                        "BM_MinimalQuickWindow/iterations:1/manual_time");
    reporter.printRatio("orvex with only the first frame's plugins / minimal Qt Quick window",
                        "BM_OrvexFirstFramePlugins/iterations:1/manual_time",
                        "BM_MinimalQuickWindow/iterations:1/manual_time");
#ifdef FIRST_PAGE_WINDOW_PROGRAM
    reporter.printRatio("the first page in a bare window / minimal Qt Quick window",
                        "BM_FirstPageWindow/iterations:1/manual_time",
                        "BM_MinimalQuickWindow/iterations:1/manual_time");
#endif
    reporter.printRatio("a widgets window hosting Qt Quick / minimal Qt Quick window",
                        "BM_MinimalWidgetWindow/iterations:1/manual_time",
                        "BM_MinimalQuickWindow/iterations:1/manual_time");
    return reporter.exitCode();
}
