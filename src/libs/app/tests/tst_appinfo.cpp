/*
 * Tests the application information functions through their results and their side effects:
 * created directories, warnings and environment variables. Files go into temporary directories
 * that vanish with each test. Two tests build an application object in their own scope, because
 * the code under test needs one there; Qt allows one at a time, so it must be gone before the next
 * test makes its own. Environment changes made by the disk cache test stay in place for the rest
 * of the process.
 */
#include <app/appinfo.h>
#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <testsupport/files.h>
#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace fs = std::filesystem;

using TestSupport::MessageCapture;
using TestSupport::writeFile;

namespace {

fs::path path(const QString &text)
{
    return Utils::toPath(text);
}

} // namespace

TEST(ApplicationInfo, InstallDirectoriesAreResolvedLexicallyFromTheExecutable)
{
    QTemporaryDir settingsRoot;
    ASSERT_TRUE(settingsRoot.isValid());
    // This file is never written; only its parent directory matters to the result.
    const QString settingsFile = settingsRoot.path() + "/Tarnwick/ZIZIdozivez.ini";

    Utils::ApplicationInfo info;
    // "/opt/x" need not exist, since install paths are pure text, but the settings root must be
    // writable because filling creates a directory in it.
    App::fillApplicationInfo(info, "/opt/x/bin", settingsFile);

    EXPECT_EQ(info.pluginDirectory, fs::path("/opt/x/lib/zizidozivez/plugins"));
    EXPECT_EQ(info.resourceDirectory, fs::path("/opt/x/share/zizidozivez"));
    EXPECT_EQ(info.helperDirectory, fs::path("/opt/x/libexec/zizidozivez"));
    // Tied to the version compiled into the library, as are the plugin and cache paths expected
    // below; they change together.
    EXPECT_EQ(info.versionText, "0.6.0");
    EXPECT_EQ(info.productId, "zizidozivez");

    // The user directories follow the settings file (-settingspath).
    const fs::path userDir = path(settingsRoot.path()) / "Tarnwick" / "zizidozivez";
    EXPECT_EQ(info.userResourceDirectory, userDir);
    EXPECT_TRUE(fs::is_directory(userDir));
    EXPECT_EQ(info.crashReportDirectory, userDir / "crashpad_reports");

    // Asks Qt for the same data location as the code does, so the expectation holds for whichever
    // user runs the test.
    const fs::path expectedUserPlugins
        = path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) / "data"
          / "Tarnwick" / "zizidozivez" / "plugins" / "0.6.0";
    EXPECT_EQ(info.userPluginDirectory, expectedUserPlugins);

    EXPECT_FALSE(info.qtVersion.isNull());
    EXPECT_EQ(info.hostBinaryDirectory, info.binaryDirectory);
    EXPECT_EQ(info.rccFile, info.binaryDirectory / "rcc");
    EXPECT_EQ(info.qmakeFile, info.binaryDirectory / "qmake");
    EXPECT_EQ(info.qmlPluginDumpFile, info.binaryDirectory / "qmlplugindump");
}

TEST(ApplicationInfo, UserResourceDirectoryThatCannotBeCreatedWarnsAndKeepsThePath)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A regular file where a directory is needed makes creation fail whatever the user's
    // permissions are.
    ASSERT_TRUE(writeFile(root.path() + "/blocker", {}));

    fs::path result;
    // Must be in place before the call, as the warning is emitted during it.
    MessageCapture capturing;
    result = App::createUserResourceDirectory(root.path() + "/blocker/s.ini", "zizidozivez");
    EXPECT_EQ(result, path(root.path()) / "blocker" / "zizidozivez");
    // Asserted rather than expected, so that first() is not reached on an empty list.
    ASSERT_EQ(capturing.messages().size(), 1);
    EXPECT_TRUE(capturing.messages().first().startsWith("could not create"));
}

TEST(ApplicationInfo, QtQuickControlsCheck)
{
    Utils::ApplicationInfo info;
    // A fresh record has an empty import directory, which takes the first early return.
    auto result = App::checkQtQuickControls(info);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Runtime Qt QML import path is missing.");

    QTemporaryDir imports;
    ASSERT_TRUE(imports.isValid());
    // Resolves links in the temporary path itself, for systems where the temporary directory is
    // reached through one.
    const QString canonical = QFileInfo(imports.path()).canonicalFilePath();
    // Reach the directory through a ".." detour: the message names the
    // canonical path.
    info.qmlImportDirectory = path(imports.path()) / "sub" / "..";
    // "sub" has to exist, or resolving "sub/.." would fail and give the other error message.
    QDir(imports.path()).mkpath("sub");
    result = App::checkQtQuickControls(info);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Required runtime Qt module \"QtQuick.Controls\" is missing. "
                              "Checked runtime Qt import path: " + canonical + ".");

    // No content is needed, since the check only looks for the file's existence.
    ASSERT_TRUE(writeFile(imports.path() + "/QtQuick/Controls/qmldir", {}));
    EXPECT_TRUE(App::checkQtQuickControls(info));

    info.qmlImportDirectory = path(imports.path()) / "missing";
    result = App::checkQtQuickControls(info);
    ASSERT_FALSE(result);
    // Here the message names the path as configured, because no canonical one could be obtained.
    // Only the start is compared, since the system's error text follows it.
    EXPECT_TRUE(result.error().startsWith("Runtime Qt QML import path \"" + imports.path()
                                          + "/missing\" cannot be resolved: "))
        << result.error().toStdString();
}

TEST(ApplicationInfo, RevisionText)
{
    Utils::ApplicationInfo info;
    EXPECT_EQ(App::revisionText(info), "");
    // Forty digits, of which the first ten are shown.
    info.sourceRevision = "0123456789abcdef0123456789abcdef01234567";
    EXPECT_EQ(App::revisionText(info), "Orvex revision 0123456789");
    info.buildNumber = "42";
    EXPECT_EQ(App::revisionText(info), "Orvex revision 0123456789 | build 42");
    // A build number alone must come out without a leading separator.
    info.sourceRevision.clear();
    EXPECT_EQ(App::revisionText(info), "build 42");
}

TEST(ApplicationInfo, QmlDiskCache)
{
    // Works without an application object, because a given value makes the function return before
    // it needs one.
    qputenv("QML_DISK_CACHE_PATH", "/somewhere/given");
    App::setupQmlDiskCache();
    EXPECT_EQ(qgetenv("QML_DISK_CACHE_PATH"), "/somewhere/given");

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Redirects the cache location into the temporary directory, keeping the real user cache
    // untouched.
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    // Without this the value from the first half would end the second call early.
    qunsetenv("QML_DISK_CACHE_PATH");
    // Qt keeps references to argc and argv, so they are declared before the application object and
    // outlive it.
    int argc = 1;
    char arg0[] = "tst";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    // Both names become components of the cache path expected below.
    QCoreApplication::setOrganizationName("Tarnwick");
    QCoreApplication::setApplicationName("ZIZIdozivez");
    App::setupQmlDiskCache();

    // The modification time of the test executable itself, computed the same way as in the
    // function.
    const QString stamp = QString::number(
        QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toSecsSinceEpoch());
    const QString expected = home.path() + "/Tarnwick/ZIZIdozivez/qmlcache-0.6.0-" + stamp;
    EXPECT_EQ(QString::fromUtf8(qgetenv("QML_DISK_CACHE_PATH")), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST(ApplicationInfo, FontsInstalledWithTheProgramAreAdded)
{
    // A font file the build root installs (fonts-inter-variable).
    const QString source = "/usr/share/fonts/truetype/inter-vf/InterVariable.ttf";
    ASSERT_TRUE(QFileInfo::exists(source)) << "tools/setup installs fonts-inter-variable";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath("bin");
    QDir(root.path()).mkpath("share/zizidozivez/fonts");
    ASSERT_TRUE(QFile::copy(source, root.path() + "/share/zizidozivez/fonts/Test.ttf"));
    // An unusable file next to a good one shows that it does not stop the other from loading.
    ASSERT_TRUE(writeFile(root.path() + "/share/zizidozivez/fonts/Broken.ttf", "not a font"));

    int argc = 1;
    char arg0[] = "tst";
    char *argv[] = {arg0, nullptr};
    // The font database needs a GUI application; a core application is not enough.
    QGuiApplication app(argc, argv);
    App::loadApplicationFonts(root.path() + "/bin");

    QStringList families;
    // The directory listing is unsorted, so the good font's id is not fixed; several ids are
    // tried, and an unknown id just adds no families.
    for (int id = 0; id < 4; ++id)
        families += QFontDatabase::applicationFontFamilies(id);
    EXPECT_TRUE(families.contains("Inter Variable")) << families.join(',').toStdString();
}
