/*
 * Stamps a fresh project database with the application id and creates its first page, then selects
 * that page as the active one.
 */
#include "newproject.h"

#include <designercore/projectstorage/projectresources.h>

#include <QCoreApplication>

#include <mutex>
#include <string>

namespace ProjectManagement {

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::ZizIdozivez)
};

} // namespace

void setUpNewProject(DesignerCore::ProjectResources &resources)
{
    Sqlite::SingleThreadedDatabase &database = resources.projectDatabase();
    {
        std::lock_guard lock{database};
        database.execute("PRAGMA main.application_id = " + std::to_string(projectApplicationId));
    }

    std::lock_guard lock{database};
    const std::string displayName = Tr::tr("Page 1").toStdString();
    const DesignerCore::PageId page = resources.storage().createPage(
        {.anchor = {}, .beforeSibling = false, .pageName = "Design", .displayName = displayName});
    // createPage has to come first, as the selection needs the id it returns.
    const DesignerCore::NodeId activePage[] = {page};
    resources.storage().setSelection(DesignerCore::SelectionKind::ActivePage, DesignerCore::NodeId{}, activePage);
}

} // namespace ProjectManagement
