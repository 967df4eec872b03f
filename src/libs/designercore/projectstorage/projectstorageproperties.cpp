#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

PropertyIds ProjectStorage::propertyIdsOfNode(NodeId node) const
{
    return data().propertyIdsOfNode(node);
}

void ProjectStorage::setProperty(PropertyId property, const PropertyValueView &value)
{
    notAvailable("setProperty");
}

PropertyValue ProjectStorage::fetchPropertyValue(PropertyId property) const
{
    return data().fetchPropertyValue(property);
}

std::optional<PropertyId> ProjectStorage::removeProperty(PropertyId property)
{
    notAvailable("removeProperty");
}

} // namespace DesignerCore
