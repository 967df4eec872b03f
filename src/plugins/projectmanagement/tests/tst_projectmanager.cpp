// The project manager over a real repository, activator and project model.
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>

#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <posthog/telemetry.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <designercore/instances/connectionmanager.h>
#include <designercore/instances/nodeinstanceserverproxy.h>
#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/settings/designersettings.h>
#include <designercore/testsupport/damagedprojects.h>
#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/fulldisk.h>
#include <utils/settings.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <format>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <testsupport/treepaths.h>

using namespace ProjectManagement;
using namespace ProjectManagementTest;

namespace {

// Records the usage events as "<name> <properties>".
class RecordingTelemetry final : public TelemetryInterface
{
public:
    void capture(QStringView event, std::string properties) override
    {
        events.push_back(event.toString().toStdString() + " " + properties);
    }

    std::vector<std::string> events;
};

std::string describe(const ProjectEntry &entry)
{
    return entry.name + "@" + entry.path.filename().string();
}

std::string describe(const ProjectEntries &entries)
{
    std::string text;
    for (const ProjectEntry &entry : entries)
        text += (text.empty() ? "" : ",") + describe(entry);
    return text;
}

class Recorder : public ProjectManagerObserver
{
public:
    void currentProjectChanged(const OptionalProjectEntry &entry) override
    {
        log.push_back("current " + (entry ? describe(*entry) : std::string("-")));
    }
    void projectOpened(const ProjectEntry &entry) override { log.push_back("opened " + describe(entry)); }
    void projectClosed(const ProjectEntry &entry) override { log.push_back("closed " + describe(entry)); }
    void projectRenamed(const ProjectEntry &oldEntry, const ProjectEntry &newEntry) override
    {
        log.push_back("renamed " + describe(oldEntry) + " " + describe(newEntry));
    }
    void projectsChanged(const ProjectEntries &removed, const ProjectEntries &added) override
    {
        log.push_back("changed -" + describe(removed) + " +" + describe(added));
    }

    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

// The set-up of a new database can be made to fail.
class TestActivator : public ProjectActivator
{
public:
    using ProjectActivator::ProjectActivator;

    bool failSetUp = false;
    // Runs once the new project's file is there, before it is set up.
    std::function<void()> beforeSetUp;

protected:
    void setApplicationIdOfNewProject(DesignerCore::ProjectResources &resources) override
    {
        if (beforeSetUp)
            std::exchange(beforeSetUp, {})();
        ProjectActivator::setApplicationIdOfNewProject(resources);
        if (failSetUp)
            throw std::runtime_error("disk full");
    }
};

class ProjectManagerTest : public FolderTest
{
protected:
    ProjectManagerTest()
    {
        Sqlite::LibraryInitializer::initialize();
        data.cacheFolder = cacheFolder();
        data.publishedStorage = &currentStorage;
        data.projectModel = &model;
        data.modelObservers = &modelObservers;
        data.availability = [this](bool canUndo, bool canRedo) {
            availability.push_back(std::format("{}{}", canUndo ? "U" : "-", canRedo ? "R" : "-"));
        };
        manager.addObserver(&recorder);
        manager.setMessageHandler([this](const std::string &title, const std::string &text) {
            messages.push_back(title + ": " + text);
        });
        Telemetry::setTelemetryInterface(&telemetry);
    }

    ~ProjectManagerTest() override { Telemetry::setTelemetryInterface(nullptr); }

    fs::path cacheFolder() const { return Utils::toPath(home.path()) / "cache" / "OrvexProjectsCache"; }

    fs::path cacheFile(const fs::path &project) const
    {
        const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(project.string()),
                                                           QCryptographicHash::Md5)
                                      .toHex();
        return cacheFolder() / (digest.toStdString() + ".orvexCache");
    }

    ProjectEntry entryNamed(const std::string &name) const
    {
        for (const ProjectEntry &entry : manager.projects()) {
            if (entry.name == name)
                return entry;
        }
        return ProjectEntry::fromPath(folder() / (name + ".orvex"));
    }

    // Adds a page to the current project through the model.
    // Page names are unique: a further edit names its page.
    void edit(const char *pageName = "Second")
    {
        model.beginTransaction();
        model.createPage({.anchor = {}, .beforeSibling = false, .pageName = pageName, .displayName = pageName});
        model.commitTransaction("Add page");
    }

    // A project with one edit, closed again, before anything was shown.
    ProjectEntry closedProjectWithAnEdit()
    {
        const ProjectEntry entry = manager.createProject("Held");
        edit();
        manager.closeProject(entry);
        messages.clear();
        return entry;
    }

    // The one message of a step that could not be saved.
    static std::vector<std::string> notSaved(const ProjectEntry &entry, std::string_view reason)
    {
        return {std::format("Changes Not Saved: \"{}\" could not be saved: {}. The last change was taken back; "
                            "everything saved before it is kept.",
                            entry.path.string(),
                            reason)};
    }

    // What the user was shown, as "<title>: <text>".
    std::vector<std::string> messages;
    Recorder recorder;
    RecordingTelemetry telemetry;
    std::vector<std::string> &events = telemetry.events;
    std::vector<std::string> availability;
    DesignerCore::ProjectStorageInterface *currentStorage = nullptr;
    DesignerCore::ProjectModelObservers modelObservers;
    DesignerCore::SceneHandOver handOver{nullptr};
    DesignerCore::ProjectModel model{&currentStorage, &modelObservers, &handOver, nullptr};
    AccessAnswers answers;
    ProjectRepository repository{folder(), answers};
    ProjectActivatorData data;
    TestActivator activator{data};
    ProjectManager manager{repository, activator};
};

TEST_F(ProjectManagerTest, ANewProjectIsSetUpAttachedAndListed)
{
    const ProjectEntry first = manager.createProject("Untitled");
    const ProjectEntry second = manager.createProject("Untitled");

    EXPECT_EQ(describe(first), "Untitled@Untitled.orvex");
    EXPECT_EQ(describe(second), "Untitled 1@Untitled 1.orvex");
    for (const ProjectEntry &entry : {first, second}) {
        EXPECT_EQ(queryText(entry.path, "PRAGMA application_id"), "4031994");
        EXPECT_EQ(queryText(entry.path, "SELECT group_concat(display_name) FROM nodes"), "Page 1");
        EXPECT_TRUE(exists(cacheFile(entry.path))) << entry.path;
    }
    EXPECT_EQ(currentStorage, model.projectStorage());
    EXPECT_EQ(model.projectStorage()->fetchNode(model.activePage()).displayName, "Page 1");
    EXPECT_EQ(manager.currentProject(), second);
    EXPECT_EQ(describe(manager.openProjects()), "Untitled@Untitled.orvex,Untitled 1@Untitled 1.orvex");
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"opened Untitled@Untitled.orvex",
                                        "current Untitled@Untitled.orvex",
                                        "changed - +Untitled@Untitled.orvex",
                                        "opened Untitled 1@Untitled 1.orvex",
                                        "current Untitled 1@Untitled 1.orvex",
                                        "changed - +Untitled 1@Untitled 1.orvex"}));
    EXPECT_EQ(availability, (std::vector<std::string>{"--", "--", "--"}));
    availability.clear();

    edit();
    EXPECT_EQ(availability.back(), "U-");
    manager.deactivateCurrentProject();
    EXPECT_EQ(availability.back(), "--");
    EXPECT_EQ(model.projectStorage(), nullptr);
    EXPECT_EQ(currentStorage, nullptr);
    EXPECT_EQ(manager.openProjects().size(), 2u);
}

TEST_F(ProjectManagerTest, OpeningSendsTheUsageEventOnlyWhenSomethingOpens)
{
    manager.createProject("A");
    manager.createProject("B");
    recorder.take();
    events.clear();

    manager.openProject(entryNamed("A"));
    manager.openProject(entryNamed("A"));
    manager.openProject(ProjectEntry::fromPath(folder() / "Unknown.orvex"));

    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"current A@A.orvex"}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].starts_with("project_opened {\"duration_ms\":")) << events[0];
    EXPECT_TRUE(events[0].ends_with("}")) << events[0];
}

TEST_F(ProjectManagerTest, ClosingTheCurrentProjectMovesToItsNeighbours)
{
    for (const char *name : {"A", "B", "C"})
        manager.createProject(name);
    manager.openProject(entryNamed("B"));
    recorder.take();
    events.clear();

    manager.closeProject(entryNamed("B"));
    manager.closeProject(entryNamed("C"));
    manager.closeProject(entryNamed("A"));

    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"current C@C.orvex",
                                        "closed B@B.orvex",
                                        "current A@A.orvex",
                                        "closed C@C.orvex",
                                        "current -",
                                        "closed A@A.orvex"}));
    EXPECT_FALSE(manager.currentProject());
    EXPECT_TRUE(manager.openProjects().empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "project_closed "), 3);
}

TEST_F(ProjectManagerTest, RenamingTheCurrentProjectWaitsForItsFile)
{
    manager.createProject("A");
    manager.createProject("B");
    manager.openProject(entryNamed("A"));
    recorder.take();

    // The pending name is as private as the project, whatever the umask.
    const mode_t umaskBefore = ::umask(022);
    manager.renameProject(*manager.currentProject(), "Renamed");
    ::umask(umaskBefore);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"renamed A@A.orvex Renamed@A.orvex"}));
    EXPECT_TRUE(exists(folder() / "A.orvex"));
    EXPECT_EQ(fs::status(folder() / "A.orvex-rename").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(describe(*manager.currentProject()), "Renamed@A.orvex");

    manager.openProject(entryNamed("B"));
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"current B@B.orvex", "renamed Renamed@A.orvex Renamed@Renamed.orvex"}));
    EXPECT_FALSE(exists(folder() / "A.orvex"));
    EXPECT_TRUE(exists(folder() / "Renamed.orvex"));
    EXPECT_EQ(describe(manager.openProjects()), "Renamed@Renamed.orvex,B@B.orvex");

    // Not current: at once. Same name: nothing. Unknown: refused.
    manager.renameProject(entryNamed("Renamed"), "Other");
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"renamed Renamed@Renamed.orvex Other@Other.orvex"}));
    manager.renameProject(entryNamed("Other"), "Other");
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_THROW(manager.renameProject(ProjectEntry::fromPath(folder() / "X.orvex"), "Y"), std::runtime_error);
}

// A pending name is read at every scan of the folder, the first at the
// start. Another program's FIFO in its place stalled the scan until a writer
// came.
TEST_F(ProjectManagerTest, AFifoInThePlaceOfAPendingNameDoesNotStallTheScan)
{
    manager.createProject("A");
    TestSupport::FifoStandIn fifo(folder() / "A.orvex-rename");
    ASSERT_TRUE(fifo.created());

    manager.refreshProjects();

    EXPECT_FALSE(fifo.done()) << "the scan waited for a writer";
    EXPECT_EQ(describe(manager.projects()), "A@A.orvex");
}

// Neither a device nor a file far longer than any name is taken for one; a
// name beside them still is.
TEST_F(ProjectManagerTest, OnlyAShortRegularFileInThePlaceOfAPendingNameGivesAName)
{
    for (const char *name : {"A", "B", "C"})
        manager.createProject(name);
    fs::create_symlink("/dev/zero", folder() / "A.orvex-rename");
    TestSupport::writeFile(Utils::toQString(folder() / "B.orvex-rename"), QByteArray(5000, 'x'));
    TestSupport::writeFile(Utils::toQString(folder() / "C.orvex-rename"), "Sea\n");

    manager.refreshProjects();

    // C is open: its file takes the name once it is closed.
    ASSERT_EQ(manager.currentProject()->path, folder() / "C.orvex");
    EXPECT_EQ(describe(manager.projects()), "A@A.orvex,B@B.orvex,Sea@C.orvex");
}

// Closing used to erase by the old path after the rename had replaced the
// entry, leaving a ghost row, and deleting looked for the old file.
TEST_F(ProjectManagerTest, ClosingAndDeletingARenamedCurrentProjectFollowItsNewFile)
{
    manager.createProject("A");
    manager.createProject("B");
    manager.openProject(entryNamed("A"));
    manager.renameProject(*manager.currentProject(), "R");
    const ProjectEntry asShown = *manager.currentProject();
    recorder.take();

    manager.closeProject(asShown);

    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"current B@B.orvex", "renamed R@A.orvex R@R.orvex", "closed R@R.orvex"}));
    EXPECT_EQ(describe(manager.openProjects()), "B@B.orvex");

    manager.renameProject(*manager.currentProject(), "S");
    recorder.take();
    manager.deleteProject(*manager.currentProject());

    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"current -",
                                        "renamed S@B.orvex S@S.orvex",
                                        "closed S@S.orvex",
                                        "changed -S@S.orvex +"}));
    EXPECT_TRUE(exists(trashFiles() / "S.orvex"));
    EXPECT_FALSE(exists(folder() / "S.orvex"));
    EXPECT_FALSE(exists(folder() / "B.orvex"));
    EXPECT_TRUE(manager.openProjects().empty());
}

// A half set-up file used to stay and be taken as a finished project.
TEST_F(ProjectManagerTest, AFailedNewProjectLeavesNothingBehind)
{
    const ProjectEntry kept = manager.createProject("Kept");
    recorder.take();
    activator.failSetUp = true;

    EXPECT_THROW(manager.createProject("Untitled"), std::runtime_error);

    const fs::path path = folder() / "Untitled.orvex";
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(exists(withSuffix(path, suffix))) << suffix;
    EXPECT_FALSE(exists(cacheFile(path)));
    // The user stays in the project they were in.
    EXPECT_EQ(manager.currentProject(), kept);
    EXPECT_NE(model.projectStorage(), nullptr);
    EXPECT_EQ(manager.openProjects(), ProjectEntries{kept});
    EXPECT_EQ(manager.projects(), ProjectEntries{kept});
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"opened Untitled@Untitled.orvex", "closed Untitled@Untitled.orvex"}));

    activator.failSetUp = false;
    EXPECT_EQ(describe(manager.createProject("Untitled")), "Untitled@Untitled.orvex");
}

// The open project's last edits sit in its log until a checkpoint.
// Under a usual umask the project and what is kept of it were readable to
// every user, while the sample project was the user's alone.
TEST_F(ProjectManagerTest, ANewProjectItsLogAndItsCacheAreTheUsersAlone)
{
    const mode_t umask = ::umask(022);
    const ProjectEntry entry = manager.createProject("Private");
    edit();
    // What a render leaves in the cache.
    DesignerCore::ProjectCacheStorage &cache = *model.cacheStorage();
    QImage rendered(4, 4, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::red);
    cache.setInstanceImage(DesignerCore::NodeId{0x2000001}, rendered);
    cache.beginTransaction();
    cache.storeInstanceImages();
    cache.commitTransaction();
    ::umask(umask);

    for (const fs::path &file : {entry.path, withSuffix(entry.path, "-wal"), withSuffix(entry.path, "-shm"),
                                 cacheFile(entry.path)}) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    }
}

TEST_F(ProjectManagerTest, CopiesOfTheOpenProjectHoldItsLastEdits)
{
    const ProjectEntry a = manager.createProject("A");
    edit();
    ASSERT_TRUE(exists(withSuffix(a.path, "-wal")));

    const ProjectEntry duplicate = manager.importProject(a.path);
    const fs::path exported = Utils::toPath(home.path()) / "exported.orvex";
    manager.exportProject(a, exported);

    EXPECT_EQ(describe(duplicate), "A 1@A 1.orvex");
    EXPECT_EQ(queryText(duplicate.path, "SELECT count(*) FROM pages"), "2");
    EXPECT_EQ(queryText(exported, "SELECT count(*) FROM pages"), "2");
    EXPECT_EQ(recorder.log.back(), "changed - +A 1@A 1.orvex");
}

// A project whose file went behind the program's back leaves its cache,
// named by the path. The program may then put another project at that path,
// whose first page has the same id: imported, duplicated or renamed there.
// Opened, it shows nothing of what was drawn of the one that was there.
TEST_F(ProjectManagerTest, AProjectPutWhereAnotherOnceWasShowsNoneOfItsDrawings)
{
    const fs::path outside = Utils::toPath(home.path()) / "outside";
    fs::create_directories(outside);
    struct Case
    {
        const char *gone;
        std::function<ProjectEntry()> bring;
    };
    const Case cases[] = {
        {"Imported",
         [&] {
             const ProjectEntry other = manager.createProject("Other");
             edit();
             manager.closeProject(other);
             fs::rename(other.path, outside / "Imported.orvex");
             return manager.importProject(outside / "Imported.orvex");
         }},
        {"Copied 1",
         [&] {
             const ProjectEntry original = manager.createProject("Copied");
             edit();
             manager.closeProject(original);
             return manager.importProject(original.path);
         }},
        {"Renamed",
         [&] {
             const ProjectEntry other = manager.createProject("Before");
             manager.closeProject(other);
             manager.renameProject(other, "Renamed");
             return entryNamed("Renamed");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gone);
        const ProjectEntry gone = manager.createProject(c.gone);
        const DesignerCore::NodeId page{std::stoi(queryText(gone.path, "SELECT min(id) FROM pages"))};
        QImage drawn(4, 4, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::red);
        DesignerCore::ProjectCacheStorage &cache = *model.cacheStorage();
        cache.setInstanceImage(page, drawn);
        cache.beginTransaction();
        cache.storeInstanceImages();
        cache.commitTransaction();
        manager.closeProject(gone);
        ASSERT_TRUE(fs::remove(gone.path));

        const ProjectEntry brought = c.bring();
        ASSERT_EQ(brought.path, gone.path);
        manager.openProject(brought);
        ASSERT_EQ(queryText(brought.path, "SELECT min(id) FROM pages"), std::to_string(page.internalId()));
        EXPECT_TRUE(model.cacheStorage()->fetchInstanceImage(page).isNull());
        manager.closeProject(brought);
    }
}

// A killed session leaves its last edits in the log beside the file.
TEST_F(ProjectManagerTest, ImportingAProjectAKilledSessionLeftTakesTheEditsInItsLog)
{
    const ProjectEntry a = manager.createProject("A");
    edit();
    const fs::path outside = Utils::toPath(home.path()) / "outside";
    fs::create_directories(outside);
    for (const char *suffix : {"", "-wal"})
        fs::copy_file(withSuffix(a.path, suffix), withSuffix(outside / "Killed.orvex", suffix));
    manager.closeProject(a);

    const ProjectEntry imported = manager.importProject(outside / "Killed.orvex");
    ASSERT_NO_THROW(manager.openProject(imported));
    manager.closeProject(imported);

    EXPECT_EQ(queryText(imported.path, "SELECT count(*) FROM pages"), "2");
}

// A file deleted or moved while the list still showed it used to be made
// again as an empty project under its name, opened as if it were the work.
TEST_F(ProjectManagerTest, AFileGoneSinceItWasListedIsNotMadeAgain)
{
    const ProjectEntry gone = closedProjectWithAnEdit();
    const ProjectEntry goneToo = closedProjectWithAnEdit();
    const ProjectEntry tab = manager.createProject("Tab");
    const ProjectEntry kept = manager.createProject("Kept");
    manager.refreshProjects();
    ASSERT_EQ(manager.openProjects(), (ProjectEntries{tab, kept}));

    struct Case
    {
        const char *name;
        ProjectEntry entry;
        bool fromProject;
    };
    for (const Case &c : {Case{"from the welcome page", gone, false}, Case{"from a project", goneToo, true},
                          Case{"an open tab", tab, true}}) {
        SCOPED_TRACE(c.name);
        if (c.fromProject)
            manager.openProject(kept);
        else
            manager.deactivateCurrentProject();
        const ProjectEntries openBefore = manager.openProjects();
        const bool wasTab = std::ranges::contains(openBefore, c.entry);
        for (const char *suffix : {"", "-wal", "-shm"})
            fs::remove(withSuffix(c.entry.path, suffix));
        messages.clear();
        recorder.take();

        EXPECT_THROW(manager.openProject(c.entry), ProjectOpenFailed);

        EXPECT_EQ(messages, std::vector<std::string>{std::format(
                                "Open Project: \"{}\" cannot be opened: the file is no longer there; it was moved, "
                                "renamed or deleted.",
                                c.entry.path.string())});
        EXPECT_FALSE(exists(c.entry.path));
        EXPECT_EQ(manager.currentProject(), c.fromProject ? OptionalProjectEntry(kept) : std::nullopt);
        EXPECT_EQ(model.projectStorage() != nullptr, c.fromProject);
        EXPECT_FALSE(std::ranges::contains(manager.openProjects(), c.entry));
        EXPECT_FALSE(std::ranges::contains(manager.projects(), c.entry));
        // The list drops it; a tab it had closes.
        std::vector<std::string> expected;
        if (!wasTab)
            expected.push_back("opened " + describe(c.entry));
        expected.push_back("closed " + describe(c.entry));
        expected.push_back("changed -" + describe(c.entry) + " +");
        EXPECT_EQ(recorder.take(), expected);
    }
    // Only the gone files went: the work kept is all there.
    manager.closeAllProjects();
    EXPECT_EQ(queryText(kept.path, "SELECT count(*) FROM pages"), "1");
}

// A name whose file, or the journal SQLite writes beside it, the file system
// cannot hold used to be taken: a new project failed with "the file cannot be
// opened", a rename of the open project failed only when it was closed.
TEST_F(ProjectManagerTest, ANameTooLongForItsFileIsRefusedBeforeAnythingChanges)
{
    // The file name and "-journal" fill the 255 bytes of a name exactly.
    const std::string longest(255 - std::string_view(".orvex-journal").size(), 'n');
    const ProjectEntry fits = manager.createProject(longest);
    edit();
    manager.closeProject(fits);
    EXPECT_EQ(queryText(fits.path, "SELECT count(*) FROM pages"), "2");

    std::string accented = "日本 ";
    while (accented.size() + 2 <= longest.size())
        accented += "é";
    ASSERT_EQ(accented.size(), longest.size());
    const ProjectEntry nonAscii = manager.createProject(accented);
    EXPECT_EQ(nonAscii.name, accented);

    const ProjectEntry current = manager.createProject("Short");
    const ProjectEntry other = manager.createProject("Other");
    manager.openProject(current);
    recorder.take();
    const std::vector<std::string> tooLong{longest + "n", accented + "é"};
    for (const std::string &name : tooLong) {
        SCOPED_TRACE(name.size());
        EXPECT_THROW(
            {
                try {
                    manager.createProject(name);
                } catch (const std::runtime_error &error) {
                    EXPECT_STREQ(error.what(), "The project name is too long.");
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_THROW(manager.renameProject(other, name), std::runtime_error);
        EXPECT_THROW(manager.renameProject(current, name), std::runtime_error);
    }
    EXPECT_EQ(recorder.take(), std::vector<std::string>{});
    EXPECT_EQ(manager.currentProject(), current);
    manager.deactivateCurrentProject();
    EXPECT_TRUE(exists(current.path));
    EXPECT_TRUE(exists(other.path));
    ProjectEntries expected{fits, other, current, nonAscii};
    std::ranges::sort(expected, {}, &ProjectEntry::path);
    EXPECT_EQ(describe(manager.projects()), describe(expected));
}

TEST_F(ProjectManagerTest, RefreshReportsOnlyDifferences)
{
    manager.createProject("B");
    recorder.take();
    write(folder() / "A.orvex");
    write(folder() / "C.orvex");

    manager.refreshProjects();
    manager.refreshProjects();

    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"changed - +A@A.orvex,C@C.orvex"}));
}

TEST_F(ProjectManagerTest, ClosingAllTellsEveryObserverOnce)
{
    manager.createProject("A");
    manager.createProject("B");
    recorder.take();

    manager.closeAllProjects();
    manager.closeAllProjects();

    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"current -", "closed B@B.orvex", "closed A@A.orvex"}));
}

TEST_F(ProjectManagerTest, ARefusedFileIsNamedLeftAloneAndTheUserStaysWhereTheyWere)
{
    TestSupport::DamagedProjects files(Utils::toPath(home.path()) / "made");
    const std::vector<TestSupport::ProjectFileCase> cases = files.refused();
    for (const TestSupport::ProjectFileCase &c : cases)
        write(folder() / (c.name + ".orvex"), c.bytes);
    manager.refreshProjects();

    // From the welcome page (nothing open) and from an open project.
    for (const bool fromProject : {false, true}) {
        const OptionalProjectEntry kept = fromProject ? OptionalProjectEntry(manager.createProject("Kept"))
                                                      : std::nullopt;
        const ProjectEntries openBefore = manager.openProjects();
        recorder.take();
        for (const TestSupport::ProjectFileCase &c : cases) {
            SCOPED_TRACE(c.name);
            const ProjectEntry entry = entryNamed(c.name);
            messages.clear();

            EXPECT_THROW(manager.openProject(entry), ProjectOpenFailed);

            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages.front().starts_with(
                std::format("Open Project: \"{}\" cannot be opened: {}", entry.path.string(), c.refusal)))
                << messages.front();
            EXPECT_EQ(describe(manager.currentProject().value_or(ProjectEntry{})), describe(kept.value_or(ProjectEntry{})));
            EXPECT_EQ(model.projectStorage() != nullptr, fromProject);
            EXPECT_EQ(manager.openProjects(), openBefore);
            EXPECT_EQ(recorder.take(), (std::vector<std::string>{"opened " + describe(entry), "closed " + describe(entry)}));
            EXPECT_EQ(TestSupport::DamagedProjects::read(entry.path), c.bytes);
        }
        if (kept)
            manager.closeProject(*kept);
    }
}

TEST_F(ProjectManagerTest, AHandEditedFileOpensAndTheUserIsToldWhatIsMissing)
{
    TestSupport::DamagedProjects files(Utils::toPath(home.path()) / "made");
    const std::vector<TestSupport::ProjectFileCase> cases = files.opening();
    for (const TestSupport::ProjectFileCase &c : cases)
        write(folder() / (c.name + ".orvex"), c.bytes);
    manager.refreshProjects();
    // What follows "opened, but"; a wrong-typed value is only logged, as the
    // rest of the project is whole.
    const std::map<std::string, std::string> notes{
        {"dropped history", "its undo history is missing; the project opens without undo history."},
        {"parent cycle", "its layer tree is damaged by a parent cycle, which hides \"Card\""},
        {"missing parent", "its layer tree is damaged by a missing parent, which hides \"Card\""},
        {"wrong-typed value", ""},
        {"64 KiB pages", ""},
        {"components on the most bases", ""}};

    for (const TestSupport::ProjectFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectEntry entry = entryNamed(c.name);
        messages.clear();
        availability.clear();

        manager.openProject(entry);

        EXPECT_EQ(manager.currentProject(), entry);
        EXPECT_NE(model.projectStorage(), nullptr);
        const std::string &note = notes.at(c.name);
        if (note.empty()) {
            EXPECT_EQ(messages, std::vector<std::string>{});
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages.front().starts_with(
                std::format("Open Project: \"{}\" opened, but {}", entry.path.string(), note)))
                << messages.front();
        }
        if (c.name == "dropped history") {
            EXPECT_EQ(availability, std::vector<std::string>{"--"});
        }
        manager.closeProject(entry);
        // Nothing is written until the user edits.
        if (c.name != "dropped history") {
            EXPECT_EQ(TestSupport::DamagedProjects::read(entry.path), c.bytes);
        }
    }
}

// The switch to WAL of the first open rewrites the file's header; the
// check for another program's writes took it for one and refused the open.
TEST_F(ProjectManagerTest, AProjectInRollbackJournalModeOpensTheFirstTimeAndTakesEdits)
{
    TestSupport::DamagedProjects files(Utils::toPath(home.path()) / "made");
    const std::vector<TestSupport::ProjectFileCase> cases = files.inRollbackJournalMode();
    for (const TestSupport::ProjectFileCase &c : cases)
        write(folder() / (c.name + ".orvex"), c.bytes);
    manager.refreshProjects();
    const std::map<std::string, std::vector<std::string>> notes{
        {"rollback journal", {}},
        {"rollback journal without history", {"its undo history is missing"}}};

    for (const TestSupport::ProjectFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectEntry entry = entryNamed(c.name);
        ASSERT_EQ(queryText(entry.path, "PRAGMA journal_mode"), "delete");
        messages.clear();

        manager.openProject(entry);

        EXPECT_EQ(manager.currentProject(), entry);
        ASSERT_NE(model.projectStorage(), nullptr);
        ASSERT_EQ(messages.size(), notes.at(c.name).size()) << (messages.empty() ? "" : messages.front());
        for (std::size_t index = 0; index < messages.size(); ++index)
            EXPECT_TRUE(messages[index].contains(notes.at(c.name)[index])) << messages[index];
        messages.clear();
        EXPECT_NO_THROW(edit("Added"));
        EXPECT_EQ(messages, std::vector<std::string>{});
        manager.closeProject(entry);
        EXPECT_EQ(queryText(entry.path, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(queryText(entry.path, "SELECT count(*) FROM pages WHERE name = 'Added'"), "1");
    }
}

// Another program's FIFO in the place of a listed project's file, or of the
// journal or log beside it: the opening neither waits for a writer nor
// changes the file, and says why it gives up.
TEST_F(ProjectManagerTest, AFifoInThePlaceOfAProjectsFileIsRefusedWithoutWaiting)
{
    TestSupport::DamagedProjects files(Utils::toPath(home.path()) / "made");
    const QByteArray bytes = files.inRollbackJournalMode().front().bytes;
    const struct
    {
        std::string name;
        const char *suffix;
        std::string reason;
    } cases[] = {
        {"Journal", "-journal", "damaged (the file \"Journal.orvex-journal\" beside it is not a regular file)"},
        {"Log", "-wal", "damaged (the file \"Log.orvex-wal\" beside it is not a regular file)"},
        {"File", "", "not an Orvex project (it is not a regular file)"},
    };
    for (const auto &c : cases)
        write(folder() / (c.name + ".orvex"), bytes);
    manager.refreshProjects();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectEntry entry = entryNamed(c.name);
        if (!*c.suffix)
            fs::remove(entry.path);
        TestSupport::FifoStandIn fifo(withSuffix(entry.path, c.suffix));
        ASSERT_TRUE(fifo.created());
        messages.clear();

        EXPECT_THROW(manager.openProject(entry), ProjectOpenFailed);

        EXPECT_FALSE(fifo.done()) << "the opening waited for a writer";
        EXPECT_EQ(messages,
                  std::vector<std::string>{
                      std::format("Open Project: \"{}\" cannot be opened: {}.", entry.path.string(), c.reason)});
        EXPECT_FALSE(manager.currentProject());
        if (*c.suffix)
            EXPECT_EQ(TestSupport::DamagedProjects::read(entry.path), bytes);
    }
}

TEST_F(ProjectManagerTest, ASecondProcessOpeningAnOpenProjectIsToldAndWritesNothing)
{
    const ProjectEntry entry = manager.createProject("Shared");
    edit();
    activator.checkpoint(entry.path);
    const QByteArray before = TestSupport::DamagedProjects::read(entry.path);
    const QByteArray logBefore = TestSupport::DamagedProjects::read(withSuffix(entry.path, "-wal"));

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(TestSupport::buildPath(QStringLiteral(SECOND_OPENER)), {Utils::toQString(entry.path)});
    ASSERT_TRUE(second.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(second.readAll());

    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromStdString(
        std::format("shown: \"{}\" cannot be opened: already open in another Orvex window.", entry.path.string()))))
        << output.toStdString();
    EXPECT_EQ(TestSupport::DamagedProjects::read(entry.path), before);
    EXPECT_EQ(TestSupport::DamagedProjects::read(withSuffix(entry.path, "-wal")), logBefore);

    // The first process goes on writing.
    edit("Third");
    EXPECT_EQ(queryText(entry.path, "SELECT count(*) FROM pages"), "3");
}

namespace {

// Whether some connection holds a lock that keeps a writer out.
bool writerIsLockedOut(const fs::path &database)
{
    sqlite3 *connection = nullptr;
    int result = sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_exec(connection, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr);
        result = sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(connection);
    return (result & 0xFF) == SQLITE_BUSY;
}

// Starts the sqlite3 program on a file and has it take a lock until its
// input ends; false when it does not come to hold the lock.
bool lockBySqliteProgram(QProcess &holder, const QString &shell, const fs::path &file, const char *statements)
{
    holder.start(shell, {Utils::toQString(file)});
    if (!holder.waitForStarted())
        return false;
    // The probe below takes the lock for a moment itself: the program waits
    // that out instead of failing its statement and never holding the lock.
    holder.write(".timeout 60000\n");
    holder.write(statements);
    holder.waitForBytesWritten();
    return QTest::qWaitFor([&] { return writerIsLockedOut(file); }, 60000);
}

struct ForeignLockCase
{
    const char *name;
    const char *statements;
};

class ForeignLockTest : public ProjectManagerTest, public ::testing::WithParamInterface<ForeignLockCase>
{};

} // namespace

// A program other than Orvex holds a lock on the file: the opening gives up
// after a while and names no Orvex window; once the program lets go, the
// project opens with everything in it.
TEST_P(ForeignLockTest, TheOpeningGivesUpAndSaysAnotherProgramUsesTheFile)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 program here";
    const ProjectEntry entry = closedProjectWithAnEdit();

    QProcess holder;
    ASSERT_TRUE(lockBySqliteProgram(holder, shell, entry.path, GetParam().statements));

    EXPECT_THROW(manager.openProject(entry), ProjectOpenFailed);
    EXPECT_EQ(messages,
              std::vector<std::string>{std::format("Open Project: \"{}\" cannot be opened: another program is using "
                                                   "the file; close it and try again.",
                                                   entry.path.string())});
    EXPECT_FALSE(manager.currentProject());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    manager.openProject(entry);
    ASSERT_TRUE(manager.currentProject());
    EXPECT_EQ(queryText(entry.path, "SELECT count(*) FROM pages"), "2");
}

// An edit while another program holds the write lock waits a while, then
// is taken back and the user told; the project goes on once it lets go.
TEST_F(ProjectManagerTest, AnEditWhileAnotherProgramHoldsTheFileGivesUpAndSaysSo)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 program here";
    const ProjectEntry entry = manager.createProject("Held");
    messages.clear();

    QProcess holder;
    ASSERT_TRUE(lockBySqliteProgram(holder, shell, entry.path, "BEGIN IMMEDIATE;\n"));

    EXPECT_THROW(edit(), Sqlite::StatementIsBusy);
    EXPECT_EQ(messages,
              std::vector<std::string>{std::format("Changes Not Saved: \"{}\" could not be saved: another program is "
                                                   "using the file; close it and try again. The last change was taken "
                                                   "back; everything saved before it is kept.",
                                                   entry.path.string())});
    EXPECT_FALSE(model.isInTransaction());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    edit();
    EXPECT_EQ(queryText(entry.path, "SELECT count(*) FROM pages"), "2");
}

INSTANTIATE_TEST_SUITE_P(Locks,
                         ForeignLockTest,
                         ::testing::Values(ForeignLockCase{"WriteLock", "BEGIN IMMEDIATE;\n"},
                                           ForeignLockCase{"ExclusiveLock",
                                                           "PRAGMA locking_mode=exclusive;\nBEGIN EXCLUSIVE;\n"
                                                           "SELECT count(*) FROM pages;\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// Runs a function once, when the project database opens its file: after the
// file check, which opens the file without creating it, has let it pass.
class ProjectDatabaseOpeningHook
{
public:
    explicit ProjectDatabaseOpeningHook(std::function<void()> function)
    {
        s_function = std::move(function);
        s_base = sqlite3_vfs_find(nullptr);
        s_vfs = *s_base;
        s_vfs.zName = "projectdatabaseopeninghook";
        s_vfs.xOpen = open;
        sqlite3_vfs_register(&s_vfs, 1);
    }

    ~ProjectDatabaseOpeningHook()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_base, 1);
        s_function = {};
    }

private:
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_CREATE) && s_function)
            std::exchange(s_function, {})();
        return s_base->xOpen(s_base, name, file, flags, outFlags);
    }

    static inline std::function<void()> s_function;
    static inline sqlite3_vfs *s_base = nullptr;
    static inline sqlite3_vfs s_vfs{};
};

} // namespace

namespace {

constexpr char exclusiveLock[] = "PRAGMA locking_mode=exclusive;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_schema;\n";
// The one lock another program can take while a connection in WAL mode is
// open.
constexpr char writeLock[] = "BEGIN IMMEDIATE;\n";

} // namespace

// Another program locks the file after the file check has passed, while the
// project database is being set up: the opening gives up as the check does
// instead of waiting for ever.
TEST_F(ProjectManagerTest, ALockTakenAfterTheFileCheckStillEndsTheOpeningAsBusy)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 program here";
    const ProjectEntry entry = closedProjectWithAnEdit();

    QProcess holder;
    bool locked = false;
    {
        ProjectDatabaseOpeningHook hook([&] { locked = lockBySqliteProgram(holder, shell, entry.path, exclusiveLock); });
        EXPECT_THROW(manager.openProject(entry), ProjectOpenFailed);
    }
    ASSERT_TRUE(locked);
    EXPECT_EQ(messages,
              std::vector<std::string>{std::format("Open Project: \"{}\" cannot be opened: another program is using "
                                                   "the file; close it and try again.",
                                                   entry.path.string())});
    EXPECT_FALSE(manager.currentProject());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    manager.openProject(entry);
    EXPECT_EQ(queryText(entry.path, "SELECT count(*) FROM pages"), "2");
}

// Another program locks a new project's file before it is set up: the new
// project gives up after a while instead of waiting for ever, and leaves
// nothing behind.
TEST_F(ProjectManagerTest, ALockOnANewProjectsFileEndsItsSetUpAsBusy)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 program here";
    const fs::path path = folder() / "Untitled.orvex";
    QProcess holder;
    bool locked = false;
    activator.beforeSetUp = [&] { locked = lockBySqliteProgram(holder, shell, path, writeLock); };

    EXPECT_THROW(manager.createProject("Untitled"), Sqlite::StatementIsBusy);

    ASSERT_TRUE(locked);
    EXPECT_FALSE(manager.currentProject());
    EXPECT_EQ(manager.projects(), ProjectEntries{});
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(exists(withSuffix(path, suffix))) << suffix;
    EXPECT_EQ(describe(manager.createProject("Untitled")), "Untitled@Untitled.orvex");
}

namespace {

struct MovedFileCase
{
    const char *name;
    const char *newName; // empty: the file is deleted
};

class MovedFileTest : public ProjectManagerTest, public ::testing::WithParamInterface<MovedFileCase>
{};

} // namespace

// The file is renamed or deleted behind an open project and the session is
// killed: an edit after that is refused and the user told, not written into
// a log beside the old name; what was saved before is in the file, wherever
// it is now.
TEST_P(MovedFileTest, AnEditAfterTheFileMovedIsRefusedAndWhatWasSavedFollowsTheFile)
{
    const ProjectEntry entry = manager.createProject("Moving");
    manager.closeProject(entry);
    const std::string newName = GetParam().newName;
    const fs::path target = newName.empty() ? fs::path() : Utils::toPath(home.path()) / newName;

    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(TestSupport::buildPath(QStringLiteral(MOVED_WRITER)), {Utils::toQString(entry.path), Utils::toQString(target)});
    ASSERT_TRUE(writer.waitForFinished(120000));
    const std::string output = QString::fromLocal8Bit(writer.readAll()).toStdString();

    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << output;
    EXPECT_NE(output.find("after: refused"), std::string::npos) << output;
    EXPECT_NE(output.find(std::format("shown: Changes Not Saved: \"{}\" could not be saved: the file was renamed, "
                                      "moved or deleted while it was open; close the project and open the file "
                                      "where it is now.",
                                      entry.path.string())),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(entry.path));
    if (!target.empty()) {
        EXPECT_EQ(queryText(target, "SELECT group_concat(name) FROM (SELECT name FROM pages ORDER BY name)"),
                  "Before,Design");
    }
}

// The open project's new name used to live only in memory until it closed.
TEST_F(ProjectManagerTest, TheOpenProjectsNewNameSurvivesAKilledSession)
{
    const ProjectEntry entry = manager.createProject("Old");
    manager.closeProject(entry);
    manager.refreshProjects();

    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(TestSupport::buildPath(QStringLiteral(MOVED_WRITER)), {Utils::toQString(entry.path), QStringLiteral("--rename=New")});
    ASSERT_TRUE(writer.waitForFinished(120000));
    const std::string output = QString::fromLocal8Bit(writer.readAll()).toStdString();
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << output;
    ASSERT_NE(output.find("after: saved"), std::string::npos) << output;
    recorder.take();

    manager.refreshProjects();

    EXPECT_EQ(describe(manager.projects()), "New@New.orvex");
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"changed -Old@Old.orvex +New@New.orvex"}));
    EXPECT_EQ(queryText(folder() / "New.orvex", "SELECT group_concat(name) FROM (SELECT name FROM pages ORDER BY name)"),
              "After,Before,Design");
    for (const char *suffix : {"", "-wal", "-shm", "-rename"})
        EXPECT_FALSE(exists(withSuffix(entry.path, suffix))) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         MovedFileTest,
                         ::testing::Values(MovedFileCase{"Renamed", "Renamed.orvex"}, MovedFileCase{"Deleted", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

struct CutCase
{
    const char *name;
    const char *size; // as truncate takes it
    const char *reason;
    bool logKept;
};

class CutFileTest : public ProjectManagerTest, public ::testing::WithParamInterface<CutCase>
{};

// Another program cuts the open file short. Its pages were mapped into
// memory, and the next edit's read ended the program with SIGBUS.
TEST_P(CutFileTest, AnEditAfterAnotherProgramCutTheFileShortIsRefusedAndSaysSo)
{
    const ProjectEntry entry = manager.createProject("Cut");
    edit("Second");
    // Written back into the file at the close: the edit reads from the file.
    manager.closeProject(entry);
    manager.openProject(entry);
    // Acknowledged, so only the log holds it when the file is cut.
    edit("Kept");
    messages.clear();
    const std::uintmax_t size = fs::file_size(entry.path);
    const std::string log = withSuffix(entry.path, "-wal");
    const std::uintmax_t logSize = fs::file_size(log);
    ASSERT_GT(logSize, 0u);

    QProcess cutter;
    cutter.start(QStringLiteral("truncate"), {"-s", GetParam().size, Utils::toQString(entry.path)});
    ASSERT_TRUE(cutter.waitForFinished(60000));
    ASSERT_EQ(cutter.exitCode(), 0);
    const std::uintmax_t cut = fs::file_size(entry.path);
    ASSERT_LT(cut, size);

    EXPECT_THROW(edit("Third"), Sqlite::Exception);
    EXPECT_EQ(messages,
              notSaved(entry, GetParam().reason));
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_THROW(edit("Fourth"), Sqlite::Exception);

    // Nothing is written into what the other program left, and a file cut
    // below its first page keeps the log beside it, the one copy of the
    // edits since the open.
    manager.closeAllProjects();
    EXPECT_EQ(fs::file_size(entry.path), cut);
    if (GetParam().logKept) {
        ASSERT_TRUE(exists(log));
        EXPECT_EQ(fs::file_size(log), logSize);
    }
}

// Another program deletes the open project's log. The edits went on into a
// file only this process could reach, unnoticed, and a kill lost them.
TEST_F(ProjectManagerTest, ALogDeletedUnderTheOpenProjectIsToldAtOnceAndNothingSavedIsLost)
{
    const ProjectEntry entry = manager.createProject("Logged");
    edit("Second");
    messages.clear();

    QProcess remover;
    remover.start(QStringLiteral("rm"), {Utils::toQString(withSuffix(entry.path, "-wal"))});
    ASSERT_TRUE(remover.waitForFinished(60000));
    ASSERT_EQ(remover.exitCode(), 0);

    const std::string told = std::format("Changes Not Saved: \"{}\" is no longer saved: the file was changed by "
                                         "another program while it was open; nothing more is saved into it, close "
                                         "the project and open it again.",
                                         entry.path.string());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 60000));
    EXPECT_EQ(messages, std::vector<std::string>{told});
    // What a kill now would leave: the file alone.
    const fs::path killed = folder() / "Killed.orvex.copy";
    fs::copy_file(entry.path, killed);
    EXPECT_EQ(queryText(killed, "SELECT group_concat(name) FROM (SELECT name FROM pages ORDER BY name)"),
              "Design,Second");
    EXPECT_THROW(edit("Third"), Sqlite::Exception);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts,
    CutFileTest,
    ::testing::Values(CutCase{"ToNothing", "0",
                              "the file was changed by another program while it was open; nothing more is saved into "
                              "it, close the project and open it again",
                              true},
                      // Its size tells it was changed behind the connection.
                      CutCase{"ToItsFirstPage", "4096",
                              "the file was changed by another program while it was open; nothing more is saved into "
                              "it, close the project and open it again",
                              false}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct FullDiskCase
{
    const char *name;
    TestSupport::FullDisk::Kind kind;
    const char *reason;
};

class FullDiskTest : public ProjectManagerTest, public ::testing::WithParamInterface<FullDiskCase>
{};

} // namespace

// A step that the disk has no room for is taken back and the user is told;
// every step before it stays in the file, and once there is room again the
// next step is saved.
TEST_P(FullDiskTest, AStepThatCannotBeWrittenIsTakenBackAndShown)
{
    TestSupport::FullDisk disk(GetParam().kind, folder());
    if (!disk.isAvailable())
        GTEST_SKIP() << "this process can have no " << GetParam().name << " here";
    const ProjectEntry entry = manager.createProject("Full");
    edit("Second");
    messages.clear();
    availability.clear();

    disk.fill();
    EXPECT_THROW(edit("Third"), Sqlite::Exception);
    disk.makeRoom();

    EXPECT_EQ(messages,
              notSaved(entry, GetParam().reason));
    EXPECT_FALSE(model.isInTransaction());
    // Undo offers the step that was saved, not the lost one.
    ASSERT_FALSE(availability.empty());
    EXPECT_EQ(availability.back(), "U-");
    EXPECT_EQ(queryText(entry.path, "SELECT group_concat(name) FROM (SELECT name FROM pages ORDER BY name)"),
              "Design,Second");

    edit("Fourth");
    manager.closeAllProjects();
    EXPECT_EQ(queryText(entry.path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(queryText(entry.path, "SELECT group_concat(name) FROM (SELECT name FROM pages ORDER BY name)"),
              "Design,Fourth,Second");
    EXPECT_EQ(queryText(entry.path, "SELECT group_concat(description) FROM history"), "Add page,Add page");
}

INSTANTIATE_TEST_SUITE_P(
    Disks,
    FullDiskTest,
    ::testing::Values(FullDiskCase{"small file system", TestSupport::FullDisk::Kind::SmallFileSystem, "the disk is full"},
                      FullDiskCase{"file size limit",
                                   TestSupport::FullDisk::Kind::FileSizeLimit,
                                   "the disk could not be read or written; check that it is connected and has free "
                                   "space"}),
    [](const auto &info) { return info.param.kind == TestSupport::FullDisk::Kind::SmallFileSystem ? "SmallFileSystem"
                                                                                                   : "FileSizeLimit"; });

namespace {

// Real puppet connections whose render processes cannot start here: the
// helper folder has no render program, so every restart throws.
class UnstartablePuppets
{
public:
    UnstartablePuppets(ProjectActivatorData &data, const QString &home)
        : data(data)
        , settingsFile(home + "/unstartable.ini", QSettings::IniFormat)
    {}

    void use() { data.puppetConnection = &connection; }
    ~UnstartablePuppets() { data.puppetConnection = nullptr; }

    ProjectActivatorData &data;

    Utils::Settings settingsFile;
    ZizIdozivez::DesignerSettings settings{&settingsFile};
    Instances::PuppetAnswerHandler answers;
    Instances::NodeInstanceServerProxy proxy{&answers};
    Instances::ConnectionManager connection{&settings, &proxy, QProcessEnvironment()};
};

} // namespace

TEST_F(ProjectManagerTest, AFailingRenderRestartLeavesTheInterfaceInStepWithWhatIsAttached)
{
    UnstartablePuppets puppets(data, home.path());
    const ProjectEntry a = manager.createProject("A");
    const ProjectEntry b = manager.createProject("B");
    puppets.use();
    recorder.take();

    // A switch still opens the other project.
    manager.openProject(a);

    EXPECT_EQ(manager.currentProject(), a);
    EXPECT_NE(model.projectStorage(), nullptr);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"current A@A.orvex"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().starts_with("Open Project: The render processes could not be restarted: "))
        << messages.front();
    messages.clear();

    // Back to Projects leaves nothing shown as open.
    manager.deactivateCurrentProject();

    EXPECT_FALSE(manager.currentProject());
    EXPECT_EQ(model.projectStorage(), nullptr);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"current -"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().starts_with("Back to Projects: The render processes could not be restarted: "))
        << messages.front();
    EXPECT_EQ(manager.openProjects(), (ProjectEntries{a, b}));
}

} // namespace

namespace {

TEST_F(ProjectManagerTest, RenderProcessesThatDoNotStartAfterASwitchAreLeftToTheRestartNotReportedAsStopped)
{
    UnstartablePuppets puppets(data, home.path());
    const ProjectEntry a = manager.createProject("A");
    manager.createProject("B");
    puppets.use();
    std::vector<std::string> failures;
    data.puppetStartFailed = [&](const std::exception &error) { failures.emplace_back(error.what()); };
    messages.clear();

    manager.openProject(a);
    manager.deactivateCurrentProject();

    // The restart still comes and says so if it fails: the switch itself
    // has nothing to tell.
    EXPECT_EQ(failures, (std::vector<std::string>{"Editor puppet did not connect", "Editor puppet did not connect"}));
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_FALSE(manager.currentProject());
    data.puppetStartFailed = {};
}

} // namespace

namespace {

// Counts what the activator asks of the render processes.
class CountingPuppets final : public Instances::ConnectionManagerInterface
{
public:
    void setCrashCallback(std::function<void()>) override {}
    void writeMessage(const QmlPuppetCommunication::PuppetMessage &) override {}
    bool waitForEchoes(std::int64_t) override { return true; }
    void setUp() override
    {
        calls += "setUp ";
        if (std::exchange(failNextStart, false))
            throw std::runtime_error("did not start");
    }
    void shutDown() override { calls += "shutDown "; }
    void shutDownForExit() override { calls += "shutDownForExit "; }
    void messageReceived(const QmlPuppetCommunication::MessageFrame &, Instances::PuppetConnection &) override {}
    void processFinished(int, int, const QString &) override {}

    std::string take() { return std::exchange(calls, std::string()); }

    std::string calls;
    bool failNextStart = false;
};

// Back to Projects deactivates twice, from the strip's home button and from
// the welcome page taking over: the processes started again by the first
// hold no scene, and stay.
TEST_F(ProjectManagerTest, RenderProcessesStartedForTheNextProjectStayUntilOneWasActive)
{
    CountingPuppets puppets;
    data.puppetConnection = &puppets;
    data.puppetStartFailed = [&](const std::exception &) { puppets.calls += "failed "; };
    const ProjectEntry a = manager.createProject("A");
    puppets.take();

    struct Step
    {
        const char *what;
        std::function<void()> step;
        std::string calls;
    };
    const Step steps[] = {
        {"leaving the project", [&] { manager.deactivateCurrentProject(); }, "shutDown setUp "},
        {"the welcome page's own deactivation", [&] { manager.deactivateCurrentProject(); }, ""},
        {"a project opened and left", [&] { manager.openProject(a); manager.deactivateCurrentProject(); },
         "shutDown setUp "},
        {"after the processes stopped for good",
         [&] {
             data.puppetsFresh = false;
             manager.deactivateCurrentProject();
         },
         "shutDown setUp "},
        {"a start that failed",
         [&] {
             manager.openProject(a);
             puppets.failNextStart = true;
             manager.deactivateCurrentProject();
         },
         "shutDown setUp failed "},
        {"the next deactivation after it", [&] { manager.deactivateCurrentProject(); }, "shutDown setUp "},
        {"the exit", [&] {
             data.shuttingDown = true;
             manager.deactivateCurrentProject();
         },
         "shutDownForExit "},
    };
    for (const Step &step : steps) {
        step.step();
        EXPECT_EQ(puppets.take(), step.calls) << step.what;
    }
    data.shuttingDown = false;
    data.puppetConnection = nullptr;
    data.puppetStartFailed = {};
}

} // namespace
