/*
 * Routes the enabled property of a behavior through behaviorEnabled() and setBehaviorEnabled(),
 * and leaves other properties to the base class.
 */
#include "animationnodeinstances.h"

#include "instances/base/nodeinstancehost.h"

#include <systemstorage/builtinids.h>

namespace ZizIdozivez::Internal {

QVariant BehaviorObjectNodeInstance::property(std::int32_t propertyId) const
{
    if (propertyId == BuiltinIds::Property::Behavior::enabled)
        return behaviorEnabled();
    return ObjectNodeInstance::property(propertyId);
}

void BehaviorObjectNodeInstance::resetProperty(const QByteArray &name)
{
    // True is the default that Qt Quick gives Behavior.enabled.
    if (name == "enabled")
        setBehaviorEnabled(true);
    ObjectNodeInstance::resetProperty(name);
}

} // namespace ZizIdozivez::Internal
