/*
 * Invokes updated on a gradient when its stops list changes; the direct connection runs it before
 * the call returns.
 */
#include "gradientnodeinstance.h"

#include "instances/base/nodeinstancehost.h"

#include <QMetaObject>

namespace ZizIdozivez::Internal {

void GradientObjectNodeInstance::listPropertyChanged(const QByteArray &name)
{
    if (name == "stops") {
        if (QObject *ownObject = object())
            QMetaObject::invokeMethod(ownObject, "updated", Qt::DirectConnection);
    }
}

} // namespace ZizIdozivez::Internal
