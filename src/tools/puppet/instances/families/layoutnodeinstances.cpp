/*
 * Asks positioners and layouts to arrange their children again, a positioner by a direct call and
 * a layout through a posted event.
 */
#include "layoutnodeinstances.h"

#include "instances/base/nodeinstancehost.h"

#include <QCoreApplication>
#include <QEvent>

namespace ZizIdozivez::Internal {

void PositionerItemNodeInstance::refreshLayoutable()
{
    if (QObject *ownObject = object())
        QMetaObject::invokeMethod(ownObject, "prePositioning", Qt::DirectConnection);
}

QList<QByteArray> PositionerItemNodeInstance::ignoredProperties() const
{
    return {"move", "add", "populate"};
}

void LayoutItemNodeInstance::refreshLayoutable()
{
    // Posted, so the layout runs later from the event loop; Qt drops the event if the object dies
    // first.
    if (QObject *ownObject = object(); ownObject && ownObject->parent())
        QCoreApplication::postEvent(ownObject, new QEvent(QEvent::LayoutRequest));
}

QList<QByteArray> LayoutItemNodeInstance::ignoredProperties() const
{
    return {"move", "add", "populate"};
}

} // namespace ZizIdozivez::Internal
