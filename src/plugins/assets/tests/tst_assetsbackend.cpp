/*
 * Drives the commands behind the assets panel (delete, rename, import, view mode, context menu)
 * and the byte format that carries asset ids in a drag. The backend tests call a command and then
 * check the stored names, the history and the boxes shown. Failed commands must leave no
 * transaction open and let no exception out. Some commands finish only later in the event loop, so
 * their tests check that nothing has happened yet and then wait. The drag tests need no project:
 * they compare bytes and ids directly.
 */
#include "assetstesthelpers.h"

#include <assets/assetdragdata.h>

#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QJSEngine>
#include <QProperty>

#include <gmock/gmock.h>

using namespace Assets;
using namespace DesignerCore;
using AssetsTest::imageBytes;
using AssetsTest::MessageBoxAnswers;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int page = 0x200001;
constexpr int object = 0x2000001;
constexpr int imageDeclaration = 40;

class AssetsBackendTest : public AssetsTest::AssetsFixture
{
protected:
    // An item whose image property shows the asset.
    void showOnObject(AssetId asset)
    {
        ProjectModelTransaction transaction{model, "Show"};
        // Ids that span two parts carry a node's number in the upper 32 bits. The property id for
        // object and declaration 40 is (0x2000001 << 32) | 40 = 0x200000100000028. The cast comes
        // first because an int cannot be shifted by 32 bits.
        execute({std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page),
                 std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, 1, 4)", object,
                             static_cast<long long>(page) << 32),
                 std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                             "VALUES({}, {}, {}, 11, {})",
                             (static_cast<long long>(object) << 32) | imageDeclaration, object, imageDeclaration,
                             asset.internalId())});
    }

    // In id order, so a renamed asset keeps its place here while it moves in the displayed list.
    std::vector<std::string> assetNames() { return rows("SELECT display_name FROM asset ORDER BY id"); }
};

TEST_F(AssetsBackendTest, deleting_an_unreferenced_asset_is_one_history_step)
{
    addAsset("A", imageBytes("PNG"));
    const AssetId b = addAsset("B", imageBytes("PNG"));
    const auto before = history().size();

    // No box is prepared: an asset without references is deleted without a question.
    backend.deleteAssetAfterCheck(b);

    EXPECT_THAT(assetNames(), ElementsAre("A"));
    EXPECT_EQ(history().size(), before + 1);
    EXPECT_THAT(history().back(), testing::EndsWith("Delete asset"));
    EXPECT_THAT(displayedNames(), ElementsAre("A"));

    // The asset is already gone, and deleting it again must not add an empty step to the history.
    backend.deleteAssetAfterCheck(b);
    EXPECT_EQ(history().size(), before + 1);
}

TEST_F(AssetsBackendTest, deleting_a_referenced_asset_warns_and_changes_nothing)
{
    const AssetId asset = addAsset("A", imageBytes("PNG"));
    showOnObject(asset);
    // The whole history is compared, so neither a new step nor a changed one goes unnoticed.
    const auto before = history();
    MessageBoxAnswers answers;

    backend.deleteAssetAfterCheck(asset);

    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown.front().title, "Asset in Use");
    EXPECT_EQ(answers.shown.front().text, "This asset cannot be deleted because items in the project still "
                                          "reference it. Remove those references first.");
    // The user can only acknowledge the box; there is no button to delete regardless.
    EXPECT_THAT(answers.shown.front().buttons, ElementsAre("OK"));
    EXPECT_THAT(assetNames(), ElementsAre("A"));
    EXPECT_EQ(history(), before);
    EXPECT_THAT(displayedNames(), ElementsAre("A"));
}

// Any other failure used to leave the command and end the program.
TEST_F(AssetsBackendTest, other_delete_failures_roll_back_and_stay_inside)
{
    const AssetId asset = addAsset("A", imageBytes("PNG"));
    // SQLite accepts the trigger but cannot run the unknown function, so the DELETE fails with an
    // error other than the one for an asset in use.
    execute({"CREATE TRIGGER refuse BEFORE DELETE ON asset BEGIN SELECT no_such_function(); END"});
    MessageBoxAnswers answers;
    EXPECT_NO_THROW(backend.deleteAssetAfterCheck(asset));
    // Not silent either: the asset is still there, and the user learns why,
    // worded as every message of the project (the log has SQLite's words).
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown.front().title, "Asset Not Deleted");
    EXPECT_EQ(answers.shown.front().text.toStdString(),
              "The asset could not be deleted: the project file could not be read or written (the log has the "
              "details)");
    EXPECT_THAT(assetNames(), ElementsAre("A"));
    // A transaction left open here would take in the changes of the next command.
    EXPECT_FALSE(model.isInTransaction());
}

TEST_F(AssetsBackendTest, import_assets_without_a_project_says_why_and_asks_for_no_files)
{
    // The action can still be triggered without a project, so the command itself has to check for
    // one.
    model.detachProject();
    bool asked = false;
    // Stands in for the file dialog. The flag shows whether the user would have been sent to
    // choose files that nothing could take.
    backend.setFileChooser([&](QWidget *, const QString &) {
        asked = true;
        return QStringList();
    });
    MessageBoxAnswers answers;

    backend.importAction().trigger();

    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown.front().title, "Import Assets");
    EXPECT_EQ(answers.shown.front().text, "Open a project to import assets into it.");
    EXPECT_FALSE(asked);
}

TEST_F(AssetsBackendTest, names_are_trimmed_and_unique_per_type_and_case)
{
    const AssetId a = addAsset("A", imageBytes("PNG"));
    addAsset("Taken", imageBytes("PNG"));
    addAsset("Vector", AssetsTest::svgBytes(), "svg+xml");
    const int id = a.internalId();

    // Trimming leaves an empty name, which is refused.
    EXPECT_FALSE(backend.assetNameIsAvailable(id, "   "));
    EXPECT_FALSE(backend.assetNameIsAvailable(id, "Taken"));
    // The name is free, but no asset has the id 999, so there is nothing to rename.
    EXPECT_FALSE(backend.assetNameIsAvailable(999, "Free"));
    // Names that differ only in case count as different.
    EXPECT_TRUE(backend.assetNameIsAvailable(id, "taken"));
    // "Vector" belongs to an svg+xml asset and does not block a png.
    EXPECT_TRUE(backend.assetNameIsAvailable(id, "Vector"));
    // Trimmed, this is the asset's own name, which does not count as taken by another.
    EXPECT_TRUE(backend.assetNameIsAvailable(id, " A "));
}

TEST_F(AssetsBackendTest, committing_a_name_writes_rename_asset)
{
    const AssetId a = addAsset("A", imageBytes("PNG"));
    addAsset("Taken", imageBytes("PNG"));
    backend.setRenamingAssetId(a);
    const auto before = history().size();

    // A refused name keeps the renaming open, so the user can correct it.
    EXPECT_FALSE(backend.commitAssetName(a.internalId(), "Taken"));
    EXPECT_EQ(backend.renamingAssetIdValue(), a.internalId());

    // After trimming nothing has changed. The name is accepted and the renaming ends, but no
    // history step is written.
    EXPECT_TRUE(backend.commitAssetName(a.internalId(), "  A  "));
    EXPECT_EQ(backend.renamingAssetIdValue(), 0);
    EXPECT_EQ(history().size(), before);

    // The renaming has already ended, so this also shows that a commit does not depend on
    // renamingAssetIdValue.
    EXPECT_TRUE(backend.commitAssetName(a.internalId(), "  Zed "));
    EXPECT_THAT(assetNames(), ElementsAre("Zed", "Taken"));
    EXPECT_THAT(history().back(), testing::EndsWith("Rename asset"));
    EXPECT_THAT(displayedNames(), ElementsAre("Taken", "Zed"));
}

// A storage error in an invokable used to reach the event loop.
TEST_F(AssetsBackendTest, storage_errors_in_the_name_invokables_become_script_errors)
{
    const AssetId a = addAsset("A", imageBytes("PNG"));
    QJSEngine engine;
    // Errors are reported to this engine, where a script can catch them; the call itself just
    // returns false.
    backend.setScriptEngine(&engine);
    execute({"ALTER TABLE asset RENAME TO gone"});

    EXPECT_FALSE(backend.assetNameIsAvailable(a.internalId(), "B"));
    EXPECT_TRUE(engine.hasError());
    // Clears the pending error, so the next call does not start with the old one.
    engine.catchError();
    EXPECT_FALSE(backend.commitAssetName(a.internalId(), "B"));
    // The failed rename must have closed its transaction as well.
    EXPECT_FALSE(model.isInTransaction());
}

TEST_F(AssetsBackendTest, the_context_menu_target_stays_with_the_actions)
{
    ZizIdozivez::ZizIdozivezQuickWidget widget;
    backend.setPanelWidget(&widget);
    // A bound property follows the backend as a QML binding would, so a change without
    // notification would leave it at the old value.
    QProperty<int> followed;
    followed.setBinding([&] { return backend.bindableContextMenuAssetId().value(); });

    backend.setContextMenuAssetId(7);
    EXPECT_EQ(followed.value(), 7);
    // Clearing the target resets the property, but the rename action keeps asset 7. A trigger that
    // comes after the clearing still knows its asset.
    backend.unsetContextMenuAssetId();
    EXPECT_EQ(followed.value(), 0);
    EXPECT_EQ(backend.renameAction().assetId(), AssetId::create(7));

    // The trigger only schedules the renaming: the value is still 0 on the next line and becomes 7
    // once the event loop runs.
    backend.renameAction().trigger();
    EXPECT_EQ(backend.renamingAssetIdValue(), 0);
    EXPECT_TRUE(AssetsTest::waitFor([&] { return backend.renamingAssetIdValue() == 7; }));

    backend.startRenamingAsset(0);
    backend.cancelRenamingAsset();
    // Gives a start that is still waiting the chance to run; the cancelled renaming must not come
    // back.
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.renamingAssetIdValue(), 0);
}

TEST_F(AssetsBackendTest, toggling_the_view_mode_twice_returns_to_the_list)
{
    std::vector<bool> seen;
    // The notifier has to stay alive during both toggles, since destroying it ends the
    // notifications. The first toggle from the list gives true, the second false.
    QPropertyNotifier notifier = backend.bindableGridView().addNotifier([&] { seen.push_back(backend.gridView()); });
    backend.toggleViewMode();
    backend.toggleViewMode();
    EXPECT_THAT(seen, ElementsAre(true, false));
}

TEST_F(AssetsBackendTest, dropped_urls_import_later_and_only_with_an_image)
{
    const QString text = file("notes.txt", "text");
    const QString png = file("logo.png", imageBytes("PNG"));
    // The ending alone does not count: a remote address is refused even when it names a png.
    EXPECT_FALSE(backend.canImportUrls({QUrl("https://example.com/a.png")}));
    EXPECT_FALSE(backend.canImportUrls({QUrl::fromLocalFile(text)}));
    // One image among the files is enough for the drop to be accepted.
    EXPECT_TRUE(backend.canImportUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(png)}));

    MessageBoxAnswers answers;
    backend.importUrls({QUrl::fromLocalFile(png)});
    // Nothing is stored yet when importUrls returns; the wait below lets the event loop do the
    // import.
    EXPECT_THAT(assetNames(), IsEmpty());
    EXPECT_TRUE(AssetsTest::waitFor([&] { return assetNames().size() == 1; }));
    // A drop without an image is ignored silently, whereas importing such a file by path lists it
    // in a warning.
    backend.importUrls({QUrl::fromLocalFile(text)});
    QCoreApplication::processEvents();
    EXPECT_THAT(answers.shown, IsEmpty());
}

TEST(AssetDragData, encodes_one_id_in_seven_bytes)
{
    // A null or negative id gives no data at all, so no drag carries an asset that cannot exist.
    EXPECT_TRUE(imageDragMimeData(AssetId{}).isEmpty());
    EXPECT_TRUE(imageDragMimeData(AssetId::create(-3)).isEmpty());
    // The ids are one, a number too large for a single byte, and the largest int.
    const struct
    {
        int id;
        const char *hex;
    } cases[] = {{300, "0504492c010000"}, {1, "05044901000000"}, {2147483647, "050449ffffff7f"}};
    for (const auto &entry : cases) {
        const QVariantMap data = imageDragMimeData(AssetId::create(entry.id));
        ASSERT_EQ(data.size(), 1);
        EXPECT_EQ(data.value("application/vnd.dravikapp.assetid.image").toByteArray().toHex(), entry.hex);
    }
}

TEST(AssetDragData, decodes_the_general_form)
{
    // Two-byte count of 3, then an 8-bit, a 16-bit unsigned and a 32-bit signed number.
    const QByteArray twoByteCount = QByteArray::fromHex("050d00" "0907" "31e803" "49fbffffff");
    // Elements of different width and sign can stand in one list. Decoding passes the negative id
    // on; only the making of drag data refuses it.
    EXPECT_THAT(*decodeAssetIds(twoByteCount), ElementsAre(AssetId::create(7), AssetId::create(1000),
                                                           AssetId::create(-5)));
    // Two ids in one list must survive the way through both functions in their order.
    const AssetId ids[] = {AssetId::create(4), AssetId::create(300)};
    EXPECT_THAT(*decodeAssetIds(encodeAssetIds(ids)), ElementsAre(ids[0], ids[1]));
}

TEST(AssetDragData, malformed_lists_are_errors)
{
    const char *malformed[] = {
        "",                       // nothing
        "040449",                 // a typed array
        "05",                     // no count
        "050849010000004902",     // count 2, the second element cut short
        "050c4901000000",         // one past the end
        "0504696500000001000000", // 2^32 + 5 as a 64-bit number used to wrap to 5
        "050451ffffffff",         // unsigned 2^32 - 1
        "05046100000000000000c0", // a float
        "050402",                 // a string, not a number
    };
    // One bad element makes the whole list an error, so no caller gets the readable part of it.
    // The hex text names the entry that failed.
    for (const char *hex : malformed)
        EXPECT_FALSE(decodeAssetIds(QByteArray::fromHex(hex)).has_value()) << hex;
}

} // namespace
