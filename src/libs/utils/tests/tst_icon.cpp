/*
 * Checks how mask images are tinted with theme colours and turned into pixmaps and icons, for
 * hand-made masks as well as for the library's table of standard icons. Most tests write a small
 * theme, make it current through useTheme(), render an icon and compare single pixels or whole
 * images. The theme is process-wide state, so it has to be set before rendering. The scaled
 * fixture repeats the picture of the standard icons at device pixel ratio 2, which must be chosen
 * before the application object exists.
 */
#include "uitestsupport.h"
#include <testsupport/treepaths.h>

#include <utils/icon.h>
#include <utils/stdicons.h>
#include <utils/theme/theme.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

#include <cstdlib>

using namespace Utils;
using MessageRecorder = TestSupport::MessageCapture;

namespace {

// A test that needs colours must call useTheme() itself. MissingFilesAndMissingTheme depends on no
// theme being current when it skips that call.
class IconTest : public UiTest::ApplicationTest
{
protected:
    // Makes current the design theme with a few values replaced.
    void useTheme(const QByteArray &colors = {}, bool shadow = false)
    {
        // The colours land directly below the [Colors] header, so they must be key=value lines
        // such as "IconsBaseColor=ff3366". A newline follows them, so the last line may omit its
        // own.
        const QString path = writeFile("test.theme", "Includes=" + TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)).toUtf8()
                                                         + "/design.theme\n[Colors]\n" + colors
                                                         + "\n[Flags]\nToolBarIconShadow="
                                                         + (shadow ? "true" : "false") + "\n");
        // release() keeps the theme alive after this statement, since the temporary owner would
        // otherwise delete it while it is current.
        setMavrenTheme(UiTest::readTheme(path).release());
    }

    // A 16 x 16 mask, white but for the given black pixels.
    QString writeMask(const QString &name, const QList<QPoint> &black, int size = 16)
    {
        // One byte per pixel: white is 255 and black is 0. Tinting inverts this, so the black
        // points become ink and the white rest becomes transparent.
        QImage image(size, size, QImage::Format_Grayscale8);
        image.fill(255);
        for (const QPoint &point : black)
            image.setPixel(point, qRgb(0, 0, 0));
        const QString path = m_dir.filePath(name);
        // ASSERT_TRUE cannot be used here, as it returns without a value and this function returns
        // a QString.
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

// Device pixel ratio 2 through the high-DPI scale factor of the platform.
class ScaledIconTest : public IconTest
{
protected:
    void SetUp() override
    {
        // Qt reads the variable while the application object starts, so setting it after
        // createApplication() would leave the ratio at its old value.
        qputenv("QT_SCALE_FACTOR", "2");
        createApplication();
    }
    void TearDown() override
    {
        IconTest::TearDown();
        // Environment variables belong to the whole process, so a later test would otherwise start
        // at ratio 2 as well.
        qunsetenv("QT_SCALE_FACTOR");
    }
};

// Paints every standard icon in a grid and keeps the picture in the build tree.
QImage standardIconsPicture(const QString &fileName)
{
    const QStringList names = StandardIcons::names();
    const int columns = 12;
    const int cell = 24;
    const qreal dpr = qApp->devicePixelRatio();
    // Division rounded up, so that a partly filled last row still gets space: 133 names give (133
    // + 11) / 12 = 12 rows, the last one holding a single icon.
    const int rows = int((names.size() + columns - 1) / columns);
    // The image size counts device pixels, while the painter works in logical ones once the ratio
    // is set. At ratio 2 the picture has 576 x 576 pixels and is still painted as 288 x 288.
    QImage picture(QSize(columns * cell, rows * cell) * dpr, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(themeColor(Theme::Token_Background_Default));
    QPainter painter(&picture);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QPixmap pixmap = StandardIcons::byName(names.at(i))->pixmap();
        // Four pixels of margin centre a 16-pixel icon in a 24-pixel cell. Index 13 falls in
        // column 1, row 1 and is drawn at (28, 28).
        const QPointF topLeft((i % columns) * cell + 4, (i / columns) * cell + 4);
        painter.drawPixmap(topLeft, pixmap);
    }
    // Painting has to end before the image is saved and returned, as the painter would otherwise
    // still be active on it.
    painter.end();
    const QString directory = TestSupport::buildPath(QStringLiteral("test-artifacts"));
    QDir().mkpath(directory);
    EXPECT_TRUE(picture.save(directory + "/" + fileName));
    return picture;
}

// Pixmaps keep premultiplied pixels, so colour channels may be off by one.
::testing::AssertionResult pixelIs(QRgb actual, const QColor &color, int alpha)
{
    // Alpha must match exactly, and only the colour channels get the tolerance. A red of 51 at
    // alpha 127 is stored as 51 * 127 / 255 = 25 and comes back as 25 * 255 / 127 = 50.
    const bool near = qAlpha(actual) == alpha && std::abs(qRed(actual) - color.red()) <= 1
                      && std::abs(qGreen(actual) - color.green()) <= 1 && std::abs(qBlue(actual) - color.blue()) <= 1;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << QColor::fromRgba(actual).name(QColor::HexArgb).toStdString()
                                         << ", expected " << color.name().toStdString() << " with alpha " << alpha;
}

} // namespace

// A plain TEST without the fixture, because the table and the compiled-in resources must be usable
// while no application object exists.
TEST(StandardIcons, ResourcesAndTableExistBeforeTheApplication)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(QFile::exists(":/utils/images/home.png"));
    EXPECT_TRUE(QFile::exists(":/utils/images/home@2x.png"));
    const QStringList names = StandardIcons::names();
    ASSERT_EQ(names.size(), 133);
    EXPECT_EQ(names.first(), "HOME");
    EXPECT_EQ(names.last(), "MACOS_TOUCHBAR_CLEAR");
    // The lookup yields the address of the static icon itself, not of a copy, and a null pointer
    // for an unknown name.
    EXPECT_EQ(StandardIcons::byName("HOME_TOOLBAR"), &StandardIcons::HOME_TOOLBAR);
    EXPECT_EQ(StandardIcons::byName("nope"), nullptr);
    EXPECT_EQ(StandardIcons::CONTINUE_SMALL_TOOLBAR.style(), 7);
    EXPECT_EQ(StandardIcons::RUN_SELECTED.masks().size(), 3);
    EXPECT_EQ(StandardIcons::EXPAND_ALL_TOOLBAR.masks().first().first, ":/find/images/expand.png");
    // Every mask the table names ships with the library, in both densities.
    for (const QString &name : names) {
        for (const MaskedIcon::Mask &mask : StandardIcons::byName(name)->masks()) {
            EXPECT_TRUE(QFile::exists(mask.first)) << mask.first.toStdString();
            EXPECT_TRUE(QFile::exists(QString(mask.first).replace(".png", "@2x.png"))) << mask.first.toStdString();
        }
    }
}

TEST_F(IconTest, TintingUsesTheInvertedBlueChannelAsCoverage)
{
    // The eight-digit form puts alpha first, so 80336699 is the colour 336699 with alpha 0x80, or
    // 128.
    useTheme("IconsBaseColor=ff3366\nIconsInfoColor=80336699\n");
    const QString path = writeMask("mask.png", {QPoint(0, 0)});

    const QImage opaque = MaskedIcon({{path, Theme::IconsBaseColor}}, MaskedIcon::Tinted).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(opaque.size(), QSize(16, 16));
    // A black mask pixel has blue 0, which inverts to full coverage. The expected alpha is still
    // 254, not 255, for an opaque colour, and 127 for the colour with alpha 128 below.
    EXPECT_TRUE(pixelIs(opaque.pixel(0, 0), QColor(0xff, 0x33, 0x66), 254));
    // White has blue 255, which inverts to no coverage at all.
    EXPECT_EQ(qAlpha(opaque.pixel(5, 5)), 0);

    const QImage translucent = MaskedIcon({{path, Theme::IconsInfoColor}}, MaskedIcon::Tinted).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(pixelIs(translucent.pixel(0, 0), QColor(0x33, 0x66, 0x99), 127));

    // A standard icon: the middle of the stop square carries the stop colour.
    const QColor stop = themeColor(Theme::IconsStopColor);
    const QImage stopImage = StandardIcons::STOP_SMALL.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(pixelIs(stopImage.pixel(8, 8), stop, 254));
}

TEST_F(IconTest, PictureOfAllStandardIconsAtRatioOne)
{
    useTheme();
    // Starts after the theme is loaded, so the empty list of warnings speaks for the painting
    // alone.
    MessageRecorder recorder;
    const QImage picture = standardIconsPicture("standard-icons@1x.png");
    // 133 icons in 12 columns need 12 rows, which makes the picture square.
    EXPECT_EQ(picture.size(), QSize(12 * 24, 12 * 24));
    EXPECT_EQ(recorder.warnings(), QStringList{});

    for (const QString &name : StandardIcons::names()) {
        const QPixmap pixmap = StandardIcons::byName(name)->pixmap();
        EXPECT_EQ(pixmap.width(), name == "EMPTY14" ? 14 : 16) << name.toStdString();
    }
    // Drawn, not blank: some pixel carries the base colour's ink.
    const QImage expandAll = StandardIcons::EXPAND_ALL_TOOLBAR.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Each comparison adds 0 or 1, so the sum is the number of pixels that are more than half
    // opaque.
    int inked = 0;
    for (int y = 0; y < expandAll.height(); ++y) {
        for (int x = 0; x < expandAll.width(); ++x)
            inked += qAlpha(expandAll.pixel(x, y)) > 128;
    }
    EXPECT_GE(inked, 4);
    // Style 0 shows the file as it is.
    EXPECT_EQ(StandardIcons::EMPTY16.pixmap().toImage(), QPixmap(":/utils/images/empty16.png").toImage());
}

TEST_F(ScaledIconTest, PictureOfAllStandardIconsAtRatioTwo)
{
    // Stops here if the scale factor did not take effect, since every size expected below is built
    // on ratio 2.
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    useTheme("IconsBaseColor=ff3366\n");
    const QImage picture = standardIconsPicture("standard-icons@2x.png");
    EXPECT_EQ(picture.size(), QSize(12 * 24 * 2, 12 * 24 * 2));

    // The 2x pixmap comes from home@2x.png, the 1x one from home.png.
    const QIcon icon = StandardIcons::HOME_TOOLBAR.icon();
    const QColor color(0xff, 0x33, 0x66);
    // The size is logical: 16 x 16 at ratio 2 yields 32 device pixels per side, and at ratio 1 it
    // yields 16.
    const QImage large = icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage small = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_EQ(small.size(), QSize(16, 16));
    // The expectation tints each file directly with the base colour set above. Had the icon scaled
    // one file to serve both ratios, one of the two comparisons would fail.
    const QImage expectedLarge = Internal::tintMask(QPixmap(":/utils/images/home@2x.png"), color).toImage();
    const QImage expectedSmall = Internal::tintMask(QPixmap(":/utils/images/home.png"), color).toImage();
    // QImage compares formats as well as pixels, so both sides are brought to the same format
    // first.
    EXPECT_EQ(large.convertToFormat(QImage::Format_ARGB32).copy(), expectedLarge.convertToFormat(QImage::Format_ARGB32).copy());
    EXPECT_EQ(small.convertToFormat(QImage::Format_ARGB32).copy(), expectedSmall.convertToFormat(QImage::Format_ARGB32).copy());
}

TEST_F(IconTest, MutedColoursBrightenWhenActive)
{
    useTheme();
    const QColor muted = themeColor(Theme::Token_Text_Muted);
    const QColor active = themeColor(Theme::Token_Text_Default);
    const QColor disabled = themeColor(Theme::IconsDisabledColor);
    // The premise of the test: the panel colour used for the icon has the muted value. If the
    // theme changed that, the brightening below would have nothing to act on.
    ASSERT_EQ(themeColor(Theme::PanelTextColorMid), muted);
    const QString path = writeMask("dot.png", {QPoint(3, 3)});
    // At ratio 1 mask and pixmap coordinates agree, so (3, 3) is the one inked pixel of the mask.
    auto pixel = [](const QIcon &icon, QIcon::Mode mode, QIcon::State state) {
        return icon.pixmap(QSize(16, 16), 1.0, mode, state).toImage().convertToFormat(QImage::Format_ARGB32).pixel(3, 3);
    };

    const QIcon mutedIcon = MaskedIcon({{path, Theme::PanelTextColorMid}}, MaskedIcon::Tinted).icon();
    EXPECT_TRUE(pixelIs(pixel(mutedIcon, QIcon::Normal, QIcon::Off), muted, 254));
    EXPECT_TRUE(pixelIs(pixel(mutedIcon, QIcon::Active, QIcon::On), active, 254));
    // Disabled icons take the disabled colour whether they are on or off.
    EXPECT_TRUE(pixelIs(pixel(mutedIcon, QIcon::Disabled, QIcon::Off), disabled, 254));
    EXPECT_TRUE(pixelIs(pixel(mutedIcon, QIcon::Disabled, QIcon::On), disabled, 254));

    // The counterpart: a colour that is not muted stays the same when the icon is active.
    const QIcon plainIcon = MaskedIcon({{path, Theme::IconsBaseColor}}, MaskedIcon::Tinted).icon();
    EXPECT_TRUE(pixelIs(pixel(plainIcon, QIcon::Active, QIcon::On), themeColor(Theme::IconsBaseColor), 254));
}

TEST_F(IconTest, ShadowAndCutouts)
{
    // The base is a block covering columns 4 to 6 and rows 4 to 5. The overlay dot at (5, 6)
    // touches its lower edge, so (5, 5) lies next to the overlay and (4, 6) is empty in both
    // masks.
    const QString base = writeMask("base.png", {QPoint(4, 4), QPoint(5, 4), QPoint(6, 4), QPoint(4, 5),
                                                QPoint(5, 5), QPoint(6, 5)});
    const QString overlay = writeMask("overlay.png", {QPoint(5, 6)});
    const QList<MaskedIcon::Mask> masks{{base, Theme::IconsBaseColor}, {overlay, Theme::IconsRunColor}};
    // Builds a new MaskedIcon on each call, so that a pixmap made under the first theme cannot
    // answer for the second.
    const auto image = [&](int style) {
        return MaskedIcon(masks, style).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    };

    useTheme({}, false);
    // With the shadow flag off in the theme, the toolbar style comes down to tint plus cut-out.
    EXPECT_EQ(image(MaskedIcon::Tinted | MaskedIcon::EdgeCutout), image(MaskedIcon::ToolBarStyle));
    // The cut-out thins the base layer where it meets the overlay's halo.
    EXPECT_LT(qAlpha(image(MaskedIcon::Tinted | MaskedIcon::EdgeCutout).pixel(5, 5)),
              qAlpha(image(MaskedIcon::Tinted).pixel(5, 5)));

    setMavrenTheme(nullptr);
    useTheme({}, true);
    const QImage shadowed = image(MaskedIcon::ToolBarStyle);
    // Neither mask has ink at (4, 6), directly below the block, so coverage there can only be the
    // shadow.
    EXPECT_GT(qAlpha(shadowed.pixel(4, 6)), 0);
    // The same theme without the toolbar style leaves that pixel empty: a shadow needs both the
    // theme flag and the style.
    EXPECT_EQ(qAlpha(image(MaskedIcon::Tinted | MaskedIcon::EdgeCutout).pixel(4, 6)), 0);
}

TEST_F(IconTest, MissingFilesAndMissingTheme)
{
    MessageRecorder recorder;
    const QString missing = m_dir.filePath("missing.png");
    const MaskedIcon icon({{missing, Theme::IconsBaseColor}}, MaskedIcon::Tinted);
    EXPECT_EQ(icon.pixmap().size(), QSize(1, 1));
    EXPECT_EQ(icon.pixmap().size(), QSize(1, 1));
    EXPECT_EQ(recorder.count("Could not load image: " + missing), 2);

    // Without a theme the active colours cannot be built.
    const QString path = writeMask("dot.png", {QPoint(3, 3)});
    // Drops the two load warnings, so that the count below covers only building the icon.
    recorder.clear();
    // The icon still comes out usable with its normal pixmap. The lack of a theme is reported
    // once.
    EXPECT_FALSE(MaskedIcon({{path, Theme::IconsBaseColor}}, MaskedIcon::Tinted).icon().isNull());
    EXPECT_EQ(recorder.debugMessages().filter("\"mavrenTheme()\"").size(), 1);

    // An icon without masks is null, unlike one whose mask file is missing, which gives a 1 x 1
    // pixmap.
    EXPECT_TRUE(MaskedIcon().icon().isNull());
    EXPECT_TRUE(MaskedIcon().pixmap().isNull());
}

TEST_F(IconTest, FromThemeFallsBackToTheLibraryIcons)
{
    useTheme();
    // No icon theme, whatever the machine has installed: the fallbacks are
    // what is tested.
    const QString themeName = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString fallbackName = QIcon::fallbackThemeName();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    // These settings are process-wide, and the guard puts them back even when an ASSERT below
    // leaves early. It captures by reference, so the saved values must be declared before it.
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
        QIcon::setFallbackThemeName(fallbackName);
        QIcon::setFallbackSearchPaths(fallbackPaths);
    });
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("orvex-no-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("orvex-no-theme"));
    // Makes sure Qt itself finds nothing, otherwise the comparisons below would test an installed
    // theme.
    ASSERT_TRUE(QIcon::fromTheme("go-next").isNull());
    const QIcon next = MaskedIcon::fromTheme("go-next");
    EXPECT_EQ(next.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
              QPixmap(":/utils/images/arrow.png").toImage().convertToFormat(QImage::Format_ARGB32));
    const QIcon open = Icon::fromTheme("document-open");
    EXPECT_FALSE(open.isNull());
    // Equal cache keys mean shared icon data: repeated lookups hand out the icon that OPENFILE
    // already holds rather than building another.
    EXPECT_EQ(open.cacheKey(), Icon::fromTheme("document-open").cacheKey());
    EXPECT_EQ(open.cacheKey(), StandardIcons::OPENFILE.icon().cacheKey());
    EXPECT_TRUE(Icon::fromTheme("no-such-icon").isNull());
}
