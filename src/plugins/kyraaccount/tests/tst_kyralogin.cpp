// The login against the fake account service, with the test browser and the
// token file (no session bus, so no keychain).
#include "kyratestsupport.h"

#include <kyraaccount/kyralogin.h>
#include <kyraaccount/tokenfile.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimeZone>

#include <atomic>
#include <thread>

#include <sys/stat.h>

using namespace KyraAccountTest;
using KyraAccount::KyraLogin;
using TestSupport::MessageCapture;

namespace {

// The whole text is compared, with the line break at either end, and the sign-in test pins its
// length at 182 characters, so a single changed space fails the test.
const QString SuccessPage = "\n<!DOCTYPE html>\n<html>\n<head>\n    <title>OAuth2 Authorization</title>\n</head>\n"
                            "<body>\n    <h1>Authorization successful</h1>\n    <p>You can now close this window.</p>\n"
                            "</body>\n</html>\n";

const QString FailurePage = "\n<!DOCTYPE html>\n<html>\n<head>\n    <title>OAuth2 Authorization</title>\n</head>\n"
                            "<body>\n    <h1>Authorization failed</h1>\n"
                            "    <p>There was an error during the authorization process.</p>\n</body>\n</html>\n";

// The JWT form of base64: '-' and '_' stand for '+' and '/', and the '=' padding is dropped.
std::string base64url(const std::string &text)
{
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// The last segment is a fixed text, not computed from the payload, so these tokens suit readers
// that take the claims without verifying the signature.
std::string jwt(const std::string &payload)
{
    return base64url(R"({"alg":"RS256","typ":"JWT"})") + "." + base64url(payload) + ".c2lnbmF0dXJl";
}

// lstat() reports on the path itself, so a link would show its own mode and not its target's. The
// mask keeps the nine permission bits; a path that is not there gives 0, which none of the
// expected modes equals.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class Login : public ::testing::Test
{
protected:
    // The handlers capture the fixture and read its members when a request arrives, so a test may
    // still change clientToken after construction, or put another handler in place before it signs
    // in.
    Login()
    {
        // No session bus: the token file is the store.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvex-test-bus");
        QLoggingCategory::setFilterRules("zel.designer.kyraAccountPlugin=true");
        // Takes the service's latest access token and nothing else. Each accepted request gets a
        // new number, so the first answer is LEGACY-1-Tq4n and the second LEGACY-2-Tq4n; a refused
        // one uses up no number.
        service.setLegacyHandler([this](const HttpRequest &request) -> HttpResponse {
            if (request.headers.at("authorization") != "Bearer " + service.lastAccessToken())
                return {401, "{}", {}};
            const std::string token = "LEGACY-" + std::to_string(++legacySerial) + "-Tq4n";
            service.remember(token);
            return {200, R"({"token":")" + token + R"("})", {}};
        });
        service.setClientApiHandler([this](const HttpRequest &request) -> HttpResponse {
            if (!request.headers.at("authorization").starts_with("Bearer LEGACY-"))
                return {401, "{}", {}};
            service.remember(clientToken);
            return {200, R"({"token":")" + clientToken + R"("})", {}};
        });
    }
    // The filter rules hold for the whole process, so without this reset they would reach into the
    // tests that run next. The bus address stays set; each fixture writes the same value.
    ~Login() override { QLoggingCategory::setFilterRules({}); }

    QString tokenFile() const { return dir.filePath("resources/kyac"); }

    // The spies are attached once the constructor is through, so a signal sent inside it is not
    // counted. make_unique builds the new login before the assignment destroys an old one; tests
    // that make a second login therefore reset the first, or two would exist at once for a moment,
    // with one fixed redirect port between them.
    void makeLogin()
    {
        login = std::make_unique<KyraLogin>(QUrl(service.url()), tokenFile());
        statusChanges = std::make_unique<QSignalSpy>(login.get(), &KyraLogin::authStatusChanged);
        legacyReady = std::make_unique<QSignalSpy>(login.get(), &KyraLogin::legacyTokenReady);
        clientReady = std::make_unique<QSignalSpy>(login.get(), &KyraLogin::clientApiTokenReady);
    }

    // Signed in through the browser, with both API tokens.
    void signIn()
    {
        makeLogin();
        login->login();
        // The client token comes last in the chain, so waiting for it means the legacy token is
        // there too. A failing ASSERT leaves only this method, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return login->authenticated() && clientReady->count() > 0; }))
            << capture.messages().join('\n').toStdString();
    }

    // The XOR that scrambled the bytes also restores them. A file that cannot be opened or holds
    // no JSON object gives an empty object, so expectations on its size and members fail instead
    // of crashing.
    QJsonObject fileContent() const
    {
        QFile file(tokenFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(KyraAccount::scramble(file.readAll())).object();
    }

    // The order matters for destruction, which runs backwards: the spies go first, then the login,
    // and the browser, the service and the folder it works with only after it. The capture goes
    // last and still takes messages logged on the way.
    MessageCapture capture;
    QTemporaryDir dir;
    FakeAccountService service;
    TestBrowser browser{&service};
    RecordingTelemetry telemetry;
    std::atomic<int> legacySerial = 0;
    // 1767225600 is midnight UTC on 1 January 2026, and "iat" lies 3600 seconds before it, at
    // 23:00 on 31 December 2025; the sign-in test compares both times.
    std::string clientToken = jwt(R"({"iss":"https://account.test","iat":1767222000,"exp":1767225600})");
    std::unique_ptr<KyraLogin> login;
    std::unique_ptr<QSignalSpy> statusChanges;
    std::unique_ptr<QSignalSpy> legacyReady;
    std::unique_ptr<QSignalSpy> clientReady;
};

TEST_F(Login, SignsInThroughTheBrowserAndFetchesTheApiTokens)
{
    // Replaces the fixture's rule and turns on the debug output of all categories, Qt's own
    // included, so that the search for secrets at the end sees as much as can be logged.
    QLoggingCategory::setFilterRules("*.debug=true");
    makeLogin();
    EXPECT_FALSE(login->authenticated());
    EXPECT_FALSE(login->isListening());

    login->login();
    // Reported on the grant, not when the browser opens.
    EXPECT_TRUE(telemetry.events.empty());
    ASSERT_TRUE(waitUntil([&] { return login->authenticated() && clientReady->count() > 0; }))
        << capture.messages().join('\n').toStdString();

    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl authorize = browser.opened.front();
    EXPECT_EQ(authorize.adjusted(QUrl::RemoveQuery).toString(), service.url() + "/v1/oidc/authorize");
    EXPECT_EQ(browser.value(0, "client_id"), "dravik-app");
    EXPECT_EQ(browser.value(0, "response_type"), "code");
    EXPECT_EQ(browser.value(0, "redirect_uri"), "http://127.0.0.1:54867/callback");
    EXPECT_EQ(browser.value(0, "scope"), "email api offline_access profile openid");
    // A SHA-256 digest has 32 bytes, which is 256 bits; at 6 bits a character that makes 43
    // characters without padding.
    EXPECT_EQ(browser.value(0, "code_challenge").size(), 43);
    EXPECT_EQ(browser.value(0, "code_challenge_method"), "S256");
    EXPECT_FALSE(browser.value(0, "state").isEmpty());
    EXPECT_EQ(browser.value(0, "duration"), "permanent");
    EXPECT_EQ(browser.value(0, "prompt"), "login consent");
    EXPECT_EQ(browser.value(0, "resource"), service.url());
    ASSERT_TRUE(waitUntil([&] { return browser.pages.size() == 1; }));
    // The reply handler puts the page into a body of its own.
    EXPECT_EQ(SuccessPage.size(), 182);
    EXPECT_TRUE(browser.pages.front().endsWith("<body>" + SuccessPage + "</body></html>"))
        << browser.pages.front().toStdString();

    const auto tokenRequests = service.requestsTo("/v1/oidc/token");
    ASSERT_EQ(tokenRequests.size(), 1u);
    const HttpRequest &token = tokenRequests.front();
    EXPECT_EQ(token.formValue("grant_type"), "authorization_code");
    EXPECT_EQ(token.formValue("code").toStdString(), browser.codes.front());
    EXPECT_EQ(token.formValue("code_verifier").size(), 43);
    // These belong to the authorize request alone, where they were checked above; none may slip
    // into the token request.
    for (const char *extra : {"duration", "prompt", "resource"})
        EXPECT_FALSE(token.form().hasQueryItem(extra)) << extra;

    EXPECT_EQ(telemetry.events, std::vector<std::string>{"user_logged_in"});
    EXPECT_TRUE(waitUntil([&] { return !login->isListening(); }));

    // The API tokens: the legacy one for the access token, then the client
    // one for the legacy token.
    const auto legacy = service.requestsTo("/api/v1/tokens/legacy");
    ASSERT_EQ(legacy.size(), 1u);
    EXPECT_EQ(legacy.front().method, "POST");
    EXPECT_EQ(legacy.front().headers.at("authorization"), "Bearer " + service.lastAccessToken());
    EXPECT_EQ(legacy.front().headers.at("accept"), "application/json, text/plain, */*");
    EXPECT_FALSE(legacy.front().hasHeader("content-type"));
    const auto client = service.requestsTo("/api/v1/tokens/client-api");
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(client.front().headers.at("authorization"), "Bearer " + login->legacyToken().toStdString());
    EXPECT_FALSE(client.front().hasHeader("content-type"));
    EXPECT_EQ(legacyReady->count(), 1);
    EXPECT_EQ(login->clientApiToken().token().toStdString(), clientToken);
    EXPECT_EQ(login->clientApiToken().expiresAt(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::UTC));
    EXPECT_EQ(login->clientApiToken().issuedAt(), QDateTime(QDate(2025, 12, 31), QTime(23, 0), QTimeZone::UTC));
    EXPECT_EQ(login->clientApiToken().issuer(), "https://account.test");

    // Kept in the file, owner-only in an owner-only folder.
    const QJsonObject stored = fileContent();
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.value("zel_designer_jwt").toString().toStdString(), service.lastAccessToken());
    EXPECT_TRUE(stored.value("zel_designer_jwt_refresh").toString().startsWith("REFRESH-"));
    EXPECT_EQ(modeOf(tokenFile()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(tokenFile()).absolutePath()), 0700u);

    // Nothing secret in any log line, whatever the categories.
    std::vector<std::string> secrets = service.secrets();
    secrets.insert(secrets.end(), browser.codes.begin(), browser.codes.end());
    secrets.push_back(token.formValue("code_verifier").toStdString());
    // The payload is listed by itself so that a log line showing just the claims segment is caught
    // too, not only one with the whole token.
    secrets.push_back(base64url(R"({"iss":"https://account.test","iat":1767222000,"exp":1767225600})"));
    const QStringList messages = capture.messages();
    // Shows that the capture did record: over an empty list the loops below would pass without
    // looking at anything.
    EXPECT_GT(messages.filter("Authenticated").size(), 0);
    for (const std::string &secret : secrets) {
        // Every string contains the empty one, so an empty entry would flag every message and say
        // nothing about a leak.
        ASSERT_FALSE(secret.empty());
        for (const QString &message : messages)
            EXPECT_FALSE(message.contains(QString::fromStdString(secret))) << message.toStdString();
    }
}

TEST_F(Login, AWrongStateAsksForNoTokenAndTheNextRedirectShowsTheFailure)
{
    makeLogin();
    browser.stateOverride = "forged-state";
    login->login();
    ASSERT_TRUE(waitUntil([&] { return browser.pages.size() == 1; }));

    // The override is still set, so this second redirect carries the forged state again. login()
    // is not called anew: the listener has to be up still after the first refusal. Only this
    // second page is compared.
    browser.redirect(browser.opened.front());
    ASSERT_TRUE(waitUntil([&] { return browser.pages.size() == 2; }));

    EXPECT_TRUE(browser.pages[1].endsWith("<body>" + FailurePage + "</body></html>")) << browser.pages[1].toStdString();
    EXPECT_EQ(FailurePage.size(), 200);
    EXPECT_TRUE(service.requestsTo("/v1/oidc/token").empty());
    EXPECT_FALSE(login->authenticated());
    EXPECT_TRUE(telemetry.events.empty());
}

TEST_F(Login, ATakenRedirectPortOpensNoBrowserAndSaysSo)
{
    QTcpServer squatter;
    // The redirect port is one fixed number for the whole machine, so another run of these tests
    // may hold it for a while; the attempt is repeated instead of failing at once.
    ASSERT_TRUE(waitUntil([&] { return squatter.listen(QHostAddress::LocalHost, KyraLogin::RedirectPort); }, 90000));
    makeLogin();

    login->login();

    // No wait comes before these checks: login() has to find the port taken and report it before
    // it returns.
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(statusChanges->count(), 1);
    EXPECT_TRUE(capture.contains("Cannot sign in: the redirect port 54867 on 127.0.0.1 is not available"));
    EXPECT_TRUE(telemetry.events.empty());
}

TEST_F(Login, ListensOnlyFromTheSignInUntilTheSignOut)
{
    makeLogin();
    browser.signIn = false;
    EXPECT_FALSE(login->isListening());

    login->login();
    EXPECT_TRUE(login->isListening());
    ASSERT_EQ(browser.opened.size(), 1);

    login->logout();
    EXPECT_FALSE(login->isListening());
    EXPECT_EQ(telemetry.events, std::vector<std::string>{"user_logged_out"});
}

TEST_F(Login, ASecondRunIsSignedInByRefreshWithoutTheBrowser)
{
    signIn();
    const std::string firstAccess = service.lastAccessToken();
    login.reset();
    browser.opened.clear();

    makeLogin();
    // Nothing calls login() in this run: the new object finds the refresh token in the file and
    // starts the exchange by itself.
    ASSERT_TRUE(waitUntil([&] { return login->authenticated() && clientReady->count() > 0; }))
        << capture.messages().join('\n').toStdString();

    EXPECT_TRUE(browser.opened.isEmpty());
    const auto tokenRequests = service.requestsTo("/v1/oidc/token");
    ASSERT_EQ(tokenRequests.size(), 2u);
    EXPECT_EQ(tokenRequests[1].formValue("grant_type"), "refresh_token");
    EXPECT_NE(service.lastAccessToken(), firstAccess);
    EXPECT_EQ(fileContent().value("zel_designer_jwt").toString().toStdString(), service.lastAccessToken());
    // A grant by refresh is no sign-in of the user.
    EXPECT_EQ(telemetry.events, std::vector<std::string>{"user_logged_in"});
}

TEST_F(Login, SignOutForgetsEveryTokenAndAbortsTheLegacyRequest)
{
    signIn();
    ASSERT_FALSE(login->legacyToken().isEmpty());
    login->logout();

    EXPECT_FALSE(login->authenticated());
    EXPECT_TRUE(login->legacyToken().isEmpty());
    EXPECT_TRUE(login->clientApiToken().token().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tokenFile()));
    EXPECT_EQ(telemetry.events, (std::vector<std::string>{"user_logged_in", "user_logged_out"}));

    // A sign-in whose legacy answer is still on its way when the user signs out.
    std::atomic<bool> answer = false;
    // Holds the answer back until the test releases it, for 600 steps of 50 ms at most, so that a
    // failing test is delayed by 30 seconds and not for ever. The flag is a local captured by
    // reference, which is why the handler is taken off again before the test returns.
    service.setLegacyHandler([&](const HttpRequest &) -> HttpResponse {
        for (int i = 0; i < 600 && !answer; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return {200, R"({"token":"LEGACY-late"})", {}};
    });
    legacyReady->clear();
    login->login();
    // Two requests: one from signIn() and the one now being held. Signing out at this moment
    // catches it after it was sent and before it is answered.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v1/tokens/legacy").size() == 2; }));
    login->logout();
    answer = true;
    // The service answers and takes the next request: the answer had its chance.
    service.setLegacyHandler({});
    QNetworkAccessManager probe;
    QNetworkReply *reply = probe.get(QNetworkRequest(QUrl(service.url() + "/probe")));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();
    QCoreApplication::processEvents();
    EXPECT_EQ(legacyReady->count(), 0);
    EXPECT_TRUE(login->legacyToken().isEmpty());
}

TEST_F(Login, ApiTokenAnswersThatFailOrLackATokenEndTheChain)
{
    service.setLegacyHandler([](const HttpRequest &) -> HttpResponse { return {401, R"({"error":"no"})", {}}; });
    makeLogin();
    login->login();
    ASSERT_TRUE(waitUntil([&] { return capture.contains("Failed to fetch legacy token:"); }))
        << capture.messages().join('\n').toStdString();
    const QString warning = capture.messages().filter("Failed to fetch legacy token:").front();
    EXPECT_TRUE(warning.contains("Error code: QNetworkReply::AuthenticationRequiredError HTTP status code: 401"))
        << warning.toStdString();
    EXPECT_EQ(legacyReady->count(), 0);
    EXPECT_TRUE(login->legacyToken().isEmpty());

    // No "token": announced empty, and nothing more is asked.
    service.setLegacyHandler([](const HttpRequest &) -> HttpResponse { return {200, R"({"other":1})", {}}; });
    // Signing out and in again starts a second round on the same login and the same spies. The
    // first round announced nothing, so a count of 1 belongs to this one.
    login->logout();
    login->login();
    ASSERT_TRUE(waitUntil([&] { return legacyReady->count() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(login->legacyToken().isEmpty());
    EXPECT_TRUE(service.requestsTo("/api/v1/tokens/client-api").empty());
}

TEST_F(Login, AClientTokenWhoseClaimsCannotBeReadIsRefusedWhole)
{
    // The record's own cases are in the token tests; here the login's part:
    // not taken, not announced, and not written to the log.
    clientToken = jwt(R"({"exp":"soon","iat":1})");
    makeLogin();
    login->login();
    ASSERT_TRUE(waitUntil([&] { return capture.contains("Refused a client API token"); }))
        << capture.messages().join('\n').toStdString();
    QCoreApplication::processEvents();

    EXPECT_EQ(legacyReady->count(), 1);
    EXPECT_EQ(clientReady->count(), 0);
    EXPECT_TRUE(login->clientApiToken().token().isEmpty());
    const QString payload = QString::fromStdString(clientToken).section('.', 1, 1);
    for (const QString &message : capture.messages())
        EXPECT_FALSE(message.contains(payload)) << message.toStdString();
}

TEST_F(Login, TheBearerTokenDoesNotFollowARedirectToAnotherOrigin)
{
    FakeAccountService elsewhere;
    elsewhere.setFallbackHandler([](const HttpRequest &) -> HttpResponse { return {200, R"({"token":"x"})", {}}; });
    // A second service on an address of its own is another origin. A 307 asks the client to repeat
    // the request as it was, so a client that followed it would repeat the POST there.
    service.setLegacyHandler([&](const HttpRequest &) -> HttpResponse {
        return {307, "{}", (elsewhere.url() + "/api/v1/tokens/legacy").toStdString()};
    });
    makeLogin();
    login->login();
    ASSERT_TRUE(waitUntil([&] { return capture.contains("Failed to fetch legacy token:"); }))
        << capture.messages().join('\n').toStdString();

    EXPECT_TRUE(elsewhere.requests().empty());
    EXPECT_EQ(legacyReady->count(), 0);
}

TEST_F(Login, TheTokenFileIsNeverReadOrWrittenThroughALink)
{
    QDir().mkpath(QFileInfo(tokenFile()).absolutePath());
    const QString target = dir.filePath("elsewhere");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Well-formed content with the member name the login looks for: were the link followed,
        // there would be a refresh token to exchange, so the absence of a token request means
        // something.
        file.write(KyraAccount::scramble(R"({"zel_designer_jwt_refresh":"REFRESH-stolen"})"));
    }
    ASSERT_TRUE(QFile::link(target, tokenFile()));

    makeLogin();
    EXPECT_TRUE(capture.contains("Failed to open"));
    EXPECT_TRUE(service.requestsTo("/v1/oidc/token").empty());
}

TEST_F(Login, ATokenFileThatCannotBeWrittenStartsNoLegacyRequest)
{
    // A file where the token folder must be.
    {
        QFile blocker(QFileInfo(tokenFile()).absolutePath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    makeLogin();
    login->login();
    // The tokens are stored in the same step that grants the sign-in.
    ASSERT_TRUE(waitUntil([&] { return login->authenticated(); })) << capture.messages().join('\n').toStdString();
    EXPECT_TRUE(capture.contains("Failed to open"));

    // A request the service gets after the store: a legacy one sent with it would be there by now.
    QNetworkAccessManager probe;
    QNetworkReply *reply = probe.get(QNetworkRequest(QUrl(service.url() + "/probe")));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.requestsTo("/api/v1/tokens/legacy").empty());
    EXPECT_EQ(legacyReady->count(), 0);
}

TEST_F(Login, ACorruptedTokenFileIsReplacedByAFreshOne)
{
    QDir().mkpath(QFileInfo(tokenFile()).absolutePath());
    {
        QFile file(tokenFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(KyraAccount::scramble("not json"));
        // Readable by group and others, 0644, so that the 0600 at the end shows that the old mode
        // is not taken over.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                            | QFileDevice::ReadOther);
    }
    makeLogin();
    // The file is met twice: first when the login is constructed and later, with a message of its
    // own, when the new tokens are to be joined to what it holds.
    EXPECT_TRUE(capture.contains("File is corrupted."));

    login->login();
    ASSERT_TRUE(waitUntil([&] { return login->authenticated(); }));
    EXPECT_TRUE(capture.contains("Cannot parse. "));
    EXPECT_EQ(fileContent().size(), 2);
    EXPECT_EQ(modeOf(tokenFile()), 0600u);
}

} // namespace

namespace {

TEST_F(Login, TokensJoinWhatAnEarlierFileHolds)
{
    struct Case
    {
        QByteArray plain;
        // Number of members after the sign-in: the two tokens and whatever else is kept, so
        // "other" makes it 3.
        qsizetype members;
    };
    const Case cases[] = {
        {"", 2},                                   // empty: a fresh document, no warning
        {R"({"other":"kept"})", 3},                // foreign members stay
        {R"({"zel_designer_jwt":"old"})", 2},      // replaced, not doubled
    };
    for (const Case &c : cases) {
        QDir().mkpath(QFileInfo(tokenFile()).absolutePath());
        {
            QFile file(tokenFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(KyraAccount::scramble(c.plain));
        }
        capture.clear();
        makeLogin();
        login->login();
        ASSERT_TRUE(waitUntil([&] { return login->authenticated(); })) << c.plain.toStdString();

        const QJsonObject stored = fileContent();
        EXPECT_EQ(stored.size(), c.members) << c.plain.toStdString();
        EXPECT_EQ(stored.value("zel_designer_jwt").toString().toStdString(), service.lastAccessToken());
        if (c.members == 3) {
            EXPECT_EQ(stored.value("other").toString(), "kept");
        }
        EXPECT_TRUE(capture.messages().filter("Cannot parse").isEmpty())
            << capture.messages().join('\n').toStdString();
        // The old login must be gone before the next case overwrites the file and makes its own
        // login on the same redirect port. Unlike logout(), this leaves the token file in place.
        login.reset();
        browser.opened.clear();
    }
}

} // namespace

namespace {

// The user turns the sign-in down in the browser, or the service fails the
// code exchange: nothing is stored or fetched, and the next sign-in works.
TEST_F(Login, ATurnedDownOrFailedSignInKeepsNothingAndTheNextOneWorks)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "token endpoint fails");
        capture.clear();
        makeLogin();
        browser.cancel = cancel;
        if (!cancel) {
            service.setTokenHandler(
                [](const HttpRequest &) -> HttpResponse { return {500, R"({"error":"server_error"})", {}}; });
        }
        // Both rounds share one service, whose list of requests keeps growing: the second round
        // starts with the requests of the first round's successful sign-in. The checks below
        // therefore compare with the counts taken here.
        const size_t exchanges = service.requestsTo("/v1/oidc/token").size();
        const size_t legacyRequests = service.requestsTo("/api/v1/tokens/legacy").size();
        login->login();
        ASSERT_TRUE(waitUntil([&] {
            return cancel ? capture.contains("Authorization error:") : capture.contains("Authorization request failed:");
        })) << capture.messages().join('\n').toStdString();
        // Turning down yields no code to exchange, so the count stays; the failing service is
        // asked exactly once, without a retry.
        EXPECT_EQ(service.requestsTo("/v1/oidc/token").size(), exchanges + (cancel ? 0 : 1));
        if (cancel) {
            ASSERT_TRUE(waitUntil([&] { return !browser.pages.isEmpty(); }));
            EXPECT_TRUE(browser.pages.back().endsWith("<body>" + FailurePage + "</body></html>"));
        }
        EXPECT_FALSE(login->authenticated());
        EXPECT_FALSE(QFileInfo::exists(tokenFile()));
        EXPECT_EQ(service.requestsTo("/api/v1/tokens/legacy").size(), legacyRequests);
        EXPECT_TRUE(telemetry.events.empty());

        browser.cancel = false;
        service.setTokenHandler({});
        login->login();
        ASSERT_TRUE(waitUntil([&] { return login->authenticated() && clientReady->count() > 0; }))
            << capture.messages().join('\n').toStdString();
        EXPECT_EQ(telemetry.events, std::vector<std::string>{"user_logged_in"});
        // Removes the token file as well, so the next round's check that none exists starts from
        // nothing. The events are emptied for the same reason.
        login->logout();
        telemetry.events.clear();
        login.reset();
    }
}

} // namespace
