/*
 * Adapts the generic object instance to transitions and behaviors, mainly by naming the properties
 * that are to be ignored.
 */
#pragma once

#include "instances/base/objectnodeinstance.h"

namespace ZizIdozivez::Internal {

class TransitionObjectNodeInstance : public ObjectNodeInstance
{
public:
    using ObjectNodeInstance::ObjectNodeInstance;
    bool isTransition() const override { return true; }
    QList<QByteArray> ignoredProperties() const override { return {"from", "to"}; }
};

class BehaviorObjectNodeInstance : public ObjectNodeInstance
{
public:
    using ObjectNodeInstance::ObjectNodeInstance;
    QVariant property(std::int32_t propertyId) const override;
    void resetProperty(const QByteArray &name) override;
    // Being listed here doesn't keep property() and resetProperty() from handling enabled
    // themselves.
    QList<QByteArray> ignoredProperties() const override { return {"enabled"}; }
};

} // namespace ZizIdozivez::Internal
