/*
 * Signs the user in through the browser with an OAuth2 authorization code flow, keeps the tokens
 * and fetches the API tokens that depend on them. login() opens a local listener and starts the
 * flow; the outcome arrives in onStatusChanged, which stores or clears the tokens. They go to the
 * keychain when one is running, otherwise to a file. Storing an access token requests the legacy
 * token, and that one requests the client API token. At start only the refresh token is restored
 * and exchanged for a new access token.
 */
#include "kyralogin.h"

#include "kyraaccountconfig.h"
#include "tokenfile.h"

#include <posthog/telemetry.h>
#include <utils/applicationinfo.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <optional>

namespace KyraAccount {

namespace {

// The threshold is critical, so the warnings and debug messages below stay silent until logging
// rules enable them.
Q_LOGGING_CATEGORY(kyraLog, "zel.designer.kyraAccountPlugin", QtCriticalMsg)

constexpr char KeychainService[] = "zel_designer";
// The two names serve both as keychain entries and as members of the token file's JSON object.
// Changing one makes the sign-ins already stored unreachable.
constexpr char AccessTokenKey[] = "zel_designer_jwt";
constexpr char RefreshTokenKey[] = "zel_designer_jwt_refresh";

// The redirect listener waits this long for the browser.
constexpr std::chrono::minutes ListenTime{10};

const QString SuccessPage = QStringLiteral("\n<!DOCTYPE html>\n<html>\n<head>\n"
                                           "    <title>OAuth2 Authorization</title>\n"
                                           "</head>\n<body>\n"
                                           "    <h1>Authorization successful</h1>\n"
                                           "    <p>You can now close this window.</p>\n"
                                           "</body>\n</html>\n");
const QString FailurePage = QStringLiteral("\n<!DOCTYPE html>\n<html>\n<head>\n"
                                           "    <title>OAuth2 Authorization</title>\n"
                                           "</head>\n<body>\n"
                                           "    <h1>Authorization failed</h1>\n"
                                           "    <p>There was an error during the authorization process.</p>\n"
                                           "</body>\n</html>\n");

QString defaultTokenFilePath()
{
    return QString::fromStdString((Utils::applicationInfo().userResourceDirectory / "kyac").string());
}

QUrl serviceUrlWithPath(const QUrl &base, const QString &path)
{
    // The path must start with a slash, so one at the end of the base is dropped: "/account/" and
    // "/v1/x" give "/account/v1/x", not "/account//v1/x". The base's other parts are kept.
    QUrl url = base;
    QString basePath = url.path();
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

// The "token" member of a token reply's body (empty when it has none);
// nothing, the failure logged, when the reply failed or its body is no JSON.
std::optional<QString> tokenOfReply(QNetworkReply *reply, const char *what)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(kyraLog) << (QByteArray("Failed to fetch ") + what + ':').constData() << reply->errorString()
                           << "Error code:" << reply->error() << "HTTP status code:"
                           << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(kyraLog) << (QByteArray("Cannot parse the ") + what + " response:").constData()
                           << error.errorString();
        return std::nullopt;
    }
    // Valid JSON that is not an object, or whose "token" is not a string, also ends up as an empty
    // string, so callers have to test for empty as well as for nothing.
    return document.object().value(u"token").toString();
}

} // namespace

KyraLogin::KyraLogin()
    : KyraLogin(QUrl(QStringLiteral(ORVEX_ACCOUNT_URL)), defaultTokenFilePath())
{}

// Builds the flow and its helpers as children of this object, connects them, and only then
// restores the stored sign-in. The service address and the file path are parameters, so an
// instance can work on others than the default ones.
KyraLogin::KyraLogin(const QUrl &serviceUrl, const QString &tokenFilePath)
    : m_serviceUrl(serviceUrl)
    , m_tokenFilePath(tokenFilePath)
{
    m_flow = new QOAuth2AuthorizationCodeFlow(this);
    m_replyHandler = new QOAuthHttpServerReplyHandler(this);
    // It listens only while a sign-in waits for the browser.
    m_replyHandler->close();
    m_network = new QNetworkAccessManager(this);
    m_listenTimeout = new QTimer(this);
    m_listenTimeout->setSingleShot(true);
    m_listenTimeout->setInterval(ListenTime);
    connect(m_listenTimeout, &QTimer::timeout, this, &KyraLogin::stopListening);

    m_flow->setAuthorizationUrl(serviceUrlWithPath(m_serviceUrl, QStringLiteral("/v1/oidc/authorize")));
    m_flow->setTokenUrl(serviceUrlWithPath(m_serviceUrl, QStringLiteral("/v1/oidc/token")));
    m_flow->setClientIdentifier(QStringLiteral("dravik-app"));
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    m_flow->setScope(QStringLiteral("email api offline_access profile openid"));
    QT_WARNING_POP
    m_flow->setPkceMethod(QOAuth2AuthorizationCodeFlow::PkceMethod::S256, 43);

    m_replyHandler->setCallbackPath(QStringLiteral("/callback"));
    m_replyHandler->setCallbackHost(QStringLiteral("127.0.0.1"));

    m_flow->setModifyParametersFunction(
        [this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            modifyAuthParameters(stage, parameters);
        });
    m_flow->setReplyHandler(m_replyHandler);
    // The flow renews the access token by itself. A renewal reports Granted like a sign-in does,
    // so onStatusChanged stores the new token without further code.
    m_flow->setAutoRefresh(true);
    m_flow->setNonceMode(QAbstractOAuth2::NonceMode::Automatic);
    m_replyHandler->setCallbackText(SuccessPage);

    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, &QDesktopServices::openUrl);
    // The direct connections run the slots inside the flow's own calls. clearTokens depends on
    // that for the refresh token.
    connect(m_flow, &QAbstractOAuth::statusChanged, this, &KyraLogin::onStatusChanged, Qt::DirectConnection);
    connect(m_flow, &QAbstractOAuth::requestFailed, this, &KyraLogin::onRequestFailed, Qt::DirectConnection);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(m_flow, &QAbstractOAuth2::error, this, &KyraLogin::onAuthorizationError, Qt::DirectConnection);
    QT_WARNING_POP
    connect(m_flow, &QAbstractOAuth2::refreshTokenChanged, this, &KyraLogin::onRefreshTokenChanged,
            Qt::DirectConnection);

    // Has to stay last: with a token file it sets the refresh token and starts the refresh right
    // here, and the signals of both need the slots connected above.
    restoreRefreshToken();
}

KyraLogin::~KyraLogin() = default;

bool KyraLogin::authenticated() const
{
    // Tells whether an access token is held, not whether it is still valid; the expiry is not
    // looked at.
    return !m_flow->token().isEmpty();
}

bool KyraLogin::isListening() const
{
    return m_replyHandler->isListening();
}

// Starts a sign-in and returns at once; the result comes later through onStatusChanged. It may be
// called again while one is waiting: the open listener is then reused.
void KyraLogin::login()
{
    if (!m_replyHandler->isListening()
        && !m_replyHandler->listen(QHostAddress(QHostAddress::LocalHost), RedirectPort)) {
        // Without the listener the browser's redirect would go nowhere.
        qCCritical(kyraLog) << "Cannot sign in: the redirect port" << RedirectPort
                            << "on 127.0.0.1 is not available";
        // No status change will follow from the flow, so this signal is the only sign to observers
        // that the attempt is over.
        emit authStatusChanged();
        return;
    }
    // Starting a running timer restarts it, so a repeated login() gets the full ten minutes again.
    m_listenTimeout->start();
    // An earlier failure may have left the failure page in place.
    m_replyHandler->setCallbackText(SuccessPage);
    // Makes the flow emit authorizeWithBrowser, which opens the system browser.
    m_flow->grant();
    // Only now: a flow restarted after a failed exchange first reports itself
    // not authenticated, which ends the sign-in that was pending.
    m_signInPending = true;
}

void KyraLogin::logout()
{
    Telemetry::trackEvent(u"user_logged_out");
    // The pending mark goes first, so that a later grant is not counted as the end of this
    // sign-in. The signal comes last, when authenticated() already returns false.
    m_signInPending = false;
    stopListening();
    clearTokens();
    emit authStatusChanged();
}

void KyraLogin::stopListening()
{
    // May be called at any time, also when nothing is listening: the timeout, logout() and the
    // delayed calls from onStatusChanged can all arrive for the same sign-in.
    m_listenTimeout->stop();
    if (m_replyHandler->isListening())
        m_replyHandler->close();
}

void KyraLogin::modifyAuthParameters(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters)
{
    // The flow calls this for its other requests too; those for tokens and refreshes must go out
    // without these additions.
    if (stage != QAbstractOAuth::Stage::RequestingAuthorization)
        return;
    parameters->insert(QStringLiteral("duration"), QStringLiteral("permanent"));
    // The two values, separated by a space, ask the service to show both the sign-in and the
    // consent page, even when the browser still has a session.
    parameters->insert(QStringLiteral("prompt"), QStringLiteral("login consent"));
    parameters->insert(QStringLiteral("resource"), m_serviceUrl.toString());
}

// Runs on each status change of the flow, whether it comes from login(), from the restore at start
// or from an automatic refresh. The tokens are dealt with first and authStatusChanged is emitted
// at the end, so observers find the new state.
void KyraLogin::onStatusChanged(QAbstractOAuth::Status status)
{
    switch (status) {
    case QAbstractOAuth::Status::Granted:
        m_replyHandler->setCallbackText(SuccessPage);
        // The answer to the browser is on its way; the listener is done.
        QTimer::singleShot(0, this, &KyraLogin::stopListening);
        qCDebug(kyraLog) << "Authenticated";
        // Clears the mark as it reads it. A grant from a restored token or a refresh finds it
        // false, so only a sign-in by the user is counted, and only once.
        if (std::exchange(m_signInPending, false))
            Telemetry::trackEvent(u"user_logged_in");
        // Also starts the chain of API token requests; see storeToken.
        storeToken(QString::fromLatin1(AccessTokenKey), m_flow->token());
        if (!m_flow->refreshToken().isEmpty())
            storeToken(QString::fromLatin1(RefreshTokenKey), m_flow->refreshToken());
        else
            m_flow->refreshTokens();
        break;
    case QAbstractOAuth::Status::NotAuthenticated:
        qCWarning(kyraLog) << "Could not authenticate";
        m_signInPending = false;
        // This empties the keychain entries or the file too, so the next start has nothing to
        // restore and the user must sign in again.
        clearTokens();
        break;
    case QAbstractOAuth::Status::TemporaryCredentialsReceived:
        // A redirect the flow accepted: no further one is expected.
        QTimer::singleShot(0, this, &KyraLogin::stopListening);
        qCDebug(kyraLog) << "Temporary credentials received";
        break;
    case QAbstractOAuth::Status::RefreshingToken:
        qCDebug(kyraLog) << "Refreshing token";
        break;
    }
    emit authStatusChanged();
}

void KyraLogin::onAuthorizationError(const QString &error, const QString &description, const QUrl &uri)
{
    // login() and the next grant put the success page back. Tokens and listener are left alone
    // here.
    m_replyHandler->setCallbackText(FailurePage);
    qCWarning(kyraLog) << "Authorization error:" << error << description << uri;
}

void KyraLogin::onRequestFailed(QAbstractOAuth::Error error)
{
    // A redirect the flow refused (a wrong state, no code) shows the failure
    // page from the next one on.
    m_replyHandler->setCallbackText(FailurePage);
    qCWarning(kyraLog) << "Authorization request failed:" << int(error);
}

// Token store

bool KyraLogin::keychainAvailable()
{
    // Asked anew for each operation and not remembered, since a secret service may start or stop
    // during the session. The choice between keychain and file can therefore differ from one call
    // to the next.
    if (!QKeychain::isAvailable())
        return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // One of these names must be registered on the bus at this moment. A service that is installed
    // but not running does not count, and the tokens then go to the file.
    for (const char *service : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"}) {
        if (bus.interface()->isServiceRegistered(QString::fromLatin1(service)))
            return true;
    }
    return false;
}

// Keeps one token under its key. A keychain write is only started here and reports later to
// onKeychainJobFinished; a file write is complete on return, and its failure ends the method.
void KyraLogin::storeToken(const QString &key, const QString &token)
{
    if (keychainAvailable())
        startKeychainJob(KeychainOperation::Write, key, token);
    else if (!storeTokenInFile(key, token))
        return;
    // The API tokens are derived from the access token, so a new one starts their renewal. A
    // refresh token has no such effect.
    if (key == QLatin1String(AccessTokenKey))
        requestLegacyToken();
}

// Both tokens share one JSON object in the file, so a single one is stored by reading the object,
// replacing the one member and writing it all back. Storing the access token thus keeps the
// refresh token.
bool KyraLogin::storeTokenInFile(const QString &key, const QString &token)
{
    const TokenFile::ReadResult read = TokenFile::read(m_tokenFilePath);
    // Giving up here leaves the file untouched; writing on without its contents would lose the
    // other token. A missing file is a different state and does not stop the store.
    if (read.state == TokenFile::ReadState::Failed) {
        qCWarning(kyraLog) << "Failed to open" << m_tokenFilePath << "Error:" << read.failure.errorString
                           << "Error code:" << read.failure.errorCode << "Filesystem issue?";
        return false;
    }
    QJsonObject object;
    // The same function is applied on reading and on writing, so it has to remain its own inverse
    // for existing files to stay readable.
    const QByteArray plain = scramble(read.bytes);
    if (!plain.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(plain, &error);
        if (error.error != QJsonParseError::NoError) {
            // Replaced by a file that holds only this token.
            qCWarning(kyraLog) << "Cannot parse. " << m_tokenFilePath << "Error:" << error.errorString()
                               << "Error code:" << int(error.error) << "File might be corrupted.";
        } else {
            object = document.object();
        }
    }
    object.insert(key, token);
    // write returns a value only when it failed, so the branch is the error case.
    if (const auto failure = TokenFile::write(m_tokenFilePath,
                                              scramble(QJsonDocument(object).toJson(QJsonDocument::Indented)))) {
        qCCritical(kyraLog) << "Failed to create a new file." << m_tokenFilePath << "Error:"
                            << failure->errorString << "Error code:" << failure->errorCode << "Filesystem issue?";
        return false;
    }
    return true;
}

// Removes the account from all places that hold it: the flow, the API tokens and the storage. It
// emits no authStatusChanged; the callers do that when they are done.
void KyraLogin::clearTokens()
{
    // Emptying the flow announces an empty refresh token, which is not one
    // to keep.
    m_clearing = true;
    // refreshTokenChanged is connected directly, so its slot runs inside setRefreshToken while the
    // flag is up. A queued call would come after it was lowered and would store the empty token.
    m_flow->setToken(QString());
    m_flow->setRefreshToken(QString());
    m_clearing = false;
    forgetApiTokens();

    if (keychainAvailable()) {
        startKeychainJob(KeychainOperation::Delete, QString::fromLatin1(AccessTokenKey));
        startKeychainJob(KeychainOperation::Delete, QString::fromLatin1(RefreshTokenKey));
    }
    // Also with a keychain: an earlier run without one may have left the file.
    if (QFileInfo::exists(m_tokenFilePath) || QFileInfo(m_tokenFilePath).isSymLink()) {
        // A link whose target is gone gets here through isSymLink, as exists() follows the link
        // and returns false. remove returns a value on failure.
        if (TokenFile::remove(m_tokenFilePath))
            qCWarning(kyraLog) << "Can't remove file." << m_tokenFilePath;
    }
}

// Brings back the sign-in of an earlier run from its refresh token alone; the access token is
// requested anew. With a keychain the method only starts the read, and onKeychainJobFinished does
// the rest.
void KyraLogin::restoreRefreshToken()
{
    if (keychainAvailable()) {
        startKeychainJob(KeychainOperation::Read, QString::fromLatin1(RefreshTokenKey));
        return;
    }
    const TokenFile::ReadResult read = TokenFile::read(m_tokenFilePath);
    switch (read.state) {
    case TokenFile::ReadState::Missing:
        // No file simply means that nobody is signed in, so nothing is logged.
        return;
    case TokenFile::ReadState::Failed:
        qCCritical(kyraLog) << "Failed to open" << m_tokenFilePath << "Error:" << read.failure.errorString
                            << "Error code:" << read.failure.errorCode << "Filesystem issue?";
        return;
    case TokenFile::ReadState::Read:
        break;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(scramble(read.bytes), &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(kyraLog) << "File is corrupted." << m_tokenFilePath;
        return;
    }
    // Must come before refreshTokens, which sends this token. Setting it also emits
    // refreshTokenChanged, so the restored token is written back to storage once.
    m_flow->setRefreshToken(document.object().value(QLatin1String(RefreshTokenKey)).toString());
    m_flow->refreshTokens();
}

// Starts one keychain operation and returns; the result goes to onKeychainJobFinished together
// with the operation, as the job's base type does not tell it. The value matters only for Write.
void KyraLogin::startKeychainJob(KeychainOperation operation, const QString &key, const QString &value)
{
    const QString service = QString::fromLatin1(KeychainService);
    QKeychain::Job *job = nullptr;
    switch (operation) {
    case KeychainOperation::Read:
        job = new QKeychain::ReadPasswordJob(service, this);
        // Reads are listed so that the refresh can wait until the last of them has finished.
        m_pendingKeychainReads.append(job);
        break;
    case KeychainOperation::Write: {
        auto *write = new QKeychain::WritePasswordJob(service, this);
        write->setBinaryData(value.toUtf8());
        job = write;
        break;
    }
    case KeychainOperation::Delete:
        job = new QKeychain::DeletePasswordJob(service, this);
        break;
    }
    // Without a usable keychain the job must fail: the fallback would put the token in plain
    // settings.
    job->setInsecureFallback(false);
    // The job deletes itself after finished, so its pointer must not be used beyond the handler.
    job->setAutoDelete(true);
    job->setKey(key);
    // Connected before the start, so the result cannot be missed.
    connect(job, &QKeychain::Job::finished, this,
            [this, operation](QKeychain::Job *finished) { onKeychainJobFinished(operation, finished); });
    job->start();
}

void KyraLogin::onKeychainJobFinished(KeychainOperation operation, QKeychain::Job *job)
{
    const QKeychain::Error error = job->error();
    // A missing entry is an ordinary outcome: nothing was stored yet, or a delete found nothing to
    // remove.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
        switch (operation) {
        case KeychainOperation::Read:
            qCCritical(kyraLog) << "Can't get the token from the keychain" << "Key:" << job->key()
                                << "Reason:" << job->errorString();
            break;
        case KeychainOperation::Write:
            qCCritical(kyraLog) << "Can't save the token into the keychain." << "Key:" << job->key()
                                << "Reason:" << job->errorString();
            break;
        case KeychainOperation::Delete:
            qCCritical(kyraLog) << "Can't remove the token from the keychain." << "Key:" << job->key()
                                << "Reason:" << job->errorString();
            break;
        }
        return;
    }
    if (operation != KeychainOperation::Read)
        return;
    // A missing entry sets no token but still goes on to the bookkeeping below, as its read is
    // finished too.
    if (error != QKeychain::EntryNotFound) {
        // The cast holds because startKeychainJob makes a ReadPasswordJob for Read, and the other
        // operations have returned above.
        const QString token = QString::fromUtf8(static_cast<QKeychain::ReadPasswordJob *>(job)->binaryData());
        if (job->key() == QLatin1String(AccessTokenKey))
            m_flow->setToken(token);
        else
            m_flow->setRefreshToken(token);
    }
    // The refresh waits for the last read. With two pending, the first leaves one in the list and
    // nothing happens; the second empties it and starts the refresh. The single read of
    // restoreRefreshToken starts it at once.
    m_pendingKeychainReads.removeOne(job);
    if (m_pendingKeychainReads.isEmpty())
        m_flow->refreshTokens();
}

// Keeps the stored token in step when the service replaces it during a refresh, since the old one
// may then no longer be accepted. Changes made by clearTokens are skipped.
void KyraLogin::onRefreshTokenChanged()
{
    if (m_clearing)
        return;
    qCDebug(kyraLog) << "Refresh Token Updated";
    storeToken(QString::fromLatin1(RefreshTokenKey), m_flow->refreshToken());
}

// API tokens

QNetworkRequest KyraLogin::apiRequest(const QString &path, const QString &bearer) const
{
    QNetworkRequest request(serviceUrlWithPath(m_serviceUrl, path));
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setRawHeader("accept", "application/json, text/plain, */*");
    // The bearer token must not follow a redirect to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

void KyraLogin::requestLegacyToken()
{
    const QNetworkRequest request = apiRequest(QStringLiteral("/api/v1/tokens/legacy"), m_flow->token());
    // One request at a time: an access token stored while a reply is outstanding starts no second
    // one.
    if (m_legacyTokenReply)
        return;
    // The body is empty; the bearer header carries all the service needs.
    m_legacyTokenReply = m_network->post(request, QByteArray());
    connect(m_legacyTokenReply, &QNetworkReply::finished, this, &KyraLogin::onLegacyTokenReply,
            Qt::DirectConnection);
}

void KyraLogin::onLegacyTokenReply()
{
    // The member is emptied before anything else, so the next access token can start a new
    // request. Null means that forgetApiTokens has given the reply up, and its abort() has led
    // here.
    QNetworkReply *reply = std::exchange(m_legacyTokenReply, nullptr);
    if (!reply)
        return;
    reply->deleteLater();
    const std::optional<QString> token = tokenOfReply(reply, "legacy token");
    if (!token)
        return;
    m_legacyToken = *token;
    emit legacyTokenReady();
    // Tests the member again after the signal: a slot that signs out has cleared it by then, and
    // no client API token is requested for the closed account.
    if (!m_legacyToken.isEmpty())
        requestClientApiToken();
    qCDebug(kyraLog) << "Legacy token fetched successfully";
}

void KyraLogin::requestClientApiToken()
{
    QNetworkReply *reply = m_network->post(apiRequest(QStringLiteral("/api/v1/tokens/client-api"), m_legacyToken),
                                           QByteArray());
    // Several of these may be under way at once, so they are kept in a list, and the handler is
    // told which reply it is for.
    m_clientApiReplies.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onClientApiTokenReply(reply); },
            Qt::DirectConnection);
}

void KyraLogin::onClientApiTokenReply(QNetworkReply *reply)
{
    // A reply no longer in the list was given up by forgetApiTokens, which also deletes it.
    if (!m_clientApiReplies.removeOne(reply))
        return;
    reply->deleteLater();
    const std::optional<QString> token = tokenOfReply(reply, "client API token");
    if (!token)
        return;
    // A refused token leaves the earlier one in place, and clientApiTokenReady is not emitted. An
    // empty token is not passed to setToken at all.
    if (!token->isEmpty() && !m_clientApiToken.setToken(*token)) {
        qCWarning(kyraLog) << "Refused a client API token whose claims cannot be read";
        return;
    }
    emit clientApiTokenReady();
    qCDebug(kyraLog) << "Client API token fetched successfully";
}

void KyraLogin::forgetApiTokens()
{
    // Signed out: nothing of the account may stay in use or arrive later.
    if (QNetworkReply *reply = std::exchange(m_legacyTokenReply, nullptr)) {
        // abort() emits finished at once, and the slot is connected directly. As the member is
        // already null, the slot returns without reading the reply, and the deletion is left to
        // this method.
        reply->abort();
        reply->deleteLater();
    }
    // The list is emptied before the loop for the same reason: the handlers run during abort()
    // find nothing to remove, and the loop walks a separate list that they cannot change.
    for (QNetworkReply *reply : std::exchange(m_clientApiReplies, {})) {
        reply->abort();
        reply->deleteLater();
    }
    m_legacyToken.clear();
    m_clientApiToken = Jwt();
}

} // namespace KyraAccount
