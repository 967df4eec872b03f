#include <crashsdk/dsn.h>
#include <crashsdk/internal.h>
#include <crashsdk/scrubber.h>
#include <crashsdk/sentry.h>
#include <crashsdk/transport.h>

#include <testsupport/envelope.h>
#include <testsupport/files.h>
#include <testsupport/receiver.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

constexpr char testKey[] = "0123456789abcdef0123456789abcdef";

const QByteArray storedEnvelope = "{\"event_id\":\"00000000000000000000000000000001\"}\n"
                                  "{\"type\":\"event\",\"length\":17}\n"
                                  "{\"level\":\"fatal\"}\n";

int initSdk(const std::string &dsn, const QString &database, const char *release = nullptr,
            uint64_t shutdownTimeoutMs = 2000)
{
    sentry_options_t *options = sentry_options_new();
    sentry_options_set_dsn(options, dsn.c_str());
    sentry_options_set_database_path(options, database.toUtf8().constData());
    if (release)
        sentry_options_set_release(options, release);
    sentry_options_set_shutdown_timeout(options, shutdownTimeoutMs);
    return sentry_init(options);
}

// Crash sources for the crash handler test; each must keep its own frame.
volatile int g_zero = 0;
volatile int g_recursionLimit = -1;

[[gnu::noinline]] void crashBySegv()
{
    volatile int *p = nullptr;
    *p = g_zero;
}

[[gnu::noinline]] void crashByAbort()
{
    std::abort();
}

[[gnu::noinline]] void crashByFpe()
{
#if defined(__x86_64__) || defined(__i386__)
    volatile int dividend = 7;
    volatile int quotient = dividend / g_zero; // integer division by zero traps here
    (void) quotient;
#else
    std::raise(SIGFPE);
    g_zero = 0;
#endif
}

[[gnu::noinline]] int overflowStack(int depth)
{
    volatile char pad[1024];
    pad[0] = char(depth);
    if (depth == g_recursionLimit)
        return 0;
    return overflowStack(depth + 1) + pad[0];
}

[[gnu::noinline]] void crashByStackOverflow()
{
    overflowStack(0);
}

sentry_value_t keepCrash(const sentry_ucontext_t *, sentry_value_t event, void *)
{
    return event;
}

sentry_value_t dropCrash(const sentry_ucontext_t *, sentry_value_t event, void *)
{
    sentry_value_decref(event);
    return sentry_value_new_null();
}

uintptr_t frameAddress(const QJsonValue &frame)
{
    return frame.toObject().value("instruction_addr").toString().toULongLong(nullptr, 0);
}

} // namespace

TEST(CrashSdkDsn, EndpointFromDsn)
{
    using namespace CrashSdk::Internal;
    struct Row
    {
        std::string dsn;
        DsnError error;
        const char *url;
        DsnError errorWithTls;
    } rows[] = {
        {"http://K@127.0.0.1:9000/42", DsnError::None, "http://127.0.0.1:9000/api/42/envelope/", DsnError::None},
        {"http://K:secret@localhost/sub/path/7/", DsnError::None, "http://localhost/sub/path/api/7/envelope/",
         DsnError::None},
        {"http://K@[::1]:8080/3", DsnError::None, "http://[::1]:8080/api/3/envelope/", DsnError::None},
        {"https://K@example.org/42", DsnError::UnsupportedScheme, "https://example.org/api/42/envelope/",
         DsnError::None},
        // Reports are not sent in the clear past this machine.
        {"http://K@example.org/7", DsnError::PlainHttpToOtherHost, "", DsnError::PlainHttpToOtherHost},
        {"ftp://K@example.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"https://example.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"https://K@example.org/", DsnError::Invalid, "", DsnError::Invalid},
        {"https://K@example.org/project", DsnError::Invalid, "", DsnError::Invalid},
        {"https://K@example.org/4x2", DsnError::Invalid, "", DsnError::Invalid},
        {"https://K@example.org:port/42", DsnError::Invalid, "", DsnError::Invalid},
        // The key is exactly 32 hex digits, and nothing may break a header.
        {"https://0123456789abcdef0123456789abcde@example.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"https://0123456789abcdef0123456789abcdefa@example.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"https://0123456789abcdef0123456789abcdeg@example.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"https://0123456789abcdef\r\nX-Evil: 1\r\n0123@example.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"https://K@example.org/42\r\n", DsnError::Invalid, "", DsnError::Invalid},
        {"https://K@exam\nple.org/42", DsnError::Invalid, "", DsnError::Invalid},
        {"not a dsn", DsnError::Invalid, "", DsnError::Invalid},
    };
    EXPECT_FALSE(CrashSdk::canSendTo(""));
    EXPECT_FALSE(CrashSdk::canSendTo("", true));
    for (Row &row : rows) {
        if (const size_t at = row.dsn.find("://K"); at != std::string::npos)
            row.dsn.replace(at + 3, 1, testKey);
        SCOPED_TRACE(row.dsn);
        for (const bool withTls : {false, true}) {
            const DsnError expected = withTls ? row.errorWithTls : row.error;
            DsnError error = DsnError::None;
            const auto endpoint = parseDsn(row.dsn, &error, withTls);
            EXPECT_EQ(error, expected) << withTls;
            EXPECT_EQ(CrashSdk::canSendTo(row.dsn, withTls), expected == DsnError::None);
            ASSERT_EQ(endpoint.has_value(), expected == DsnError::None);
            if (endpoint) {
                EXPECT_EQ(endpoint->displayUrl(), row.url);
                EXPECT_EQ(endpoint->publicKey, testKey);
            }
        }
    }
}

TEST(CrashSdkCrash, CrashSignalLeavesOneEnvelopeWithSignalAndStack)
{
    struct Case
    {
        const char *name;
        void (*crash)();
        uintptr_t crashFunction;
        int signal;
        bool keep;
        bool session;
    } cases[] = {
        {"segv", crashBySegv, reinterpret_cast<uintptr_t>(&crashBySegv), SIGSEGV, true, true},
        {"abort", crashByAbort, reinterpret_cast<uintptr_t>(&crashByAbort), SIGABRT, true, false},
        {"fpe", crashByFpe, reinterpret_cast<uintptr_t>(&crashByFpe), SIGFPE, true, false},
        {"stack overflow", crashByStackOverflow, reinterpret_cast<uintptr_t>(&overflowStack),
         SIGSEGV, true, false},
        {"dropped by the hook", crashBySegv, reinterpret_cast<uintptr_t>(&crashBySegv), SIGSEGV,
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString database = dir.filePath("run/db");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("SENTRY_ENVIRONMENT", "snapshot", 1);
            sentry_options_t *options = sentry_options_new();
            sentry_options_set_dsn(options, "");
            sentry_options_set_auto_session_tracking(options, c.session ? 1 : 0);
            sentry_options_set_on_crash(options, c.keep ? keepCrash : dropCrash, nullptr);
            sentry_options_set_database_path(options, database.toUtf8().constData());
            sentry_options_set_release(options, "orvex@0.6.0");
            if (sentry_init(options) != 0)
                _exit(3);
            sentry_set_tag("process", "puppet");
            c.crash();
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const QStringList files = QDir(database).entryList(QDir::Files);
        if (!c.keep) {
            EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
            continue;
        }
        ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
        ASSERT_TRUE(files.first().endsWith(".envelope"));
        const auto envelope = readEnvelopeFile(QDir(database).filePath(files.first()));
        ASSERT_TRUE(envelope);
        const auto eventItem = envelope->item("event");
        ASSERT_TRUE(eventItem);
        const QJsonObject event = eventItem->json();
        EXPECT_EQ(event.value("event_id"), envelope->header.value("event_id"));
        EXPECT_EQ(event.value("level").toString(), "fatal");
        EXPECT_EQ(event.value("release").toString(), "orvex@0.6.0");
        EXPECT_EQ(event.value("environment").toString(), "snapshot");
        EXPECT_EQ(event.value("tags").toObject().value("process").toString(), "puppet");
        EXPECT_FALSE(event.value("debug_meta").toObject().value("images").toArray().isEmpty());

        const QJsonObject exception = event.value("exception").toObject().value("values").toArray().at(0).toObject();
        const QJsonObject signal = exception.value("mechanism").toObject().value("meta").toObject().value("signal").toObject();
        EXPECT_EQ(signal.value("number").toInt(), c.signal);
        EXPECT_EQ(exception.value("type").toString(), signal.value("name").toString());
        const QJsonArray frames = exception.value("stacktrace").toObject().value("frames").toArray();
        ASSERT_FALSE(frames.isEmpty());
        bool inCrashFunction = false;
        for (const QJsonValue &frame : frames) {
            const uintptr_t address = frameAddress(frame);
            inCrashFunction |= address >= c.crashFunction && address < c.crashFunction + 1024;
        }
        EXPECT_TRUE(inCrashFunction);

        const auto session = envelope->item("session");
        EXPECT_EQ(session.has_value(), c.session);
        if (session) {
            EXPECT_EQ(session->json().value("status").toString(), "crashed");
            EXPECT_EQ(session->json().value("attrs").toObject().value("release").toString(), "orvex@0.6.0");
        }
    }
}

TEST(CrashSdkUpload, PostsStoredAndCapturedEnvelopesAndDeletesWhatWasDelivered)
{
    Receiver receiver;
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("stored.envelope"), storedEnvelope));
    ASSERT_TRUE(writeFile(dir.filePath("broken.envelope"), "no envelope"));
    ASSERT_EQ(initSdk(receiver.dsn(testKey), dir.path(), "orvex@0.6.0"), 0);
    sentry_set_tag("process", "designer");

    sentry_value_t event = sentry_value_new_message_event(SENTRY_LEVEL_ERROR, "tests", "it failed");
    sentry_value_t thread = sentry_value_new_thread(0, "current");
    sentry_value_set_by_key(thread, "stacktrace", sentry_value_new_stacktrace(nullptr, 0));
    sentry_event_add_thread(event, thread);
    const sentry_uuid_t id = sentry_capture_event(event);
    EXPECT_FALSE(sentry_uuid_is_nil(&id));

    EXPECT_EQ(sentry_flush(20000), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("stored.envelope")));
    EXPECT_TRUE(QFile::exists(dir.filePath("broken.envelope")));

    auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (ReceivedRequest &request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/42/envelope/");
        EXPECT_EQ(request.headers["content-type"], "application/x-sentry-envelope");
        EXPECT_NE(request.headers["x-sentry-auth"].find(std::string("sentry_key=") + testKey),
                  std::string::npos);
    }
    EXPECT_EQ(QByteArray::fromStdString(requests[0].body), storedEnvelope);

    const auto envelope = parseEnvelope(QByteArray::fromStdString(requests[1].body));
    ASSERT_TRUE(envelope && envelope->item("event"));
    const QJsonObject posted = envelope->item("event")->json();
    char idText[37];
    sentry_uuid_as_string(&id, idText);
    EXPECT_EQ(posted.value("event_id").toString(), QString::fromLatin1(idText).remove('-'));
    EXPECT_EQ(posted.value("level").toString(), "error");
    EXPECT_EQ(posted.value("logger").toString(), "tests");
    EXPECT_EQ(posted.value("logentry").toObject().value("formatted").toString(), "it failed");
    EXPECT_EQ(posted.value("tags").toObject().value("process").toString(), "designer");
    const QJsonObject postedThread = posted.value("threads").toObject().value("values").toArray().at(0).toObject();
    EXPECT_EQ(postedThread.value("name").toString(), "current");
    EXPECT_FALSE(postedThread.value("stacktrace").toObject().value("frames").toArray().isEmpty());

    sentry_close();
    requests = receiver.requests();
    ASSERT_EQ(requests.size(), 3u);
    const auto sessionEnvelope = parseEnvelope(QByteArray::fromStdString(requests[2].body));
    ASSERT_TRUE(sessionEnvelope && sessionEnvelope->item("session"));
    const QJsonObject session = sessionEnvelope->item("session")->json();
    EXPECT_EQ(session.value("status").toString(), "exited");
    EXPECT_EQ(session.value("errors").toInt(), 1);
}

// A JSON text is UTF-8, and the paths of the loaded modules an event lists
// need not be: a library loaded from a folder whose name is not UTF-8 is
// listed with U+FFFD in its path, and the event reads as JSON.
TEST(CrashSdkUpload, EventsAreUtf8WhateverTheModulesPathsHold)
{
    void *stub = dlopen("libdl.so.2", RTLD_NOW);
    ASSERT_TRUE(stub);
    link_map *map = nullptr;
    ASSERT_EQ(dlinfo(stub, RTLD_DI_LINKMAP, &map), 0);
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/lib\xff\xfe";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string copy = folder + "/libcopy.so";
    // The folder's name has no QString: the copy goes by its bytes.
    std::error_code error;
    std::filesystem::copy_file(map->l_name, copy, error);
    ASSERT_FALSE(error) << error.message();
    void *loaded = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(loaded) << dlerror();

    Receiver receiver;
    ASSERT_EQ(initSdk(receiver.dsn(testKey), dir.filePath("database")), 0);
    sentry_capture_event(sentry_value_new_message_event(SENTRY_LEVEL_ERROR, "tests", "x"));
    EXPECT_EQ(sentry_flush(20000), 0);
    sentry_close();
    dlclose(loaded);
    dlclose(stub);
    std::filesystem::remove_all(folder, error);

    const auto requests = receiver.requests();
    ASSERT_FALSE(requests.empty());
    const auto envelope = parseEnvelope(QByteArray::fromStdString(requests[0].body));
    ASSERT_TRUE(envelope && envelope->item("event")) << requests[0].body;
    QJsonParseError parseError;
    const QJsonDocument event = QJsonDocument::fromJson(envelope->item("event")->payload, &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << requests[0].body;
    const QJsonArray images = event.object().value("debug_meta").toObject().value("images").toArray();
    const bool listed = std::ranges::any_of(images, [](const QJsonValue &image) {
        return image.toObject().value("code_file").toString().endsWith(u"/lib\ufffd\ufffd/libcopy.so");
    });
    EXPECT_TRUE(listed) << requests[0].body;
}

TEST(CrashSdkUpload, UndeliveredEnvelopesStayAndFlushSaysSo)
{
    // The SDK's log lines go to standard error; keep them to check them.
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("stderr");
    fflush(stderr);
    const int savedStderr = dup(2);
    const int logFd = ::open(logPath.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(logFd, 0);
    dup2(logFd, 2);
    ::close(logFd);

    enum Kind { ServerError, Stall, Https, NoDsn, Invalid };
    for (Kind kind : {ServerError, Stall, Https, NoDsn, Invalid}) {
        SCOPED_TRACE(int(kind));
        Receiver receiver(kind == ServerError ? 500 : 200);
        QTemporaryDir dir;
        ASSERT_TRUE(writeFile(dir.filePath("stored.envelope"), storedEnvelope));
        if (kind == Stall)
            receiver.stallNextRequest();
        const std::string dsn = kind == Https ? "https://" + std::string(testKey) + "@127.0.0.1:"
                                                    + std::to_string(receiver.port()) + "/42"
                                : kind == NoDsn ? std::string()
                                : kind == Invalid ? "http://" + std::string(testKey) + "@127.0.0.1:"
                                                        + std::to_string(receiver.port()) + "/project"
                                                : receiver.dsn(testKey);
        ASSERT_EQ(initSdk(dsn, dir.path(), nullptr, 100), 0);
        sentry_capture_event(sentry_value_new_message_event(SENTRY_LEVEL_ERROR, "tests", "x"));
        EXPECT_NE(sentry_flush(kind == Stall ? 300 : 20000), 0);
        sentry_close();
        EXPECT_TRUE(QFile::exists(dir.filePath("stored.envelope")));
        if (kind == Https || kind == NoDsn || kind == Invalid) {
            EXPECT_EQ(receiver.connections(), 0);
        }
    }

    fflush(stderr);
    dup2(savedStderr, 2);
    ::close(savedStderr);
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray log = logFile.readAll();
    EXPECT_TRUE(log.contains("https DSNs cannot be used: this build has no TLS.")) << log.toStdString();
    EXPECT_TRUE(log.contains("the DSN is not valid")) << log.toStdString();
    EXPECT_TRUE(log.contains("answered HTTP/1.1 500")) << log.toStdString();
    EXPECT_FALSE(log.contains(testKey)) << log.toStdString();
}

TEST(CrashSdkUpload, MalformedDsnsAreRefusedWithAWarningAndNothingIsSent)
{
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("stderr");
    fflush(stderr);
    const int savedStderr = dup(2);
    const int logFd = ::open(logPath.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(logFd, 0);
    dup2(logFd, 2);
    ::close(logFd);

    Receiver receiver;
    const std::string server = "@127.0.0.1:" + std::to_string(receiver.port());
    const std::string key(testKey);
    const std::string dsns[] = {
        "http://" + key.substr(1) + server + "/42",                       // 31 digits
        "http://" + key.substr(1) + "g" + server + "/42",                 // not hex
        "http://" + key.substr(0, 16) + "\r\n" + key.substr(16) + server + "/42", // a header break
        "http://" + key + server + "/forty-two",                           // no project number
    };
    int sent = 0;
    for (const std::string &dsn : dsns) {
        QTemporaryDir dir;
        ASSERT_EQ(initSdk(dsn, dir.path(), nullptr, 100), 0);
        sentry_capture_event(sentry_value_new_message_event(SENTRY_LEVEL_ERROR, "tests", "x"));
        EXPECT_NE(sentry_flush(20000), 0);
        sentry_close();
        sent += receiver.connections();
    }

    fflush(stderr);
    dup2(savedStderr, 2);
    ::close(savedStderr);
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray log = logFile.readAll();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(log.count("the DSN is not valid"), 4) << log.toStdString();
}

TEST(CrashSdkEnvelope, ReadsWellFormedEnvelopesOnlyAndSendsThemUnchanged)
{
    QTemporaryDir dir;
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool valid;
    } rows[] = {
        {"with length", storedEnvelope, true},
        {"without length", "{}\n{\"type\":\"event\"}\n{\"a\":1}\n", true},
        {"two items", storedEnvelope + "{\"type\":\"attachment\",\"length\":3}\nabc", true},
        {"header only", "{\"event_id\":\"1\"}\n", false},
        {"length past the end", "{}\n{\"type\":\"event\",\"length\":99}\n{}\n", false},
        {"item without type", "{}\n{\"length\":2}\n{}\n", false},
        {"not json", "hello\nworld\n", false},
        {"empty", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name) + ".envelope");
        ASSERT_TRUE(writeFile(path, row.bytes));
        sentry_envelope_t *envelope = sentry_envelope_read_from_file(path.toUtf8().constData());
        EXPECT_EQ(envelope != nullptr, row.valid);
        sentry_envelope_free(envelope);
    }
    EXPECT_EQ(sentry_envelope_read_from_file(dir.filePath("missing").toUtf8().constData()), nullptr);

    Receiver receiver;
    ASSERT_EQ(initSdk(receiver.dsn(), dir.filePath("db")), 0);
    sentry_capture_envelope(sentry_envelope_read_from_file(dir.filePath("two items.envelope").toUtf8().constData()));
    ASSERT_TRUE(writeFile(dir.filePath("crash.dmp"), QByteArray("MDMP\0\x01\n\x02", 8)));
    const sentry_uuid_t dumpId = sentry_capture_minidump(dir.filePath("crash.dmp").toUtf8().constData());
    EXPECT_FALSE(sentry_uuid_is_nil(&dumpId));
    const sentry_uuid_t missingId = sentry_capture_minidump(dir.filePath("missing.dmp").toUtf8().constData());
    EXPECT_TRUE(sentry_uuid_is_nil(&missingId));
    EXPECT_EQ(sentry_flush(20000), 0);
    sentry_close();

    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(QByteArray::fromStdString(requests[0].body), storedEnvelope + "{\"type\":\"attachment\",\"length\":3}\nabc");
    const auto dump = parseEnvelope(QByteArray::fromStdString(requests[1].body));
    ASSERT_TRUE(dump && dump->item("attachment") && dump->item("event"));
    EXPECT_EQ(dump->item("attachment")->header.value("attachment_type").toString(), "event.minidump");
    EXPECT_EQ(dump->item("attachment")->header.value("filename").toString(), "crash.dmp");
    EXPECT_EQ(dump->item("attachment")->payload, QByteArray("MDMP\0\x01\n\x02", 8));
    EXPECT_EQ(dump->item("event")->json().value("level").toString(), "fatal");
}

TEST(CrashSdkValues, ObjectsKeepKeysAndJsonRoundTrips)
{
    sentry_value_t object = sentry_value_new_object();
    sentry_value_set_by_key(object, "text", sentry_value_new_string("a\"b\\c\n\x01 ü"));
    sentry_value_set_by_key(object, "number", sentry_value_new_int32(-5));
    sentry_value_set_by_key(object, "gone", sentry_value_new_bool(1));
    sentry_value_set_by_key(object, "text2", sentry_value_new_string("x"));
    sentry_value_set_by_key(object, "text2", sentry_value_new_string("replaced"));
    EXPECT_EQ(sentry_value_remove_by_key(object, "gone"), 0);
    EXPECT_NE(sentry_value_remove_by_key(object, "gone"), 0);
    EXPECT_EQ(sentry_value_get_type(sentry_value_get_by_key(object, "missing")), SENTRY_VALUE_TYPE_NULL);
    EXPECT_STREQ(sentry_value_as_string(sentry_value_get_by_key(object, "number")), "");

    const std::string json = CrashSdk::Internal::toJson(object);
    EXPECT_EQ(json, "{\"text\":\"a\\\"b\\\\c\\n\\u0001 ü\",\"number\":-5,\"text2\":\"replaced\"}");
    const auto parsed = CrashSdk::Internal::parseJson(json);
    ASSERT_TRUE(parsed);
    EXPECT_STREQ(sentry_value_as_string(sentry_value_get_by_key(*parsed, "text")), "a\"b\\c\n\x01 ü");
    EXPECT_EQ(sentry_value_as_int32(sentry_value_get_by_key(*parsed, "number")), -5);
    EXPECT_EQ(CrashSdk::Internal::toJson(*parsed), json);
    EXPECT_FALSE(CrashSdk::Internal::parseJson("{\"a\":1,}"));
    EXPECT_FALSE(CrashSdk::Internal::parseJson("[1] 2"));
    sentry_value_decref(*parsed);
    sentry_value_decref(object);
}

TEST(CrashSdkScrubber, ReplacesTheHomeDirectoryInMessageTexts)
{
    const std::string home = "/home/ann";
    sentry_value_t event = sentry_value_new_object();
    sentry_value_set_by_key(event, "server_name", sentry_value_new_string("annsbox"));
    sentry_value_set_by_key(event, "message", sentry_value_new_string("open /home/ann/a and /home/ann/b"));
    sentry_value_set_by_key(event, "culprit", sentry_value_new_string("/home/annabel/x"));
    sentry_value_set_by_key(event, "transaction", sentry_value_new_string("/HOME/ANN/x"));
    sentry_value_set_by_key(event, "extra", sentry_value_new_string("/home/ann/kept"));
    sentry_value_t logentry = sentry_value_new_object();
    sentry_value_set_by_key(logentry, "formatted", sentry_value_new_string("/home/ann"));
    sentry_value_set_by_key(logentry, "message", sentry_value_new_int32(3));
    sentry_value_set_by_key(event, "logentry", logentry);

    const sentry_value_t original = sentry_value_get_by_key(event, "transaction");
    EXPECT_EQ(CrashSdk::scrubEvent(event, home)._bits, event._bits);
    auto text = [&](sentry_value_t object, const char *key) {
        return std::string(sentry_value_as_string(sentry_value_get_by_key(object, key)));
    };
    EXPECT_TRUE(sentry_value_is_null(sentry_value_get_by_key(event, "server_name")));
    EXPECT_EQ(text(event, "message"), "open [home]/a and [home]/b");
    EXPECT_EQ(text(event, "culprit"), "[home]abel/x");
    EXPECT_EQ(sentry_value_get_by_key(event, "transaction")._bits, original._bits); // untouched
    EXPECT_EQ(text(event, "extra"), "/home/ann/kept");
    EXPECT_EQ(text(logentry, "formatted"), "[home]");
    EXPECT_EQ(sentry_value_as_int32(sentry_value_get_by_key(logentry, "message")), 3);

    sentry_value_set_by_key(event, "message", sentry_value_new_string("/usr/lib"));
    CrashSdk::scrubEvent(event, "/");
    EXPECT_EQ(text(event, "message"), "/usr/lib");
    sentry_value_decref(event);
}
