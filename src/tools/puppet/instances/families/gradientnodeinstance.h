/*
 * Extends the generic object instance with a reaction to changes of a gradient's stops list.
 */
#pragma once

#include "instances/base/objectnodeinstance.h"

namespace ZizIdozivez::Internal {

class GradientObjectNodeInstance : public ObjectNodeInstance
{
public:
    using ObjectNodeInstance::ObjectNodeInstance;
    void listPropertyChanged(const QByteArray &name) override;
};

} // namespace ZizIdozivez::Internal
