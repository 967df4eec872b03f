// Workspaces end to end: real files in a temporary directory, the list and
// its order, opening, and switching through the adapter with its session
// copy of the presets.
#include "../adstestsupport.h"

#include <advanceddockingsystem/dockmanageradapter.h>

#include <testsupport/fifo.h>
#include <testsupport/files.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace ADS;

namespace {

// Runs the workspace handling against files written to a temporary directory: listing and
// ordering, opening, refusing bad files, and switching with saved session copies. The fixture
// writes the files first, then a test points the manager or the adapter at the directory and
// initializes it, which reads the list and opens a workspace. Expected results are compared as
// whole saved states, so a test takes its reference state before the step that might change it.
// This helper wraps a splitter description into a complete one-container document.
QByteArray layout(const QByteArray &displayName, const QByteArray &splitter)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtAdvancedDockingSystem version=\"1\" userVersion=\"0\" "
           "containers=\"1\" displayName=\""
           + displayName + "\"><container floating=\"false\">" + splitter + "</container></QtAdvancedDockingSystem>\n";
}

const QByteArray welcome = layout("Welcome", R"(<splitter orientation="Horizontal" count="2"><area current="a"><widget name="a" closed="false"/></area><area current="b"><widget name="b" closed="false"/></area><sizes>300 300</sizes></splitter>)");
// Unlike welcome, which has a and b side by side in two areas, this stacks them as tabs of one
// area with b in front. The area a panel sits in therefore tells which layout is active.
const QByteArray design = layout("Design", R"(<splitter orientation="Vertical" count="1"><area current="b"><widget name="a" closed="false"/><widget name="b" closed="false"/></area><sizes>400</sizes></splitter>)");

class WorkspaceTest : public AdsTest::ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test works with a directory
        // that was not created.
        ASSERT_TRUE(m_dir.isValid());
    }

    // Takes names relative to the temporary directory, including ones with a subdirectory, and
    // returns the full path for tests that later replace the file.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(TestSupport::writeFile(path, content));
        return path;
    }

    QStringList fileNames() const
    {
        QStringList result;
        for (const Workspace &workspace : m_manager->workspaces())
            result << workspace.fileName();
        return result;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WorkspaceTest, ListsOrdersAndOpensWorkspaceFiles)
{
    write("WelcomeMode.wrk", welcome);
    write("DesignMode.wrk", design);
    write("A-B_C.wrk", R"(<?xml version="1.0"?><QtAdvancedDockingSystem version="1"/>)");
    write("Empty.wrk", "");
    write("order.json", R"(["DesignMode.wrk"])");
    add("a", RightArea);
    add("b", RightArea);
    showWindow();

    QSignalSpy listChanged(m_manager, &DockManager::workspaceListChanged);
    m_manager->setWorkspaceDirectory(m_dir.path());
    m_manager->initialize();
    // The spy covers both calls above: setting the directory and initializing announce the list
    // once in total.
    EXPECT_EQ(listChanged.count(), 1);

    // Files that the order file does not name are expected after the named ones, in the order the
    // directory itself yields them, so the expectation is read from the directory unsorted.
    QStringList directoryOrder = QDir(m_dir.path()).entryList({"*.wrk"}, QDir::Files, QDir::Unsorted);
    directoryOrder.removeOne("DesignMode.wrk");
    EXPECT_EQ(fileNames(), QStringList{"DesignMode.wrk"} + directoryOrder);
    QMap<QString, QString> displayNames;
    for (const Workspace &workspace : m_manager->workspaces())
        displayNames.insert(workspace.fileName(), workspace.displayName());
    // Without a displayName the stem serves as the name, with "-" and "_" turned into spaces. The
    // empty file takes the same way and is still listed.
    EXPECT_EQ(displayNames.value("A-B_C.wrk"), "A B C");
    EXPECT_EQ(displayNames.value("Empty.wrk"), "Empty");
    EXPECT_EQ(displayNames.value("DesignMode.wrk"), "Design");
    // Being first in the order does not make a workspace active: DesignMode leads the list, yet
    // WelcomeMode is opened.
    EXPECT_EQ(m_manager->activeWorkspace().fileName(), "WelcomeMode.wrk");

    // Reopening the current workspace does nothing at all.
    QSignalSpy opening(m_manager, &DockManager::openingWorkspace);
    QSignalSpy loaded(m_manager, &DockManager::workspaceLoaded);
    QSignalSpy restoring(m_manager, &DockManager::restoringState);
    EXPECT_TRUE(m_manager->openWorkspace("WelcomeMode.wrk").has_value());
    // Counts cannot be negative, so a sum of 0 means that none of the three signals was sent.
    EXPECT_EQ(opening.count() + loaded.count() + restoring.count(), 0);

    // Only listed names open, even when the file has appeared since.
    write("X.wrk", welcome);
    const OperationResult unlisted = m_manager->openWorkspace("X.wrk");
    ASSERT_FALSE(unlisted.has_value());
    EXPECT_EQ(unlisted.error(), "Workspace \"X.wrk\" does not exist.");
    EXPECT_EQ(m_manager->activeWorkspace().fileName(), "WelcomeMode.wrk");

    // An empty file changes nothing in the layout and becomes current.
    const QByteArray before = m_manager->saveState();
    EXPECT_TRUE(m_manager->openWorkspace("Empty.wrk").has_value());
    EXPECT_EQ(restoring.count(), 0);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(m_manager->activeWorkspace().fileName(), "Empty.wrk");
    // The saved state carries the active workspace's display name. That name is the one permitted
    // difference, so it is put back before comparing.
    EXPECT_EQ(m_manager->saveState().replace("displayName=\"Empty\"", "displayName=\"Welcome\""), before);
}

TEST_F(WorkspaceTest, InvalidOrderFileIsReportedAndLeavesTheDirectoryOrder)
{
    write("One.wrk", layout("One", ""));
    write("Two.wrk", layout("Two", ""));
    // An array cut off after its first entry. The name that could still be read must not influence
    // the order.
    write("order.json", "[\"Two.wrk\",");
    // Has to exist before initialize(), which is where the warning is given.
    TestSupport::MessageCapture messages;
    m_manager->setWorkspaceDirectory(m_dir.path());
    m_manager->initialize();
    EXPECT_EQ(fileNames(), QDir(m_dir.path()).entryList({"*.wrk"}, QDir::Files, QDir::Unsorted));
    EXPECT_GE(messages.indexOfPrefix("Failed to parse JSON file"), 0) << messages.warnings().join("\n").toStdString();
}

// The order file is read at every start: another program's FIFO in its
// place stalled the start until a writer came.
TEST_F(WorkspaceTest, AnOrderFileThatIsAFifoIsSkippedWithoutWaiting)
{
    write("One.wrk", layout("One", ""));
    write("Two.wrk", layout("Two", ""));
    // Stands at the order file's place before the directory is set, so the manager never meets a
    // regular file there.
    TestSupport::FifoStandIn fifo(std::filesystem::path(m_dir.filePath("order.json").toStdString()));
    ASSERT_TRUE(fifo.created());
    TestSupport::MessageCapture messages;
    m_manager->setWorkspaceDirectory(m_dir.path());

    m_manager->initialize();

    EXPECT_FALSE(fifo.done()) << "the start waited for a writer";
    EXPECT_EQ(fileNames(), QDir(m_dir.path()).entryList({"*.wrk"}, QDir::Files, QDir::Unsorted));
    EXPECT_GE(messages.indexOfPrefix("Could not open"), 0) << messages.warnings().join("\n").toStdString();
}

// A listed workspace that another program replaced by a FIFO before it is
// opened: the opening neither waits for a writer nor changes the layout.
TEST_F(WorkspaceTest, AListedWorkspaceReplacedByAFifoIsRefusedWithoutWaiting)
{
    write("WelcomeMode.wrk", welcome);
    const QString replaced = write("DesignMode.wrk", design);
    add("a", RightArea);
    add("b", RightArea);
    showWindow();
    m_manager->setWorkspaceDirectory(m_dir.path());
    m_manager->initialize();
    // The workspace must be on the list first. Otherwise the opening would be refused as unknown
    // and the file would not be tried at all.
    ASSERT_TRUE(fileNames().contains("DesignMode.wrk"));
    const QByteArray before = m_manager->saveState();
    // A FIFO cannot be created under a name that is still taken.
    ASSERT_TRUE(QFile::remove(replaced));
    TestSupport::FifoStandIn fifo(std::filesystem::path(replaced.toStdString()));
    ASSERT_TRUE(fifo.created());

    const OperationResult opened = m_manager->openWorkspace("DesignMode.wrk");

    EXPECT_FALSE(fifo.done()) << "the opening waited for a writer";
    ASSERT_FALSE(opened.has_value());
    // This wording differs from the "does not exist" of an unlisted name, which shows that the
    // refusal came from opening the file.
    EXPECT_EQ(opened.error(), QString("Cannot open \"%1\".").arg(QDir::toNativeSeparators(replaced)));
    EXPECT_EQ(m_manager->activeWorkspace().fileName(), "WelcomeMode.wrk");
    EXPECT_EQ(m_manager->saveState(), before);
}

TEST_F(WorkspaceTest, CompressedFileThatExpandsTooFarIsListedByItsStem)
{
    QByteArray huge = layout("Huge", "");
    // Adds 17 MiB of spaces between the XML declaration and the root element, where whitespace is
    // allowed. The document stays well formed and compresses to very little, so nothing but its
    // expanded size stands out.
    huge.insert(huge.indexOf("<QtAdv"), QByteArray(17 * 1024 * 1024, ' '));
    write("Big_One.wrk", qCompress(huge));
    write("Small.wrk", qCompress(layout("Compact", "")));
    m_manager->setWorkspaceDirectory(m_dir.path());
    m_manager->initialize();
    QMap<QString, QString> displayNames;
    for (const Workspace &workspace : m_manager->workspaces())
        displayNames.insert(workspace.fileName(), workspace.displayName());
    EXPECT_EQ(displayNames.value("Big_One.wrk"), "Big One");
    // The counterpart: a small compressed file gives its own display name, so compression alone
    // does not cause the fallback to the stem.
    EXPECT_EQ(displayNames.value("Small.wrk"), "Compact");
}

TEST_F(WorkspaceTest, SwitchingThroughTheAdapterKeepsEachLayoutInTheSession)
{
    const QString presets = m_dir.filePath("presets");
    write("presets/WelcomeMode.wrk", welcome);
    write("presets/DesignMode.wrk", design);
    DockManagerAdapter adapter(m_manager);
    adapter.setUpWorkspaceSession(presets);
    const QString session = adapter.sessionDirectory();
    ASSERT_FALSE(session.isEmpty());
    // Canonical paths resolve symbolic links, so two spellings of one directory would not pass as
    // different.
    ASSERT_NE(QDir(session).canonicalPath(), QDir(presets).canonicalPath());
    for (const char *id : {"a", "b"}) {
        DockWidget *dock = adapter.createDockWidget(new QLineEdit(id), id, id);
        dock->setFeature(DockWidget::WithoutTab, false);
    }
    showWindow();
    adapter.initialize();
    ASSERT_EQ(m_manager->activeWorkspace().fileName(), "WelcomeMode.wrk");
    QCoreApplication::processEvents();

    // Welcome, changed: b closes.
    m_manager->findDockWidget("b")->toggleView(false);
    QCoreApplication::processEvents();
    // Taken before the switch, because switching stores the layout being left in its session file.
    // The file must match this state byte for byte.
    const QByteArray changedWelcome = m_manager->saveState();
    adapter.switchWorkspace("DesignMode.wrk");
    EXPECT_EQ(m_manager->activeWorkspace().fileName(), "DesignMode.wrk");
    EXPECT_EQ(TestSupport::readFile(QDir(session).filePath("WelcomeMode.wrk")), changedWelcome);
    EXPECT_EQ(TestSupport::readFile(QDir(presets).filePath("WelcomeMode.wrk")), welcome) << "presets stay";
    // The two workspaces and nothing else. Hidden entries are counted as well, so a leftover with
    // a leading dot would show up.
    EXPECT_EQ(QDir(session).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
    EXPECT_EQ(m_manager->findDockWidget("b")->dockAreaWidget(), m_manager->findDockWidget("a")->dockAreaWidget());

    QCoreApplication::processEvents();
    // Read after the events have run, so that it describes the settled Design layout which the
    // next switch will store.
    const QByteArray shownDesign = m_manager->saveState();
    adapter.switchWorkspace("WelcomeMode.wrk");
    QCoreApplication::processEvents();
    EXPECT_EQ(TestSupport::readFile(QDir(session).filePath("DesignMode.wrk")), shownDesign);
    EXPECT_EQ(m_manager->saveState(), changedWelcome) << "the last saved Welcome layout comes back";
    EXPECT_TRUE(m_manager->findDockWidget("b")->isClosed());

    // Without dock widgets there is nothing worth keeping.
    const QByteArray savedDesign = TestSupport::readFile(QDir(session).filePath("DesignMode.wrk"));
    adapter.switchWorkspace("DesignMode.wrk");
    for (const char *id : {"a", "b"})
        adapter.removeDockWidget(m_manager->findDockWidget(id));
    // Deferred deletions are not carried out by processEvents() here, outside a running event
    // loop, so they are sent explicitly. Only then are the removed panels really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The precondition of the last check: this layout is one that must not replace the stored
    // file.
    ASSERT_FALSE(isStorableLayout(m_manager->saveState()));
    adapter.switchWorkspace("WelcomeMode.wrk");
    EXPECT_EQ(TestSupport::readFile(QDir(session).filePath("DesignMode.wrk")), savedDesign);
}

// A side panel hidden through its action and carried across workspace
// switches comes back at the sizes it was hidden with, its tiles in the
// same proportions.
TEST_F(WorkspaceTest, APanelHiddenAcrossSwitchesReopensAtItsSizes)
{
    const QString presets = m_dir.filePath("presets");
    write("presets/WelcomeMode.wrk", welcome);
    // The sizes in the file only set proportions for the window's real extent, which is why the
    // test later compares with sizes measured on screen and not with 100 and 400.
    write("presets/DesignMode.wrk", layout("Design", R"(<splitter orientation="Horizontal" count="2">
        <splitter orientation="Vertical" count="2" objectName="leftPanelSplitter">
          <area current="a"><widget name="a" closed="false"/></area>
          <area current="b"><widget name="b" closed="false"/></area>
          <sizes>100 400</sizes></splitter>
        <area current="c"><widget name="c" closed="false"/></area>
        <sizes>250 650</sizes></splitter>)"));
    DockManagerAdapter adapter(m_manager);
    adapter.setUpWorkspaceSession(presets);
    for (const char *id : {"a", "b", "c"})
        adapter.createDockWidget(new QLineEdit(id), id, id);
    showWindow();
    adapter.initialize();
    QAction panel;
    // Each switch returns to the event loop, which deletes the old layout.
    const auto switchTo = [&](const QString &fileName) {
        adapter.switchWorkspace(fileName);
        // Clears the replaced splitters away before the next lookup by name, which could otherwise
        // find the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto openDesign = [&] {
        switchTo("DesignMode.wrk");
        // Needed after every return to Design: the switch builds the splitter anew, and the action
        // has to be tied to the new object.
        adapter.bindSplitterAction(&panel, u"leftPanelSplitter");
        QCoreApplication::processEvents();
    };
    // Looked up at each use, since a pointer kept across a switch would refer to a splitter
    // already deleted.
    const auto leftPanel = [&] { return m_manager->findChild<DockSplitter *>("leftPanelSplitter"); };
    openDesign();
    ASSERT_TRUE(panel.isChecked());
    const QList<int> shown = leftPanel()->sizes();
    const int shownWidth = leftPanel()->width();
    ASSERT_EQ(shown.size(), 2);
    // Guards the final comparison: with a size of 0 here, a panel that came back collapsed could
    // pass.
    ASSERT_GT(shown.at(0), 0);

    panel.setChecked(false);
    QCoreApplication::processEvents();
    // The first round stores a panel hidden by the action, the second one that was already
    // restored hidden. The sizes have to survive both ways.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        switchTo("WelcomeMode.wrk");
        // A hidden splitter has no extent of its own to report; zeros in the file would lose the
        // proportions for good.
        EXPECT_FALSE(TestSupport::readFile(QDir(adapter.sessionDirectory()).filePath("DesignMode.wrk"))
                         .contains("<sizes>0 0</sizes>"))
            << "the hidden panel is stored with its sizes";
        openDesign();
        ASSERT_FALSE(panel.isChecked()) << "still hidden";
    }
    panel.setChecked(true);
    QCoreApplication::processEvents();
    // Width and tile sizes are checked separately: the width belongs to the outer splitter, the
    // sizes to the panel's own tiles.
    EXPECT_EQ(leftPanel()->width(), shownWidth);
    EXPECT_EQ(leftPanel()->sizes(), shown);
}
