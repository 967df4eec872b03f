/*
 * Checks the colour palette back end against a real settings file: what it shows, what it stores
 * and when it signals. Each test that needs settings builds the file, then the designer settings
 * on top of it, then the back end, and that order also makes them go away in reverse. Results are
 * read twice, from the back end, which pads to eight entries, and from the file, which holds only
 * real colours.
 */
#include "uicomponentstestsupport.h"

#include <uicomponents/colorpalettebackend.h>

#include <designercore/settings/designersettings.h>
#include <testsupport/messagecapture.h>
#include <utils/settings.h>

#include <QSignalSpy>

#include <memory>

using UIComponents::ColorPaletteBackend;
using UIComponentsTest::UIComponentsTestBase;
using ZizIdozivez::DesignerSettings;

namespace {

class Palettes : public UIComponentsTestBase
{
protected:
    std::unique_ptr<Utils::Settings> settingsFile()
    {
        return std::make_unique<Utils::Settings>(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    }

    // Reads the list straight from the file, past the back end. The qualified call goes to
    // QSettings itself, so the key is spelled out with its group.
    static QStringList stored(Utils::Settings &file, const char *key)
    {
        file.sync();
        return file.QSettings::value(QStringLiteral("QML/Designer/") + key).toStringList();
    }

    // Fills up to the eight entries a palette shows; a list that already has eight or more comes
    // back unchanged.
    static QStringList padded(QStringList colours)
    {
        while (colours.size() < 8)
            colours.append(QString());
        return colours;
    }
};

} // namespace

TEST_F(Palettes, FreshSettingsShowEightEmptyRecentEntries)
{
    auto file = settingsFile();
    DesignerSettings settings(file.get());
    ColorPaletteBackend backend(&settings, nullptr);
    EXPECT_EQ(backend.currentPalette(), QStringLiteral("Recent"));
    EXPECT_EQ(backend.currentPaletteColors(), padded({}));
}

TEST_F(Palettes, NineRecentColoursKeepTheNewestEight)
{
    auto file = settingsFile();
    DesignerSettings settings(file.get());
    ColorPaletteBackend backend(&settings, nullptr);
    QStringList newestFirst;
    for (int i = 1; i <= 9; ++i) {
        // Yields #000001 to #000009, nine different colours for eight places.
        const QString colour = QStringLiteral("#00000%1").arg(i);
        backend.addRecentColor(colour);
        newestFirst.prepend(colour);
    }
    // The last entry is #000001, the oldest, which the ninth colour pushed out.
    newestFirst.removeLast();
    EXPECT_EQ(backend.currentPaletteColors(), newestFirst);
    EXPECT_EQ(stored(*file, "ColorPaletteRecent"), newestFirst);

    // The first colour again changes nothing; the palette survives a switch.
    QSignalSpy shown(&backend, &ColorPaletteBackend::currentPaletteColorsChanged);
    backend.addRecentColor(QStringLiteral("#000009"));
    EXPECT_EQ(shown.count(), 0);
    backend.setCurrentPalette(QStringLiteral("Favorite"));
    backend.setCurrentPalette(QStringLiteral("Recent"));
    EXPECT_EQ(backend.currentPaletteColors(), newestFirst);

    // A new back end reads the stored list.
    ColorPaletteBackend again(&settings, nullptr);
    EXPECT_EQ(again.currentPaletteColors(), newestFirst);
}

TEST_F(Palettes, BadNamesAndIndexesWarnAndChangeNothing)
{
    TestSupport::MessageCapture capture;
    auto file = settingsFile();
    DesignerSettings settings(file.get());
    ColorPaletteBackend backend(&settings, nullptr);
    QSignalSpy palette(&backend, &ColorPaletteBackend::currentPaletteChanged);
    // Choosing the palette that is already current is no change, so it must not signal either.
    backend.setCurrentPalette(QStringLiteral("Recent"));
    backend.setCurrentPalette(QStringLiteral("Nope"));
    EXPECT_EQ(palette.count(), 0);
    EXPECT_EQ(backend.currentPalette(), QStringLiteral("Recent"));
    EXPECT_TRUE(capture.contains(QStringLiteral("Unknown palette: ")));

    backend.addFavoriteColor(QStringLiteral("#ff0000"));
    // Valid indexes run from 0 to 7, so 8 is just past the end and -1 just before the start. Each
    // call has to give its own warning.
    backend.removeFavoriteColor(8);
    backend.removeFavoriteColor(-1);
    EXPECT_EQ(capture.messages().filter(QStringLiteral("is out of bounds for palette")).size(), 2);

    backend.setCurrentPalette(QStringLiteral("Favorite"));
    EXPECT_EQ(backend.currentPaletteColors(), padded({QStringLiteral("#ff0000")}));
    // Removing the only favourite leaves eight empty entries on show but an empty list in the
    // file: the padding is not stored.
    backend.removeFavoriteColor(0);
    EXPECT_EQ(backend.currentPaletteColors(), padded({}));
    EXPECT_TRUE(stored(*file, "ColorPaletteFavorite").isEmpty());
}

TEST_F(Palettes, EyeDropperWithoutAWindowDoesNotStart)
{
    TestSupport::MessageCapture capture;
    ColorPaletteBackend backend(nullptr, nullptr);
    QSignalSpy active(&backend, &ColorPaletteBackend::eyeDropperActiveChanged);
    backend.invokeEyeDropper();
    // This is the text ScreenColorPicker::start() prints for a null window. It returns before
    // becoming active, hence no signal.
    EXPECT_TRUE(capture.contains(QStringLiteral("No window found, cannot enter eyeDropperMode.")));
    EXPECT_EQ(active.count(), 0);
}
