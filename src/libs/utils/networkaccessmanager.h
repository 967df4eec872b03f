#pragma once

#include <QNetworkAccessManager>

QT_BEGIN_NAMESPACE
class QAuthenticator;
class QNetworkProxy;
QT_END_NAMESPACE

namespace Utils {

// The program's shared network access: every request names the program in
// its User-Agent header.
class NetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit NetworkAccessManager(QObject *parent = nullptr);

    // The shared manager, created on first use and deleted with the
    // application object.
    static NetworkAccessManager *instance();

    // "<application>/<version> (QNetworkAccessManager <Qt>; <OS>; <locale>; 64 bit)"
    static QString userAgent();

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};

// Asks the user for the credentials a proxy wants, unless the user asked
// earlier in this run not to be asked again.
void handleProxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator);

} // namespace Utils
