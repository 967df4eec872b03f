// The project folder's repository and the naming rule it uses.
#include <projectmanagement/testsupport/projectmanagementtesthelpers.h>

#include <projectmanagement/uniquename.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QSet>

#include <sqlite3.h>

#include <atomic>
#include <format>
#include <thread>
#include <utility>

#include <string>
#include <vector>

using namespace ProjectManagement;
using namespace ProjectManagementTest;

namespace {

// Keeps the order of the entries, so a comparison with a literal list checks the sorting as well
// as the content.
std::vector<std::string> names(const ProjectEntries &entries)
{
    std::vector<std::string> result;
    for (const ProjectEntry &entry : entries)
        result.push_back(entry.name);
    return result;
}

// Gives each test a folder of its own with a repository over it. The member initializers run
// before the constructor body, so the repository is built before its folder is created here; files
// written by a test show up in entries() only after a rescan.
class RepositoryTest : public FolderTest
{
protected:
    RepositoryTest()
    {
        // Copies go through SQLite.
        Sqlite::LibraryInitializer::initialize();
        fs::create_directories(folder());
    }

    // Goes through a rescan and hands back a copy of the listed entry, so a later change in the
    // repository does not reach the caller's entry. If the file is not listed, the test is marked
    // as failed but runs on with an empty entry.
    ProjectEntry project(const std::string &name)
    {
        write(folder() / (name + ".orvex"));
        repository.rescan();
        for (const ProjectEntry &entry : repository.entries()) {
            if (entry.name == name)
                return entry;
        }
        ADD_FAILURE() << name;
        return {};
    }

    // A project file that is a database holding the value.
    ProjectEntry projectDatabase(const std::string &name, const char *value = "x")
    {
        const fs::path path = folder() / (name + ".orvex");
        sqlite3 *connection = nullptr;
        sqlite3_open(path.c_str(), &connection);
        // WAL mode is stored in the database file, so later connections use a log too. The value
        // goes into the SQL text as it is and must hold no single quote.
        const std::string sql = std::format("PRAGMA journal_mode=wal; CREATE TABLE t(v); INSERT INTO t VALUES('{}')", value);
        EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing the last connection checkpoints the log and removes the -wal and -shm files, so
        // the project starts as a single file.
        sqlite3_close(connection);
        repository.rescan();
        return ProjectEntry::fromPath(path);
    }

    // Declared before the repository, which is built with it and is destroyed first. The tests
    // read the number of questions asked from here.
    AccessAnswers answers;
    ProjectRepository repository{folder(), answers};
};

TEST(UniqueName, CountsUpFromTheTrailingNumberKeepingItsWidth)
{
    // "Page 10" is taken so that both "Page 09" and "Page 9" have to step over it.
    const QSet<QString> taken{"Untitled", "Untitled 1", "Page 09", "Copy 007", "2024", "Page 9", "Page 10"};
    const auto exists = [&](const QString &name) { return taken.contains(name); };
    // "Copy 007" becomes "Copy 008", keeping three digits, while "Page 9" grows to two. "2024" is
    // all number with nothing before it, so it is not counted up to 2025 but gets a suffix of its
    // own.
    const std::pair<QString, QString> cases[] = {
        {"Free", "Free"},
        {"Untitled", "Untitled 2"},
        {"Untitled 1", "Untitled 2"},
        {"Page 09", "Page 11"},
        {"Copy 007", "Copy 008"},
        {"2024", "2024 1"},
        {"Page 9", "Page 11"},
    };
    for (const auto &[name, unique] : cases)
        EXPECT_EQ(makeUniqueName(name, exists), unique) << name.toStdString();

    // Each candidate asked for once, in order.
    QStringList asked;
    // The size is compared after the append: the first two candidates see 1 and 2 and count as
    // taken, the third sees 3 and is free.
    makeUniqueName(QStringLiteral("Page 09"), [&](const QString &candidate) {
        asked << candidate;
        return asked.size() < 3;
    });
    EXPECT_EQ(asked, QStringList({"Page 09", "Page 10", "Page 11"}));
}

TEST_F(RepositoryTest, ListsRegularOrvexFilesByPath)
{
    // Written out of order, so the sorted result cannot come from the order of creation. The
    // extension is matched with its case, and ".orvex" is a bare hidden name with no extension.
    for (const char *name : {"b.orvex", "a.orvex", "c.ORVEX", "notes.txt", ".orvex"})
        write(folder() / name);
    fs::create_directories(folder() / "d.orvex");
    // A link is judged by its target: this one leads to a regular file and is listed under its own
    // name, the next one leads nowhere and is left out.
    fs::create_symlink(folder() / "a.orvex", folder() / "link.orvex");
    fs::create_symlink(folder() / "missing", folder() / "dangling.orvex");

    repository.rescan();

    EXPECT_EQ(names(repository.entries()), (std::vector<std::string>{"a", "b", "link"}));
    EXPECT_EQ(repository.entries().front().path, folder() / "a.orvex");
    EXPECT_EQ(answers.asked, 0);
}

TEST_F(RepositoryTest, CreatingWritesNoFileAndSkipsTakenNames)
{
    write(folder() / "Untitled.orvex");
    repository.rescan();

    const ProjectEntry entry = repository.createProject("Untitled");

    // The entry is listed although nothing is on disk yet; the caller gets a path to write to.
    EXPECT_EQ(entry.path, folder() / "Untitled 1.orvex");
    EXPECT_EQ(entry.name, "Untitled 1");
    EXPECT_FALSE(exists(entry.path));
    // Path order puts "Untitled 1.orvex" first, because a space sorts before a dot.
    EXPECT_EQ(names(repository.entries()), (std::vector<std::string>{"Untitled 1", "Untitled"}));
}

// A link whose target is gone still holds its name: a new or renamed
// project there would be written through the link, outside the folder, or
// would replace the link.
TEST_F(RepositoryTest, ALinkWhoseTargetIsGoneKeepsItsName)
{
    const fs::path outside = folder().parent_path() / "outside";
    fs::create_directories(outside);
    // A check that follows links reports these names as free, and a rescan does not list them, so
    // neither the entries nor a plain exists() is enough to find a name taken.
    for (const char *name : {"Untitled.orvex", "B.orvex"})
        fs::create_symlink(outside / name, folder() / name);
    ProjectEntry a = project("A");

    EXPECT_EQ(repository.createProject("Untitled").path, folder() / "Untitled 1.orvex");
    repository.renameProject(a, "B");

    EXPECT_EQ(a.path, folder() / "B 1.orvex");
    EXPECT_TRUE(fs::is_symlink(folder() / "B.orvex"));
    // Still empty, so neither call wrote through a link.
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(RepositoryTest, RenamingPicksAFreeNameAndKeepsTheStemAlone)
{
    ProjectEntry a = project("A");
    project("B");

    // The rename updates the caller's entry along with the listed one, so the same variable can be
    // used for the next call.
    repository.renameProject(a, "B");
    EXPECT_EQ(a.path, folder() / "B 1.orvex");
    EXPECT_EQ(a.name, "B 1");
    EXPECT_TRUE(exists(folder() / "B 1.orvex"));
    EXPECT_FALSE(exists(folder() / "A.orvex"));
    EXPECT_EQ(names(repository.entries()), (std::vector<std::string>{"B 1", "B"}));

    // To its own stem: nothing, whatever the display name says.
    a.name = "Shown";
    // The comparison is with the stem of the path. Going by the display name, "B 1" would look
    // like a new name, be found taken by the project itself and end up as "B 2".
    repository.renameProject(a, "B 1");
    EXPECT_EQ(a.name, "Shown");
    EXPECT_TRUE(exists(folder() / "B 1.orvex"));

    ProjectEntry stranger = ProjectEntry::fromPath(folder() / "Nowhere.orvex");
    // EXPECT_THROW checks only the type, so the message is compared inside and the exception is
    // thrown on for the outer check.
    EXPECT_THROW(
        {
            try {
                repository.renameProject(stranger, "X");
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "Project not found in repository.");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(RepositoryTest, ALaterRenameChangesOnlyTheName)
{
    ProjectEntry a = project("A");
    project("B");

    // The new name is made unique at once, as in a direct rename, but the file stays where it is.
    repository.renameProjectLater(a, "B");

    EXPECT_EQ(a.path, folder() / "A.orvex");
    EXPECT_EQ(a.name, "B 1");
    EXPECT_TRUE(repository.isRenamePending(a));
    // Still in front, as the path A.orvex has not changed.
    EXPECT_EQ(repository.entries().front().name, "B 1");
    // No rescan follows: a pending rename needs its file, and the answer changes as soon as that
    // is gone.
    fs::remove(a.path);
    EXPECT_FALSE(repository.isRenamePending(a));
}

// Names used to become paths unchecked: "../x" or "/x" put files outside the
// folder.
TEST_F(RepositoryTest, NamesThatAreNoPlainFileNameAreRefused)
{
    ProjectEntry a = project("A");
    // The explicit length keeps the null byte inside the string; built from the literal alone it
    // would end after "a". The last two names hold control characters at the edges of the range,
    // 0x1f and 0x7f.
    const std::string badNames[] = {"", ".", "..", "/", "../x", "a/b", "/x", std::string("a\0b", 3), "a\nb", "a\x1f", "\x7f"};
    for (const std::string &name : badNames) {
        SCOPED_TRACE(name);
        EXPECT_THROW(repository.createProject(name), std::runtime_error);
        EXPECT_THROW(repository.renameProject(a, name), std::runtime_error);
        EXPECT_THROW(repository.renameProjectLater(a, name), std::runtime_error);
        // A refused name must leave the caller's entry as it was, since the same entry is used for
        // the next bad name.
        EXPECT_EQ(a, ProjectEntry::fromPath(folder() / "A.orvex"));
        EXPECT_EQ(a.name, "A");
    }
    EXPECT_EQ(names(repository.entries()), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(exists(folder() / "A.orvex"));
    // Where "../x" would have landed with the extension added.
    EXPECT_FALSE(exists(folder().parent_path() / "x.orvex"));
}

TEST_F(RepositoryTest, RemovingMovesTheFileAndItsCompanionsToTheTrash)
{
    const ProjectEntry a = project("A");
    // SQLite names these files by adding to the full file name, extension included: A.orvex-wal.
    write(withSuffix(a.path, "-wal"));
    write(withSuffix(a.path, "-shm"));

    repository.removeProject(a);

    EXPECT_TRUE(repository.entries().empty());
    EXPECT_TRUE(exists(trashFiles() / "A.orvex"));
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(exists(withSuffix(a.path, suffix))) << suffix;
    // The entry is a copy that still names the old path; with the project gone there is nothing
    // left to remove, and that is reported, not ignored.
    EXPECT_THROW(repository.removeProject(a), std::runtime_error);
}

// A new account has no data folder yet: the trash is made in it as the
// desktop would. Where no trash can be made the file stays, listed.
TEST_F(RepositoryTest, RemovingMakesTheTrashOfANewAccountAndKeepsTheFileWhereNoneCanBeMade)
{
    const fs::path data = Utils::toPath(home.path()) / "data";
    fs::remove_all(data);
    const ProjectEntry a = project("A");

    repository.removeProject(a);

    EXPECT_TRUE(exists(trashFiles() / "A.orvex"));
    EXPECT_FALSE(exists(a.path));
    EXPECT_TRUE(repository.entries().empty());

    // A file where the data folder would be: no trash at all.
    fs::remove_all(data);
    // No directory can be created below a regular file, so making the trash fails here whatever
    // the user's rights.
    write(data);
    const ProjectEntry b = project("B");
    EXPECT_THROW(
        {
            try {
                repository.removeProject(b);
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "Unable to move file to trash");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_TRUE(exists(b.path));
    // The entry may be dropped only after the move has worked, or a project still on disk would
    // vanish from the list.
    EXPECT_EQ(names(repository.entries()), std::vector<std::string>{"B"});
}

// The -wal file holds the project's last committed edits.
TEST_F(RepositoryTest, CompanionsGoAlongWithARenameAndStaleOnesLeaveANewPath)
{
    ProjectEntry a = project("A");
    // The text marks this very file, so finding it again beside C.orvex shows that it was moved
    // and not made anew.
    write(withSuffix(a.path, "-wal"), "log");

    repository.renameProject(a, "C");

    EXPECT_EQ(TestSupport::readFile(Utils::toQString(withSuffix(folder() / "C.orvex", "-wal"))), "log");
    EXPECT_FALSE(exists(withSuffix(folder() / "A.orvex", "-wal")));

    // Left by a project of that name that is gone: the new database would
    // read them.
    write(withSuffix(folder() / "Untitled.orvex", "-wal"));
    write(withSuffix(folder() / "Untitled.orvex", "-shm"));
    const ProjectEntry created = repository.createProject("Untitled");
    // Leftover companions do not make a name taken: the project gets plain "Untitled", and they
    // are cleared away.
    EXPECT_EQ(created.path, folder() / "Untitled.orvex");
    EXPECT_FALSE(exists(withSuffix(created.path, "-wal")));
    EXPECT_FALSE(exists(withSuffix(created.path, "-shm")));
}

TEST_F(RepositoryTest, ExportCopiesAndReportsAFailedCopy)
{
    const ProjectEntry a = projectDatabase("A");
    const fs::path target = Utils::toPath(home.path()) / "copy.orvex";

    // The log of an earlier file there would be replayed into the copy.
    write(withSuffix(target, "-wal"), "log of another database");
    write(withSuffix(target, "-shm"));
    repository.exportProject(a, target);
    EXPECT_FALSE(exists(withSuffix(target, "-wal")));
    EXPECT_FALSE(exists(withSuffix(target, "-shm")));
    EXPECT_EQ(queryText(target, "SELECT v FROM t"), "x");

    // Onto itself: nothing.
    repository.exportProject(a, a.path);
    EXPECT_EQ(queryText(a.path, "SELECT v FROM t"), "x");

    try {
        // The parent directory is missing, so the target cannot be created. Only the start of the
        // message is compared, as the rest depends on the cause.
        repository.exportProject(a, Utils::toPath(home.path()) / "missing" / "copy.orvex");
        ADD_FAILURE() << "a failed copy passed as success";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Failed to export project file: ")) << error.what();
    }

    EXPECT_THROW(repository.exportProject(ProjectEntry::fromPath(folder() / "B.orvex"), target), std::runtime_error);
}

TEST_F(RepositoryTest, ImportTakesOnlyRegularProjectFiles)
{
    const ProjectEntry a = projectDatabase("A");
    const fs::path outside = Utils::toPath(home.path()) / "in";
    // A directory with the right extension gets past the checks for existence and extension and
    // reaches the one for a regular file.
    fs::create_directories(outside / "folder.orvex");
    write(outside / "notes.txt");

    // Turns both outcomes into text, so a source accepted by mistake shows up as "imported" in the
    // failed comparison.
    const auto message = [&](const fs::path &source) {
        try {
            repository.importProject(source);
        } catch (const std::runtime_error &error) {
            return std::string(error.what());
        }
        return std::string("imported");
    };
    EXPECT_EQ(message(outside / "none.orvex"), "The project file does not exist: " + (outside / "none.orvex").string());
    EXPECT_EQ(message(outside / "notes.txt"),
              "The file does not have the project file extension (.orvex): " + (outside / "notes.txt").string());
    EXPECT_EQ(message(outside / "folder.orvex"),
              "The project file is not a regular file: " + (outside / "folder.orvex").string());
    // None of the refused sources has left an entry behind.
    EXPECT_EQ(names(repository.entries()), (std::vector<std::string>{"A"}));

    // From inside the folder: a copy under a new name.
    const ProjectEntry copy = repository.importProject(a.path);
    EXPECT_EQ(copy.path, folder() / "A 1.orvex");
    EXPECT_EQ(queryText(copy.path, "SELECT v FROM t"), "x");
    EXPECT_EQ(names(repository.entries()), (std::vector<std::string>{"A 1", "A"}));
}

// A plain copy of the file and its log while another program writes could
// take pages of two states, or a log restarted after a checkpoint.
TEST_F(RepositoryTest, CopiesMadeWhileAnotherConnectionWritesAreOneCommittedState)
{
    const ProjectEntry source = projectDatabase("Busy");
    sqlite3 *connection = nullptr;
    sqlite3_open(source.path.c_str(), &connection);
    // Frequent checkpoints, so the file itself changes under a copy too.
    ASSERT_EQ(sqlite3_exec(connection,
                           "PRAGMA locking_mode=normal; PRAGMA wal_autocheckpoint=16; "
                           "CREATE TABLE rounds(r, payload); CREATE TABLE meta(n); INSERT INTO meta VALUES(0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Lets the writer wait up to five seconds for a lock held by a copy instead of failing at
    // once.
    sqlite3_busy_timeout(connection, 5000);
    std::atomic<bool> stop = false;
    std::atomic<int> commits = 0;
    std::thread writer([&] {
        // Each state holds the rows of its round and the one before, 20
        // rows of a few pages each.
        for (int round = 1; !stop; ++round) {
            // Round 5 adds 20 rows with r = 5, deletes those with r = 3 and sets n to 5, which
            // leaves 40 rows of rounds 4 and 5. It is all one transaction, so no reader may see a
            // part of it.
            const std::string sql = std::format(
                "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                "INSERT INTO rounds SELECT {0}, zeroblob(3000) FROM n; DELETE FROM rounds WHERE r = {0} - 2; "
                "UPDATE meta SET n = {0}; COMMIT",
                round);
            if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++commits;
            else
                sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    });

    std::vector<fs::path> copies;
    for (int copy = 0; copy < 15; ++copy) {
        // Spreads the copies over the writer's progress: copy 4 waits for 12 commits. Without this
        // they could all be taken before the writer gets going.
        while (commits < copy * 3)
            std::this_thread::yield();
        const fs::path target = Utils::toPath(home.path()) / std::format("copy {}.orvex", copy);
        repository.exportProject(source, target);
        copies.push_back(target);
        // The source stays in the folder, so each import gets a new name beside it. Export and
        // import are both put to the test in every round.
        copies.push_back(repository.importProject(source.path).path);
    }
    stop = true;
    // The writer uses the connection until it ends, so it has to be joined before the connection
    // is closed.
    writer.join();
    sqlite3_close(connection);

    for (const fs::path &copy : copies) {
        SCOPED_TRACE(copy.filename().string());
        EXPECT_EQ(queryText(copy, "PRAGMA integrity_check"), "ok");
        // Catches a copy that is well formed but mixes two commits. For n = 1 it expects 20 rows
        // of one round, for n = 7 it expects 40 rows of rounds 6 and 7 and none outside them.
        EXPECT_EQ(queryText(copy,
                            "SELECT (SELECT count(*) FROM rounds) = (SELECT min(n, 2) * 20 FROM meta) "
                            "AND (SELECT count(*) FROM rounds, meta WHERE r < n - 1 OR r > n) = 0 "
                            "AND (SELECT count(DISTINCT r) FROM rounds) = (SELECT min(n, 2) FROM meta)"),
                  "1");
    }
}

TEST_F(RepositoryTest, AnUnreadableFolderAsksUntilTheUserGivesUp)
{
    // A regular file in place of the folder cannot be read as a directory, on the first try or on
    // any retry.
    const fs::path notAFolder = Utils::toPath(home.path()) / "file";
    write(notAFolder);
    bool aborted = false;
    // The callback runs once the user gives up; the rescan then returns to its caller.
    ProjectRepository broken(notAFolder, answers, [&] { aborted = true; });
    answers.retries = 3;

    broken.rescan();

    EXPECT_EQ(answers.asked, 3);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(answers.lastMessage.startsWith("Access to the projects folder was denied:\n" + Utils::toQString(notAFolder)))
        << answers.lastMessage.toStdString();
}

// The main window shows while the question's box runs its event loop, and
// the welcome page reads the folder again as it shows: that used to ask a
// second time over the first question, and Abort then left one standing.
TEST_F(RepositoryTest, ARescanWhileTheQuestionShowsDoesNotAskAgain)
{
    const fs::path notAFolder = Utils::toPath(home.path()) / "file";
    write(notAFolder);
    int aborted = 0;
    // Stands in for the event loop of the question's box by calling rescan() from inside the
    // question.
    struct Reentering : AccessAnswers
    {
        ProjectRepository *repository = nullptr;
        bool reentered = false;
        bool askRetry(const QString &title, const QString &message) override
        {
            // The flag is set before the nested call, so a nested question would be counted but
            // could not recurse without end.
            if (!std::exchange(reentered, true))
                repository->rescan();
            return AccessAnswers::askRetry(title, message);
        }
    } reentering;
    ProjectRepository broken(notAFolder, reentering, [&] { ++aborted; });
    // Set only now because each object needs the other; it has to be in place before the first
    // rescan asks.
    reentering.repository = &broken;

    broken.rescan();
    // After giving up, a further rescan neither asks again nor calls the callback a second time,
    // so both counts stay at 1.
    broken.rescan();

    EXPECT_EQ(reentering.asked, 1);
    EXPECT_EQ(aborted, 1);
}

} // namespace
