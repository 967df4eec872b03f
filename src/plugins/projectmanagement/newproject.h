#pragma once

#include <designercore/projectstorage/projectfilecheck.h>

namespace DesignerCore {
class ProjectResources;
}

namespace ProjectManagement {

inline constexpr int projectApplicationId = DesignerCore::projectApplicationId;

// Marks a brand-new project database as ours and gives it its first page,
// "Page 1", as the active page. Holds the database lock around its
// statements and opens no transaction: the set-up is not undoable.
void setUpNewProject(DesignerCore::ProjectResources &resources);

} // namespace ProjectManagement
