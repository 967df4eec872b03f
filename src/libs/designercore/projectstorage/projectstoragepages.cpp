/*
 * Creates, names and lists pages and page groups, and checks the form of page names. A page is two
 * rows with one id, a node in the tree and a row in the pages table, while a page group is a node
 * row alone. New ids come from counters in the storage data, which move on only once the rows are
 * written. A name is checked before a statement writes it, so a rejected name changes nothing.
 */
#include "projectstorage.h"

#include "namerules.h"
#include "nodeplacement.h"
#include "projectstoragedata.h"

#include <designercore/model/exceptions.h>

#include <algorithm>

namespace DesignerCore {

namespace {

// A page name is also the module name of the page's components, so it
// follows identifier rules. An empty name means no name.
void checkPageName(ProjectStorage::Data &data, std::string_view name, PageId excludedPage)
{
    if (name.empty())
        return;
    checkPageNameForm(name);

    // The unique index on the name column ignores ASCII case, so "home" cannot be stored beside
    // "Home". Looking the name up first lets the exception say which page holds it.
    const auto namedPage = data.selectPageIdByNameStatement.value<PageId>(name);
    // A page may be given the name it already has. createPage passes an invalid id, so there a
    // page with this name is a conflict whichever one it is.
    if (namedPage.isValid() && namedPage != excludedPage)
        throw DuplicatePageName(data.selectPageNameStatement.value<Utils::ShortString>(namedPage), name);
}

Placement placementOf(NodeId anchor, bool beforeSibling) noexcept
{
    return beforeSibling ? Placement::before(anchor) : Placement::under(anchor);
}

} // namespace

void checkPageNameForm(std::string_view name)
{
    if (name.empty())
        return;
    if (name.size() > LongestTypeName)
        throw InvalidPageName::tooLong(name);
    if (!isAsciiCapital(name.front()))
        throw InvalidPageName::notCapitalized(name);
    if (!std::ranges::all_of(name, isIdentifierCharacter))
        throw InvalidPageName::invalidCharacters(name);
    if (startsWithIgnoringCase(name, "qt") || startsWithIgnoringCase(name, "qml"))
        throw InvalidPageName::reservedPrefix(name);
    if (isReservedDeviceName(name))
        throw InvalidPageName::reservedDeviceName(name);
}

Utils::ShortString ProjectStorage::pageName(PageId page) const
{
    return data().selectPageNameStatement.value<Utils::ShortString>(page);
}

void ProjectStorage::setPageName(PageId page, std::string_view name)
{
    Data &data = this->data();
    checkPageName(data, name, page);
    // The update hands back the id of the row it changed; no row means that no such page exists.
    if (!data.updatePageNameStatement.optionalValue<PageId>(page, name))
        throw NodeDoesNotExist(page);
}

PageId ProjectStorage::createPage(const PageCreationRequest &request)
{
    Data &data = this->data();
    checkPageName(data, request.pageName, PageId{});

    // The counter advances only after both writes, so an exception in between leaves this id to
    // the next attempt.
    const PageId page{data.idCounters.nextPageId};
    insertPlacedNode(data,
                     page,
                     placementOf(request.anchor, request.beforeSibling),
                     NodeKind::Page,
                     request.displayName);
    {
        // The pages row refers to its node, so the node is inserted first. The session records
        // this second row as an indirect change.
        Sqlite::Sessions::IndirectScope indirect{data.sessions};
        data.insertPageStatement.write(page, request.pageName);
    }
    ++data.idCounters.nextPageId;
    return page;
}

PageNames ProjectStorage::pages() const
{
    return data().selectPagesStatement.values<PageName>();
}

PageIds ProjectStorage::unnamedPages() const
{
    return data().selectUnnamedPageIdsStatement.values<PageId>();
}

PageGroupId ProjectStorage::createPageGroup(const PageGroupCreationRequest &request)
{
    Data &data = this->data();
    const PageGroupId group{data.idCounters.nextPageGroupId};
    insertPlacedNode(data,
                     group,
                     placementOf(request.anchor, request.beforeSibling),
                     NodeKind::PageGroup,
                     request.displayName);
    ++data.idCounters.nextPageGroupId;
    return group;
}

NodeIds ProjectStorage::topLevelPageGroups() const
{
    return data().selectTopLevelNodeIdsByTraitsStatement.values<NodeId, 32>(NodeKind::PageGroup);
}

NodeIds ProjectStorage::topLevelPagesAndGroups() const
{
    return data().selectTopLevelNodeIdsOfTwoTraitsStatement.values<NodeId, 32>(NodeKind::Page, NodeKind::PageGroup);
}

} // namespace DesignerCore
