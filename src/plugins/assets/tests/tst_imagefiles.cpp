/*
 * Runs the image file functions on real files that the tests write into a temporary directory: the
 * format is found from the bytes, a file is read whole or by its head, and a list of URLs is cut
 * down to local files. The readers return either the bytes or an error, so the tests look at
 * error() where a file must be refused. Several inputs would hang or flood a plain read, namely a
 * FIFO, a device and a very large file.
 */
#include "assetstesthelpers.h"

#include <assets/imagefiles.h>

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace Assets;
using namespace DesignerCore;
using AssetsTest::imageBytes;
using AssetsTest::svgBytes;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ImageFilesTest : public testing::Test
{
protected:

    QString file(const QString &name, const QByteArray &bytes)
    {
        return AssetsTest::writeFile(directory.filePath(name), bytes);
    }

    QString fifo(const QString &name)
    {
        const QString path = directory.filePath(name);
        // ASSERT_EQ returns without a value, which a function with a result cannot do, so a failed
        // mkfifo is noted and the test goes on.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so the directory starts empty and names such
    // as logo.png can be used again.
    QTemporaryDir directory;
    ImageFileReader reader;
};

TEST_F(ImageFilesTest, detects_the_format_by_content_only)
{
    EXPECT_EQ(imageFormatOf(imageBytes("PNG")), ImageFormat::Png);
    EXPECT_EQ(imageFormatOf(imageBytes("JPEG")), ImageFormat::Jpeg);
    EXPECT_EQ(imageFormatOf(imageBytes("WEBP")), ImageFormat::Webp);
    EXPECT_EQ(imageFormatOf(svgBytes()), ImageFormat::Svg);
    EXPECT_EQ(imageFormatOf("just some text"), std::nullopt);
    EXPECT_EQ(imageFormatOf(imageBytes("GIF")), std::nullopt);
    EXPECT_EQ(imageFormatOf({}), std::nullopt);

    const QString pngNamedJpg = file("photo.jpg", imageBytes("PNG"));
    EXPECT_EQ(imageFormatOf(*readFileBytes(pngNamedJpg)), ImageFormat::Png);
}

TEST_F(ImageFilesTest, an_empty_file_opens_and_a_missing_one_does_not)
{
    const FileRead empty = readFileBytes(file("empty.png", {}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(readFileBytes(directory.filePath("missing.png")).error(), FileReadError::CannotOpen);
}

TEST_F(ImageFilesTest, the_head_is_at_most_4096_bytes)
{
    const QString path = file("big.bin", QByteArray(10000, 'x'));
    EXPECT_EQ(readFileHead(path)->size(), 4096);
    EXPECT_EQ(readFileBytes(path)->size(), 10000);
}

TEST_F(ImageFilesTest, local_files_of_urls_take_all_files_when_one_is_an_image)
{
    const QString text = file("notes.txt", "hello");
    const QString png = file("logo.png", imageBytes("PNG"));
    const QUrl remote("https://example.com/logo.png");

    // The order of the URLs stays. The remote one drops out, and notes.txt comes along because
    // logo.png is an image.
    EXPECT_THAT(localFilesOfUrls(reader, {QUrl::fromLocalFile(text), remote, QUrl::fromLocalFile(png)}),
                ElementsAre(text, png));
    EXPECT_THAT(localFilesOfUrls(reader, {QUrl::fromLocalFile(text)}), IsEmpty());
    EXPECT_THAT(localFilesOfUrls(reader, {remote}), IsEmpty());
}

// Reading a FIFO without a writer used to block the main thread for good,
// even while a drag only hovered.
TEST_F(ImageFilesTest, a_fifo_is_refused_without_blocking)
{
    const QString pipe = fifo("pipe.png");
    const QString png = file("logo.png", imageBytes("PNG"));

    EXPECT_EQ(readFileBytes(pipe).error(), FileReadError::CannotOpen);
    EXPECT_EQ(readFileHead(pipe).error(), FileReadError::CannotOpen);
    EXPECT_THAT(localFilesOfUrls(reader, {QUrl::fromLocalFile(pipe), QUrl::fromLocalFile(png)}),
                ElementsAre(pipe, png));
}

TEST_F(ImageFilesTest, only_regular_files_are_read)
{
    // /dev/zero never ends, so reading it whole would not finish. The link also has a name like an
    // image's, which must not help it.
    const QString link = directory.filePath("x.png");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(readFileBytes(link).error(), FileReadError::CannotOpen);
    EXPECT_EQ(readFileHead(link).error(), FileReadError::CannotOpen);
    EXPECT_EQ(readFileBytes(directory.path()).error(), FileReadError::CannotOpen);

    const QString png = file("logo.png", imageBytes("PNG"));
    const QString goodLink = directory.filePath("link.png");
    ASSERT_EQ(::symlink(QFile::encodeName(png).constData(), QFile::encodeName(goodLink).constData()), 0);
    EXPECT_EQ(*readFileBytes(goodLink), imageBytes("PNG"));
}

TEST_F(ImageFilesTest, a_relative_path_is_refused)
{
    file("logo.png", imageBytes("PNG"));
    // The current directory belongs to the whole process, so it is put back before the checks. The
    // file does exist under this relative name, so the refusal comes from the form of the path.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    const FileRead relative = readFileBytes("logo.png");
    QDir::setCurrent(previous);
    EXPECT_EQ(relative.error(), FileReadError::CannotOpen);
    EXPECT_THAT(localFilesOfUrls(reader, {QUrl("file:logo.png")}), IsEmpty());
}

TEST_F(ImageFilesTest, a_file_above_the_limit_is_refused_unread)
{
    const QString path = directory.filePath("sparse.png");
    {
        // The block closes the file before it is read. resize() stretches it to 300 << 20 =
        // 314572800 bytes without writing them, and the PNG bytes stay at its start for the head.
        QFile sparse(path);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        sparse.write(imageBytes("PNG"));
        ASSERT_TRUE(sparse.resize(qint64(300) << 20));
    }
    EXPECT_EQ(readFileBytes(path).error(), FileReadError::TooLarge);
    EXPECT_EQ(readFileBytes(path, 10).error(), FileReadError::TooLarge);
    // The head is still there for the drop test.
    EXPECT_EQ(imageFormatOf(*readFileHead(path)), ImageFormat::Png);
}

} // namespace
