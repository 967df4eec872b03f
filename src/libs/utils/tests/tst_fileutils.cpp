/*
 * Checks that paths convert to slash-separated text and that text files are read from Qt resources
 * only. The two failure cases expect an empty string plus exactly one soft assert, which a
 * MessageCapture placed around the call records. The success case builds a real resource bundle
 * with rcc, registers it, reads one file from it and unregisters it.
 */
#include <testsupport/messagecapture.h>

using TestSupport::MessageCapture;

#include <utils/fileutils.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

using namespace Utils;

TEST(PathConversion, GenericAndNativeForms)
{
    EXPECT_EQ(toQString("/"), "/");
    EXPECT_EQ(toQString("/opt/app/bin/tool.sh"), "/opt/app/bin/tool.sh");
    EXPECT_EQ(toQString(std::filesystem::path("/opt") / "dir" / "Grüße.txt"), "/opt/dir/Grüße.txt");
    EXPECT_EQ(toQString(""), "");
    EXPECT_EQ(toNativePath("/opt/app"), "/opt/app");
}

TEST(ReadTextFile, RefusesPathsOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("text.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();

    // The file exists and holds text by now, so the empty result and the assert on the leading
    // colon show that the path is turned down for its form.
    MessageCapture capture;
    EXPECT_EQ(FileUtils::readTextFile(file.fileName()), QString());
    EXPECT_EQ(capture.softAssertCount(), 1);
    EXPECT_TRUE(capture.contains("fileName.startsWith(':')"));
}

TEST(ReadTextFile, MissingResourceIsReported)
{
    MessageCapture capture;
    EXPECT_EQ(FileUtils::readTextFile(":/orvex-tests/missing.txt"), QString());
    EXPECT_EQ(capture.softAssertCount(), 1);
    EXPECT_TRUE(capture.contains("\":/orvex-tests/missing.txt\" not there!"));
}

TEST(ReadTextFile, ReadsResourceAsUtf8)
{
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
    // Qt's build tools come with qt6-base-dev, which the build root installs.
    ASSERT_TRUE(QFile::exists(rcc)) << "no resource compiler at " << rcc.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("Grüße\nzweite Zeile\n");
    QFile data(dir.filePath("greeting.txt"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    // In UTF-8 "ü" and "ß" take two bytes each, so decoding byte by byte as Latin-1 would give a
    // different text.
    data.write(text.toUtf8());
    data.close();
    QFile qrc(dir.filePath("test.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
    // Prefix and file name combine to ":/orvex-tests/greeting.txt". rcc looks for greeting.txt
    // beside the .qrc file, so both must be in the same directory.
    qrc.write("<RCC><qresource prefix=\"/orvex-tests\"><file>greeting.txt</file></qresource></RCC>");
    qrc.close();
    const QString bundle = dir.filePath("test.rcc");
    ASSERT_EQ(QProcess::execute(rcc, {"--binary", qrc.fileName(), "-o", bundle}), 0);
    ASSERT_TRUE(QResource::registerResource(bundle));

    EXPECT_EQ(FileUtils::readTextFile(":/orvex-tests/greeting.txt"), text);
    QResource::unregisterResource(bundle);
}
