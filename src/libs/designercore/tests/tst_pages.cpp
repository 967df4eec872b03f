/*
 * Exercises how pages and page groups are named, placed, recorded and removed in a project's
 * storage, checking results through the storage's own reads and with plain SQL on the tables. The
 * fixture opens a project and holds one write transaction for the length of a test, so calls and
 * queries work inside it. Refusals are checked by their exact message and by id counters that must
 * not have moved. Expected ids such as 0x200001 hold because nothing was created before them in
 * the same test.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/nodeplacement.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>


#include <algorithm>
#include <format>
#include <string>
#include <vector>

using namespace DesignerCore;

namespace {

using DesignerCoreTest::ids;
using DesignerCoreTest::WriteTransaction;

// Members are initialised in the order they are declared: the resources come first because the
// references below point into them, and the transaction comes last. Destruction runs backwards, so
// the transaction ends while its database still exists.
class PagesTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // The anchor has two readings: with beforeSibling false it is the parent the page goes under,
    // with true the sibling it goes in front of. The defaults put the page at the top level.
    PageId createPage(std::string_view name, NodeId anchor = {}, bool beforeSibling = false)
    {
        return storage.createPage(
            {.anchor = anchor, .beforeSibling = beforeSibling, .pageName = name, .displayName = {}});
    }

    void execute(std::string_view sql) { database.execute(sql); }

    // Uses the query helper that keeps the database lock, as the fixture's transaction is still
    // open when a test queries.
    std::vector<std::string> rows(std::string_view sql)
    {
        return DesignerCoreTest::queryTextsKeepingLock(database, sql);
    }

    ProjectResources resources{filePath("Project.orvex"), nullptr, nullptr, ProjectActivationContext{}};
    Sqlite::SingleThreadedDatabase &database = resources.projectDatabase();
    ProjectStorage &storage = resources.storage();
    ProjectStorage::Data &data = storage.data();
    WriteTransaction transaction{database};
};

TEST_F(PagesTest, PageNamesFollowIdentifierRules)
{
    // Several of these come close to a refusal below: Com10, Lpt and Nul1 resemble device names
    // without matching one, and Q and Quarter begin like Qt without being it.
    for (std::string_view name : {"Main", "Main2", "My_Page", "Com10", "Lpt", "Nul1", "Q", "Quarter"}) {
        const PageId page = createPage(name);
        EXPECT_EQ(storage.pageName(page), name);
    }

    const PageId existing = createPage("Existing");
    struct Refusal
    {
        std::string_view name;
        std::string_view message;
    };
    // QmL and Aux show that the prefix QML and the device names are matched whatever their case.
    // The accented letter is two UTF-8 bytes, which must come back unaltered in the message.
    const Refusal refusals[] = {
        {"main", "a page name must start with a capital letter, but 'main' does not"},
        {"2Page", "a page name must start with a capital letter, but '2Page' does not"},
        {"_Page", "a page name must start with a capital letter, but '_Page' does not"},
        {"Page-1", "a page name must only contain ASCII letters, digits and underscores, but 'Page-1' does not"},
        {"My Page", "a page name must only contain ASCII letters, digits and underscores, but 'My Page' does not"},
        {"Caf\xc3\xa9", "a page name must only contain ASCII letters, digits and underscores, but 'Caf\xc3\xa9' does "
                        "not"},
        {"QtPage", "a page name must not start with 'Qt' or 'QML', but 'QtPage' does"},
        {"QMLView", "a page name must not start with 'Qt' or 'QML', but 'QMLView' does"},
        {"Qtx", "a page name must not start with 'Qt' or 'QML', but 'Qtx' does"},
        {"QmL", "a page name must not start with 'Qt' or 'QML', but 'QmL' does"},
        {"CON", "a page name must not be a reserved device name, but 'CON' is"},
        {"Aux", "a page name must not be a reserved device name, but 'Aux' is"},
        {"Lpt1", "a page name must not be a reserved device name, but 'Lpt1' is"},
        {"Com9", "a page name must not be a reserved device name, but 'Com9' is"},
    };
    // Taken before the loop, so that an id drawn for a page and then abandoned would also show as
    // a difference.
    const IdCounters counters = data.idCounters;
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        try {
            createPage(refusal.name);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidPageName &error) {
            EXPECT_EQ(std::string_view(error.what()), refusal.message);
            EXPECT_EQ(error.name(), refusal.name);
        }
        // A rename has to pass the same rules as a creation.
        EXPECT_THROW(storage.setPageName(existing, refusal.name), InvalidPageName);
    }
    // Nothing was written by the refused creations and renames.
    EXPECT_EQ(data.idCounters, counters);
    // Eight accepted names and Existing make nine nodes; the fourteen refusals add none.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM nodes"), std::vector<std::string>{"9"});
    EXPECT_EQ(storage.pageName(existing), "Existing");
}

TEST_F(PagesTest, PageNamesAreUniqueRegardlessOfCase)
{
    const PageId home = createPage("HOME");
    const PageId other = createPage("Other");

    // The error carries both spellings, the stored HOME and the requested Home, so the message
    // shows which page is in the way.
    try {
        createPage("Home");
        ADD_FAILURE() << "accepted";
    } catch (const DuplicatePageName &error) {
        EXPECT_STREQ(error.what(), "a page named 'HOME' already exists, so 'Home' cannot be used");
        EXPECT_EQ(error.requestedName(), "Home");
        EXPECT_EQ(error.existingName(), "HOME");
    }
    EXPECT_THROW(storage.setPageName(other, "HoMe"), DuplicatePageName);

    // A page may take its own name in another case.
    storage.setPageName(home, "Home");
    EXPECT_EQ(storage.pageName(home), "Home");

    // An empty name removes the name.
    storage.setPageName(other, "");
    EXPECT_EQ(storage.pageName(other), "");
    EXPECT_EQ(storage.unnamedPages(), PageIds{other});
    // The column holds NULL rather than an empty text. pageName gives an empty string here, so the
    // stored form is checked with SQL.
    EXPECT_EQ(rows(std::format("SELECT ifnull(name, 'NULL') FROM pages WHERE id={}", other.internalId())),
              std::vector<std::string>{"NULL"});

    // The name is checked before the page is looked for.
    EXPECT_THROW(storage.setPageName(PageId{0x200077}, "bad"), InvalidPageName);
    // With a valid name the missing page is what gets reported. The message prints the id in
    // decimal: 0x200077 is 2097152 + 119 = 2097271.
    try {
        storage.setPageName(PageId{0x200077}, "Fresh");
        ADD_FAILURE() << "accepted";
    } catch (const NodeDoesNotExist &error) {
        EXPECT_STREQ(error.what(), "node Page(2097271) does not exist");
    }
}

TEST_F(PagesTest, ACreatedPageIsANodeRowAndAPageRow)
{
    const PageId named = storage.createPage({.anchor = {}, .pageName = "Design", .displayName = "Page 1"});
    const PageId unnamed = storage.createPage({.anchor = {}, .pageName = {}, .displayName = "Page 2"});

    EXPECT_EQ(named, PageId{0x200001});
    EXPECT_EQ(unnamed, PageId{0x200002});
    EXPECT_EQ(data.idCounters.nextPageId, 0x200003);
    EXPECT_EQ(storage.fetchNode(named), (NodeRecord{named, 0, NodeKind::Page, "Page 1", 1.0}));
    // Joining NULL to a text gives NULL in SQL, so ifnull keeps the missing parent readable.
    EXPECT_EQ(rows("SELECT ifnull(parent_id, 'NULL') || ' ' || traits FROM nodes ORDER BY id"),
              (std::vector<std::string>{"NULL 5", "NULL 5"}));
    EXPECT_EQ(storage.pages(), (PageNames{{named, "Design"}, {unnamed, ""}}));
    EXPECT_EQ(storage.unnamedPages(), PageIds{unnamed});
    EXPECT_EQ(storage.pageName(unnamed), "");
    // Reading the name of an unknown page gives an empty name, although setPageName throws for the
    // same id.
    EXPECT_EQ(storage.pageName(PageId{0x200077}), "");
}

TEST_F(PagesTest, ThePageRowIsRecordedAsAnIndirectChange)
{
    // The session must exist before the page is created, as it records changes made from then on.
    data.sessions.create();
    createPage("Design");
    const Sqlite::SessionChangeSet changeSet = data.sessions.changeSet();

    std::vector<std::string> changes;
    // SQLite marks a change as indirect when a trigger or a foreign key action made it, or when
    // the session is set to indirect mode.
    for (const Sqlite::ChangeSetTuple &tuple : changeSet)
        changes.push_back(std::format("{} {}", tuple.table, tuple.isIndirect ? "indirect" : "direct"));
    std::ranges::sort(changes);
    EXPECT_EQ(changes, (std::vector<std::string>{"nodes direct", "pages indirect"}));
}

TEST_F(PagesTest, PagesLieAtTheTopOrInPageGroups)
{
    const PageId first = createPage("First");
    const PageGroupId group = storage.createPageGroup({.anchor = {}, .displayName = "Group"});
    const PageId inGroup = createPage("Inside", group);
    // A sibling anchor also decides the parent: Before lands in front of Inside and therefore in
    // the group, which the call does not name.
    const PageId beforeInGroup = createPage("Before", inGroup, true);
    const PageGroupId frontGroup = storage.createPageGroup({.anchor = first, .beforeSibling = true, .displayName = {}});

    EXPECT_EQ(group, PageGroupId{0x100001});
    EXPECT_EQ(frontGroup, PageGroupId{0x100002});
    EXPECT_EQ(storage.childNodes(group), ids({beforeInGroup, inGroup}));
    EXPECT_EQ(storage.parentNode(beforeInGroup), NodeId{group});
    EXPECT_EQ(storage.topLevelPagesAndGroups(), ids({frontGroup, first, group}));
    EXPECT_EQ(storage.topLevelPageGroups(), ids({frontGroup, group}));

    const IdCounters counters = data.idCounters;
    // Another exception type than InvalidParentKind leaves the lambda and fails the test.
    const auto refuse = [&](auto &&create, std::string_view message) {
        try {
            create();
            ADD_FAILURE() << "accepted: " << message;
        } catch (const InvalidParentKind &error) {
            EXPECT_EQ(std::string_view(error.what()), message);
        }
    };
    refuse([&] { storage.createPageGroup({.anchor = group, .displayName = {}}); },
           "a page group cannot contain a page group");
    // The placement resolves to the sibling's parent, which is the group, hence the same message
    // as for naming the group itself.
    refuse([&] { storage.createPageGroup({.anchor = inGroup, .beforeSibling = true, .displayName = {}}); },
           "a page group cannot contain a page group");
    refuse([&] { storage.createPageGroup({.anchor = first, .displayName = {}}); },
           "a page cannot contain a page group");
    refuse([&] { createPage("Nested", first); }, "a page cannot contain a page");
    try {
        // A null anchor means the top level for a placement under a parent, but leaves a
        // before-sibling placement with nothing to stand in front of.
        createPage("Nowhere", NodeId{}, true);
        ADD_FAILURE() << "accepted";
    } catch (const NullSibling &error) {
        EXPECT_STREQ(error.what(), "a before-sibling placement requires a valid sibling id");
    }
    EXPECT_EQ(data.idCounters, counters);
    // Three pages and two groups.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM nodes"), std::vector<std::string>{"5"});

    // A page leaves its group for the top level.
    storage.moveNodesUnder(ids({inGroup}), NodeId{});
    EXPECT_EQ(rows(std::format("SELECT ifnull(parent_id, 'NULL') FROM nodes WHERE id={}", inGroup.internalId())),
              std::vector<std::string>{"NULL"});
    // The null target means the top level, where the moved page goes behind the nodes already
    // there.
    EXPECT_EQ(storage.topLevelPagesAndGroups(), ids({frontGroup, first, group, inGroup}));
}

TEST_F(PagesTest, RemovingAPageRemovesItsContentSelectionsAndAnnotations)
{
    const PageId page = createPage("Gone");
    const PageId kept = createPage("Kept");
    const ObjectId object{data.idCounters.nextObjectId++};
    insertPlacedNode(data, object, Placement::under(page), NodeKind::Object, {});
    const ObjectId keptObject{data.idCounters.nextObjectId++};
    insertPlacedNode(data, keptObject, Placement::under(kept), NodeKind::Object, {});

    // Packs the kind into the upper 32 bits and the scope's id into the lower ones: kind 1 with
    // page 0x200001 gives 4294967296 + 2097153 = 4297064449.
    const auto selection = [](int kind, NodeId scope) {
        return (static_cast<long long>(kind) << 32) | scope.internalId();
    };
    // Both pages get the same kinds of rows, so what is left afterwards shows that removal picks
    // rows by page and content.
    for (NodeId scope : {NodeId{page}, NodeId{kept}}) {
        const NodeId member = scope == NodeId{page} ? NodeId{object} : NodeId{keptObject};
        execute(std::format("INSERT INTO selections(selection_id, node_id) VALUES({}, {}), ({}, {})",
                            selection(1, scope),
                            member.internalId(),
                            selection(4, scope),
                            member.internalId()));
        execute(std::format("INSERT INTO annotations(scope_kind, scope_id, key_id, value) VALUES(1, {0}, 7, 'page'), "
                            "(1, {1}, 7, 'object')",
                            scope.internalId(),
                            member.internalId()));
    }
    // The page list selection and the active page name pages directly.
    execute(std::format("INSERT INTO selections(selection_id, node_id) VALUES({}, {}), ({}, {}), ({}, {})",
                        selection(2, {}),
                        page.internalId(),
                        selection(2, {}),
                        kept.internalId(),
                        selection(3, {}),
                        page.internalId()));
    // Belongs to no node, so removing a page must leave it in place.
    execute("INSERT INTO annotations(scope_kind, scope_id, key_id, value) VALUES(0, 0, 9, 'project')");

    // Just the page is passed; its object and the rows that refer to either have to go with it.
    storage.removeNodes(ids({page}));

    EXPECT_EQ(rows("SELECT id FROM nodes ORDER BY id"),
              (std::vector<std::string>{std::to_string(kept.internalId()), std::to_string(keptObject.internalId())}));
    EXPECT_EQ(storage.pages(), (PageNames{{kept, "Kept"}}));
    // The shift gives the kind back. Kind 2 loses one of its two members, and kind 3 disappears
    // because it held the removed page alone.
    EXPECT_EQ(rows("SELECT (selection_id >> 32) || ' ' || node_id FROM selections ORDER BY selection_id, node_id"),
              (std::vector<std::string>{std::format("1 {}", keptObject.internalId()),
                                        std::format("2 {}", kept.internalId()),
                                        std::format("4 {}", keptObject.internalId())}));
    EXPECT_EQ(rows("SELECT value FROM annotations ORDER BY scope_kind, scope_id"),
              (std::vector<std::string>{"project", "page", "object"}));
}

} // namespace
