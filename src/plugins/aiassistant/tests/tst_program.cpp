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
#include <testsupport/treepaths.h>

namespace {

// Seeds a settings file in a temporary folder, runs the program once on that folder through
// profiledStart, then judges the run twice: by the error text it returned and by the settings
// found on disk afterwards.
TEST(AiAssistantProgram, StartsCleansTheStoredAgentsAndLoadsThePanelModule)
{
    QTemporaryDir dir;
    const QString settingsFolder = dir.filePath("settings/Tarnwick");
    QDir().mkpath(settingsFolder);
    {
        // The inner block ends this object's life before the program starts; its destructor writes
        // pending values to the file.
        QSettings settings(settingsFolder + "/ZIZIdozivez.ini", QSettings::IniFormat);
        settings.beginGroup("AiAssistant");
        settings.beginWriteArray("agents", 2);
        settings.setArrayIndex(0);
        settings.setValue("agent", "codex");
        settings.setArrayIndex(1);
        settings.setValue("agent", "claude-code");
        settings.endArray();
        // Set after endArray, so the key lands beside the array, not inside its last element.
        // Index 1 selects claude-code.
        settings.setValue("activeAgentIndex", 1);
        settings.endGroup();
    }
    const QString errors = TestSupport::profiledStart(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), dir.path(), {},
                                                      TestSupport::ProgramEnd::Terminate);
    // Asserted first, since the absence checks below would pass on empty output.
    ASSERT_TRUE(errors.contains("Total startup:")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("aiassistant")) << errors.toStdString();
    for (const char *failure : {"ZizIdozivez.AiAssistant", "Main.qml", "is not installed"})
        EXPECT_FALSE(errors.contains(failure)) << failure << "\n" << errors.toStdString();

    // The hidden agent left the list and the index followed its agent.
    QString ini;
    // Searches by content, not by the seeded file name; the last file holding the group wins.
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
    // Leaves the array's prefix, so that activeAgentIndex is read from the group itself.
    settings.endArray();
    EXPECT_EQ(ids, QStringList{"claude-code"});
    // With codex gone, claude-code moves from 1 to 0.
    EXPECT_EQ(settings.value("activeAgentIndex").toInt(), 0);
}

} // namespace
