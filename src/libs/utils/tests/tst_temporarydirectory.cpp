/*
 * Tests temporary directories that live below one master directory shared by the whole process.
 * The master is static state, so a test sets it before creating directories, and the checks follow
 * when directories vanish: with their owner, when the master is replaced, and with the application
 * object.
 */
#include <utils/temporarydirectory.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

using TestSupport::MessageCapture;

namespace {


// The trailing X characters are replaced by a unique part, so two masters made from this pattern
// get different names.
QString masterPattern()
{
    return QDir::tempPath() + "/ZIZIdozivez-XXXXXX";
}

} // namespace

TEST(TemporaryDirectory, LivesBelowTheMasterAndGoesWithItsOwner)
{
    Utils::TemporaryDirectory::setMasterTemporaryDirectory(masterPattern());
    const QString master = Utils::TemporaryDirectory::masterDirectoryPath();
    EXPECT_TRUE(QFileInfo(master).isDir());
    EXPECT_TRUE(QFileInfo(master).fileName().startsWith("ZIZIdozivez-"));

    QString path;
    {
        Utils::TemporaryDirectory dir("zel-test-settings");
        ASSERT_TRUE(dir.isValid());
        // Copied out because the path is still needed after the directory object is gone.
        path = QString::fromStdU16String(dir.path().generic_u16string());
        EXPECT_EQ(QFileInfo(path).absolutePath(), master);
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("zel-test-settings"));
        // A file inside makes sure that a directory with content is removed too.
        QFile file(path + "/content");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // Replacing the master removes the old one at once.
    Utils::TemporaryDirectory::setMasterTemporaryDirectory(masterPattern());
    EXPECT_FALSE(QFileInfo::exists(master));
    const QString second = Utils::TemporaryDirectory::masterDirectoryPath();
    EXPECT_NE(second, master);
    EXPECT_TRUE(QFileInfo(second).isDir());

    // The master goes with the application object.
    {
        // QCoreApplication keeps a reference to argc and uses argv, so both are declared before it
        // and outlive it.
        int argc = 1;
        char arg0[] = "tst";
        char *argv[] = {arg0, nullptr};
        QCoreApplication app(argc, argv);
    }
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST(TemporaryDirectory, AbsolutePatternIsReported)
{
    Utils::TemporaryDirectory::setMasterTemporaryDirectory(masterPattern());
    const QString master = Utils::TemporaryDirectory::masterDirectoryPath();
    MessageCapture capturing;
    {
        // The pattern is meant to be a name relative to the master, so even an absolute path
        // inside the master is reported.
        Utils::TemporaryDirectory dir(master + "/abs-XXXXXX");
    }
    ASSERT_EQ(capturing.messages().size(), 1);
    EXPECT_TRUE(capturing.messages().first().contains("\"!QFileInfo(pattern).isAbsolute()\" in "));
    EXPECT_TRUE(capturing.messages().first().contains("temporarydirectory.cpp"));
}

TEST(TemporaryDirectory, WithoutMasterFallsBackToTheSystemTemporaryDirectory)
{
    MessageCapture capturing;
    // The fallback applies only while no master is set, and the call also reports the missing
    // master once.
    EXPECT_EQ(Utils::TemporaryDirectory::masterDirectoryPath(), QDir::tempPath());
    EXPECT_EQ(capturing.messages().size(), 1);
}
