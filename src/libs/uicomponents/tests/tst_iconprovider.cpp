/*
 * Checks how icon ids become pixmaps, both by asking the provider directly and by loading QML
 * images through an engine. Colour and shape are judged apart: coveredPixelsHave() looks at the
 * tint, while alphaOf() and the loop over the anchor masks look at coverage only. The fixture's
 * base starts the application and loads the design theme before each test, and both the pixmaps
 * and the expected colours come from that theme. Tests that expect a warning create their message
 * capture before the look-up that triggers it.
 */
#include "uicomponentstestsupport.h"

#include <uicomponents/iconprovider.h>
#include <uicomponents/designertheme.h>

#include <testsupport/messagecapture.h>

#include <utils/icon.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>

using UIComponents::ZizIdozivezIconProvider;
using UIComponentsTest::UIComponentsTestBase;

namespace {

// Adds nothing to the base class; it gives these tests a suite name of their own.
class IconProvider : public UIComponentsTestBase
{};

// Whether every covered pixel of the image has the colour.
bool coveredPixelsHave(const QImage &image, const QColor &color)
{
    // Stays false when no pixel reaches half coverage, so a blank image fails instead of passing
    // for lack of a wrong pixel.
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The masks are antialiased: a thin stroke covers no pixel fully.
            if (pixel.alpha() < 128)
                continue;
            any = true;
            // Three steps per channel leave room for rounding in half-transparent pixels: for a
            // red of 100, anything from 97 to 103 passes.
            if (std::abs(pixel.red() - color.red()) > 3 || std::abs(pixel.green() - color.green()) > 3
                || std::abs(pixel.blue() - color.blue()) > 3)
                return false;
        }
    }
    return any;
}

// Drops the colour, so that two pixmaps tinted differently compare equal when their masks are the
// same.
QImage alphaOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Alpha8);
}

} // namespace

TEST_F(IconProvider, UnknownIdWarnsAndGivesANullPixmap)
{
    TestSupport::MessageCapture messages;
    ZizIdozivezIconProvider provider;
    // Starts at a size other than the expected one, so the check for (0, 0) proves that the
    // provider wrote to it.
    QSize size(5, 5);
    // Ids are case-sensitive: "close" is a known icon in a test below, "Close" is not.
    const QPixmap pixmap = provider.requestPixmap("Close", &size, QSize(100, 100));
    EXPECT_TRUE(pixmap.isNull());
    EXPECT_EQ(size, QSize(0, 0));
    EXPECT_TRUE(messages.warnings().contains(
        "static QPixmap UIComponents::ZizIdozivezIconProvider::getPixmap(const QString&) Image not found: \"Close\""))
        << messages.warnings().join('\n').toStdString();
}

TEST_F(IconProvider, HighlightedVariantIsTheSameMaskInTheHighlightColor)
{
    const QImage normal = ZizIdozivezIconProvider::getPixmap("alignment-left").toImage();
    const QImage highlighted = ZizIdozivezIconProvider::getPixmap("alignment-left-h").toImage();
    // Two null pixmaps would also have equal alpha images, so the comparison needs a real icon
    // first.
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(alphaOf(normal), alphaOf(highlighted));
    const QColor base = Utils::mavrenTheme()->color(Utils::Theme::IconsBaseColor);
    const QColor highlight = Utils::mavrenTheme()->color(Utils::Theme::ZizIdozivez_HighlightColor);
    // The colour checks can only tell the variants apart if the theme gives them different
    // colours.
    ASSERT_NE(base.rgb(), highlight.rgb());
    EXPECT_TRUE(coveredPixelsHave(normal, base));
    EXPECT_TRUE(coveredPixelsHave(highlighted, highlight));
}

TEST_F(IconProvider, KnownIdsGiveIconsAtTheirOwnSize)
{
    ZizIdozivezIconProvider provider;
    for (const char *id : {"close", "plus", "down-arrow", "tr", "anchor-top", "alias-export-checked"}) {
        QSize size;
        const QPixmap pixmap = provider.requestPixmap(QString::fromLatin1(id), &size, QSize(100, 100));
        EXPECT_FALSE(pixmap.isNull()) << id;
        EXPECT_EQ(size, pixmap.size()) << id;
        // The requested 100 by 100 does not scale the icon up: the pixmap keeps its own smaller
        // size, and that is the size reported.
        EXPECT_LT(size.width(), 100) << id;
    }
}

// The anchored item's frame and the anchor's bar are both in the icon, apart:
// masks that cover each other merge into one shape nobody can read.
TEST_F(IconProvider, AnchorIconsShowTheItemAndTheBarApart)
{
    // Renders one mask alone, as the reference that the combined icon is compared with.
    const auto single = [](const QString &mask) {
        return Utils::ThemedIcon({{mask, Utils::Theme::IconsBaseColor}}, Utils::ThemedIcon::Tinted)
            .pixmap()
            .toImage();
    };
    const QImage item = single(":/zizidozivez/images/anchoreditem.png");
    for (const char *side : {"top", "right", "bottom", "left", "horizontal", "vertical"}) {
        SCOPED_TRACE(side);
        const QImage anchor = ZizIdozivezIconProvider::getPixmap(QString("anchor-") + side).toImage();
        const QImage bar = single(QString(":/zizidozivez/images/anchor_%1.png").arg(side));
        ASSERT_FALSE(anchor.isNull());
        ASSERT_EQ(anchor.size(), bar.size());
        // The loop reads all three images at the same coordinates, so a difference in size has to
        // end the test here.
        ASSERT_EQ(anchor.size(), item.size());
        // Whatever either mask covers, the combined icon covers at least as
        // much; each mask has ink of its own and no pixel has ink of both.
        int onlyBar = 0;
        int onlyItem = 0;
        int both = 0;
        for (int y = 0; y < anchor.height(); ++y) {
            for (int x = 0; x < anchor.width(); ++x) {
                const int a = qAlpha(anchor.pixel(x, y));
                const int b = qAlpha(bar.pixel(x, y));
                const int i = qAlpha(item.pixel(x, y));
                // Two steps of slack allow for rounding when masks are combined: where the bar has
                // alpha 200 and the item 0, the icon needs at least 198.
                EXPECT_GE(a + 2, std::max(b, i)) << x << "," << y;
                // Own ink means more than half coverage where the other mask has none at all;
                // faint edges do not count.
                onlyBar += b > 128 && i == 0;
                onlyItem += i > 128 && b == 0;
                // Overlap is judged more strictly: even the faintest edge pixel shared by both
                // masks fails the test.
                both += b > 0 && i > 0;
            }
        }
        EXPECT_GT(onlyBar, 0);
        EXPECT_GT(onlyItem, 0);
        EXPECT_EQ(both, 0);
    }
    // Only looked up, not compared, as it is not one of the sides paired with a bar mask above.
    EXPECT_FALSE(ZizIdozivezIconProvider::getPixmap("anchor-fill").toImage().isNull());
}

// QML reaches the provider through the engine set-up of the designer theme.
TEST_F(IconProvider, QmlImagesComeFromTheProvider)
{
    TestSupport::MessageCapture messages;
    QQmlEngine engine;
    // Has to come before the component is created, because the image sources are resolved through
    // the engine's providers.
    ZizIdozivez::registerThemeImageProvider(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { property Image known: Image { source: \"image://icons/tr\" }\n"
                      "property Image unknown: Image { source: \"image://icons/Close\" } }",
                      QUrl());
    const std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // The images are reached as plain QObjects, which is why their status is read by name and
    // compared as a number.
    auto *known = root->property("known").value<QObject *>();
    auto *unknown = root->property("unknown").value<QObject *>();
    // Read right after create() without running an event loop, so both loads must have finished by
    // then.
    EXPECT_EQ(known->property("status").toInt(), 1); // Ready
    EXPECT_EQ(unknown->property("status").toInt(), 3); // Error
    EXPECT_TRUE(messages.contains("Image not found: \"Close\""));
}
