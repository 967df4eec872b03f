/*
 * Compiles the source text of a component node into its QQmlComponent and logs the errors.
 */
#include "componentnodeinstance.h"

#include "instances/base/nodeinstancehost.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlError>

namespace ZizIdozivez::Internal {

ComponentObjectNodeInstance::ComponentObjectNodeInstance(QQmlComponent *component)
    : ObjectNodeInstance(component)
{}

void ComponentObjectNodeInstance::setComponentSource(const QString &source)
{
    auto *component = qobject_cast<QQmlComponent *>(object());
    NodeInstanceHost *server = host();
    if (!component || !server)
        return;
    // The import header goes first, so that type names in the source can resolve.
    const QByteArray data = server->importHeader() + source.toUtf8() + '\n';
    // For a file URL ending in Main.qml, instance 7 compiles as Main.qml_7.
    component->setData(data, QUrl(server->fileUrl().toString() + u'_' + QString::number(instanceId())));
    setId(id());
    const QList<QQmlError> errors = component->errors();
    for (const QQmlError &error : errors)
        qWarning() << error;
}

} // namespace ZizIdozivez::Internal
