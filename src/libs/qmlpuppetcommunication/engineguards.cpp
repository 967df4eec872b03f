#include "engineguards.h"

#include "localfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QResource>
#include <QUrl>

#include <algorithm>

namespace QmlPuppetCommunication {

namespace {

bool isLocal(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isLocalFile() || scheme == QLatin1String("qrc") || scheme == QLatin1String("data");
}

class LocalOnlyNetworkAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        if (isLocal(request.url()))
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        // A request without an address fails at once, without a look-up and
        // without a connection: the item shows the resource as missing.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl());
        return QNetworkAccessManager::createRequest(operation, refused, nullptr);
    }
};

class LocalOnlyNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override
    {
        auto *manager = new LocalOnlyNetworkAccessManager(parent);
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return manager;
    }
};

// Owned by the engine, which takes no ownership of its factory.
class FactoryHolder : public QObject
{
public:
    using QObject::QObject;
    LocalOnlyNetworkAccessManagerFactory factory;
};

// Never a file: the render processes' mapping of resource names onto the
// project leaves this prefix alone.
const QUrl refused(QStringLiteral("qrc:/stageplugin/refused"));

class OwnCodeOnly final : public QObject, public QQmlAbstractUrlInterceptor
{
public:
    explicit OwnCodeOnly(QQmlEngine &engine)
        : QObject(&engine)
    {
        // The folders the engine imports from now, before any design.
        QStringList places = engine.importPathList();
        places << QLibraryInfo::path(QLibraryInfo::QmlImportsPath) << QCoreApplication::applicationDirPath();
        for (const QString &place : std::as_const(places)) {
            if (place.isEmpty() || place.startsWith(u':') || place.startsWith(QLatin1String("qrc:")))
                continue;
            QString folder = QDir::cleanPath(QDir(place).absolutePath());
            if (!folder.endsWith(u'/'))
                folder += u'/';
            if (!m_folders.contains(folder))
                m_folders << folder;
        }
    }

    QUrl intercept(const QUrl &url, DataType type) override
    {
        // Addresses of pictures, fonts and the like are the count's and the
        // file guard's to look at.
        if (type == UrlString || isOwn(url))
            return url;
        return refused;
    }

private:
    bool isOwn(const QUrl &url) const
    {
        if (url.isEmpty())
            return true;
        // Only what is built into the program, not a name mapped elsewhere.
        if (url.scheme() == QLatin1String("qrc"))
            return QResource(u':' + url.path()).isValid();
        if (!url.isLocalFile())
            return false;
        const QString path = QDir::cleanPath(url.toLocalFile());
        return std::ranges::any_of(m_folders, [&](const QString &folder) { return path.startsWith(folder); });
    }

    QStringList m_folders;
};

} // namespace

void restrictToLocalFiles(QQmlEngine &engine)
{
    auto *holder = new FactoryHolder(&engine);
    engine.setNetworkAccessManagerFactory(&holder->factory);
}

void runOnlyOwnCode(QQmlEngine &engine)
{
    engine.addUrlInterceptor(new OwnCodeOnly(engine));
    refuseCodeInFiles();
}

} // namespace QmlPuppetCommunication
