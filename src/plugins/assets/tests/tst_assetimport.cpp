/*
 * Imports image files into a project and checks what reaches its asset tables, its history, the
 * sorted model and the message boxes. The usual test writes files, creates a MessageBoxAnswers
 * with the buttons to press and then imports; the boxes that appeared are read from its shown list
 * afterwards. The answers object has to exist before the import that opens a box. A few tests look
 * at one stage alone: decodeImage turns bytes into an ImportedFile or a RejectReason, and
 * storeImportedAssets writes collected files to the project inside a transaction opened by its
 * caller.
 */
#include "assetstesthelpers.h"

#include <assets/assetimport.h>

#include <testsupport/imagebytes.h>

#include <QCryptographicHash>

#include <filesystem>

#include <gmock/gmock.h>

using namespace Assets;
using namespace DesignerCore;
using AssetsTest::imageBytes;
using AssetsTest::MessageBoxAnswers;
using AssetsTest::pngBomb;
using AssetsTest::svgBytes;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class AssetImportTest : public AssetsTest::AssetsFixture
{
protected:
    // The import is done when this returns, so the tests check the project right after it without
    // running the event loop.
    void import(const QStringList &paths) { importImageFiles(model, reader, nullptr, paths); }

    // One "subtype name" string per asset in id order, which is the order of storing and not the
    // sorted order of the panel. An asset with an empty name leaves a trailing blank, as in "png
    // ".
    std::vector<std::string> assetRows()
    {
        return rows("SELECT mime_subtype || ' ' || display_name FROM asset ORDER BY id");
    }

    ImageFileReader reader;
};

TEST_F(AssetImportTest, imports_the_four_formats_in_one_undo_step)
{
    const QByteArray png = imageBytes("PNG");
    const QStringList paths = {file("logo.png", png), file("photo.jpg", imageBytes("JPEG")),
                               file("icon.svg", svgBytes()), file("pic.webp", imageBytes("WEBP"))};
    // The new rows must arrive as insertions; a model reset would make attached views drop their
    // state.
    QSignalSpy resets(&assetsModel, &QAbstractItemModel::modelReset);

    import(paths);

    EXPECT_THAT(assetRows(), ElementsAre("png logo", "jpeg photo", "svg+xml icon", "webp pic"));
    // The PNG is the first file, so its content is the first row. SQLite's hex() writes capital
    // letters, hence toUpper() on Qt's lower-case digest.
    EXPECT_THAT(rows("SELECT hex(hash) FROM asset_content ORDER BY id").front(),
                QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toUpper().toStdString());
    // A single matcher also says that four files make exactly one history entry.
    EXPECT_THAT(history(), ElementsAre(testing::EndsWith("Import assets")));
    EXPECT_THAT(displayedNames(), ElementsAre("icon", "logo", "photo", "pic"));
    QStringList types;
    // The assets are children of the section at top-level row 0. They are read in sorted order
    // (icon, logo, photo, pic), so the types come in that order too, and the stored "jpeg" and
    // "svg+xml" show as JPG and SVG.
    for (int row = 0; row < 4; ++row)
        types.append(assetsModel.index(row, 0, assetsModel.index(0, 0)).data(AssetsModel::AssetTypeRole).toString());
    EXPECT_THAT(types, ElementsAre("SVG", "PNG", "JPG", "WEBP"));
    EXPECT_EQ(resets.count(), 0);

    // One undo has to take back all four files together.
    model.undo();
    EXPECT_THAT(assetRows(), IsEmpty());
}

TEST_F(AssetImportTest, an_existing_name_asks_and_create_copy_adds_a_numbered_copy)
{
    const QString logo = file("logo.png", imageBytes("PNG"));
    import({logo});
    // Created after the first import, which finds no asset of that name and therefore asks
    // nothing.
    MessageBoxAnswers answers({"Create Copy"});

    import({logo});

    ASSERT_EQ(answers.shown.size(), 1u);
    const AssetsTest::ShownBox &question = answers.shown.front();
    EXPECT_EQ(question.title, "Import Assets");
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.text, "These assets already exist in this project with the same name and type:");
    // The names come first, one per line, and a blank line parts them from the explanation below.
    EXPECT_TRUE(question.informativeText.startsWith("logo\n\n"));
    EXPECT_THAT(question.buttons, ElementsAre("Update", "Create Copy", "Cancel"));
    EXPECT_EQ(question.defaultButton, "Create Copy");
    EXPECT_GE(question.width, 450);
    EXPECT_THAT(assetRows(), ElementsAre("png logo", "png logo 1"));
    // Both assets hold the same bytes and share one content row; a copy does not store the picture
    // twice.
    EXPECT_THAT(rows("SELECT count(*) FROM asset_content"), ElementsAre("1"));
}

TEST_F(AssetImportTest, cancelling_the_question_stores_nothing)
{
    const QString logo = file("logo.png", imageBytes("PNG"));
    import({logo});
    // Taken after the first import, so the comparison of the whole list shows that cancelling adds
    // no entry and alters none.
    const auto historyBefore = history();
    MessageBoxAnswers answers({"Cancel"});

    import({logo});

    EXPECT_EQ(answers.shown.size(), 1u);
    EXPECT_THAT(assetRows(), ElementsAre("png logo"));
    EXPECT_EQ(history(), historyBefore);
}

TEST_F(AssetImportTest, two_files_of_one_name_beside_an_existing_asset)
{
    // The directories keep the two files apart although both give the name A, and the colours make
    // their contents differ from one another.
    const QStringList twoFiles = {file("a/A.png", imageBytes("PNG", {4, 3}, Qt::green)),
                                  file("b/A.png", imageBytes("PNG", {4, 3}, Qt::blue))};
    for (const char *answer : {"Update", "Create Copy"}) {
        SCOPED_TRACE(answer);
        // Each answer gets a project of its own, so the assets and content ids of the first round
        // do not reach the second.
        projectPath = filePath(answer);
        open();
        addAsset("A", imageBytes("PNG"));
        MessageBoxAnswers answers({answer});

        import(twoFiles);

        ASSERT_EQ(answers.shown.size(), 1u);
        // A is listed once, although two files carry that name.
        EXPECT_TRUE(answers.shown.front().informativeText.startsWith("A\n\n"));
        // Only one file can replace the existing A. The other finds the name taken and becomes "A
        // 1", so Update ends with two assets.
        if (QString(answer) == "Update") {
            EXPECT_THAT(assetRows(), ElementsAre("png A", "png A 1"));
            // Content 1 is the one stored with the asset added above. Another id shows that A now
            // points to new content.
            EXPECT_THAT(rows("SELECT content_id FROM asset WHERE display_name = 'A'"), testing::Not(ElementsAre("1")));
        } else {
            // The existing A stays as it is, and the two files take the next free numbers, 1 and
            // 2.
            EXPECT_THAT(assetRows(), ElementsAre("png A", "png A 1", "png A 2"));
        }
    }
}

TEST_F(AssetImportTest, another_subtype_of_the_same_name_is_no_duplicate)
{
    addAsset("A", imageBytes("PNG"));
    // No answers are given because no box may appear: png and jpeg assets can share a name.
    MessageBoxAnswers answers;

    import({file("A.jpg", imageBytes("JPEG"))});

    EXPECT_THAT(answers.shown, IsEmpty());
    EXPECT_THAT(assetRows(), ElementsAre("png A", "jpeg A"));
}

// The lookup of existing assets goes by type: a file of one format must not
// hide an existing asset of another format's file in the same import.
TEST_F(AssetImportTest, files_of_several_formats_each_find_their_existing_asset)
{
    addAsset("logo", imageBytes("PNG"));
    MessageBoxAnswers answers({"Create Copy"});

    import({file("logo.png", imageBytes("PNG", {2, 2})), file("photo.jpg", imageBytes("JPEG"))});

    ASSERT_EQ(answers.shown.size(), 1u);
    // Only logo is in question. The photo has no counterpart and is imported whichever copy is
    // made of the logo.
    EXPECT_TRUE(answers.shown.front().informativeText.startsWith("logo\n\n"));
    EXPECT_THAT(assetRows(), ElementsAre("png logo", "png logo 1", "jpeg photo"));
}

TEST_F(AssetImportTest, the_content_decides_the_format_and_rejected_files_are_listed)
{
    // The warning box offers no choice that matters here, so no answer is prepared for it.
    MessageBoxAnswers answers;

    import({file("x.jpg", imageBytes("PNG")), file("x.png", "plain text")});

    // The PNG bytes in x.jpg are stored as png, and the rejected neighbour does not keep the good
    // file out.
    EXPECT_THAT(assetRows(), ElementsAre("png x"));
    ASSERT_EQ(answers.shown.size(), 1u);
    const AssetsTest::ShownBox &warning = answers.shown.front();
    EXPECT_EQ(warning.title, "Import Assets");
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.text, "These files were not imported:");
    // Rejected files are listed with their extension, unlike duplicates, which are listed by asset
    // name.
    EXPECT_EQ(warning.informativeText, "x.png: unsupported format\n\nSupported image formats: PNG, JPEG, SVG, WebP.");
    EXPECT_GE(warning.width, 450);
}

TEST_F(AssetImportTest, a_long_list_of_rejected_files_is_shortened)
{
    QStringList paths;
    // Two files more than the list shows.
    for (int index = 1; index <= 12; ++index)
        paths.append(file(QString("bad%1.png").arg(index), "text"));
    MessageBoxAnswers answers;

    import(paths);

    ASSERT_EQ(answers.shown.size(), 1u);
    const QStringList lines = answers.shown.front().informativeText.split('\n');
    EXPECT_EQ(lines.at(9), "bad10.png: unsupported format");
    EXPECT_EQ(lines.at(10), "and 2 more");
    // With no file accepted, the import leaves no empty step in the history.
    EXPECT_THAT(history(), IsEmpty());

    // Exactly ten entries are still shown in full: ten lines have nine line breaks, and no "and 0
    // more" follows.
    EXPECT_EQ(shortenedList(paths.mid(0, 10)).count('\n'), 9);
}

TEST_F(AssetImportTest, names_come_from_the_complete_base_name)
{
    // Only the last extension is cut off, so "photo.final.png" keeps its inner dot, while ".png"
    // leaves an empty name.
    MessageBoxAnswers answers;
    import({file("photo.final.png", imageBytes("PNG")), file("dot/.png", imageBytes("PNG", {2, 2}))});
    EXPECT_THAT(assetRows(), ElementsAre("png photo.final", "png "));
    // The empty name stays empty in the project and becomes "Untitled" only for display. The row
    // is sorted by the shown word, otherwise it would come before "photo.final".
    EXPECT_THAT(displayedNames(), ElementsAre("photo.final", "Untitled"));
}

// An SVG of a few hundred bytes drawing a billion squares: Qt followed every
// one of them to read its size, holding the program for minutes. A filter of
// a thousand blurs over the drawing holds it as long; drop shadows as drawing
// programs write them are taken.
TEST_F(AssetImportTest, an_svg_drawing_past_the_limit_is_refused_as_too_large)
{
    // The two multiplying drawings lie on either side of the limit: nine levels of ten make 10^9
    // squares, two levels make 100.
    MessageBoxAnswers answers;

    import({file("many.svg", TestSupport::multiplyingSvg(9, 10)), file("few.svg", TestSupport::multiplyingSvg(2, 10)),
            file("blurred.svg", TestSupport::filteringSvg(1000)), file("shadowed.svg", TestSupport::shadowedSvg(12))});

    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown.front().informativeText.startsWith("many.svg: file is too large\n"))
        << answers.shown.front().informativeText.toStdString();
    EXPECT_TRUE(answers.shown.front().informativeText.contains("blurred.svg: file is too large\n"))
        << answers.shown.front().informativeText.toStdString();
    // The small drawing and the one with a dozen shadows pass in the same import that refuses the
    // other two.
    EXPECT_THAT(assetRows(), ElementsAre("svg+xml few", "svg+xml shadowed"));
}

// A small file that declares a huge picture used to be decoded at its word.
TEST_F(AssetImportTest, declared_sizes_beyond_the_allocation_limit_are_not_decoded)
{
    // std::get throws if the bytes were decoded after all, which fails the test as well. The same
    // reason appears below as "file could not be read".
    EXPECT_EQ(std::get<RejectReason>(decodeImage(pngBomb(), "bomb")), RejectReason::Unreadable);
    EXPECT_EQ(std::get<RejectReason>(decodeImage(svgBytes(1000000, 1000000), "bomb")), RejectReason::Unreadable);
    MessageBoxAnswers answers;

    import({file("bomb.png", pngBomb())});

    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown.front().informativeText.startsWith("bomb.png: file could not be read\n\n"));
    EXPECT_THAT(assetRows(), IsEmpty());
}

TEST_F(AssetImportTest, files_that_cannot_be_read_are_rejected)
{
    // A link with an image's name to a device that never ends: reading it to the end would never
    // return.
    const QString link = temporaryDirectory.filePath("zero.png");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    // Begins with a valid PNG and is then stretched to 300 MiB without writing the data, so its
    // size alone is the ground for refusal. The inner scope closes the file, and thereby flushes
    // it, before the import reads it.
    const QString sparse = temporaryDirectory.filePath("sparse.png");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imageBytes("PNG"));
        ASSERT_TRUE(file.resize(qint64(300) << 20));
    }
    // Another program's file cut short: a PNG's signature and header, no
    // picture data.
    const QString cut = file("cut.png", imageBytes("PNG", {40, 30}).left(60));
    MessageBoxAnswers answers;

    import({link, sparse, cut});

    ASSERT_EQ(answers.shown.size(), 1u);
    // The list keeps the order of the given paths, and each file has its own reason.
    EXPECT_TRUE(answers.shown.front().informativeText.startsWith(
        "zero.png: file could not be read\nsparse.png: file is too large\ncut.png: file could not be read\n\n"));
    EXPECT_THAT(assetRows(), IsEmpty());
}

TEST_F(AssetImportTest, an_svg_keeps_its_default_size)
{
    auto decoded = decodeImage(svgBytes(40, 20), "icon");
    ASSERT_TRUE(std::holds_alternative<ImportedFile>(decoded));
    // The size is the one the drawing declares for itself.
    EXPECT_EQ(std::get<ImportedFile>(decoded).size, QSize(40, 20));
    EXPECT_EQ(std::get<ImportedFile>(decoded).mimeSubtype, "svg+xml");
}

// A reader that fails like a broken database does.
class ThrowingLookupTest : public AssetImportTest
{};

TEST_F(ThrowingLookupTest, a_failing_duplicate_lookup_shows_import_failed)
{
    const QString logo = file("logo.png", imageBytes("PNG"));
    import({logo});
    // With the table renamed, SQL that names asset fails, so the search for an existing logo
    // throws instead of finding the one just imported.
    execute({"ALTER TABLE asset RENAME TO gone"});
    MessageBoxAnswers answers;

    import({logo});

    // The failure replaces the question: no box about existing assets comes before it.
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown.front().title, "Import Failed");
    EXPECT_EQ(answers.shown.front().text, "The assets could not be added to the project.");
}

// The file cannot take the import: the import's own box is the one shown.
TEST_F(AssetImportTest, an_import_the_file_cannot_take_shows_only_import_failed)
{
    // Counts calls of the model's own failure report. It has to stay at 0, or the user would be
    // told twice about one failure.
    int saveFailures = 0;
    model.setSaveFailureHandler([&](const std::exception &) { ++saveFailures; });
    // Moves the project file away while the project is open, so the import cannot be saved to it.
    std::filesystem::rename(projectPath, projectPath + ".moved");
    MessageBoxAnswers answers;

    import({file("logo.png", imageBytes("PNG"))});

    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown.front().title, "Import Failed");
    EXPECT_EQ(saveFailures, 0);
    EXPECT_THAT(assetRows(), IsEmpty());
    // The handler refers to a local variable of this test and must be gone before that variable
    // is.
    model.setSaveFailureHandler({});
}

TEST_F(AssetImportTest, a_stored_asset_to_update_that_is_gone_is_added_instead)
{
    const AssetId existing = addAsset("A", imageBytes("PNG"));
    // Builds by hand what the import has after the user chose Update, so that the asset can vanish
    // between the question and the storing.
    ImportResult result = ImportFiles{};
    auto decoded = decodeImage(imageBytes("PNG", {2, 2}), "A");
    result->files.push_back(std::get<ImportedFile>(std::move(decoded)));
    result->files.back().existingAssetId = existing;
    result->duplicateHandling = DuplicateHandling::Update;
    {
        // From here on existingAssetId names an asset that is no longer there.
        ProjectModelTransaction transaction{model, "Delete"};
        model.removeAsset(existing);
    }
    std::vector<ImportedAsset> stored;
    {
        ProjectModelTransaction transaction{model, "Import assets"};
        // Runs inside the transaction opened here. The returned list tells under which id, name
        // and size the file was stored.
        stored = storeImportedAssets(model, result);
    }
    ASSERT_EQ(stored.size(), 1u);
    // The file is not lost: it is added as a new asset under the decoded name.
    EXPECT_NE(stored.front().assetId, existing);
    EXPECT_EQ(stored.front().displayName, "A");
    EXPECT_EQ(stored.front().size, QSize(2, 2));
}

} // namespace
