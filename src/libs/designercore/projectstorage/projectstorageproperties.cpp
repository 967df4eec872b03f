/*
 * Reads, writes and removes single property values and looks up bindings, mostly by handing over
 * to the storage data and the property writer.
 */
#include "projectstorage.h"

#include "projectstoragedata.h"
#include "propertywriter.h"

namespace DesignerCore {

PropertyIds ProjectStorage::propertyIdsOfNode(NodeId node) const
{
    return data().propertyIdsOfNode(node);
}

bool ProjectStorage::setProperty(PropertyId property, const PropertyValueView &value)
{
    // Whatever is bound to the property shows the new value too.
    checkBoundProperties(data(), property, value);
    return writePropertyValue(data(), property, value);
}

PropertyValue ProjectStorage::fetchPropertyValue(PropertyId property) const
{
    return data().fetchPropertyValue(property);
}

std::optional<PropertyId> ProjectStorage::removeProperty(PropertyId property)
{
    return data().deletePropertyStatement.optionalValue<PropertyId>(property);
}

std::vector<PropertyId> ProjectStorage::fetchBindingsTo(PropertyId target) const
{
    // A binding stores its target's packed id, with the target object in the high 32 bits.
    return data().selectBindingsToStatement.values<PropertyId>(target.nodeId(), static_cast<long long>(target.packed()));
}

bool ProjectStorage::bindingFits(PropertyId bound, PropertyId target) const
{
    // The qualified name reaches the free function; unqualified, this method would hide it and the
    // call would not compile.
    return DesignerCore::bindingFits(data(), bound, target);
}

} // namespace DesignerCore
