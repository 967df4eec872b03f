/*
 * Tests the drawing, font, icon and colour helpers of StyleHelper and ThemeColors, mostly by
 * painting into transparent images and examining the pixels. Theme, application style, pixmap
 * cache and base colour are shared by the whole process, so the fixture puts style, cache and
 * theme into a known state before each test. The theme uses strong, distinct colours, which lets a
 * pixel tell which theme entry it came from. A second fixture repeats the setup at a screen scale
 * of 2 for behaviour that depends on pixel density.
 */
#include "uitestsupport.h"

#include <utils/themecolors.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

using namespace Utils;
using MessageRecorder = TestSupport::MessageCapture;

namespace {

class StyleHelperTest : public UiTest::ApplicationTest
{
protected:
    void SetUp() override
    {
        UiTest::ApplicationTest::SetUp();
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // Arrows are cached under a key that holds no colour, so a pixmap left from another theme
        // would be drawn again with the old colours.
        QPixmapCache::clear();
        useTheme(false);
    }

    void useTheme(bool shadow)
    {
        // Enabled icons are red and disabled ones green. The grey 404040 and the token 123456 are
        // the starting values for the base colour and derived colour tests.
        const QString path = writeFile("s.theme", QByteArray("[Colors]\nIconsBaseColor=ff0000\nIconsDisabledColor=00ff00\n"
                                                             "PanelStatusBarBackgroundColor=404040\n"
                                                             "Token_Background_Default=123456\n[Flags]\nToolBarIconShadow=")
                                                      + (shadow ? "true" : "false") + "\n");
        // The inner scope limits the message capture to reading the theme, so messages from
        // installing it still come through.
        std::unique_ptr<Theme> theme;
        {
            MessageRecorder quiet;
            theme = UiTest::readTheme(path);
        }
        setMavrenTheme(theme.release());
    }

    static QImage canvas(const QSize &size, qreal dpr = 1)
    {
        // The image holds size * dpr real pixels while painters work in logical units: 40 x 40 at
        // ratio 1.5 is an image of 60 x 60.
        QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        return image;
    }

    static QImage drawArrow(QStyle::PrimitiveElement element, const QRect &rect, bool enabled,
                            const QSize &canvasSize = QSize(40, 40), bool minimal = false)
    {
        QImage image = canvas(canvasSize);
        QPainter painter(&image);
        QStyleOption option;
        option.rect = rect;
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        if (minimal)
            StyleHelper::drawMinimalArrow(element, &painter, &option);
        else
            StyleHelper::drawArrow(element, &painter, &option);
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    // Bounding box of the painted pixels.
    static QRect paintedArea(const QImage &image)
    {
        // Starts as a null rectangle, which the union ignores. If nothing was painted it stays
        // invalid, and tests use isValid() to ask just that.
        QRect area;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    area |= QRect(x, y, 1, 1);
        return area;
    }

    // Only fully opaque pixels count, so blended edge pixels never match by accident. The alpha of
    // the given colour is ignored.
    static bool hasColor(const QImage &image, QRgb rgb)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255 && (image.pixel(x, y) & RGB_MASK) == (rgb & RGB_MASK))
                    return true;
        return false;
    }
};

class ScaledStyleHelperTest : public StyleHelperTest
{
protected:
    void SetUp() override
    {
        // Qt reads this variable while the application starts, so it has to be set before the base
        // SetUp.
        qputenv("QT_SCALE_FACTOR", "2");
        StyleHelperTest::SetUp();
    }
    void TearDown() override
    {
        StyleHelperTest::TearDown();
        // Removed again so that fixtures running later in the same process start at ratio 1.
        qunsetenv("QT_SCALE_FACTOR");
    }
};

} // namespace

TEST_F(StyleHelperTest, ArrowsAreCentredCachedAndThemed)
{
    // The shorter side sets the arrow size. A side of 1 is too small, so nothing is painted even
    // though the rectangle is 10 high.
    EXPECT_FALSE(paintedArea(drawArrow(QStyle::PE_IndicatorArrowDown, QRect(3, 3, 1, 10), true)).isValid());

    drawArrow(QStyle::PE_IndicatorArrowDown, QRect(3, 3, 2, 2), true);
    QPixmap cached;
    // The key consists of the element, the size of 2, a 1 for this enabled arrow and the pixel
    // ratio. The test repeats the format, so a change of the key has to be made here too.
    EXPECT_TRUE(QPixmapCache::find(QString::asprintf("StyleHelper::drawArrow-%d-2-1-1.000000",
                                                     int(QStyle::PE_IndicatorArrowDown)), &cached));

    const QImage wide = drawArrow(QStyle::PE_IndicatorArrowDown, QRect(0, 0, 20, 10), true);
    const QRect area = paintedArea(wide);
    ASSERT_TRUE(area.isValid());
    // The size is min(20, 10) = 10 and the arrow is centred, so it starts at x = (20 - 10) / 2 =
    // 5.
    EXPECT_TRUE(QRect(5, 0, 10, 10).contains(area)) << area.x() << "," << area.y() << " " << area.width();
    EXPECT_TRUE(hasColor(wide, qRgb(255, 0, 0)));

    // The same rectangle was just drawn enabled, so this also shows that the cached red arrow is
    // not reused for the disabled state.
    const QImage disabled = drawArrow(QStyle::PE_IndicatorArrowDown, QRect(0, 0, 20, 10), false);
    EXPECT_TRUE(hasColor(disabled, qRgb(0, 255, 0)));
    EXPECT_FALSE(hasColor(disabled, qRgb(255, 0, 0)));

    const QImage minimal = drawArrow(QStyle::PE_IndicatorArrowUp, QRect(0, 0, 16, 16), true, QSize(40, 40), true);
    EXPECT_TRUE(QRect(0, 0, 16, 16).contains(paintedArea(minimal)));
    EXPECT_TRUE(hasColor(minimal, qRgb(255, 0, 0)));
    // The minimal variant draws nothing for an element that is not an arrow.
    EXPECT_FALSE(paintedArea(drawArrow(QStyle::PE_IndicatorSpinPlus, QRect(0, 0, 16, 16), true, QSize(40, 40), true))
                     .isValid());
}

TEST_F(StyleHelperTest, ArrowCacheKeyAndShadowAtFractionalRatio)
{
    useTheme(true);
    QImage image = canvas(QSize(40, 40), 1.5);
    QPainter painter(&image);
    QStyleOption option;
    option.rect = QRect(0, 0, 10, 10);
    option.state = QStyle::State_Enabled;
    StyleHelper::drawArrow(QStyle::PE_IndicatorArrowDown, &painter, &option);
    painter.end();

    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(QString::asprintf("StyleHelper::drawArrow-%d-10-1-1.500000",
                                                     int(QStyle::PE_IndicatorArrowDown)), &cached));
    // The cached pixmap is in real pixels: 10 logical pixels * 1.5 = 15.
    EXPECT_EQ(cached.size(), QSize(15, 15));
    EXPECT_EQ(cached.devicePixelRatio(), 1.5);
    // The shadow layer is black at alpha 70, one pixel below the arrow.
    const QImage pixels = cached.toImage().convertToFormat(QImage::Format_ARGB32);
    // Transparent pixels also have zero colour bits, so the alpha must be tested as well to find
    // real black.
    bool shadow = false;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            shadow |= (pixels.pixel(x, y) & RGB_MASK) == 0 && qAlpha(pixels.pixel(x, y)) > 0;
    EXPECT_TRUE(shadow);
}

TEST_F(StyleHelperTest, PanelBackgroundFollowsTheToolbarStyle)
{
    EXPECT_EQ(StyleHelper::toolbarStyle(), StyleHelper::ToolbarStyleCompact);
    // The inner scope ends the painter before the image is read.
    QImage compact = canvas(QSize(20, 20));
    {
        QPainter painter(&compact);
        StyleHelper::drawPanelBackground(painter, QRectF(0, 0, 20, 20), Qt::blue);
    }
    // The compact style fills the rectangle right up to its corner.
    EXPECT_EQ(compact.pixel(0, 0), qRgb(0, 0, 255));

    StyleHelper::setToolbarStyle(StyleHelper::ToolbarStyleRelaxed);
    EXPECT_EQ(StyleHelper::toolbarStyle(), StyleHelper::ToolbarStyleRelaxed);
    QImage relaxed = canvas(QSize(20, 20));
    {
        QPainter painter(&relaxed);
        StyleHelper::drawPanelBackground(painter, QRectF(0, 0, 20, 20), Qt::blue);
    }
    // At half height column 1 is empty and column 2 is filled, so the relaxed shape begins two
    // pixels in from the left edge.
    EXPECT_EQ(qAlpha(relaxed.pixel(1, 10)), 0);
    EXPECT_EQ(qAlpha(relaxed.pixel(2, 2)), 0); // rounded corner
    EXPECT_EQ(relaxed.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(relaxed.pixel(2, 10), qRgb(0, 0, 255));
}

TEST_F(StyleHelperTest, FontsForElements)
{
    const QFont defaultFont;
    const QFont h1 = StyleHelper::fontForElement(StyleHelper::UiElementH1);
    EXPECT_EQ(h1.pointSizeF(), 27);
    EXPECT_EQ(h1.weight(), defaultFont.weight()); // not a high-density screen
    const QFont caption = StyleHelper::fontForElement(StyleHelper::UiElementCaptionStrong);
    EXPECT_EQ(caption.pointSizeF(), 7.5);
    EXPECT_EQ(caption.weight(), QFont::DemiBold);
    // Which families are preferred is not fixed here, so both outcomes are covered. With an empty
    // list the default font's families are kept.
    if (StyleHelper::preferredUiFontFamilies().isEmpty())
        EXPECT_EQ(h1.families(), defaultFont.families());
    else
        EXPECT_EQ(h1.families(), StyleHelper::preferredUiFontFamilies());

    MessageRecorder recorder;
    // The number 17 is no known element. The lookup reports it once and still returns a usable
    // font with the size 7.5 and the default weight.
    const QFont unknown = StyleHelper::fontForElement(StyleHelper::UiElement(17));
    EXPECT_EQ(recorder.debugMessages().filter("\"metrics.count(element) > 0\"").size(), 1);
    EXPECT_EQ(unknown.pointSizeF(), 7.5);
    EXPECT_EQ(unknown.weight(), defaultFont.weight());
}

TEST_F(StyleHelperTest, ImageFileAtRatioOneIsUnchanged)
{
    EXPECT_EQ(StyleHelper::imageFileForPixelRatio(":/utils/images/home.png"), ":/utils/images/home.png");
    EXPECT_EQ(StyleHelper::imageFileForPixelRatio("/no/such/file.png"), "/no/such/file.png");
}

TEST_F(ScaledStyleHelperTest, ImageFileAndFontsOnAHighDensityScreen)
{
    // Everything below presumes the doubled ratio, so the test stops here if the scale factor did
    // not take effect.
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    EXPECT_EQ(StyleHelper::imageFileForPixelRatio(":/utils/images/home.png"), ":/utils/images/home@2x.png");
    // The @2x name is used only when such a file exists; otherwise the given name comes back
    // unchanged.
    EXPECT_EQ(StyleHelper::imageFileForPixelRatio("/no/such/file.png"), "/no/such/file.png");
    EXPECT_EQ(StyleHelper::fontForElement(StyleHelper::UiElementH1).weight(), QFont::DemiBold);

    // Takes the first installed family, so the test does not depend on a particular font.
    const QIcon icon = StyleHelper::fontIcon(QFontDatabase::families().value(0),
                                             {{"A", Qt::red, QSize(16, 16), QIcon::Normal, QIcon::Off}});
    // An icon of 16 logical pixels has 16 * 2 = 32 real ones at ratio 2.
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
}

TEST_F(StyleHelperTest, IconFontPainting)
{
    MessageRecorder recorder;
    const QIcon unknown = StyleHelper::fontIcon("No Such Font Family", {{"A", Qt::red, QSize(12, 12)}});
    // A missing font is reported but not fatal: the icon still comes out in the requested size.
    // Only an empty glyph list gives a null icon.
    EXPECT_EQ(recorder.debugMessages().filter("\"QFontDatabase::hasFamily(fontName)\"").size(), 1);
    EXPECT_EQ(unknown.availableSizes(), QList<QSize>{QSize(12, 12)});
    EXPECT_TRUE(StyleHelper::fontIcon("No Such Font Family", {}).isNull());

    // The control icon font belongs to the QML controls; without it the
    // single-glyph icons still come out, empty.
    recorder.clear();
    // The recorder was just cleared, so the exact comparison below sees the warnings of this call
    // alone.
    EXPECT_EQ(ZizIdozivez::controlIconFontFamily(), QString());
    EXPECT_EQ(recorder.warnings(), QStringList{"Could not add \":/qt/qml/ZizIdozivez/Fonts/ControlIconFont.ttf\" "
                                               "to the font database"});
    const QIcon glyph = StyleHelper::fontIcon(QString(QChar(0x154)), 20, Qt::white);
    EXPECT_EQ(glyph.availableSizes(), QList<QSize>{QSize(20, 20)});

    const QCursor cursor = StyleHelper::cursorFromIconFont(QFontDatabase::families().value(0), "A", "B");
    EXPECT_EQ(cursor.pixmap().size(), QSize(24, 24));
    // The hot spot is the middle of the 24 x 24 pixmap.
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 12));
}

TEST_F(StyleHelperTest, RequestedBaseColor)
{
    // Counts paint events, which shows whether a colour change made the window repaint.
    class CountingWidget : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    CountingWidget widget;
    widget.resize(50, 50);
    widget.show();
    QCoreApplication::processEvents();

    // This grey leaves the theme's own 404040 as the base colour, while the requested colour is
    // still remembered as given.
    StyleHelper::setRequestedBaseColor(QColor(102, 102, 102));
    EXPECT_EQ(StyleHelper::baseColor(), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(StyleHelper::requestedBaseColor(), QColor(102, 102, 102));

    const QColor requested = QColor::fromHsv(200, 100, 162);
    // Delivers repaints still pending from the first change, so that the counter starts from zero
    // for the next one.
    QCoreApplication::processEvents();
    widget.paints = 0;
    StyleHelper::setRequestedBaseColor(requested);
    // The hue is kept, the saturation falls from 100 to 70, and the value is 64 + (162 - 102) / 3
    // = 84.
    EXPECT_EQ(StyleHelper::baseColor(), QColor::fromHsv(200, 70, 0x40 + (162 - 102) / 3, 255));
    QCoreApplication::processEvents();
    EXPECT_GT(widget.paints, 0);
    widget.paints = 0;
    // Setting the same colour again must not cause another repaint.
    StyleHelper::setRequestedBaseColor(requested);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.paints, 0);

    EXPECT_EQ(StyleHelper::tokenBackgroundColor(), QColor(0x12, 0x34, 0x56));
}

// The colours derived from the token background (#123456 here: value 86).
TEST_F(StyleHelperTest, ColoursDerivedFromTheTokenBackground)
{
    const QColor base(0x12, 0x34, 0x56);
    const QColor darker = ThemeColors::darkerThemeColor();
    EXPECT_EQ(darker.hsvHue(), base.hsvHue());
    EXPECT_EQ(darker.hsvSaturation(), base.hsvSaturation());
    // The results are truncated: 86 / 2 = 43, 86 * 1.16 = 99.76 gives 99, and 86 * 0.7 = 60.2
    // gives 60.
    EXPECT_EQ(darker.value(), base.value() / 2);
    EXPECT_EQ(ThemeColors::lighterThemeColor().value(), int(base.value() * 1.16));
    EXPECT_EQ(StyleHelper::panelBorderColor().value(), int(base.value() * 0.7));
    EXPECT_EQ(StyleHelper::panelBorderColor().hsvSaturation(), std::min(255, int(base.hsvSaturation() * 1.1)));

    // Integer arithmetic, the first colour's alpha.
    const QColor mixed = ThemeColors::mixColors(QColor(100, 200, 255, 40), QColor(0, 10, 255), 25);
    // The first colour has a share of 25 percent. Green is 200 * 25 / 100 = 50 plus 10 * 75 / 100
    // = 7, so 57; blue is 63 + 191 = 254, although both inputs are 255.
    EXPECT_EQ(mixed, QColor(25, 57, 254, 40)) << "each share rounds down";

    // A white background is capped, not wrapped.
    useTheme(false);
    const QString path = writeFile("w.theme", "[Colors]\nToken_Background_Default=f0f0f0\n");
    setMavrenTheme(UiTest::readTheme(path).release());
    // The value of f0f0f0 is 240, and 240 * 1.16 = 278.4 lies beyond the range of a colour
    // component.
    EXPECT_EQ(ThemeColors::lighterThemeColor().value(), 255);
}

TEST_F(StyleHelperTest, NineSliceKeepsTheCornersAndStretchesTheRest)
{
    QImage source(12, 12, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::blue);
    // Marks the top left 3 x 3 corner, the part that must keep its size.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            source.setPixelColor(x, y, Qt::red);
    }
    QImage target = canvas(QSize(40, 30));
    QPainter painter(&target);
    StyleHelper::drawNineSlice(source, &painter, QRect(0, 0, 40, 30), 3, 3, 3, 3);
    painter.end();
    EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::red));
    // Plain scaling would spread the red corner over 10 x 7.5 pixels and cover this point. With
    // fixed corners, the stretched part already begins at 3.
    EXPECT_EQ(target.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(39, 29), QColor(Qt::blue));
}
