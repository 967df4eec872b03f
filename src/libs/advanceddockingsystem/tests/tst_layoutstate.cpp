// Writing a layout and reading it back, and refusing documents that cannot
// be restored whole.
#include "adstestsupport.h"

#include <testsupport/files.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ADS;

namespace {

class LayoutStateTest : public AdsTest::ManagerTest
{
protected:
    // Three areas, one holding a closed dock widget, one with its own
    // allowed areas, below a named splitter.
    void buildLayout()
    {
        auto make = [this](const QString &name) {
            auto dock = new DockWidget(name);
            dock->setWidget(new QLabel(name), DockWidget::ForceNoScrollArea);
            m_manager->addDockWidget(NoArea, dock);
            return dock;
        };
        DockWidget *a = make("a");
        DockWidget *b = make("b");
        DockWidget *c = make("c");
        DockWidget *d = make("d");
        DockWidget *e = make("e");
        Q_UNUSED(e)
        // a and b share an area, c is closed there too.
        DockAreaWidget *first = a->dockAreaWidget();
        for (DockWidget *dock : {b, c}) {
            dock->dockAreaWidget()->removeDockWidget(dock);
            first->appendDockWidget(dock);
        }
        c->toggleView(false);
        first->setCurrentIndex(1);
        d->dockAreaWidget()->setAllowedAreas(OuterAreas);
        m_manager->rootSplitter()->setObjectName("leftPanelSplitter");
    }

    std::unique_ptr<QWidget> freshManager(DockManager **manager)
    {
        auto window = std::make_unique<QWidget>();
        window->resize(900, 600);
        *manager = new DockManager(window.get());
        (*manager)->setGeometry(0, 0, 900, 600);
        for (const QString &name : {"a", "b", "c", "d", "e"}) {
            auto dock = new DockWidget(name);
            dock->setWidget(new QLabel(name), DockWidget::ForceNoScrollArea);
            (*manager)->addDockWidget(NoArea, dock);
        }
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
};

const QByteArray validDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<QtAdvancedDockingSystem version="1" userVersion="0" containers="1" displayName="">
  <container floating="false">
    <splitter orientation="Horizontal" count="2">
      <area tabs="1" current="a"><widget name="a" closed="false"/></area>
      <area tabs="1" current="b"><widget name="b" closed="false"/></area>
      <sizes>400 400</sizes>
    </splitter>
  </container>
</QtAdvancedDockingSystem>
)";

QByteArray document(const QByteArray &root, const QByteArray &containerContent)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtAdvancedDockingSystem " + root + ">"
           + containerContent + "</QtAdvancedDockingSystem>\n";
}

QByteArray container(const QByteArray &content)
{
    return "<container floating=\"false\">" + content + "</container>";
}

} // namespace

TEST_F(LayoutStateTest, WrittenLayoutRestoresToTheSameBytes)
{
    buildLayout();
    showWindow();
    const QByteArray written = m_manager->saveState();

    const QList<QByteArray> lines = written.split('\n');
    EXPECT_EQ(lines.value(0), R"(<?xml version="1.0" encoding="UTF-8"?>)");
    EXPECT_EQ(lines.value(1), R"(<QtAdvancedDockingSystem version="1" userVersion="0" containers="1" displayName="">)");
    EXPECT_TRUE(lines.value(2).startsWith("  <container floating=\"false\">"));
    EXPECT_TRUE(lines.value(3).startsWith("    <splitter orientation=\"Vertical\" count=\"3\" "
                                          "objectName=\"leftPanelSplitter\">"))
        << lines.value(3).toStdString();
    EXPECT_TRUE(written.contains(R"(<widget name="c" closed="true"/>)"));
    EXPECT_EQ(written.count("allowedAreas="), 1);
    EXPECT_TRUE(written.contains(R"(allowedAreas="f")"));
    EXPECT_FALSE(written.contains("closed=\"true\">")) << "no splitter is closed";
    // Each splitter's count is the number of its sizes.
    QList<int> counts;
    static const QRegularExpression countPattern("<splitter [^>]*count=\"(\\d+)\"");
    for (auto match = countPattern.globalMatch(QString::fromUtf8(written)); match.hasNext();)
        counts << match.next().captured(1).toInt();
    QList<int> sizeCounts;
    static const QRegularExpression sizesPattern("<sizes>([^<]*)</sizes>");
    for (auto match = sizesPattern.globalMatch(QString::fromUtf8(written)); match.hasNext();)
        sizeCounts << int(match.next().captured(1).split(' ', Qt::SkipEmptyParts).size());
    EXPECT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.size(), sizeCounts.size());
    EXPECT_EQ(QList<int>(counts.rbegin(), counts.rend()), sizeCounts) << "sizes close their splitter";

    DockManager *fresh = nullptr;
    const auto window = freshManager(&fresh);
    TestSupport::MessageCapture messages;
    ASSERT_TRUE(fresh->restoreState(written)) << messages.messages().join("\n").toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->saveState(), written);
    EXPECT_TRUE(fresh->findDockWidget("c")->isClosed());
    EXPECT_EQ(fresh->findDockWidget("a")->dockAreaWidget()->currentDockWidget(), fresh->findDockWidget("b"));
}

// The restore pass on its own, as when the layout changed between the passes:
// a failing child takes its whole splitter with it, and the dock widget
// already moved into it stays alive for the next layout.
TEST_F(LayoutStateTest, AFailingChildLeavesNoSplitterBehind)
{
    DockManager *fresh = nullptr;
    const auto window = freshManager(&fresh);
    const QList<DockSplitter *> before = fresh->findChildren<DockSplitter *>();
    const QByteArray failing[] = {
        document(R"(version="1")", container(R"(<splitter orientation="Horizontal" count="2">
            <splitter orientation="Vertical" count="2">
              <area current="a"><widget name="a" closed="false"/></area>
              <area><widget name="" closed="false"/></area>
              <sizes>100 100</sizes></splitter>
            <sizes>400</sizes></splitter>)")),
        document(R"(version="1")", container(R"(<splitter orientation="Horizontal" count="3">
              <area current="a"><widget name="a" closed="false"/></area>
              <sizes>400</sizes></splitter>)")),
    };
    for (const QByteArray &layout : failing) {
        SCOPED_TRACE(layout.toStdString());
        QPointer<DockWidget> a = fresh->findDockWidget("a");
        EXPECT_FALSE(fresh->restoreStateFromXml(layout, false));
        QCoreApplication::processEvents();
        EXPECT_EQ(fresh->findChildren<DockSplitter *>(), before);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->dockAreaWidget(), nullptr);
    }
    ASSERT_TRUE(fresh->restoreState(validDocument));
    EXPECT_TRUE(fresh->findDockWidget("a")->dockAreaWidget());
}

TEST_F(LayoutStateTest, ClosedSplitterIsWrittenAndRestoredClosedAndHidden)
{
    buildLayout();
    showWindow();
    m_manager->rootSplitter()->setClosed(true);
    const QByteArray written = m_manager->saveState();
    EXPECT_TRUE(written.contains(R"(objectName="leftPanelSplitter" closed="true">)"));

    DockManager *fresh = nullptr;
    const auto window = freshManager(&fresh);
    ASSERT_TRUE(fresh->restoreState(written));
    EXPECT_TRUE(fresh->rootSplitter()->isClosed());
    EXPECT_TRUE(fresh->rootSplitter()->isHidden());
}

TEST_F(LayoutStateTest, ForeignAndCorruptDocumentsAreRefusedAndChangeNothing)
{
    const QByteArray goodSplitter = R"(<splitter orientation="Horizontal" count="1"><area current="a"><widget name="a" closed="false"/></area><sizes>100</sizes></splitter>)";
    const QByteArray root = R"(version="1" userVersion="0" containers="1")";
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    QByteArray huge = document(root, container(goodSplitter));
    huge.insert(huge.indexOf("<QtAdv"), QByteArray(17 * 1024 * 1024, ' '));
    QByteArray understated = qCompress(huge);
    understated[0] = 0;
    understated[1] = 0;
    understated[2] = 1;
    understated[3] = 0;
    QByteArray overstated = qCompress(document(root, container(goodSplitter)));
    overstated[0] = overstated[1] = overstated[2] = overstated[3] = char(0xff);
    // Expands to one byte more than the limit; the header says 1024 bytes.
    QByteArray justPast = document(root, container(goodSplitter));
    justPast.insert(justPast.indexOf("<QtAdv"), QByteArray(16 * 1024 * 1024 + 1 - justPast.size(), ' '));
    QByteArray justPastUnderstated = qCompress(justPast);
    justPastUnderstated[0] = 0;
    justPastUnderstated[1] = 0;
    justPastUnderstated[2] = 4;
    justPastUnderstated[3] = 0;

    struct Case
    {
        const char *name;
        QByteArray data;
    };
    const QList<Case> cases = {
        {"version 2", document(R"(version="2" userVersion="0")", container(goodSplitter))},
        {"userVersion 1", document(R"(version="1" userVersion="1")", container(goodSplitter))},
        {"count differs from sizes", document(root, container(R"(<splitter orientation="Horizontal" count="2"><area current="a"><widget name="a" closed="false"/></area><area current="b"><widget name="b" closed="false"/></area><sizes>100</sizes></splitter>)"))},
        {"text in sizes", document(root, container(R"(<splitter orientation="Horizontal" count="2"><area current="a"><widget name="a" closed="false"/></area><area current="b"><widget name="b" closed="false"/></area><sizes>10 abc</sizes></splitter>)"))},
        {"negative size", document(root, container(R"(<splitter orientation="Horizontal" count="1"><area current="a"><widget name="a" closed="false"/></area><sizes>-10</sizes></splitter>)"))},
        {"random bytes", random},
        {"not XML", "<?xml version=\"1.0\"?><QtAdvancedDockingSystem version=\"1\"><container"},
        {"other root", "<?xml version=\"1.0\"?><Layout version=\"1\"/>"},
        {"failing splitter before a side bar", document(root, container(R"(<splitter orientation="Horizontal" count="3"><area current="a"><widget name="a" closed="false"/></area><sizes>100</sizes></splitter><sideBar area="1" tabs="0"/>)"))},
        {"dock widget named twice", document(root, container(R"(<splitter orientation="Horizontal" count="2"><area current="a"><widget name="a" closed="false"/></area><area current="a"><widget name="a" closed="false"/></area><sizes>100 100</sizes></splitter>)"))},
        {"expands past the limit", qCompress(huge)},
        {"understates its expanded size", understated},
        {"claims an expanded size past the limit", overstated},
        {"understates and expands one byte past the limit", justPastUnderstated},
        {"compressed data cut before its checksum", qCompress(document(root, container(goodSplitter))).chopped(4)},
        {"three bytes", "abc"},
        {"other root around a container",
         "<?xml version=\"1.0\"?><Layout version=\"1\">" + container(goodSplitter) + "</Layout>"},
        {"content after the document", document(root, container(goodSplitter)) + "<extra/>"},
        {"no container", document(root, "")},
        {"area as the only node", document(root, container(R"(<area current="a"><widget name="a" closed="false"/></area>)"))},
        {"orientation of nothing", document(root, container(R"(<splitter orientation="Diagonal" count="1"><area current="a"><widget name="a" closed="false"/></area><sizes>100</sizes></splitter>)"))},
        {"empty widget name", document(root, container(R"(<splitter orientation="Horizontal" count="1"><area current=""><widget name="" closed="false"/></area><sizes>100</sizes></splitter>)"))},
    };

    for (const Case &c : cases) {
        SetUp();
        QTemporaryDir dir;
        TestSupport::writeFile(dir.filePath("WelcomeMode.wrk"), validDocument);
        TestSupport::writeFile(dir.filePath("Broken.wrk"), c.data);
        add("a", RightArea);
        add("b", RightArea);
        showWindow();
        m_manager->setWorkspaceDirectory(dir.path());
        m_manager->initialize();
        ASSERT_EQ(m_manager->activeWorkspace().fileName(), "WelcomeMode.wrk");
        QCoreApplication::processEvents();
        const QByteArray before = m_manager->saveState();

        QStringList signalOrder;
        QObject::connect(m_manager, &DockManager::restoringState, [&] { signalOrder << "restoring"; });
        QObject::connect(m_manager, &DockManager::stateRestored, [&] { signalOrder << "restored"; });
        TestSupport::MessageCapture messages;
        const OperationResult result = m_manager->openWorkspace("Broken.wrk");
        QCoreApplication::processEvents();

        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), QString("Cannot restore \"%1\".").arg(QDir::toNativeSeparators(dir.filePath("Broken.wrk"))));
        EXPECT_TRUE(messages.warnings().contains("CheckFormat: Error checking format!")) << c.name;
        EXPECT_EQ(signalOrder, (QStringList{"restoring", "restored"})) << c.name;
        EXPECT_EQ(m_manager->saveState(), before) << c.name;
        EXPECT_EQ(m_manager->activeWorkspace().fileName(), "WelcomeMode.wrk") << c.name;
        TearDown();
    }
}

TEST_F(LayoutStateTest, OldVersionsAndMissingUserVersionAreAccepted)
{
    const QByteArray splitter = R"(<splitter orientation="Vertical" count="1"><area current="a"><widget name="a" closed="false"/></area><sizes>100</sizes></splitter>)";
    add("a", RightArea);
    for (const QByteArray &root : {QByteArray(R"(version="0")"), QByteArray(R"(version="1" userVersion="")"),
                                   QByteArray(R"(version="1")")}) {
        EXPECT_TRUE(m_manager->restoreState(document(root, container(splitter)))) << root.toStdString();
        EXPECT_EQ(m_manager->rootSplitter()->orientation(), Qt::Vertical);
    }
    EXPECT_TRUE(m_manager->restoreState(qCompress(document(R"(version="1")", container(splitter)))))
        << "compressed within the limit";
}

TEST_F(LayoutStateTest, DocumentNamingNoRegisteredDockWidgetClosesThemAll)
{
    DockWidget *a = add("a", RightArea);
    DockWidget *b = add("b", TopArea);
    showWindow();
    ASSERT_TRUE(m_manager->restoreState(document(R"(version="1")", container(R"(<splitter orientation="Horizontal" count="1"><area current="x"><widget name="x" closed="false"/></area><sizes>100</sizes></splitter>)"))));
    EXPECT_EQ(m_manager->dockAreaCount(), 0);
    for (DockWidget *dock : {a, b}) {
        EXPECT_TRUE(dock->isClosed());
        EXPECT_TRUE(dock->isHidden());
        EXPECT_EQ(dock->dockAreaWidget(), nullptr);
        EXPECT_FALSE(dock->toggleViewAction()->isChecked());
    }
    delete a;
    delete b;
}
