/*
 * Exercises the thumbnail database on real files: its creation, its permissions, the copying of
 * rows on a rename, and the fallback to memory. Each test gets a temporary directory and builds
 * ThumbnailResources on a subfolder that does not exist at first. The fallback tests spoil or lock
 * the file beforehand and then look for ":memory:" as the database path. Some of them also store
 * an image, to show that the fallback is usable and not merely open.
 */
#include <projectthumbnails/thumbnailresources.h>

#include <designercore/imagecache/imagecachestorage.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitereadstatement.h>
#include <testsupport/lastresort.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

using ProjectManagement::ProjectEntry;
using ProjectThumbnails::ThumbnailResources;

class ThumbnailsTest : public ::testing::Test
{
protected:
    // SQLite is set up here, before a test body opens its first connection.
    ThumbnailsTest() { Sqlite::LibraryInitializer::initialize(); }

    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()) / "thumbs"; }
    std::filesystem::path project(const char *name) const
    {
        auto path = std::filesystem::path(dir.path().toStdString()) / name;
        // The content is irrelevant; the file only has to exist so that it has a path and a
        // modification time.
        std::ofstream(path) << "x";
        return path;
    }
    // A single colour per image lets one pixel tell which image came back.
    static QImage image(QColor colour)
    {
        QImage result(8, 8, QImage::Format_ARGB32);
        result.fill(colour);
        return result;
    }

    QTemporaryDir dir;
};

TEST_F(ThumbnailsTest, FirstRunCreatesTheDatabaseAtVersionOne)
{
    ThumbnailResources resources(folder());

    EXPECT_TRUE(std::filesystem::exists(folder() / "projectThumbnails.db"));
    EXPECT_EQ(resources.database().version(), 1);
    EXPECT_EQ(resources.database().databaseFilePath().toStringView(),
              (folder() / "projectThumbnails.db").generic_string());
}

// The thumbnails show every project: readable by the user alone, whatever
// the umask, also a file an earlier version made readable to all.
TEST_F(ThumbnailsTest, TheDatabaseAndItsLogAreTheUsersAlone)
{
    namespace fs = std::filesystem;
    // Under this mask a file created in the ordinary way would come out as 0644, so a result of
    // 0600 has to come from the code under test. The old mask is put back at the end because it
    // belongs to the whole process.
    const mode_t umask = ::umask(022);
    // The second pass reuses the file that the first one left behind and opens up its permissions
    // before the database is opened again.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "made by an earlier version" : "new");
        if (existed)
            fs::permissions(folder() / "projectThumbnails.db", fs::perms(0644));
        // Stays open during the checks below, because SQLite normally deletes the -wal file when
        // the last connection closes.
        ThumbnailResources resources(folder());
        resources.storage().storeImage("a", 1, image(Qt::red), image(Qt::green), image(Qt::blue));

        // Held exclusively, the database keeps no -shm file.
        for (const char *suffix : {"", "-wal"}) {
            SCOPED_TRACE(suffix);
            const fs::path file = folder() / (std::string("projectThumbnails.db") + suffix);
            ASSERT_TRUE(fs::exists(file));
            EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
        }
    }
    ::umask(umask);
}

TEST_F(ThumbnailsTest, RenameCopiesTheThumbnailWithItsTimeStampAndKeepsTheOldRow)
{
    ThumbnailResources resources(folder());
    const auto oldPath = project("a.orvex");
    const auto newPath = std::filesystem::path(dir.path().toStdString()) / "b.orvex";
    // Three different colours, so that a mix-up of the full, middle and small sizes during the
    // copy would show.
    resources.storage().storeImage(ThumbnailResources::key(oldPath), 1234, image(Qt::red), image(Qt::green),
                                   image(Qt::blue));

    // The new file is never created on disk: the copy works on the keys made from the two paths
    // and does not touch the project files.
    resources.projectRenamed({oldPath, "a"}, {newPath, "b"});

    const auto newKey = ThumbnailResources::key(newPath);
    EXPECT_EQ(resources.storage().fetchModifiedImageTime(newKey), 1234);
    EXPECT_EQ(resources.storage().fetchImage(newKey, -1)->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(resources.storage().fetchMidSizeImage(newKey, -1)->pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(resources.storage().fetchSmallImage(newKey, -1)->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(resources.storage().fetchModifiedImageTime(ThumbnailResources::key(oldPath)), 1234);
}

TEST_F(ThumbnailsTest, RenamesThatCopyNothing)
{
    ThumbnailResources resources(folder());
    const auto path = project("a.orvex");
    const auto other = project("c.orvex");
    resources.storage().storeImage(ThumbnailResources::key(path), 7, image(Qt::red), {}, {});

    // Display name only: the file keeps its path.
    resources.projectRenamed({path, "a"}, {path, "renamed"});
    // No thumbnail under the old key.
    resources.projectRenamed({other, "c"}, {std::filesystem::path(dir.path().toStdString()) / "d.orvex", "d"});

    // Counts the rows directly. The first rename ends early because both keys are equal, the
    // second because no image is found under the old key, so the one stored row remains alone.
    Sqlite::ReadStatement<1> count("SELECT count(*) FROM images", resources.database());
    EXPECT_EQ(count.value<int>(), 1);
}

TEST_F(ThumbnailsTest, AnUnreadableThumbnailFileFallsBackToMemory)
{
    std::filesystem::create_directories(folder());
    // A page full of one letter has no SQLite header, so using the file as a database throws and
    // the constructor turns to memory.
    std::ofstream(folder() / "projectThumbnails.db") << std::string(4096, 'z');

    ThumbnailResources resources(folder());

    EXPECT_EQ(resources.database().databaseFilePath().toStringView(), ":memory:");
    resources.storage().storeImage("k", 1, image(Qt::red), {}, {});
    EXPECT_TRUE(resources.storage().fetchHasImage("k"));
}

// The thumbnails are only a cache: another program holding their file
// locked, writing or only reading it (a backup), must not hold up the start.
// Unless the set-up gave up first, the lock is let go after a minute, and the
// test fails.
TEST_F(ThumbnailsTest, AFileAnotherProgramKeepsLockedFallsBackToMemory)
{
    // The first two passes hold an exclusive write transaction in either journal mode; the third
    // holds nothing but a read transaction.
    for (const char *journal : {"DELETE", "WAL", "WAL, read"}) {
        SCOPED_TRACE(journal);
        // Each pass starts from a fresh database that a first instance creates and closes again,
        // so that no lock of its own is left.
        std::filesystem::remove_all(folder());
        { ThumbnailResources first(folder()); }
        const bool reads = std::string_view(journal) == "WAL, read";
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString((folder() / "projectThumbnails.db").generic_string());
        settings.journalMode = std::string_view(journal) == "DELETE" ? Sqlite::JournalMode::Delete
                                                                     : Sqlite::JournalMode::Wal;
        // As another program's connection takes and gives back its locks.
        settings.lockingMode = reads ? Sqlite::LockingMode::Normal : Sqlite::LockingMode::Default;
        Sqlite::Database other(settings);
        if (reads) {
            // A plain BEGIN takes no lock yet. The SELECT that follows starts the read, and the
            // open transaction keeps it going after the statement has finished.
            other.execute("BEGIN");
            EXPECT_EQ(Sqlite::ReadStatement<1>("SELECT count(*) FROM images", other).value<int>(), 0);
        } else {
            other.execute("DROP TABLE images");
            // Takes the write lock at once, and the new table leaves an uncommitted change in the
            // transaction.
            other.execute("BEGIN EXCLUSIVE");
            other.execute("CREATE TABLE held(x)");
        }
        TestSupport::LastResort letGo([&] { other.execute("ROLLBACK"); });

        ThumbnailResources resources(folder());
        // Read directly after the constructor returns, so it tells whether the lock was still held
        // while the set-up ran.
        const bool lockLetGo = letGo.done();

        EXPECT_FALSE(lockLetGo) << "the set-up waited for the other program";
        EXPECT_EQ(resources.database().databaseFilePath().toStringView(), ":memory:");
        resources.storage().storeImage("k", 1, image(Qt::red), {}, {});
        EXPECT_TRUE(resources.storage().fetchHasImage("k"));
        // The transaction is rolled back once: here, or by letGo if that has already run. A second
        // ROLLBACK would fail with no transaction open.
        if (!lockLetGo)
            other.execute("ROLLBACK");
    }
}

TEST_F(ThumbnailsTest, AFolderThatCannotBeMadeFallsBackToMemory)
{
    // A regular file stands where a parent directory is needed, so creating the folder below it
    // fails whatever the user's rights are.
    std::ofstream(std::filesystem::path(dir.path().toStdString()) / "file") << "x";

    ThumbnailResources resources(std::filesystem::path(dir.path().toStdString()) / "file" / "thumbs");

    EXPECT_EQ(resources.database().databaseFilePath().toStringView(), ":memory:");
}

TEST_F(ThumbnailsTest, TimeStampOfAMissingFileIsTheLargestValue)
{
    EXPECT_EQ(ThumbnailResources::timeStamp(folder() / "missing"), std::numeric_limits<long long>::max());
    const auto path = project("a.orvex");
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Two minutes of tolerance absorb a slow run or coarse file times, yet would still expose a
    // time counted from a different epoch or in a different unit.
    EXPECT_NEAR(double(ThumbnailResources::timeStamp(path)), double(now), 120.0);
}

} // namespace

