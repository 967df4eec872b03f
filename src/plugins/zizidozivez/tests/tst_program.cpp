// build/bin/orvex started with the real plugins, without a display.
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {

class DesignerProgram : public ::testing::Test
{
protected:
    // Runs the program until the plugin manager's profile ends and returns
    // everything it wrote to standard error.
    QString runUntilStarted(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", m_dir.filePath("home"));
        env.insert("TMPDIR", m_dir.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/config"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("home/cache"));
        env.insert("XDG_DATA_HOME", m_dir.filePath("home/data"));
        env.remove("QT_LOGGING_RULES");
        env.remove("ZIZIDOZIVEZ_QML_HOT_RELOAD");
        QDir().mkpath(m_dir.filePath("tmp"));
        const QStringList programArguments = QStringList{"-clientid",
                                                         QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                         "-settingspath", m_dir.filePath("settings"), "-profile"}
                                             + arguments;
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORVEX_PROGRAM), programArguments);
        EXPECT_TRUE(process.waitForStarted());
        QByteArray errors;
        const QDeadlineTimer deadline(60000);
        while (!errors.contains("Total startup:") && process.state() == QProcess::Running && !deadline.hasExpired()) {
            process.waitForReadyRead(100);
            errors += process.readAllStandardError();
        }
        // What the first turns of the event loop report is written once the
        // loop has answered a second start.
        if (errors.contains("Total startup:")) {
            EXPECT_TRUE(TestSupport::secondStartAnswered(ORVEX_PROGRAM, programArguments, env));
        }
        process.kill();
        process.waitForFinished();
        errors += process.readAllStandardError();
        return QString::fromUtf8(errors);
    }

    // The plugin ids of the profile's table.
    static QStringList profiledPlugins(const QString &errors)
    {
        QStringList ids;
        for (const QString &line : errors.split('\n')) {
            if (line.contains("(l:"))
                ids.append(line.section(' ', 0, 0));
        }
        return ids;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DesignerProgram, StartsWithoutModuleErrorsAndWithTheIconFont)
{
    const QString errors = runUntilStarted({});
    ASSERT_TRUE(errors.contains("Total startup:")) << errors.toStdString();
    const QString font = QFileInfo(QStringLiteral(ORVEX_PROGRAM)).absolutePath()
                         + "/../share/zizidozivez/zizidozivez/qml/DravikTheme/icons.ttf";
    EXPECT_TRUE(QFileInfo::exists(font));
    EXPECT_FALSE(errors.contains("Could not add font")) << errors.toStdString();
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
    EXPECT_TRUE(plugins.contains("zizidozivezbase"));
    for (const char *id : {"qmlbackendintegration", "tilemanagement", "uishell", "projectname", "zizidozivez"})
        EXPECT_FALSE(plugins.contains(QLatin1StringView(id))) << id << "\n" << errors.toStdString();
}
