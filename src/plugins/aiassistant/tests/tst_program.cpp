// build/bin/orvex started with the real plugins: the assistant loads, its
// panel module is found, and the stored agents are cleaned at start-up.
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

namespace {

TEST(AiAssistantProgram, StartsCleansTheStoredAgentsAndLoadsThePanelModule)
{
    QTemporaryDir dir;
    const QString settingsFolder = dir.filePath("settings/Tarnwick");
    QDir().mkpath(settingsFolder);
    {
        QSettings settings(settingsFolder + "/ZIZIdozivez.ini", QSettings::IniFormat);
        settings.beginGroup("AiAssistant");
        settings.beginWriteArray("agents", 2);
        settings.setArrayIndex(0);
        settings.setValue("agent", "codex");
        settings.setArrayIndex(1);
        settings.setValue("agent", "claude-code");
        settings.endArray();
        settings.setValue("activeAgentIndex", 1);
        settings.endGroup();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("home/config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("home/cache"));
    env.insert("XDG_DATA_HOME", dir.filePath("home/data"));
    env.remove("QT_LOGGING_RULES");
    const QStringList arguments{"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces), "-settingspath",
                                dir.filePath("settings"), "-profile"};
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVEX_PROGRAM), arguments);
    ASSERT_TRUE(process.waitForStarted());
    QByteArray errors;
    const QDeadlineTimer deadline(60000);
    while (!errors.contains("Total startup:") && process.state() == QProcess::Running && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
    }
    // What the first turns of the event loop report is written once the
    // loop has answered a second start.
    if (errors.contains("Total startup:")) {
        EXPECT_TRUE(TestSupport::secondStartAnswered(ORVEX_PROGRAM, arguments, env));
    }
    process.terminate();
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished();
    errors += process.readAllStandardError();
    ASSERT_TRUE(errors.contains("Total startup:")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("aiassistant")) << errors.toStdString();
    for (const char *failure : {"ZizIdozivez.AiAssistant", "Main.qml", "is not installed"})
        EXPECT_FALSE(errors.contains(failure)) << failure << "\n" << errors.toStdString();

    // The hidden agent left the list and the index followed its agent.
    QString ini;
    QDirIterator it(dir.filePath("settings"), {"*.ini"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QSettings candidate(file, QSettings::IniFormat);
        if (candidate.childGroups().contains("AiAssistant"))
            ini = file;
    }
    ASSERT_FALSE(ini.isEmpty());
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup("AiAssistant");
    const int size = settings.beginReadArray("agents");
    QStringList ids;
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        ids << settings.value("agent").toString();
    }
    settings.endArray();
    EXPECT_EQ(ids, QStringList{"claude-code"});
    EXPECT_EQ(settings.value("activeAgentIndex").toInt(), 0);
}

} // namespace
