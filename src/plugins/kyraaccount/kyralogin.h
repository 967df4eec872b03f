#pragma once

#include "jwt.h"

#include <QAbstractOAuth>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;
class QTimer;
QT_END_NAMESPACE

namespace QKeychain {
class Job;
}

namespace KyraAccount {

// Signs the user in to the account service: OAuth 2.0 authorization code
// with PKCE in the system browser and a redirect to a listener on this
// machine. Keeps the tokens in the keychain, or in the token file where no
// keychain answers, and fetches the service's API tokens after every grant.
class KyraLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY authStatusChanged)

public:
    enum class KeychainOperation { Read, Write, Delete };

    // The service of the build and the token file in the user resource folder.
    KyraLogin();
    KyraLogin(const QUrl &serviceUrl, const QString &tokenFilePath);
    ~KyraLogin() override;

    Q_INVOKABLE void login();
    Q_INVOKABLE void logout();

    bool authenticated() const;

    QString legacyToken() const { return m_legacyToken; }
    Jwt clientApiToken() const { return m_clientApiToken; }

    // The redirect listener's fixed place.
    static constexpr quint16 RedirectPort = 54867;
    bool isListening() const;

    // True while a Secret Service or KWallet answers on the session bus and
    // the keychain library can use it; asked anew for every operation.
    static bool keychainAvailable();

signals:
    void authStatusChanged();
    void legacyTokenReady();
    void clientApiTokenReady();

private:
    void modifyAuthParameters(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters);
    void onStatusChanged(QAbstractOAuth::Status status);
    void onAuthorizationError(const QString &error, const QString &description, const QUrl &uri);
    void onRequestFailed(QAbstractOAuth::Error error);
    void onRefreshTokenChanged();

    void storeToken(const QString &key, const QString &token);
    bool storeTokenInFile(const QString &key, const QString &token); // false: not stored
    void clearTokens();
    void restoreRefreshToken();
    void startKeychainJob(KeychainOperation operation, const QString &key, const QString &value = {});
    void onKeychainJobFinished(KeychainOperation operation, QKeychain::Job *job);

    void stopListening();

    QNetworkRequest apiRequest(const QString &path, const QString &bearer) const;
    void requestLegacyToken();
    void onLegacyTokenReply();
    void requestClientApiToken();
    void onClientApiTokenReply(QNetworkReply *reply);
    void forgetApiTokens();

    QUrl m_serviceUrl;
    QString m_tokenFilePath;
    QOAuth2AuthorizationCodeFlow *m_flow = nullptr;
    QOAuthHttpServerReplyHandler *m_replyHandler = nullptr;
    QNetworkReply *m_legacyTokenReply = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QList<QPointer<QKeychain::Job>> m_pendingKeychainReads;
    QString m_legacyToken;
    Jwt m_clientApiToken;
    QTimer *m_listenTimeout = nullptr;
    QList<QNetworkReply *> m_clientApiReplies;
    bool m_signInPending = false;
    bool m_clearing = false;
};

} // namespace KyraAccount
