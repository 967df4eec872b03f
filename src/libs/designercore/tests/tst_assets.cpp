/*
 * Tests how a project stores assets and their contents, through the storage's own calls and
 * through plain SQL on the tables. An asset row points to a content row, and assets with equal
 * bytes share one. Most tests add assets in committed edits, then compare the rows as "asset id,
 * content id, name". In a new project both kinds of id start at 2, which is where the numbers in
 * the expectations come from. Undo, redo and rollback are checked for what they do to the rows and
 * to the ids given out next.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectstorage/assetimageurl.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>

#include <sqlite/sqliteexception.h>

#include <QCryptographicHash>

#include <gmock/gmock.h>

#include <format>
#include <memory>
#include <string>
#include <vector>

using namespace DesignerCore;
using DesignerCoreTest::bytesOf;
using DesignerCoreTest::queryTexts;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

namespace {

constexpr int page = 0x200001;
constexpr int object = 0x2000001;
constexpr int imageDeclaration = 40;

// Works out the expected hash with Qt, independently of the storage, so the tests compare against
// a second calculation rather than a copied value.
AssetContentHash sha256Of(std::string_view text)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                                       QCryptographicHash::Sha256);
    AssetContentHash hash;
    // Copies the digest byte by byte; the 32 bytes of a SHA-256 digest have to fit the hash array.
    std::ranges::copy(std::as_bytes(std::span(digest.constData(), static_cast<std::size_t>(digest.size()))),
                      hash.begin());
    return hash;
}

class AssetsTest : public DesignerCoreTest::DatabaseTest
{
protected:
    AssetsTest() { resources = std::make_unique<ProjectResources>(projectPath, nullptr, nullptr, context); }

    // Runs the function as one committed edit and passes its result on. An edit that changes
    // something adds one "Edit" row to the history, which the history checks count.
    template<typename Function>
    auto edit(Function &&function)
    {
        return DesignerCoreTest::commitEdit(storage(), "Edit", std::forward<Function>(function));
    }

    AssetId add(std::string_view bytes,
                std::string_view displayName = "Image",
                std::string_view mimeType = "image",
                std::string_view mimeSubtype = "png")
    {
        return edit([&] { return storage().addAsset({mimeType, mimeSubtype, bytesOf(bytes), displayName}); });
    }

    // An object on a page whose image property shows the asset.
    void showOnObject(AssetId asset)
    {
        edit([&] {
            database().execute(std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page));
            // The page's id goes into the upper 32 bits of parent_id and the lower half stays 0:
            // 0x200001 gives 0x0020000100000000. The cast has to come first, because shifting a
            // 32-bit int by 32 is undefined.
            database().execute(std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, 1, 4)",
                                           object,
                                           static_cast<long long>(page) << 32));
            // The property's id has the object's id in its upper half and the declaration's id in
            // its lower half: 0x2000001 and 40 (0x28) give 0x0200000100000028. The value column
            // holds the asset's id, which is what makes the asset count as used.
            database().execute(std::format(
                "INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES({}, {}, {}, 11, {})",
                (static_cast<long long>(object) << 32) | imageDeclaration,
                object,
                imageDeclaration,
                asset.internalId()));
        });
    }

    ProjectStorage &storage() { return resources->storage(); }
    Sqlite::SingleThreadedDatabase &database() { return resources->projectDatabase(); }
    std::vector<std::string> rows(std::string_view sql) { return queryTexts(database(), sql); }
    std::vector<std::string> assets()
    {
        return rows("SELECT id || ' ' || content_id || ' ' || display_name FROM asset ORDER BY id");
    }
    std::vector<std::string> contents() { return rows("SELECT id FROM asset_content ORDER BY id"); }
    std::vector<std::string> history() { return rows("SELECT description FROM history ORDER BY id"); }

    // Declared before resources, so it exists when the constructor body opens the project and is
    // destroyed only after resources is gone.
    ProjectActivationContext context{std::filesystem::path(filePath("cache"))};
    std::string projectPath = filePath("Project.orvex");
    std::unique_ptr<ProjectResources> resources;
};

TEST_F(AssetsTest, AssetsWithEqualBytesShareOneContentRowKeyedBySha256)
{
    const AssetId first = add("PNG bytes", "First");
    const AssetId second = add("PNG bytes", "Second");
    const AssetId other = add("other bytes", "Other");

    // Each addition gets an asset id of its own, while the content id moves on only for new bytes:
    // three assets, but only contents 2 and 3.
    EXPECT_THAT((std::vector{first.internalId(), second.internalId(), other.internalId()}), ElementsAre(2, 3, 4));
    EXPECT_THAT(assets(), ElementsAre("2 2 First", "3 2 Second", "4 3 Other"));
    EXPECT_THAT(contents(), ElementsAre("2", "3"));
    EXPECT_THAT(rows("SELECT length(hash) FROM asset_content"), ElementsAre("32", "32"));
    EXPECT_THAT(storage().assetContentHash(AssetContentId{2}), Optional(sha256Of("PNG bytes")));
    EXPECT_THAT(storage().assetContentHash(AssetContentId{3}), Optional(sha256Of("other bytes")));
    // An unknown content id gives an empty optional and no exception.
    EXPECT_EQ(storage().assetContentHash(AssetContentId{9}), std::nullopt);
}

TEST_F(AssetsTest, EmptyContentIsStoredAsNullAndSharedLikeAnyOther)
{
    add("");
    add("");

    // ifnull makes the NULL visible as text. The hash is still that of zero bytes, and it is what
    // lets the second addition find the same row.
    EXPECT_THAT(rows("SELECT ifnull(content, 'NULL') FROM asset_content"), ElementsAre("NULL"));
    EXPECT_THAT(storage().assetContentHash(AssetContentId{2}), Optional(sha256Of("")));
    EXPECT_THAT(assets(), ElementsAre("2 2 Image", "3 2 Image"));
}

TEST_F(AssetsTest, UpdatingContentReusesStoredBytesAndRefusesUnknownAssets)
{
    const AssetId first = add("first");
    const AssetId second = add("second");

    // The bytes "first" are already stored as content 2, so the second asset is pointed there.
    // Content 3 is then used by no asset but keeps its row.
    EXPECT_EQ(edit([&] { return storage().updateAssetContent(second, bytesOf("first")); }), AssetContentId{2});
    EXPECT_THAT(assets(), ElementsAre("2 2 Image", "3 2 Image"));
    EXPECT_THAT(contents(), ElementsAre("2", "3"));

    // New bytes get a new row, 4, instead of overwriting row 2, which the second asset still
    // shows.
    EXPECT_EQ(edit([&] { return storage().updateAssetContent(first, bytesOf("third")); }), AssetContentId{4});
    EXPECT_THAT(assets(), ElementsAre("2 4 Image", "3 2 Image"));

    // Even a caller that goes on after the refusal is left no stray content.
    storage().beginTransaction();
    EXPECT_THAT([&] { storage().updateAssetContent(AssetId{9}, bytesOf("fourth")); },
                testing::ThrowsMessage<AssetDoesNotExist>(testing::StrEq("asset Asset(9) does not exist")));
    storage().commitTransaction("Edit");
    EXPECT_THAT(contents(), ElementsAre("2", "3", "4"));
}

TEST_F(AssetsTest, RenamingAnAssetTellsWhetherTheNameChanged)
{
    const AssetId asset = add("bytes", "Logo");

    EXPECT_TRUE(edit([&] { return storage().setAssetDisplayName(asset, "Banner"); }));
    EXPECT_FALSE(edit([&] { return storage().setAssetDisplayName(asset, "Banner"); }));

    EXPECT_THAT(assets(), ElementsAre("2 2 Banner"));
    // The second rename wrote nothing, so there is nothing to undo.
    EXPECT_THAT(history(), ElementsAre("Edit", "Edit"));

    storage().beginTransaction();
    EXPECT_THAT([&] { storage().setAssetDisplayName(AssetId{9}, "Banner"); },
                testing::ThrowsMessage<AssetDoesNotExist>(testing::StrEq("asset Asset(9) does not exist")));
    storage().rollbackTransaction();
}

TEST_F(AssetsTest, RemovingAnAssetThatAPropertyShowsIsRefusedAndTheAssetStays)
{
    const AssetId used = add("used", "Used");
    const AssetId unused = add("unused", "Unused");
    showOnObject(used);

    // The transaction is opened by hand because the exception must be caught inside it and the
    // commit must still follow.
    storage().beginTransaction();
    EXPECT_THROW(storage().removeAsset(used), AssetInUse);
    // The refused delete left nothing in the transaction's changes.
    storage().commitTransaction("Remove");
    EXPECT_THAT(assets(), ElementsAre("2 2 Used", "3 3 Unused"));
    // The three entries are the two additions and showOnObject. "Remove" is missing because a
    // commit without changes adds no history entry.
    EXPECT_THAT(history(), ElementsAre("Edit", "Edit", "Edit"));

    EXPECT_TRUE(edit([&] { return storage().removeAsset(unused); }));
    // Removing an asset that is already gone returns false, whereas renaming it or updating its
    // content would throw AssetDoesNotExist.
    EXPECT_FALSE(edit([&] { return storage().removeAsset(unused); }));
    EXPECT_THAT(assets(), ElementsAre("2 2 Used"));
    // Content 3 stays although its only asset was removed.
    EXPECT_THAT(contents(), ElementsAre("2", "3"));
}

TEST_F(AssetsTest, UndoingAnAdditionKeepsTheContentAndRedoFindsItAgain)
{
    add("bytes", "Logo");

    // Undo takes away the asset row only. Because content 2 is still there, redo can restore the
    // row "2 2 Logo" with the ids it had.
    storage().undo();
    EXPECT_THAT(assets(), IsEmpty());
    EXPECT_THAT(contents(), ElementsAre("2"));

    storage().redo();
    EXPECT_THAT(assets(), ElementsAre("2 2 Logo"));

    // Removal and its undo work the same way: the content row never goes.
    edit([&] { storage().removeAsset(AssetId{2}); });
    storage().undo();
    EXPECT_THAT(assets(), ElementsAre("2 2 Logo"));
    EXPECT_THAT(contents(), ElementsAre("2"));
}

TEST_F(AssetsTest, AnAdditionAfterUndoReusesTheKeptContent)
{
    add("bytes", "Logo");
    storage().undo();

    add("bytes", "Again");

    // Asset id 2 is not given out again after an undo, so the new asset is 3, yet equal bytes lead
    // it back to content 2.
    EXPECT_THAT(assets(), ElementsAre("3 2 Again"));
    EXPECT_THAT(contents(), ElementsAre("2"));
}

// The content id is not handed out again: the render processes keep the
// bytes sent under it.
TEST_F(AssetsTest, RollbackTakesBackTheContentAndHandsTheAssetIdOutAgain)
{
    storage().beginTransaction();
    storage().addAsset({"image", "png", bytesOf("bytes"), "Logo"});
    storage().rollbackTransaction();
    EXPECT_THAT(contents(), IsEmpty());

    EXPECT_EQ(add("other"), AssetId{2});
    // After the rollback the asset id 2 is free again, but the content id counter has moved on, so
    // the new content is 3.
    EXPECT_THAT(assets(), ElementsAre("2 3 Image"));
}

TEST_F(AssetsTest, FetchesAssetsOfOneTypeByDisplayNames)
{
    add("a", "Logo");
    add("b", "Banner");
    // Same name as the first asset but another subtype, so the query for image/png must leave it
    // out.
    add("c", "Logo", "image", "jpeg");
    add("d", "Icon");

    const std::vector<std::string_view> names{"Logo", "Icon", "Missing"};
    const AssetRecords records = storage().fetchAssetsByDisplayNames("image", "png", names);

    std::vector<std::string> found;
    for (const AssetRecord &record : records) {
        found.push_back(std::format("{} {} {}/{} {}",
                                    record.id,
                                    record.contentId,
                                    std::string_view(record.mimeType),
                                    std::string_view(record.mimeSubtype),
                                    std::string_view(record.displayName)));
    }
    // Assets 2 and 5 match. Banner was not asked for, and "Missing" yields no record and no error.
    // The order of the records is left open.
    EXPECT_THAT(found,
                testing::UnorderedElementsAre("Asset(2) AssetContent(2) image/png Logo",
                                              "Asset(5) AssetContent(5) image/png Icon"));
    EXPECT_THAT(storage().fetchAssetsByDisplayNames("image", "png", {}), IsEmpty());
}

TEST_F(AssetsTest, ImageUrlNamesTheContent)
{
    // The URL carries the content id and not the asset id, so assets that share their bytes also
    // share one URL.
    EXPECT_EQ(assetImageUrl(AssetContentId{7}), QUrl("image://assets/7"));
}

} // namespace
