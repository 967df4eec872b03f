/*
 * Keeps one shared network manager, stamps outgoing requests with the program's user agent and
 * answers proxies that ask for credentials. The manager is torn down by a Qt post routine. Proxy
 * credentials come from PasswordDialog, and a process-wide flag remembers the wish not to be asked
 * again.
 */
#include "networkaccessmanager.h"

#include "dialogparent.h"
#include "passworddialog.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSysInfo>

namespace Utils {

namespace {

NetworkAccessManager *g_instance = nullptr;
// Not stored: after a restart the user is asked again.
bool g_doNotAskForProxyCredentials = false;

void deleteInstance()
{
    // Runs while the application object is being destroyed. Clearing the pointer keeps a later
    // instance() from returning the deleted manager.
    delete g_instance;
    g_instance = nullptr;
}

} // namespace

NetworkAccessManager::NetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{}

NetworkAccessManager *NetworkAccessManager::instance()
{
    if (!g_instance) {
        g_instance = new NetworkAccessManager;
        qAddPostRoutine(deleteInstance);
    }
    return g_instance;
}

QString NetworkAccessManager::userAgent()
{
    // The multi-argument arg() fills its places in one pass, so a percent sign in the application
    // name is not taken for a place marker.
    return QStringLiteral("%1/%2 (QNetworkAccessManager %3; %4; %5; %6 bit)")
        .arg(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationVersion(),
             QString::fromLatin1(qVersion()), QSysInfo::prettyProductName(), QLocale::system().name(),
             QString::number(QSysInfo::WordSize));
}

QNetworkReply *NetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                   QIODevice *outgoingData)
{
    // The request is const, so the header goes into a copy, where it replaces a User-Agent the
    // caller may have set.
    QNetworkRequest stamped(request);
    stamped.setRawHeader("User-Agent", userAgent().toLatin1());
    return QNetworkAccessManager::createRequest(op, stamped, outgoingData);
}

void handleProxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator)
{
    Q_UNUSED(proxy)
    const CheckableDecider decider{[] { return !g_doNotAskForProxyCredentials; },
                                   [] { g_doNotAskForProxyCredentials = true; }};
    const auto answer = PasswordDialog::getUserAndPassword(
        QCoreApplication::translate("Zel::Core", "Proxy Authentication Required"),
        authenticator->realm(), QCoreApplication::translate("Zel::Core", "Do not ask again."),
        QString(), decider, dialogParent());
    // Without an answer the authenticator stays as it was.
    if (!answer)
        return;
    authenticator->setUser(answer->first);
    authenticator->setPassword(answer->second);
}

} // namespace Utils
