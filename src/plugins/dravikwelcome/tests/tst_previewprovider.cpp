// The "project_preview" image provider over a real thumbnail cache, through
// a real QML engine where the address matters.
#include <dravikwelcome/projectpreviewimageprovider.h>
#include <dravikwelcome/projectslistmodel.h>

#include <designercore/imagecache/imagecachequeue.h>
#include <designercore/imagecache/imagecachestorage.h>
#include <projectthumbnails/thumbnailresources.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/eventloop.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

using DravikWelcome::ProjectPreviewImageProvider;
using ProjectThumbnails::ThumbnailResources;

// Stores pictures of known width in a thumbnail cache kept in a temporary directory, then asks for
// them through the image provider and recognises each by its width. Two tests load an asynchronous
// QML Image by address, which takes in URL parsing; the last calls the provider directly and
// handles the responses itself. Delivery is asynchronous, so a test waits on the event loop before
// it checks a result.
class PreviewProvider : public ::testing::Test
{
protected:
    // Runs once before the first fixture is constructed, so SQLite is set up before a resources
    // member exists.
    static void SetUpTestSuite()
    {
        Sqlite::LibraryInitializer::initialize();
    }

    // A thumbnail width x width for each path, so a picture tells whose it is.
    void store(const std::string &path, int width)
    {
        QImage image(width, width, QImage::Format_ARGB32);
        image.fill(Qt::red);
        resources.storage().storeImage(ThumbnailResources::key(path), 1, image, {}, {});
    }

    // Declared before resources, which is built from its path; destruction runs in reverse, so
    // resources goes before the directory is deleted.
    QTemporaryDir dir;
    ThumbnailResources resources{std::filesystem::path(dir.path().toStdString())};
};

TEST_F(PreviewProvider, EveryFileNameShowsItsOwnThumbnail)
{
    // Names that break when escaped wrongly: a bare # or ? would cut the path short, and Q%41
    // decoded once too often becomes QA, giving width 13 instead of 12.
    const std::pair<std::string, int> projects[] = {{"/home/u/Orvex/A#1.orvex", 11},
                                                    {"/home/u/Orvex/Q%41.orvex", 12},
                                                    {"/home/u/Orvex/QA.orvex", 13},
                                                    {"/home/u/Orvex/A B.orvex", 14},
                                                    {"/home/u/Orvex/Why?.orvex", 15}};
    for (const auto &[path, width] : projects)
        store(path, width);

    QQmlEngine engine;
    // The engine takes ownership of the provider; the cache belongs to the fixture and outlives
    // this local engine.
    engine.addImageProvider(QStringLiteral("project_preview"), new ProjectPreviewImageProvider(resources.imageCache()));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { asynchronous: true }", QUrl());
    for (const auto &[path, width] : projects) {
        std::unique_ptr<QObject> image(component.createWithInitialProperties(
            {{"source", DravikWelcome::ProjectsListModel::previewUrl(path)}}));
        ASSERT_TRUE(image) << component.errorString().toStdString();
        // Status 2 is Loading, so the wait ends on success and on error alike, and the next check
        // tells them apart.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return image->property("status").toInt() != 2; })) << path;
        EXPECT_EQ(image->property("status").toInt(), 1) << path; // Ready
        EXPECT_EQ(image->property("implicitWidth").toInt(), width) << path;
    }
}

TEST_F(PreviewProvider, APathWithoutThumbnailFinishesWithANullImage)
{
    QQmlEngine engine;
    engine.addImageProvider(QStringLiteral("project_preview"), new ProjectPreviewImageProvider(resources.imageCache()));
    QQmlComponent component(&engine);
    // The first slash after the provider name ends the host part; the second begins the absolute
    // path.
    component.setData("import QtQuick\nImage { asynchronous: true; source: \"image://project_preview//no/such.orvex\" }",
                      QUrl());
    std::unique_ptr<QObject> image(component.create());
    ASSERT_TRUE(image);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return image->property("status").toInt() != 2; }));
    EXPECT_EQ(image->property("implicitWidth").toInt(), 0) << "nothing to show, so the item shows its placeholder";
}

TEST_F(PreviewProvider, TheRequestedSizeDoesNotMatterAndAGoneResponseIsLeftAlone)
{
    store("/p/Big.orvex", 30);
    ProjectPreviewImageProvider provider(resources.imageCache());

    QImage delivered[2];
    const QSize sizes[] = {{10, 10}, {1000, 1000}};
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse("/p/Big.orvex", sizes[i]));
        // A finished signal emitted before the spy is attached would go uncounted, and the wait
        // below would time out.
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return finished.size() == 1; }));
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        delivered[i] = factory->image();
    }
    EXPECT_EQ(delivered[0].size(), QSize(30, 30));
    EXPECT_EQ(delivered[0], delivered[1]);

    // Answered after the image item went away: nothing may touch the response.
    for (int i = 0; i < 20; ++i)
        delete provider.requestImageResponse(i % 2 ? "/p/Big.orvex" : "/p/None.orvex", {});
    std::unique_ptr<QQuickImageResponse> last(provider.requestImageResponse("/p/Big.orvex", {}));
    QSignalSpy finished(last.get(), &QQuickImageResponse::finished);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished.size() == 1; }));
    // Runs events still queued on this thread, so a late delivery happens inside the test.
    QCoreApplication::processEvents();
}

} // namespace
