#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

ObjectCreationResult ProjectStorage::createObject(const ObjectCreationRequest &request)
{
    notAvailable("createObject");
}

ObjectCreationResult ProjectStorage::createObjects(std::span<const ObjectCreationRequest> requests)
{
    notAvailable("createObjects");
}

TypeId ProjectStorage::objectType(ObjectId object) const
{
    return data().objectType(object);
}

ComponentId ProjectStorage::makeComponent(NodeId node, std::string_view componentName)
{
    notAvailable("makeComponent");
}

void ProjectStorage::setComponentName(ComponentId component, std::string_view name)
{
    notAvailable("setComponentName");
}

ComponentIds ProjectStorage::components() const
{
    notAvailable("components");
}

ComponentIds ProjectStorage::pageComponents(PageId page) const
{
    notAvailable("pageComponents");
}

UsedComponents ProjectStorage::usedComponents() const
{
    notAvailable("usedComponents");
}

ComponentIds ProjectStorage::unnamedComponents() const
{
    notAvailable("unnamedComponents");
}

PropertyDeclarationId ProjectStorage::createPropertyDeclaration(ComponentId component,
                                                                std::string_view name,
                                                                TypeId propertyType,
                                                                std::uint32_t traits)
{
    notAvailable("createPropertyDeclaration");
}

} // namespace DesignerCore
