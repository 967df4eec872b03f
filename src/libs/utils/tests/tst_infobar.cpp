/*
 * Checks the info bar's list of globally suppressed ids, its change signal, and the fading text
 * label. Suppressed ids are static state filled by initialize() from a settings object and written
 * back when one is added. Entries, in contrast, belong to a single InfoBar, which announces a
 * removal only if something was removed.
 */
#include "uitestsupport.h"

#include <utils/fadingindicator.h>
#include <utils/infobar.h>

#include <QLabel>
#include <QSettings>

using namespace Utils;

namespace {
class InfoBarTest : public UiTest::ApplicationTest
{};
} // namespace

TEST_F(InfoBarTest, GloballySuppressedIdsLiveInTheSettings)
{
    QSettings settings(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue("SuppressedWarnings", QStringList{"Test.Old"});
    InfoBar::initialize(&settings);
    EXPECT_TRUE(InfoBar::isSuppressedGlobally("Test.Old"));

    InfoBar::suppressGlobally("Test.New");
    QStringList stored = settings.value("SuppressedWarnings").toStringList();
    // Sorted first, so the comparison does not depend on the order in which the ids are stored.
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Test.New", "Test.Old"}));

    TestSupport::MessageCapture messages;
    InfoBar::initialize(nullptr);
    EXPECT_TRUE(std::any_of(messages.debugMessages().cbegin(), messages.debugMessages().cend(),
                            [](const QString &m) { return m.contains("\"m_settings\""); }));
    EXPECT_TRUE(InfoBar::isSuppressedGlobally("Test.New")) << "a missing settings object changes nothing";
}

TEST_F(InfoBarTest, RemovingAnEntryTellsOnlyWhenOneWent)
{
    InfoBar bar;
    bar.addInfo(InfoBarEntry("Test.A", "a"));
    bar.addInfo(InfoBarEntry("Test.A", "a again"));
    bar.addInfo(InfoBarEntry("Test.B", "b"));
    int changes = 0;
    // Connected after the entries are added, so the counter sees removals only.
    QObject::connect(&bar, &InfoBar::changed, &bar, [&changes] { ++changes; });
    bar.removeInfo("Test.None");
    EXPECT_EQ(changes, 0);
    // Both entries named Test.A go in one call, and the signal is sent once, not once per entry.
    bar.removeInfo("Test.A");
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(bar.entries().size(), 1);
    EXPECT_EQ(bar.entries().first().id(), Id("Test.B"));
}

TEST_F(InfoBarTest, FadingTextReplacesTheOneStillShown)
{
    QWidget parent;
    parent.resize(400, 300);
    showFadingText(&parent, "First");
    showFadingText(&parent, "Second");
    QStringList texts;
    // No event loop runs between the two calls, so the first label must be gone at once. One
    // merely scheduled for deletion would still be found here.
    for (const QLabel *label : parent.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_EQ(texts, QStringList{"Second"});
}
