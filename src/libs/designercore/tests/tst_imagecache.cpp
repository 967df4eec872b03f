// The thumbnail database and the queue that serves its images to QML.
#include <designercore/imagecache/imagecachequeue.h>
#include <designercore/imagecache/imagecacheresponse.h>
#include <designercore/imagecache/imagecachestorage.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace DesignerCore;

namespace {

// The tests tell images apart by edge length. The format matters as well, since QImage equality
// compares format, size and pixels, so an image read back from storage must keep all three.
QImage filled(int size, QColor color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Runs SQL on a file as another program would.
void executeOnFile(const QString &path, const char *sql)
{
    // sqlite3_open creates the file when it does not exist, which is how the tests prepare an old
    // or incomplete database. The connection is closed again before the code under test opens the
    // same path.
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &connection), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // error stays null on success, and sqlite3_free accepts null, so no branch is needed.
    sqlite3_free(error);
    sqlite3_close(connection);
}

// Gives each test a directory of its own, so no database file carries over. Locals of a test body
// are destroyed before the fixture, hence the database is closed before QTemporaryDir removes its
// directory.
class ImageCacheTest : public ::testing::Test
{
protected:
    ImageCacheTest()
    {
        Sqlite::LibraryInitializer::initialize();
    }

    // Each call opens the same path, so a file prepared by executeOnFile() beforehand is the one
    // that gets opened. Callers keep the database in a local declared ahead of the storage, which
    // means the storage is destroyed first.
    std::unique_ptr<Sqlite::Database> openDatabase()
    {
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString(path().toStdString());
        settings.journalMode = Sqlite::JournalMode::Wal;
        settings.lockingMode = Sqlite::LockingMode::Normal;
        settings.busyTimeout = 1000;
        settings.recreateWhenCorrupt = true;
        return std::make_unique<Sqlite::Database>(settings);
    }

    QString path() const { return dir.filePath("projectThumbnails.db"); }

    QTemporaryDir dir;
};

// The time passed to a fetch is a lower bound: an entry stored at 200 is found for -1, 0 and 200
// but not for 201. An entry without an image differs from a missing one, as the first yields a
// null image and the second no value at all.
TEST_F(ImageCacheTest, StoredImagesAndIconsComeBackByNameAndAge)
{
    auto database = openDatabase();
    ImageCacheStorage storage(*database);
    const QImage full = filled(8, Qt::red);
    const QImage mid = filled(4, Qt::green);
    const QImage small = filled(2, Qt::blue);

    // Storing the same name again must replace the first entry, images and time alike; otherwise
    // the fetches below would return the black image or the time 100.
    storage.storeImage("a", 100, filled(1, Qt::black), {}, {});
    storage.storeImage("a", 200, full, mid, small);
    storage.storeImage("nothing", 50, {}, {}, {});
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(filled(16, Qt::yellow)));
    storage.storeIcon("icon", 10, icon);

    EXPECT_EQ(storage.fetchImage("a", -1), full);
    EXPECT_EQ(storage.fetchMidSizeImage("a", 200), mid);
    EXPECT_EQ(storage.fetchSmallImage("a", 0), small);
    EXPECT_EQ(storage.fetchImage("a", 201), std::nullopt);
    EXPECT_EQ(storage.fetchModifiedImageTime("a"), 200);
    EXPECT_TRUE(storage.fetchHasImage("a"));

    const std::optional<QImage> stored = storage.fetchImage("nothing", -1);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isNull());
    // Having an entry is not enough: fetchHasImage() is false both for a stored null image and for
    // an unknown name. Only fetchImage() separates the two.
    EXPECT_FALSE(storage.fetchHasImage("nothing"));
    EXPECT_EQ(storage.fetchImage("missing", -1), std::nullopt);
    EXPECT_EQ(storage.fetchModifiedImageTime("missing"), -1);
    EXPECT_FALSE(storage.fetchHasImage("missing"));

    const std::optional<QIcon> fetchedIcon = storage.fetchIcon("icon", -1);
    ASSERT_TRUE(fetchedIcon);
    // Compares one pixel instead of whole images, so the check does not depend on the image format
    // that QPixmap returns.
    EXPECT_EQ(fetchedIcon->pixmap(16).toImage().pixelColor(3, 3), QColor(Qt::yellow));
    EXPECT_EQ(storage.fetchIcon("icon", 11), std::nullopt);
}

TEST_F(ImageCacheTest, AVersionZeroFileLosesItsImagesAndKeepsItsIcons)
{
    // These tables have no column for the mid-size image, and user_version is never set, so it
    // keeps SQLite's default of 0. Opening the storage has to bring such a file up to version 1.
    executeOnFile(path(),
                  "CREATE TABLE images(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, mtime INTEGER, image BLOB, "
                  "smallImage BLOB);"
                  "CREATE TABLE icons(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, mtime INTEGER, icon BLOB);"
                  "INSERT INTO images(name, mtime) VALUES('old', 1);"
                  "INSERT INTO icons(name, mtime) VALUES('kept', 1);");

    auto database = openDatabase();
    ImageCacheStorage storage(*database);

    EXPECT_EQ(storage.fetchModifiedImageTime("old"), -1);
    // The icon column of this row is NULL, yet the fetch must return a value: the surviving row is
    // what counts, not its content.
    EXPECT_TRUE(storage.fetchIcon("kept", -1));
    EXPECT_EQ(database->version(), 1);
    // Storing and reading a mid-size image shows that the upgraded table can hold the size the old
    // one had no room for.
    storage.storeImage("new", 1, filled(2, Qt::red), filled(1, Qt::red), {});
    EXPECT_EQ(storage.fetchMidSizeImage("new", -1), filled(1, Qt::red));
}

// A crash while the file was made left it without tables; it failed to open
// at every start.
TEST_F(ImageCacheTest, AFileWithoutTablesIsSetUpAsNew)
{
    // The version is 0 just as in the test before, so the number alone cannot tell an old file
    // from one whose tables were never made. The unrelated table makes sure the file is not simply
    // empty.
    executeOnFile(path(), "PRAGMA user_version = 0; CREATE TABLE unrelated(x);");

    auto database = openDatabase();
    // Held by pointer so that construction can run inside the ASSERT_NO_THROW and the object still
    // be used after it.
    std::unique_ptr<ImageCacheStorage> storage;
    ASSERT_NO_THROW(storage = std::make_unique<ImageCacheStorage>(*database));

    storage->storeImage("a", 1, filled(2, Qt::red), {}, {});
    EXPECT_EQ(storage->fetchImage("a", -1), filled(2, Qt::red));
    EXPECT_EQ(database->version(), 1);
}

// Answers from memory; a name can block until released or fail.
class FakeStorage : public ImageCacheStorageInterface
{
public:
    // The name picks the outcome, and for ordinary names its length becomes the image width: "abc"
    // gives 3. Tests can thus read from the width which name reached the storage.
    std::optional<QImage> fetchImage(std::string_view name, long long) const override
    {
        if (name == "broken")
            throw Sqlite::StatementHasError();
        if (name == "blocking") {
            // The flags are shared by the worker and the test thread, so both are touched under
            // the mutex. The wait gives the mutex up, which is what lets release() take it.
            std::unique_lock lock{mutex};
            entered = true;
            condition.notify_all();
            // This wait has no timeout, so a test that requests "blocking" must call release() or
            // the worker stays here. Afterwards the call falls through and returns a width of 8,
            // the length of the name.
            condition.wait(lock, [&] { return released; });
        }
        if (name == "missing")
            return std::nullopt;
        if (name == "null")
            return QImage();
        return filled(int(name.size()), Qt::red);
    }
    std::optional<QImage> fetchMidSizeImage(std::string_view name, long long) const override
    {
        // The offsets of 100 here and 200 for the small image show in the width which fetch was
        // called: "ab" gives 102 or 202, against 2 for the full size.
        return filled(int(name.size()) + 100, Qt::red);
    }
    std::optional<QImage> fetchSmallImage(std::string_view name, long long) const override
    {
        return filled(int(name.size()) + 200, Qt::red);
    }
    std::optional<QIcon> fetchIcon(std::string_view, long long) const override { return std::nullopt; }
    void storeImage(std::string_view, long long, const QImage &, const QImage &, const QImage &) override {}
    void storeIcon(std::string_view, long long, const QIcon &) override {}
    void walCheckpointFull() override {}
    long long fetchModifiedImageTime(std::string_view) const override { return -1; }
    bool fetchHasImage(std::string_view) const override { return false; }

    // Returns once the worker is inside the blocking fetch. From then on nothing queued later can
    // be served until release(), which makes the order of events predictable.
    void waitUntilEntered() const
    {
        std::unique_lock lock{mutex};
        condition.wait_for(lock, std::chrono::seconds(30), [&] { return entered; });
    }
    void release()
    {
        std::lock_guard lock{mutex};
        released = true;
        condition.notify_all();
    }

    mutable std::mutex mutex;
    mutable std::condition_variable condition;
    mutable bool entered = false;
    bool released = false;
};

// What each request got, in the order the worker answered.
class Answers
{
public:
    // The callbacks keep a pointer to this object, so it must outlive the queue that runs them.
    // The tests declare Answers ahead of the queue, which is then destroyed first.
    ImageCacheCaptureCallback capture(std::string name)
    {
        return [this, name](const QImage &image) { add(name + " image " + std::to_string(image.width())); };
    }
    ImageCacheAbortCallback abort(std::string name)
    {
        return [this, name](ImageCacheAbortReason reason) { add(name + " abort " + std::to_string(int(reason))); };
    }
    // Returns as soon as at least count answers are in, or false after 30 seconds, so a lost
    // answer fails a test instead of hanging it. More answers than count also satisfy it.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock{mutex};
        return condition.wait_for(lock, std::chrono::seconds(30), [&] { return log.size() >= count; });
    }
    std::vector<std::string> take()
    {
        std::lock_guard lock{mutex};
        // The log is emptied while the lock is held, so an answer added at the same moment lands
        // either in the result or in the new log, never in neither.
        return std::exchange(log, {});
    }

private:
    void add(std::string text)
    {
        std::lock_guard lock{mutex};
        log.push_back(std::move(text));
        condition.notify_all();
    }

    std::mutex mutex;
    std::condition_variable condition;
    std::vector<std::string> log;
};

// The requests are answered in the order they were made. A storage exception and an unknown name
// both end in reason 2, a null image in reason 1, and the requests after "broken" show that the
// worker goes on.
TEST(ImageCacheQueueTest, ServesInOrderByKindAndKeyAndSurvivesStorageErrors)
{
    FakeStorage storage;
    Answers answers;
    ImageCacheQueue queue(storage);

    queue.requestImage("abc", {}, answers.capture("abc"), answers.abort("abc"));
    // The second part is joined to the name before the storage sees it: 3 + 2 characters plus one
    // separator give the width 6.
    queue.requestImage("abc", "de", answers.capture("abc+de"), answers.abort("abc+de"));
    queue.requestImage("broken", {}, answers.capture("broken"), answers.abort("broken"));
    queue.requestImage("missing", {}, answers.capture("missing"), answers.abort("missing"));
    queue.requestImage("null", {}, answers.capture("null"), answers.abort("null"));
    queue.requestImage("ab", {}, answers.capture("mid"), answers.abort("mid"), ImageCacheRequestKind::MidSizeImage);
    queue.requestImage("ab", {}, answers.capture("small"), answers.abort("small"), ImageCacheRequestKind::SmallImage);

    ASSERT_TRUE(answers.waitFor(7));
    EXPECT_EQ(answers.take(),
              (std::vector<std::string>{"abc image 3",
                                        "abc+de image 6",
                                        "broken abort 2",
                                        "missing abort 2",
                                        "null abort 1",
                                        "mid image 102",
                                        "small image 202"}));
}

TEST(ImageCacheQueueTest, DestroyingTheQueueAbandonsWhatWaits)
{
    FakeStorage storage;
    Answers answers;
    auto queue = std::make_unique<ImageCacheQueue>(storage);
    queue->requestImage("blocking", {}, answers.capture("blocking"), answers.abort("blocking"));
    // Without this wait the queue could be torn down before the worker picked up "blocking", and
    // that request might be abandoned too.
    storage.waitUntilEntered();
    queue->requestImage("a", {}, answers.capture("a"), answers.abort("a"));
    queue->requestImage("b", {}, answers.capture("b"), answers.abort("b"));

    // Read through a pointer taken before the reset: the unique_ptr itself
    // turns null under the destroyer's hands. The queue lives on until the
    // storage lets its worker go.
    ImageCacheQueue *const finishing = queue.get();
    // The reset needs its own thread: it does not return while the worker sits in the fetch, and
    // only this thread can release the fetch. Resetting here would deadlock.
    std::thread destroyer([&] { queue.reset(); });
    const QDeadlineTimer deadline(30000);
    // Release only after the queue has begun to finish; any sooner, and the worker could go on to
    // serve "a" and "b" as normal requests.
    while (!finishing->isFinishing() && !deadline.hasExpired())
        std::this_thread::yield();
    storage.release();
    destroyer.join();

    // The fetch already running still delivers its image, and the two waiting requests are aborted
    // with reason 0, in their order. The join above makes a waitFor() unnecessary.
    EXPECT_EQ(answers.take(), (std::vector<std::string>{"blocking image 8", "a abort 0", "b abort 0"}));
}

// Several requesters used to join the ended worker all at once.
TEST(ImageCacheQueueTest, RequestsFromManyThreadsRestartASleepingWorkerOnce)
{
    FakeStorage storage;
    Answers answers;
    ImageCacheQueue queue(storage);
    // A timeout of 1 ms lets the worker go to sleep between rounds, so each round can begin with a
    // restart.
    queue.setIdleTimeout(std::chrono::milliseconds(1));
    constexpr int rounds = 200;
    constexpr int requesters = 8;

    std::size_t expected = 0;
    for (int round = 0; round < rounds; ++round) {
        const QDeadlineTimer deadline(30000);
        while (!queue.isSleeping() && !deadline.hasExpired())
            std::this_thread::yield();
        // The threads spin on this flag until all eight exist, so their requests arrive close
        // together and compete to restart the worker.
        std::atomic<bool> go = false;
        std::vector<std::thread> threads;
        for (int requester = 0; requester < requesters; ++requester) {
            threads.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                queue.requestImage("x", {}, answers.capture("x"), answers.abort("x"));
            });
        }
        go = true;
        for (std::thread &thread : threads)
            thread.join();
        // The log is not emptied between rounds, so the target grows with it: 8 after the first
        // round, 1600 after the last.
        expected += requesters;
        ASSERT_TRUE(answers.waitFor(expected)) << round;
    }
    EXPECT_EQ(answers.take().size(), expected);
}

using ImageCacheQmlTest = ImageCacheTest;

TEST_F(ImageCacheQmlTest, AnImageItemShowsTheStoredTheDefaultOrTheFallbackImage)
{
    auto database = openDatabase();
    ImageCacheStorage storage(*database);
    storage.storeImage("stored", 1, filled(7, Qt::red), {}, {});
    storage.storeImage("empty", 1, {}, {}, {});
    ImageCacheQueue queue(storage);

    QQmlEngine engine;
    // The engine takes ownership of the provider, which refers to the queue. The queue is declared
    // before the engine and so outlives both. Widths 3, 5 and 7 identify which image an item ended
    // up showing.
    engine.addImageProvider("cache", new ImageCacheImageProvider(queue, filled(3, Qt::gray), filled(5, Qt::black)));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Item {\n"
                      "    Image { objectName: 'missing'; asynchronous: true; cache: false; source: 'image://cache/missing' }\n"
                      "    Image { objectName: 'empty'; asynchronous: true; cache: false; source: 'image://cache/empty' }\n"
                      "    Image { objectName: 'stored'; asynchronous: true; cache: false; source: 'image://cache/stored' }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QList<QObject *> images;
    for (const char *name : {"missing", "empty", "stored"})
        images << root->findChild<QObject *>(name);
    // findChild() returns null for a name it does not find, and ready() dereferences every entry,
    // so this has to be checked first.
    ASSERT_FALSE(images.contains(nullptr));

    const auto ready = [&] {
        for (QObject *image : images) {
            // Status 1 is Image.Ready. The missing and the empty entry must reach it as well,
            // since the provider answers them with a substitute image and not with an error.
            if (image->property("status").toInt() != 1)
                return false;
        }
        return true;
    };
    const QDeadlineTimer deadline(30000);
    // Loading finishes through events on this thread, so the loop has to process them; merely
    // sleeping would leave the items waiting until the deadline.
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_TRUE(ready());
    EXPECT_EQ(images[0]->property("implicitWidth").toInt(), 3);
    EXPECT_EQ(images[1]->property("implicitWidth").toInt(), 5);
    EXPECT_EQ(images[2]->property("implicitWidth").toInt(), 7);
}

TEST_F(ImageCacheQmlTest, AResponseDeletedBeforeItsImageIsLeftAlone)
{
    FakeStorage storage;
    ImageCacheQueue queue(storage);
    ImageCacheImageProvider provider(queue, filled(3, Qt::gray), filled(5, Qt::black));

    QQuickImageResponse *gone = provider.requestImageResponse("blocking", {});
    storage.waitUntilEntered();
    // The worker is inside the fetch for this response at this point, so its answer arrives only
    // after the object is gone.
    delete gone;
    QQuickImageResponse *kept = provider.requestImageResponse("kept", {});
    bool finished = false;
    // Connected while the worker is still blocked, so the signal cannot fire before there is a
    // listener.
    QObject::connect(kept, &QQuickImageResponse::finished, [&] { finished = true; });
    storage.release();

    const QDeadlineTimer deadline(30000);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(finished);
    // Requests are served in order, so once "kept" is finished the answer to the deleted response
    // has been dealt with too. The width 4 is the length of "kept".
    EXPECT_EQ(static_cast<ImageCacheResponse *>(kept)->image().width(), 4);
    delete kept;
}

} // namespace
