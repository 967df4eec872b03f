#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

Utils::ShortString ProjectStorage::pageName(PageId page) const
{
    notAvailable("pageName");
}

void ProjectStorage::setPageName(PageId page, std::string_view name)
{
    notAvailable("setPageName");
}

PageId ProjectStorage::createPage(const PageCreationRequest &request)
{
    notAvailable("createPage");
}

PageNames ProjectStorage::pages() const
{
    notAvailable("pages");
}

PageIds ProjectStorage::unnamedPages() const
{
    notAvailable("unnamedPages");
}

PageGroupId ProjectStorage::createPageGroup(const PageGroupCreationRequest &request)
{
    notAvailable("createPageGroup");
}

NodeIds ProjectStorage::topLevelPageGroups() const
{
    notAvailable("topLevelPageGroups");
}

NodeIds ProjectStorage::topLevelPagesAndGroups() const
{
    notAvailable("topLevelPagesAndGroups");
}

} // namespace DesignerCore
