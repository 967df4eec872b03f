/*
 * Checks the rows that the assets model shows and the signals by which it reports changes. The
 * model has one top-level section with the sorted assets below it, and it learns of changes
 * through assetsObserver, which is registered with the project model. Most changes go through the
 * project model; to test a batch, the ids are handed to the observer directly. A SignalLog made
 * just before a change records the signals as text, so that both their kind and their order can be
 * compared.
 */
#include "assetstesthelpers.h"

#include <QAbstractItemModelTester>

#include <gmock/gmock.h>

using namespace Assets;
using namespace DesignerCore;
using AssetsTest::imageBytes;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Every row signal of the model, as text.
class SignalLog : public QObject
{
public:
    // The log is the context object of the connections, so they end with it and no signal reaches
    // a destroyed log. An insertion without a parent is marked " top", which tells a new section
    // from new assets.
    explicit SignalLog(QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
            entries.push_back(std::format("insert {}-{}{}", first, last, parent.isValid() ? "" : " top"));
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            entries.push_back(std::format("remove {}-{}", first, last));
        });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { entries.push_back("reset"); });
        // An index without a parent is the section itself, which changes when its number of assets
        // does.
        connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &index) {
            entries.push_back(index.parent().isValid() ? std::format("changed {}", index.row()) : "section changed");
        });
    }
    std::vector<std::string> entries;
};

class AssetsModelTest : public AssetsTest::AssetsFixture
{
protected:
    // Watches the model through the whole test and ends the program at the first signal or index
    // that breaks the rules of item models, even if the test does not look for it.
    AssetsModelTest() { tester.emplace(&assetsModel, QAbstractItemModelTester::FailureReportingMode::Fatal); }

    std::optional<QAbstractItemModelTester> tester;
};

TEST_F(AssetsModelTest, a_project_without_images_shows_an_empty_section)
{
    // The section exists without any image, so the panel has a heading to show.
    ASSERT_EQ(assetsModel.rowCount(), 1);
    const QModelIndex section = assetsModel.index(0, 0);
    EXPECT_EQ(section.data().toString(), "Images");
    EXPECT_EQ(section.data(AssetsModel::ChildCountRole), 0);
    EXPECT_EQ(section.data(AssetsModel::IsSectionRole), true);
    // 0 stands for "no asset" on the section row.
    EXPECT_EQ(section.data(AssetsModel::AssetIdRole), 0);
    EXPECT_FALSE(assetsModel.index(0, 1).isValid());
    EXPECT_TRUE(backend.sectionIndex(0).isValid());
    EXPECT_THAT(assetsModel.roleNames().values(),
                testing::UnorderedElementsAre("display", "assetType", "previewSource", "assetId", "childCount",
                                              "isSection", "modelData"));

    // Without a project even the section goes, unlike in an empty project.
    model.detachProject();
    EXPECT_EQ(assetsModel.rowCount(), 0);
    EXPECT_FALSE(backend.sectionIndex(0).isValid());
}

TEST_F(AssetsModelTest, the_build_sorts_numbers_by_value_then_case_then_id)
{
    addAsset("Item 10", imageBytes("PNG"));
    const AssetId second = addAsset("b", imageBytes("PNG"));
    addAsset("Item 9", imageBytes("PNG"));
    const AssetId first = addAsset("b", imageBytes("PNG", {3, 3}));
    addAsset("B", imageBytes("PNG"));
    addAsset("Other", "not an image", "octet");
    {
        // An asset that is not of type image must not get a row.
        ProjectModelTransaction transaction{model, "Other type"};
        model.addAsset({"text", "plain", AssetsTest::bytesOf("x"), "Text"});
    }
    // Registering the observer again builds the rows from the stored assets in one go. Otherwise
    // the test would only see the order made by single insertions.
    model.removeObserver(&assetsObserver);
    model.addObserver(&assetsObserver);

    // 9 comes before 10 because digits compare as a number. "b" comes before "B", and the two
    // equal names are ordered by id.
    EXPECT_THAT(displayedNames(), ElementsAre("b", "b", "B", "Item 9", "Item 10", "Other"));
    const QModelIndex section = assetsModel.index(0, 0);
    EXPECT_EQ(assetsModel.index(0, 0, section).data(AssetsModel::AssetIdRole), second.internalId());
    // Makes sure that the row found first really is the one with the smaller id.
    EXPECT_LT(second.internalId(), first.internalId());
    const QModelIndex asset = assetsModel.index(0, 0, section);
    EXPECT_EQ(asset.data(AssetsModel::IsSectionRole), false);
    EXPECT_EQ(asset.data(AssetsModel::ChildCountRole), 0);
    EXPECT_EQ(assetsModel.rowCount(asset), 0);
    // A subtype without a special name is shown in capitals.
    EXPECT_EQ(assetsModel.index(5, 0, section).data(AssetsModel::AssetTypeRole), "OCTET");
}

TEST_F(AssetsModelTest, added_assets_go_to_their_sorted_rows_in_runs)
{
    for (const char *name : {"A", "C", "E"})
        addAsset(name, imageBytes("PNG"));
    SignalLog log(assetsModel);
    {
        ProjectModelTransaction transaction{model, "Add"};
        // Given out of order, so each asset has to find its own row.
        for (const char *name : {"F", "B", "D"})
            model.addAsset({"image", "png", AssetsTest::bytesOf(imageBytes("PNG")), name});
    }
    // Each addAsset notifies on its own; a batch of ids goes in runs.
    EXPECT_THAT(displayedNames(), ElementsAre("A", "B", "C", "D", "E", "F"));

    projectPath = filePath("Second.orvex");
    open();
    model.removeObserver(&assetsObserver);
    model.addObserver(&assetsObserver);
    for (const char *name : {"A", "C", "E"})
        addAsset(name, imageBytes("PNG"));
    std::vector<AssetId> added;
    {
        ProjectModelTransaction transaction{model, "Add"};
        // Adding through storage() does not notify the model, so the ids can be reported together
        // below.
        for (const char *name : {"B", "D", "F"})
            added.push_back(storage().addAsset({"image", "png", AssetsTest::bytesOf(imageBytes("PNG")), name}));
    }
    SignalLog batch(assetsModel);
    assetsObserver.assetsAdded(added);
    // The row numbers count the rows inserted before: B goes to 1 in A C E, D to 3 in A B C E, F
    // to 5 at the end. The section is reported once for the batch and not once per asset.
    EXPECT_THAT(batch.entries, ElementsAre("insert 1-1", "insert 3-3", "insert 5-5", "section changed"));

    std::vector<AssetId> neighbours;
    {
        ProjectModelTransaction transaction{model, "Add"};
        // B2 is added before B1 to show that a batch is sorted before it is split into runs.
        for (const char *name : {"B2", "B1"})
            neighbours.push_back(storage().addAsset({"image", "png", AssetsTest::bytesOf(imageBytes("PNG")), name}));
    }
    SignalLog run(assetsModel);
    assetsObserver.assetsAdded(neighbours);
    // Both belong between B at row 1 and C, so they form a single insertion at rows 2 and 3.
    EXPECT_THAT(run.entries, ElementsAre("insert 2-3", "section changed"));
    EXPECT_THAT(displayedNames(), ElementsAre("A", "B", "B1", "B2", "C", "D", "E", "F"));
}

TEST_F(AssetsModelTest, an_added_asset_of_another_type_changes_nothing)
{
    SignalLog log(assetsModel);
    {
        ProjectModelTransaction transaction{model, "Other type"};
        model.addAsset({"text", "plain", AssetsTest::bytesOf("x"), "Text"});
    }
    // Not even the section is reported, as its count stays the same.
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST_F(AssetsModelTest, removed_rows_go_last_run_first)
{
    std::vector<AssetId> ids;
    for (const char *name : {"A", "B", "C", "D", "E", "F"})
        ids.push_back(addAsset(name, imageBytes("PNG")));
    SignalLog log(assetsModel);

    // Out of order, with a null id and an unknown one, which are both skipped.
    const AssetId removed[] = {ids[5], ids[2], ids[3], AssetId{}, AssetId::create(999)};
    assetsObserver.assetsRemoved(removed);

    // Removal starts at the end so that the remaining row numbers stay valid: taking out 5 leaves
    // rows 2 and 3 where they were. Taking out 2-3 first would move F from row 5 to 3.
    EXPECT_THAT(log.entries, ElementsAre("remove 5-5", "remove 2-3", "section changed"));
    EXPECT_THAT(displayedNames(), ElementsAre("A", "B", "E"));
}

TEST_F(AssetsModelTest, a_rename_moves_the_row_by_removal_and_insertion)
{
    const AssetId alpha = addAsset("Alpha", imageBytes("PNG"));
    addAsset("Beta", imageBytes("PNG"));
    SignalLog log(assetsModel);
    {
        ProjectModelTransaction transaction{model, "Rename asset"};
        model.setAssetDisplayName(alpha, "Omega");
    }
    // The new row is counted after the removal: Beta has moved up to 0, so Omega is inserted at 1.
    // The number of assets is unchanged, and the section is not reported.
    EXPECT_THAT(log.entries, ElementsAre("remove 0-0", "insert 1-1"));
    EXPECT_THAT(displayedNames(), ElementsAre("Beta", "Omega"));

    {
        ProjectModelTransaction transaction{model, "Rename asset"};
        model.setAssetDisplayName(alpha, "");
    }
    // An empty name is allowed in the project; the row shows "Untitled" and is sorted by it.
    EXPECT_THAT(displayedNames(), ElementsAre("Beta", "Untitled"));
}

TEST_F(AssetsModelTest, new_content_gives_a_new_preview_url)
{
    const AssetId asset = addAsset("A", imageBytes("PNG"));
    // Has the same bytes as the first asset. Both have the same preview URL, so the URL depends on
    // the content and not on the asset.
    const AssetId twin = addAsset("B", imageBytes("PNG"));
    const QModelIndex section = assetsModel.index(0, 0);
    const QString before = assetsModel.index(0, 0, section).data(AssetsModel::PreviewSourceRole).toString();
    EXPECT_EQ(before, assetsModel.index(1, 0, section).data(AssetsModel::PreviewSourceRole).toString());
    EXPECT_TRUE(before.contains(QRegularExpression("^image://assets/[0-9a-f]{64}/\\d+$"))) << before.toStdString();
    SignalLog log(assetsModel);
    {
        ProjectModelTransaction transaction{model, "Update"};
        model.updateAssetContent(asset, AssetsTest::bytesOf(imageBytes("PNG", {9, 9})));
    }
    // The name is the same, so the row stays in place and only its data is reported as changed.
    EXPECT_THAT(log.entries, ElementsAre("changed 0"));
    // Qt Quick caches images by URL; with the old URL the panel could go on showing the old
    // picture.
    EXPECT_NE(assetsModel.index(0, 0, section).data(AssetsModel::PreviewSourceRole).toString(), before);
    (void) twin;
}

TEST_F(AssetsModelTest, notifications_without_a_project_change_nothing)
{
    // Without its registration the observer has no project to read from, yet the calls below must
    // neither fail nor produce rows.
    model.removeObserver(&assetsObserver);
    SignalLog log(assetsModel);
    const AssetId ids[] = {AssetId::create(1)};
    assetsObserver.assetsRemoved(ids);
    assetsObserver.assetsAdded(ids);
    EXPECT_THAT(log.entries, IsEmpty());
    // Registered again, as the fixture had it before the test.
    model.addObserver(&assetsObserver);
}

TEST_F(AssetsModelTest, detaching_clears_the_rows_and_the_renaming)
{
    const AssetId asset = addAsset("A", imageBytes("PNG"));
    // A renaming in progress belongs to the project and must not outlive it, since the id could
    // mean another asset in the next one.
    backend.setRenamingAssetId(asset);
    model.detachProject();
    EXPECT_EQ(backend.renamingAssetIdValue(), 0);
    EXPECT_EQ(assetsModel.rowCount(), 0);
    // The reader that delivers asset contents must let go of the project too.
    EXPECT_FALSE(backend.contentReader().isAttached());
}

} // namespace
