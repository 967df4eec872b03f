/*
 * Makes a small folder tree, puts a watch on a file and its log, carries out one change and
 * compares the watch's answer with what a fresh look at the two names would show. The order
 * matters throughout: the files are made, their device and inode are read, the watch is built from
 * these, and confirm() sets the state against which later changes count. One test does this for
 * ordinary file operations, one for a mount laid over the path, and the last one for paths on
 * which the watch has to stay inactive.
 */
#include <sqlite/sqlitefilewatch.h>

#include <sqlite/testsupport/sqlitetesthelpers.h>

#include <QFile>

#include <cstring>
#include <filesystem>
#include <format>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using Sqlite::FileChangeWatch;
using SqliteTest::DatabaseTest;

namespace {

namespace fs = std::filesystem;

// Also creates a missing file, since opening for append does so; makeFiles() relies on that. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void append(const fs::path &path, const char *bytes)
{
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), static_cast<qint64>(std::strlen(bytes)));
}

// Device and inode are read through the name right before the watch is built, so the watch starts
// from the file the name leads to at that moment. A missing file gives nullopt, which the tests
// turn into a failed assertion.
std::optional<FileChangeWatch> watchOf(const fs::path &path)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return std::make_optional<FileChangeWatch>(path.string(), std::vector<std::string>{"-wal"}, status.st_dev,
                                               status.st_ino);
}

// A mount namespace of the process's own, in which the mounts below `path`
// reach no other.
bool ownMountNamespace(const fs::path &path)
{
    // Needs a privilege that ordinary users often lack; the caller then skips its test. Once it
    // succeeds, the calling thread stays in the new namespace.
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // The nearest mount above the path, which in a chroot is not "/".
    for (fs::path at = path;; at = at.parent_path()) {
        // Changing the propagation works only on a mount point and fails on an ordinary folder,
        // hence the walk upwards: for /a/b/tree it tries /a/b/tree, /a/b, /a and then /.
        if (::mount(nullptr, at.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            return true;
        // The parent of the root is the root itself, so without this check the loop would never
        // end.
        if (at == at.root_path())
            return false;
    }
}

class FileChangeWatchTest : public DatabaseTest
{
protected:
    // <temporary>/above/folder/Project.orvex with its log beside it.
    void makeFiles()
    {
        // Earlier cases rename, remove or replace parts of the tree, so the next one starts from
        // nothing.
        fs::remove_all(root());
        fs::create_directories(folder());
        append(file(), "page one");
        append(file().string() + "-wal", "frames");
    }

    fs::path root() const { return fs::path(filePath("tree")); }
    fs::path above() const { return root() / "above"; }
    fs::path folder() const { return above() / "folder"; }
    fs::path file() const { return folder() / "Project.orvex"; }
    fs::path log() const { return folder() / "Project.orvex-wal"; }
};

} // namespace

// What the looks at the file's name and its log's name would find differently
// is reported; what they would find alike is not, so the looks are skipped
// while the program writes its own log.
TEST_F(FileChangeWatchTest, EveryChangeTheLooksWouldFindIsReportedAndNothingElse)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        // True means that unchangedSinceConfirmed() has to answer false after the change.
        bool reported;
    };
    // Lies outside the watched folder but in the same tree, so a copy can be prepared here and
    // then put over the watched name by a single rename.
    const fs::path other = root() / "other";
    const std::vector<Case> cases{
        {"written in place", [&] { append(file(), "more"); }, true},
        {"cut short", [&] { fs::resize_file(file(), 0); }, true},
        {"permissions changed",
         [&] { fs::permissions(file(), fs::perms::owner_exec, fs::perm_options::add); },
         true},
        {"modification time set", [&] { fs::last_write_time(file(), fs::file_time_type{}); }, true},
        {"opened and written through a mapping",
         [&] {
             const int descriptor = ::open(file().c_str(), O_RDWR | O_CLOEXEC);
             ASSERT_GE(descriptor, 0);
             // The mapping covers exactly the eight bytes of "page one"; a store beyond the end of
             // a file's last page would raise a signal.
             void *mapped = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
             ASSERT_NE(mapped, MAP_FAILED);
             // The store makes no write call, so a watch that waits for writes alone would miss
             // it.
             static_cast<char *>(mapped)[0] = 'P';
             ::munmap(mapped, 8);
             ::close(descriptor);
         },
         true},
        {"renamed", [&] { fs::rename(file(), folder() / "Renamed.orvex"); }, true},
        {"removed", [&] { fs::remove(file()); }, true},
        {"replaced by another file",
         [&] {
             fs::copy_file(file(), other);
             fs::rename(other, file());
         },
         true},
        {"linked under another name", [&] { fs::create_hard_link(file(), folder() / "Link.orvex"); }, true},
        {"log removed", [&] { fs::remove(log()); }, true},
        {"log replaced by another file",
         [&] {
             // The copy has the same bytes as the log; what changes is the file behind the name,
             // and that has to be reported although plain writes to the log are not.
             fs::copy_file(log(), other);
             fs::rename(other, log());
         },
         true},
        {"folder moved", [&] { fs::rename(folder(), above() / "moved"); }, true},
        {"folder above moved", [&] { fs::rename(above(), root() / "moved"); }, true},
        {"log written", [&] { append(log(), "more frames"); }, false},
        {"other files beside it made and removed",
         [&] {
             // Two of these names begin with the watched file's full name, so comparing only the
             // beginning of a name would report them wrongly.
             append(folder() / "Project.orvex-shm", "index");
             append(folder() / "Project.orvex-journal", "old pages");
             append(folder() / "Notes.txt", "text");
             fs::rename(folder() / "Notes.txt", folder() / "Notes.md");
             fs::remove(folder() / "Notes.md");
         },
         false},
        {"a folder beside the folder above moved",
         [&] {
             // The move happens in a folder on the way to the file but concerns an entry that is
             // not on that way.
             fs::create_directory(root() / "beside");
             fs::rename(root() / "beside", root() / "moved");
         },
         false},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeFiles();
        std::optional<FileChangeWatch> watch = watchOf(file());
        ASSERT_TRUE(watch && watch->isActive());
        // A new watch vouches for nothing: until confirm() is called, the answer is that something
        // may have changed.
        EXPECT_FALSE(watch->unchangedSinceConfirmed());
        watch->confirm();
        ASSERT_TRUE(watch->unchangedSinceConfirmed());

        c.change();
        EXPECT_EQ(watch->unchangedSinceConfirmed(), !c.reported);
        // Asked again, the answer stays until the caller has looked.
        EXPECT_EQ(watch->unchangedSinceConfirmed(), !c.reported);
        if (!c.reported) {
            // And the watch goes on reporting.
            append(file(), "more");
            EXPECT_FALSE(watch->unchangedSinceConfirmed());
        }
    }
}

// A mount on the way leads the name elsewhere without any event of the
// folders; it needs a mount namespace of the test's own.
TEST_F(FileChangeWatchTest, AMountOnTheWayIsReported)
{
    makeFiles();
    if (!ownMountNamespace(root()))
        GTEST_SKIP() << "no mount namespace of its own";
    std::optional<FileChangeWatch> watch = watchOf(file());
    ASSERT_TRUE(watch && watch->isActive());
    watch->unchangedSinceConfirmed();
    watch->confirm();
    ASSERT_TRUE(watch->unchangedSinceConfirmed());

    // The empty tmpfs covers the folder, so the file's name leads nowhere while the folders and
    // files underneath stay untouched.
    ASSERT_EQ(::mount("orvex-test", above().c_str(), "tmpfs", 0, nullptr), 0);
    EXPECT_FALSE(watch->unchangedSinceConfirmed());
    ::umount(above().c_str());
}

// Where the kernel cannot tell every change, the watch always answers that
// something may have changed, and the looks are made.
TEST_F(FileChangeWatchTest, WhereTheKernelCannotTellTheWatchIsInactive)
{
    makeFiles();
    // Describes the real file. The first four cases do lead to it, so only the form of their path
    // can make the watch inactive; the last one gives the log's name with this file's inode.
    struct stat status{};
    ASSERT_EQ(::stat(file().c_str(), &status), 0);
    fs::create_directory_symlink(above(), root() / "link");
    fs::create_symlink(file(), folder() / "Link.orvex");
    const fs::path relative = fs::relative(file(), fs::current_path());
    struct Case
    {
        const char *name;
        std::string path;
    };
    const std::vector<Case> cases{
        {"a symbolic link on the way", (root() / "link" / "folder" / "Project.orvex").string()},
        {"the name a symbolic link", (folder() / "Link.orvex").string()},
        {"a relative path", relative.string()},
        {"a path through \"..\"", (folder() / ".." / "folder" / "Project.orvex").string()},
        {"a name that leads to another file", log().string()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileChangeWatch watch(c.path, {"-wal"}, status.st_dev, status.st_ino);
        EXPECT_FALSE(watch.isActive());
        // Confirming must not bring an inactive watch to answer "unchanged".
        watch.confirm();
        EXPECT_FALSE(watch.unchangedSinceConfirmed());
    }
}
