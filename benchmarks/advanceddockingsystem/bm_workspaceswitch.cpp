// A workspace switch of 12 dock widgets in 6 areas (writing the layout,
// checking it and restoring it) beside one bare XML stream pass over the
// same document, in the same run. The ratio is printed at the end.

#include <advanceddockingsystem/dockareawidget.h>
#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/dockwidget.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QXmlStreamReader>

#include <cstdio>
#include <memory>

namespace {

using namespace ADS;

// A shown manager with 12 dock widgets in 6 areas of two columns.
class Layout
{
public:
    Layout()
    {
        // The flags are static, so they are set ahead of the first DockManager, which is then
        // built under them along with its dock widgets.
        DockManager::setConfigFlags(ConfigFlags(0x00A40919));
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        // The window is the manager's parent and deletes it, so the plain pointer is valid only as
        // long as the window lives.
        manager = new DockManager(window.get());
        manager->setGeometry(0, 0, 1200, 800);
        QList<DockAreaWidget *> areas;
        for (int i = 0; i < 12; ++i) {
            auto dock = new DockWidget(QString("panel%1").arg(i));
            dock->setWidget(new QLabel(dock->objectName()), DockWidget::ForceNoScrollArea);
            dock->setFeature(DockWidget::WithoutTab, false);
            // Panels 0 to 2 each open an area on the left and 3 to 5 on the right. Panels 6 to 11
            // are docked at the bottom, taken out of that area again and added to an earlier one:
            // panel 6 joins panel 0, panel 11 joins panel 5. The first six passes must fill the
            // list before i - 6 can index it.
            if (i < 6) {
                areas << manager->addDockWidget(i < 3 ? LeftArea : RightArea, dock);
            } else {
                DockAreaWidget *own = manager->addDockWidget(BottomArea, dock);
                own->removeDockWidget(dock);
                areas.at(i - 6)->appendDockWidget(dock);
            }
        }
        window->show();
        // Handles the events that showing the window has posted, so that they don't fall into the
        // first timed pass.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    DockManager *manager = nullptr;
};

Layout &layout()
{
    // Built on the first call, which comes from a running benchmark. A global object would create
    // widgets before main() has its QApplication.
    static Layout instance;
    return instance;
}

void workspaceSwitch(benchmark::State &state)
{
    DockManager *manager = layout().manager;
    for (auto _ : state) {
        // Each pass saves the layout that the pass before restored, so the work stays the same
        // from one iteration to the next.
        const QByteArray document = manager->saveState();
        if (!isStorableLayout(document) || !manager->restoreState(document))
            state.SkipWithError("the layout did not restore");
        benchmark::DoNotOptimize(document.size());
        // The replaced layout goes as it would in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void bareXmlPass(benchmark::State &state)
{
    // Saved once, ahead of the loop, so that only the parsing is timed.
    const QByteArray document = layout().manager->saveState();
    for (auto _ : state) {
        // A stream reader goes through its input once, so each pass needs a new one.
        QXmlStreamReader reader(document);
        int elements = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        }
        benchmark::DoNotOptimize(elements);
    }
}

BENCHMARK(workspaceSwitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareXmlPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const auto ratio = reporter.ratio("workspaceSwitch", "bareXmlPass"))
        std::printf("workspace switch of 12 dock widgets in 6 areas / bare XML pass: %.1f\n", *ratio);
    return 0;
}
