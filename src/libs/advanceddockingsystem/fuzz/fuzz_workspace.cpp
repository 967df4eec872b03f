// A workspace file as it may lie in the user's folder, hand-edited, cut
// short or written by another version: the input is the document the dock
// manager restores, over the program's panels in a window of the main
// window's size, with the program's configuration.
//
// A document the manager refuses leaves the layout as it was. One it takes
// is written back, and what it writes restores to the same layout, the
// floating windows' places and sizes aside.

#include "../tests/adsprogramconfig.h"

#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/dockwidget.h>

#include <fuzz/fuzzsupport.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <testsupport/treepaths.h>

namespace {

const char *const panels[] = {"Welcome", "ProjectName", "Hierarchy", "Assets", "Components",
                              "InfinityCanvas", "PropertyInspector", "AiAssistant"};

[[noreturn]] void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "fuzz_workspace: %s:\n%.4000s\n", what, detail.constData());
    std::abort();
}

void ensureApplication()
{
    FuzzSupport::offscreenApplication<QApplication>("fuzz_workspace");
    AdsTest::useProgramConfig();
}

// A floating window's place is left out, its geometry and the sizes of its
// splitters: the window system may move and size a window restored off the
// screen or below its least size, and the window then stays as it was put.
QByteArray withoutWindowPlaces(const QByteArray &state)
{
    static const QRegularExpression geometry(QStringLiteral("<geometry>[^<]*</geometry>"));
    static const QRegularExpression sizes(QStringLiteral("<sizes>[^<]*</sizes>"));
    const QString floating = QStringLiteral("<container floating=\"true\">");
    QString text = QString::fromUtf8(state).remove(geometry);
    for (qsizetype at = text.indexOf(floating); at >= 0; at = text.indexOf(floating, at + 1)) {
        const qsizetype close = text.indexOf(QStringLiteral("</container>"), at);
        const qsizetype length = (close < 0 ? text.size() : close) - at;
        text.replace(at, length, text.mid(at, length).remove(sizes));
    }
    return text.toUtf8();
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ensureApplication();
    {
        auto window = std::make_unique<QWidget>();
        window->resize(1260, 700);
        auto manager = new ADS::DockManager(window.get());
        manager->setGeometry(0, 0, 1260, 700);
        for (const char *name : panels) {
            auto dock = new ADS::DockWidget(QString::fromLatin1(name));
            dock->setWidget(new QLabel(QString::fromLatin1(name)), ADS::DockWidget::ForceNoScrollArea);
            manager->addDockWidget(ADS::RightArea, dock);
        }
        window->show();
        settle();

        const QByteArray before = manager->saveState();
        const QByteArray document = FuzzSupport::bytesOf(data, size);
        if (!manager->restoreState(document)) {
            settle();
            if (manager->saveState() != before)
                fail("a refused document changed the layout", document);
        } else {
            settle();
            const QByteArray written = manager->saveState();
            if (!manager->restoreState(written))
                fail("the layout written after a restore is refused", written);
            settle();
            const QByteArray again = manager->saveState();
            if (withoutWindowPlaces(again) != withoutWindowPlaces(written))
                fail("the layout written after a restore restores to another", written + "\n---\n" + again);
        }
    }
    settle();
    return 0;
}

// The program's own workspaces, the design one also compressed, with a
// floating window and with a side bar; damaged copies of it.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    ensureApplication();
    const QDir presets(TestSupport::buildPath(QStringLiteral(ORVEX_WORKSPACE_PRESETS_DIR)));
    for (const QString &name : presets.entryList({QStringLiteral("*.wrk")}, QDir::Files, QDir::Name)) {
        QFile file(presets.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        FuzzSupport::writeSeed(directory, name, bytes);
        if (name != QLatin1String("DesignMode.wrk"))
            continue;
        FuzzSupport::writeSeed(directory, QStringLiteral("compressed"), qCompress(bytes));
        QWidget probe;
        probe.setGeometry(40, 50, 320, 240);
        const QByteArray end = "</QtAdvancedDockingSystem>";
        // Components leaves its tab beside Assets for a window of its own.
        QByteArray floating = bytes;
        floating.replace("containers=\"1\"", "containers=\"2\"");
        floating.replace("<area tabs=\"2\" current=\"Assets\"", "<area tabs=\"1\" current=\"Assets\"");
        floating.replace("<widget name=\"Components\" closed=\"false\"/>", "");
        floating.replace(end,
                         "<container floating=\"true\"><geometry>" + probe.saveGeometry().toBase64()
                             + "</geometry><splitter orientation=\"Horizontal\" count=\"1\"><area tabs=\"1\" "
                               "current=\"Components\"><widget name=\"Components\" closed=\"false\"/></area>"
                               "<sizes>100</sizes></splitter></container>\n"
                             + end);
        FuzzSupport::writeSeed(directory, QStringLiteral("floating"), floating);
        QByteArray sideBar = bytes;
        sideBar.replace("</container>",
                        "<sideBar area=\"1\" tabs=\"1\"><widget name=\"Components\" closed=\"0\" "
                        "size=\"240\"/></sideBar></container>");
        FuzzSupport::writeSeed(directory, QStringLiteral("side-bar"), sideBar);
        FuzzSupport::writeDamagedSeeds(directory, bytes);
    }
}
