// The store on a session bus of the test's own: first with no Secret
// Service on it, then with gnome-keyring.
#include "kyratestsupport.h"

#include <kyraaccount/kyralogin.h>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <qt6keychain/keychain.h>

#include <sys/stat.h>

using namespace KyraAccountTest;
using KyraAccount::KyraLogin;

namespace {

// Before anything connects to a bus: its address is read once.
struct PrivateSessionBus
{
    // If the daemon does not start, address stays empty and the environment is left as it was; the
    // first test asserts on that.
    PrivateSessionBus()
    {
        // With --nofork the daemon remains this process's direct child, so the destructor can end
        // it. The address is printed to standard output, descriptor 1.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!daemon.waitForStarted())
            return;
        QByteArray line;
        const QDeadlineTimer deadline(30000);
        // The address may arrive in pieces, so output is gathered until a full line is there, the
        // daemon exits or 30 seconds have passed.
        while (!line.contains('\n') && !deadline.hasExpired() && daemon.state() == QProcess::Running) {
            daemon.waitForReadyRead(100);
            line += daemon.readAllStandardOutput();
        }
        address = line.trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    ~PrivateSessionBus()
    {
        daemon.terminate();
        daemon.waitForFinished();
    }

    QProcess daemon;
    QByteArray address;
};

// The bus is a base class so that it is up, with its address in the environment, before any member
// below is constructed, and goes down after they are destroyed.
class Keychain : public ::testing::Test, protected PrivateSessionBus
{
protected:
    Keychain()
    {
        QLoggingCategory::setFilterRules("zel.designer.kyraAccountPlugin=true");
        // The client API endpoint gets no handler, so it answers 404 in these tests.
        service.setLegacyHandler([](const HttpRequest &) -> HttpResponse { return {200, R"({"token":""})", {}}; });
    }
    ~Keychain() override
    {
        // The keyring is stopped here, while its bus is still running; tests that never started
        // one skip this.
        if (keyring.state() != QProcess::NotRunning) {
            keyring.terminate();
            keyring.waitForFinished();
        }
    }

    // gnome-keyring with an unlocked login keyring below the test's folder.
    void startKeyring()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A runtime directory must be accessible to its owner alone.
        QDir().mkpath(home.filePath("run"));
        ::chmod(QFile::encodeName(home.filePath("run")).constData(), 0700);
        // HOME and the XDG folders point into the temporary folder, which keeps the keyring files
        // apart from those of the user running the tests.
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
        keyring.setProcessEnvironment(environment);
        keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        ASSERT_TRUE(keyring.waitForStarted()) << "gnome-keyring is needed for this test";
        // The daemon takes the unlock password from standard input and reads up to its end, hence
        // the closed channel.
        keyring.write("keyring-password");
        keyring.closeWriteChannel();
        // A started process has not yet claimed its bus name, and clients find the Secret Service
        // by that name.
        ASSERT_TRUE(waitUntil([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets").value();
        })) << keyring.readAllStandardError().toStdString();
    }

    // The keychain's entry for the key, or nothing.
    std::optional<QString> entry(const QString &key)
    {
        QKeychain::ReadPasswordJob job(QStringLiteral("zel_designer"));
        // The job lives on the stack, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setKey(key);
        bool done = false;
        QObject::connect(&job, &QKeychain::Job::finished, [&] { done = true; });
        job.start();
        EXPECT_TRUE(waitUntil([&] { return done; }));
        // Any error counts as no entry, not just a missing one.
        if (job.error() != QKeychain::NoError)
            return std::nullopt;
        return QString::fromUtf8(job.binaryData());
    }

    std::unique_ptr<KyraLogin> makeLogin()
    {
        // Each call acts as a new run of the program: a fresh object on the same service and token
        // file.
        return std::make_unique<KyraLogin>(QUrl(service.url()), home.filePath("resources/kyac"));
    }

    QTemporaryDir home;
    QProcess keyring;
    // Declared before the browser, which holds a pointer to it.
    FakeAccountService service;
    TestBrowser browser{&service};
    RecordingTelemetry telemetry;
    TestSupport::MessageCapture capture;
};

TEST_F(Keychain, ABusWithoutSecretServiceLeavesTheTokensToTheFile)
{
    ASSERT_FALSE(address.isEmpty());
    EXPECT_FALSE(KyraLogin::keychainAvailable());
    auto login = makeLogin();
    login->login();
    ASSERT_TRUE(waitUntil([&] { return login->authenticated(); }));

    const QString file = home.filePath("resources/kyac");
    // The file is waited for separately, as it may be written after the status has changed.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(file); }));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(Keychain, WithGnomeKeyringANewLoginIsGrantedByRefreshAndSignOutDeletesBoth)
{
    startKeyring();
    ASSERT_TRUE(KyraLogin::keychainAvailable());
    {
        // The scope destroys the first login, so the second can take nothing but what was stored.
        auto login = makeLogin();
        login->login();
        ASSERT_TRUE(waitUntil([&] { return login->authenticated(); }));
        ASSERT_TRUE(waitUntil([&] { return entry("zel_designer_jwt_refresh").has_value(); }))
            << capture.messages().join('\n').toStdString();
        EXPECT_EQ(entry("zel_designer_jwt")->toStdString(), service.lastAccessToken());
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath("resources/kyac")));
    browser.opened.clear();

    // No login() call here: construction alone has to restore the refresh token and get a grant,
    // with no page opened.
    auto second = makeLogin();
    ASSERT_TRUE(waitUntil([&] { return second->authenticated(); })) << capture.messages().join('\n').toStdString();
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(service.requestsTo("/v1/oidc/token").back().formValue("grant_type"), "refresh_token");

    second->logout();
    // Keychain deletions run as asynchronous jobs, so the entries are polled until both are gone.
    ASSERT_TRUE(waitUntil([&] { return !entry("zel_designer_jwt").has_value()
                                       && !entry("zel_designer_jwt_refresh").has_value(); }));
    EXPECT_TRUE(capture.messages().filter("keychain").isEmpty()) << capture.messages().join('\n').toStdString();
}

// A run without a keychain kept its tokens in the file; signing out in a
// later run that has one removes them from both stores.
TEST_F(Keychain, SignOutWithAKeychainAlsoRemovesTheFileOfAnEarlierRun)
{
    const QString file = home.filePath("resources/kyac");
    {
        auto login = makeLogin();
        login->login();
        ASSERT_TRUE(waitUntil([&] { return login->authenticated() && QFileInfo::exists(file); }));
    }
    // The keyring joins the bus in the middle of the test, and keychainAvailable() has to notice,
    // since it asks anew each time.
    startKeyring();
    ASSERT_TRUE(KyraLogin::keychainAvailable());
    auto login = makeLogin();
    login->logout();
    // Checked without waiting, so logout() has to remove the file before it returns.
    EXPECT_FALSE(QFileInfo::exists(file));
    // exists() follows links and is false for a dangling one, so a leftover link needs its own
    // check.
    EXPECT_FALSE(QFileInfo(file).isSymLink());
}

} // namespace
