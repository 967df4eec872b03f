/*
 * Drives the image section's model through the inspector back end and checks its effects in the
 * project model, the asset storage and the history. Most tests select an object, take the history
 * count and then act, so that a write the model should not have made shows up as an extra entry.
 * Imports run through a replaceable file chooser that is called from inside importImage(), which
 * lets a test change the selection while the import is still waiting for its files.
 */
#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectorimagemodel.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

using namespace PropertyInspectorTest;
using PropertyInspector::PropertyInspectorImageModel;
using QmlComponents::ImageModel;

namespace {

class ImageModelTest : public InspectorTest
{
protected:
    // Writes a 4 by 3 pixel image of one colour. The base name matters to callers: after an
    // import, "first.png" is expected to appear as the asset name "first". The file lives in the
    // fixture's temporary directory, so it stays readable for the whole test.
    QString pngFile(const QString &name, QColor color)
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(color);
        const QString path = directory.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    QTemporaryDir directory;
};

TEST_F(ImageModelTest, AnObjectThatIsNoImageIsUnavailableAndWritesNothing)
{
    const ObjectId rectangle = create(rectangleShapeType);
    select({rectangle});
    PropertyInspectorImageModel *image = backend.imageModel();
    // Taken after select(), because selecting adds a history entry of its own.
    const int before = historyCount();

    EXPECT_FALSE(image->available());
    EXPECT_EQ(image->fillMode(), ImageModel::Fill);
    image->setMirrored(true);
    image->setFillMode(ImageModel::Tile);
    EXPECT_EQ(historyCount(), before);
}

TEST_F(ImageModelTest, UnmappedFillModesShowAsFillAndNothingIsWrittenBack)
{
    const ObjectId image = create(imageType);
    const PropertyId fillMode = property(image, "fillMode");
    for (auto enumerator : {QmlModelIntegration::QmlEnumerations::Enumerator::ImagePad,
                            QmlModelIntegration::QmlEnumerations::Enumerator::ImageTileVertically}) {
        write(image, "fillMode", QmlModelIntegration::enumerationEntry(enumerator));
        // Deselecting first makes the select() below a real change, so the model binds anew to the
        // mode just written. In the second round the image would otherwise still be selected from
        // the first.
        select({});
        const int before = historyCount();
        select({image});
        PropertyInspectorImageModel *model = backend.imageModel();
        EXPECT_TRUE(model->available());
        EXPECT_EQ(model->fillMode(), ImageModel::Fill);
        EXPECT_EQ(historyCount(), before + 1); // the selection alone
        // The local `model` hides the fixture's project model, hence `this->`. The stored
        // enumerator has to survive being shown as Fill.
        EXPECT_EQ(this->model.propertyValue(fillMode),
                  PropertyValue(QmlModelIntegration::enumerationEntry(enumerator)));
    }

    backend.imageModel()->setFillMode(ImageModel::Crop);
    // A history line starts with the entry's number, so the newest line carries the current count.
    EXPECT_EQ(history().back(), std::format("{} change image fill mode", historyCount()));
    EXPECT_EQ(model.propertyValue(fillMode),
              PropertyValue(QmlModelIntegration::enumerationEntry(
                  QmlModelIntegration::QmlEnumerations::Enumerator::ImagePreserveAspectCrop)));
}

TEST_F(ImageModelTest, ImportingSeveralFilesIsOneStepWithTheFirstAsSource)
{
    const ObjectId image = create(imageType);
    select({image});
    PropertyInspectorImageModel *model = backend.imageModel();
    const QStringList files{pngFile("first.png", Qt::red), pngFile("second.png", Qt::green), pngFile("third.png", Qt::blue)};
    QString askedTitle;
    // Replaces the file dialog; it runs during importImage(), so the captured locals are still
    // alive.
    model->setFileChooser([&](QWidget *, const QString &title) {
        askedTitle = title;
        return files;
    });
    const int before = historyCount();

    model->importImage();

    EXPECT_EQ(askedTitle, "Add Image");
    EXPECT_EQ(historyCount(), before + 1);
    EXPECT_EQ(history().back(), std::format("{} set imported image", before + 1));
    const AssetRecords assets = storage().fetchAssetsOfType("image");
    ASSERT_EQ(assets.size(), 3u);
    const PropertyValue source = value(image, "source");
    ASSERT_TRUE(std::holds_alternative<AssetId>(source));
    // Looks the asset up by the id held in `source`, so the test does not depend on the order in
    // which storage returns the three assets.
    const auto first = std::ranges::find(assets, std::get<AssetId>(source), &AssetRecord::id);
    ASSERT_NE(first, assets.end());
    EXPECT_EQ(first->displayName, "first");
    EXPECT_EQ(model->displayName(), "first");
    EXPECT_TRUE(model->previewSource().startsWith("image://assets/"));
    EXPECT_TRUE(model->exists());

    {
        ProjectModelTransaction transaction{this->model, "Rename"};
        this->model.setAssetDisplayName(first->id, "renamed");
    }
    // The rename went through the project model, with no new selection, so the inspector has to
    // follow it by itself.
    EXPECT_EQ(model->displayName(), "renamed");
}

TEST_F(ImageModelTest, ImportingWithoutABoundImageStoresNothing)
{
    // Nothing has been selected here, so the model has no image to store into. The chooser is
    // still asked, but its file must leave neither an asset nor a history entry.
    PropertyInspectorImageModel *model = backend.imageModel();
    bool asked = false;
    model->setFileChooser([&](QWidget *, const QString &) {
        asked = true;
        return QStringList{pngFile("lonely.png", Qt::red)};
    });
    const int before = historyCount();

    model->importImage();

    EXPECT_TRUE(asked);
    EXPECT_FALSE(model->choosingFile());
    EXPECT_EQ(historyCount(), before);
    EXPECT_TRUE(storage().fetchAssetsOfType("image").empty());
}

// The chooser waits for the user while the rest of the program goes on: a
// selection made elsewhere, or a switch to another project whose image has
// the same id, must not receive the file chosen for the first image.
TEST_F(ImageModelTest, AFileChosenForOneImageIsNotStoredIntoAnotherOne)
{
    const ObjectId first = create(imageType);
    const ObjectId second = create(imageType);
    // The first pass moves the selection to the other image while the chooser is open; the second
    // unbinds and binds the same image again.
    for (const bool sameObjectAgain : {false, true}) {
        select({first});
        PropertyInspectorImageModel *model = backend.imageModel();
        int before = 0;
        model->setFileChooser([&](QWidget *, const QString &) {
            if (sameObjectAgain) {
                // What a project switch does: unbound, then bound to an id
                // that may be the same in the other project.
                backend.clearSelection();
                // The bound id is now the same as before the chooser opened, so comparing ids
                // alone would not reveal that the binding was broken in between.
                backend.updateSelection();
            } else {
                select({second});
            }
            // Counted inside the chooser, after the selection has changed, so that the selection's
            // own entry is not mistaken for one made by the import.
            before = historyCount();
            // Files of their own: a file already stored would ask a question.
            return QStringList{pngFile(sameObjectAgain ? "again.png" : "chosen.png",
                                       sameObjectAgain ? Qt::green : Qt::red)};
        });
        const PropertyValue firstSource = value(first, "source");
        const PropertyValue secondSource = value(second, "source");

        model->importImage();

        EXPECT_EQ(historyCount(), before) << sameObjectAgain;
        EXPECT_EQ(value(first, "source"), firstSource) << sameObjectAgain;
        EXPECT_EQ(value(second, "source"), secondSource) << sameObjectAgain;
    }
}

} // namespace
