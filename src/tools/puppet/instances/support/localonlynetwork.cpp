#include "localonlynetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QQmlEngine>

#include <memory>

namespace ZizIdozivez {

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

// Owned by the engine, which takes no ownership of its factory.
class FactoryHolder : public QObject
{
public:
    using QObject::QObject;
    LocalOnlyNetworkAccessManagerFactory factory;
};

} // namespace

QNetworkAccessManager *LocalOnlyNetworkAccessManagerFactory::create(QObject *parent)
{
    auto *manager = new LocalOnlyNetworkAccessManager(parent);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

void restrictToLocalFiles(QQmlEngine &engine)
{
    auto *holder = new FactoryHolder(&engine);
    engine.setNetworkAccessManagerFactory(&holder->factory);
}

} // namespace ZizIdozivez
