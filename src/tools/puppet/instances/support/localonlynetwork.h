#pragma once

#include <QQmlNetworkAccessManagerFactory>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace ZizIdozivez {

// A project comes from anyone: nothing in it may make us reach out (a rich
// text's remote image would tell its author when and where it is opened).
// The engine's managers refuse every request that leaves the machine; local
// files and resources load as before.
class LocalOnlyNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

// Gives the engine a factory of its own; it lives as long as the engine.
void restrictToLocalFiles(QQmlEngine &engine);

} // namespace ZizIdozivez
