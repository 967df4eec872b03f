// build/bin/orvex started with the real plugins, without a display.
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <testsupport/treepaths.h>

namespace {

// Each test starts the built program once and judges it by its standard error: runUntilStarted
// collects the output and profiledPlugins picks the plugin ids out of it.
class DesignerProgram : public ::testing::Test
{
protected:
    // Runs the program until the plugin manager's profile ends and returns
    // everything it wrote to standard error.
    QString runUntilStarted(const QStringList &arguments)
    {
        return TestSupport::profiledStart(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), m_dir.path(), arguments);
    }

    // The plugin ids of the profile's table.
    static QStringList profiledPlugins(const QString &errors)
    {
        QStringList ids;
        for (const QString &line : errors.split('\n')) {
            // A plugin's row is known by "(l:" and its id is the text before the first space, so a
            // row beginning "uishell (l:" gives "uishell".
            if (line.contains("(l:"))
                ids.append(line.section(' ', 0, 0));
        }
        return ids;
    }

    // GoogleTest builds a new fixture for each test, so no run sees what another left in this
    // directory.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DesignerProgram, StartsWithoutModuleErrorsAndWithTheIconFont)
{
    const QString errors = runUntilStarted({});
    // Stops here when the profile is missing, since the checks for absent text below would also
    // pass on empty output.
    ASSERT_TRUE(errors.contains("Total startup:")) << errors.toStdString();
    const QString font = QFileInfo(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM))).absolutePath()
                         + "/../share/zizidozivez/zizidozivez/qml/DravikTheme/icons.ttf";
    EXPECT_TRUE(QFileInfo::exists(font));
    EXPECT_FALSE(errors.contains("Could not add font")) << errors.toStdString();
    // Plain substrings, matched with case anywhere in the output: a harmless log line that holds
    // "module" or "QML" fails the test too.
    for (const char *failure : {"module", "is not installed", "Cannot load library", "Plugin error", "QML",
                                "Ignoring static plugin"})
        EXPECT_FALSE(errors.contains(QLatin1StringView(failure))) << failure << "\n" << errors.toStdString();
    const QStringList plugins = profiledPlugins(errors);
    for (const char *id : {"zizidozivezbase", "qmlbackendintegration", "zizidozivez"})
        EXPECT_TRUE(plugins.contains(QLatin1StringView(id))) << id;
}

TEST_F(DesignerProgram, WithoutBackendIntegrationItsDependentsStayOut)
{
    const QString errors = runUntilStarted({"-noload", "qmlbackendintegration"});
    ASSERT_TRUE(errors.contains("Total startup:")) << errors.toStdString();
    const QStringList plugins = profiledPlugins(errors);
    // The base plugin must still load, so an empty plugin list cannot satisfy the absence checks
    // that follow.
    EXPECT_TRUE(plugins.contains("zizidozivezbase"));
    for (const char *id : {"qmlbackendintegration", "tilemanagement", "uishell", "projectname", "zizidozivez"})
        EXPECT_FALSE(plugins.contains(QLatin1StringView(id))) << id << "\n" << errors.toStdString();
}
