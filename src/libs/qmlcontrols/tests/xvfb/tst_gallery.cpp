// The control galleries on a real X server: each page is grabbed at rest
// with one row hovered by the real pointer, then with one row pressed, and
// checked at named points against the design theme.

#include "gallerysupport.h"

#include <QQuickItem>
#include <QTest>
#include <testsupport/treepaths.h>

using Utils::Theme;

namespace {

// The tests below declare a local colour that is also called page. It hides this function from
// there on, so the gallery has to be built before that colour.
QString page(const char *file)
{
    return TestSupport::buildPath(QStringLiteral(ORVEX_GALLERY_DIR)) + '/' + QString::fromLatin1(file);
}

} // namespace

// Takes three pictures in turn: itemHovered under the pointer, tree4 under the pointer, and
// itemPressed held down. The pixel checks read the latest picture, so a check moved past the next
// grab would test another state.
TEST(ListsGallery, RowsInEveryState)
{
    GalleryPage gallery(page("ListsGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    // The test stops if the hover does not arrive, since the colour checks below would then
    // describe a row at rest.
    ASSERT_TRUE(gallery.hover("itemHovered", {180, 16}));
    gallery.grab("lists-hover");

    // Item rows: 32 high (24 small), hovered foreground_subtle, checked
    // foreground_muted with radius 4, the tick 6 from the left edge.
    EXPECT_EQ(gallery.item("itemIdle")->height(), 32);
    EXPECT_EQ(gallery.item("itemSmall")->height(), 24);
    const QColor page = token(Theme::Token_Background_Default);
    EXPECT_TRUE(sameColor(gallery.pixel("itemIdle", {190, 16}), page));
    EXPECT_TRUE(sameColor(gallery.pixel("itemHovered", {190, 16}), token(Theme::Token_Foreground_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("itemHighlighted", {190, 16}), token(Theme::Token_Foreground_Subtle)));
    const QColor muted = token(Theme::Token_Foreground_Muted);
    EXPECT_TRUE(sameColor(gallery.pixel("itemChecked", {190, 16}), muted));
    // With a radius of 4 the centre of the corner pixel lies about 4.9 from the arc's centre, so
    // it is outside the shape and shows the page. The wide tolerance of 40 leaves room for edge
    // blending.
    EXPECT_TRUE(sameColor(gallery.pixel("itemChecked", {0, 0}), page, 40)) << "rounded corner";
    // At x 4 the arc has ended and the top edge runs straight, so one pixel down the full fill is
    // expected. With the corner check this bounds the radius from both sides.
    EXPECT_TRUE(sameColor(gallery.pixel("itemChecked", {4, 1}), muted));
    // Columns 0 to 5 must be plain fill, which proves that the tick does not start before column
    // 6.
    for (int x = 0; x < 6; ++x)
        EXPECT_TRUE(sameColor(gallery.pixel("itemChecked", {qreal(x), 16}), muted)) << x;
    // Counts the pixels that differ from the fill by more than 24 in some channel, over the 16 x
    // 16 square at (6, 8). That square is centred in a row 32 high. At least 9 of its 256 pixels
    // must differ, so the check needs a visible mark but not an exact shape.
    int tickPixels = 0;
    for (int x = 6; x < 22; ++x) {
        for (int y = 8; y < 24; ++y)
            tickPixels += !sameColor(gallery.pixel("itemChecked", {qreal(x), qreal(y)}), muted, 24);
    }
    EXPECT_GT(tickPixels, 8);

    // List items: 32 high; the open group's header background reaches the
    // item's edges.
    EXPECT_EQ(gallery.item("listIdle")->height(), 32);
    EXPECT_TRUE(sameColor(gallery.pixel("listChecked", {190, 16}), muted));
    EXPECT_TRUE(sameColor(gallery.pixel("listGroup", {1, 16}), muted));
    EXPECT_TRUE(sameColor(gallery.pixel("listGroup", {198, 16}), muted));
    EXPECT_TRUE(sameColor(gallery.pixel("listDisabled", {190, 16}), page));
    EXPECT_EQ(gallery.item("listSub")->height(), 32);

    // Tree rows: 24 high, indented 20 per level; the selected row is
    // foreground_muted.
    QQuickItem *root0 = gallery.item("tree0");
    QQuickItem *child1 = gallery.item("tree1");
    QQuickItem *grandChild2 = gallery.item("tree2");
    ASSERT_TRUE(root0 && child1 && grandChild2);
    EXPECT_EQ(root0->height(), 24);
    // The indent is taken as a difference between neighbouring levels, so the margin that both
    // rows share drops out: indicators at x 8 and 28 would give 20.
    EXPECT_EQ(child1->property("indicator").value<QQuickItem *>()->x()
                  - root0->property("indicator").value<QQuickItem *>()->x(),
              20);
    // The step from level one to level two is measured on the left padding instead of the
    // indicator.
    EXPECT_EQ(grandChild2->property("leftPadding").toReal() - child1->property("leftPadding").toReal(), 20);
    EXPECT_TRUE(sameColor(gallery.pixel("tree1", {280, 12}), muted));

    // Moves the one real pointer away from itemHovered, so the hover checks for the item rows had
    // to run on the earlier picture.
    ASSERT_TRUE(gallery.hover("tree4", {200, 12}));
    gallery.grab("lists-tree-hover");
    EXPECT_TRUE(sameColor(gallery.pixel("tree4", {280, 12}), token(Theme::Token_Foreground_Subtle)));

    // The button stays down across the grab, because the pressed look lasts only until the
    // release.
    gallery.press("itemPressed", {150, 16});
    gallery.grab("lists-press");
    EXPECT_TRUE(sameColor(gallery.pixel("itemPressed", {190, 16}), muted));
    gallery.release("itemPressed", {150, 16});
}

namespace {

// The brightest pixel of a square of an item: a glyph's full colour.
QRgb brightest(const GalleryPage &gallery, const QString &objectName, QRectF box)
{
    // Starts from black, so a square with nothing brighter returns 0. Among equally bright pixels
    // the first one found is kept.
    QRgb best = 0;
    // The right and bottom ends are left out: a box 16 wide at x 76 reads columns 76 to 91. Thin
    // strokes blend with what is behind them, so the brightest pixel comes nearest to the glyph's
    // own colour, provided the glyph is lighter than its background.
    for (int x = int(box.left()); x < int(box.right()); ++x) {
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            const QRgb pixel = gallery.pixel(objectName, {qreal(x), qreal(y)});
            if (qGray(pixel) > qGray(best))
                best = pixel;
        }
    }
    return best;
}

// The 16 x 16 square that holds a tag's trailing glyph, 8 from the right edge and centred in the
// height. A tag 100 wide and 24 high gives a square at (76, 4).
QRectF glyphBox(QQuickItem *tag)
{
    const qreal right = tag->width() - 8;
    return QRectF(right - 16, (tag->height() - 16) / 2, 16, 16);
}

} // namespace

// One hover picture covers the badges and all tag states but the pressed one, which needs a
// picture of its own while the button is held.
TEST(BadgesGallery, BadgesAndTagsInEveryState)
{
    GalleryPage gallery(page("BadgesGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    ASSERT_TRUE(gallery.hover("tagHovered", {10, 12}));
    gallery.grab("badges-hover");

    const QColor page = token(Theme::Token_Background_Default);
    EXPECT_EQ(gallery.item("badgeLarge")->height(), 32);
    EXPECT_EQ(gallery.item("badgeMedium")->height(), 24);
    EXPECT_EQ(gallery.item("badgeSmall")->height(), 16);
    QQuickItem *large = gallery.item("badgeLarge");
    EXPECT_TRUE(sameColor(gallery.pixel("badgeLarge", {large->width() - 4, 16}),
                          token(Theme::Token_Notification_Info_Muted)));
    // Ties the token to a fixed value. The pixel checks compare against the theme itself, so a
    // changed theme colour would pass them and is caught only here.
    EXPECT_TRUE(sameColor(token(Theme::Token_Notification_Info_Muted).rgb(), QColor("#4565b7")));
    EXPECT_TRUE(sameColor(gallery.pixel("badgeLarge", {0, 0}), page, 40)) << "rounded corner";
    QQuickItem *outline = gallery.item("badgeOutline");
    EXPECT_TRUE(sameColor(gallery.pixel("badgeOutline", {outline->width() / 2, 0}),
                          token(Theme::Token_Foreground_Muted)));
    // The inside shows the page colour, so the outline badge has a border and no fill of its own.
    EXPECT_TRUE(sameColor(gallery.pixel("badgeOutline", {outline->width() - 3, 16}), page));

    EXPECT_EQ(gallery.item("tagRest")->height(), 24);
    EXPECT_EQ(gallery.item("tagSmall")->height(), 20);
    EXPECT_TRUE(sameColor(gallery.pixel("tagRest", {20, 0}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("tagRest", {4, 12}), page));
    EXPECT_TRUE(sameColor(gallery.pixel("tagHovered", {4, 12}), token(Theme::Token_Foreground_Subtle)));
    // Fixes the hover colour to a literal, for the same reason as the info tone above.
    EXPECT_TRUE(sameColor(token(Theme::Token_Foreground_Subtle).rgb(), QColor("#404040")));
    EXPECT_TRUE(sameColor(gallery.pixel("tagChecked", {4, 12}), token(Theme::Token_Foreground_Muted)));
    EXPECT_TRUE(sameColor(gallery.pixel("tagDisabled", {4, 12}), page));
    // At rest the dismiss glyph is in the muted text colour, while the hovered tag below must show
    // it in the default one. The tolerance of 24 allows for strokes that never reach full colour
    // in a single pixel.
    EXPECT_TRUE(sameColor(brightest(gallery, "tagDismissible", glyphBox(gallery.item("tagDismissible"))),
                          token(Theme::Token_Text_Muted), 24));
    EXPECT_TRUE(sameColor(brightest(gallery, "tagHovered", glyphBox(gallery.item("tagHovered"))),
                          token(Theme::Token_Text_Default), 24));

    gallery.press("tagPressed", {12, 12});
    gallery.grab("badges-press");
    EXPECT_TRUE(sameColor(gallery.pixel("tagPressed", {4, 12}), token(Theme::Token_Foreground_Muted)));
    gallery.release("tagPressed", {12, 12});
}

// The fields, the link and the buttons share one picture, so focus, hover and error looks must be
// in place before the first grab. The pressed button follows in a second picture.
TEST(ButtonsGallery, ButtonsLinksAndFieldsInEveryState)
{
    GalleryPage gallery(page("ButtonsGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    // Set before the grab because the border of fieldFocused is read from the same picture as the
    // hovered button. Focus and hover belong to different items here and can show together.
    gallery.item("fieldFocused")->forceActiveFocus();
    ASSERT_TRUE(gallery.hover("secondaryHovered", {4, 20}));
    gallery.grab("buttons-hover");

    const QColor page = token(Theme::Token_Background_Default);
    QQuickItem *primary = gallery.item("buttonPrimary");
    EXPECT_EQ(primary->height(), 40);
    EXPECT_TRUE(sameColor(gallery.pixel("buttonPrimary", {3, 20}), token(Theme::Token_Accent_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("buttonPrimary", {0, 0}), page, 40)) << "rounded corner";
    EXPECT_TRUE(sameColor(gallery.pixel("buttonPrimary", {4, 1}), token(Theme::Token_Accent_Default)));

    QQuickItem *secondary = gallery.item("secondaryHovered");
    // Two points tell border from fill: the middle of row 0 lies on the stroke, and (3, 20) lies
    // inside it on the hover fill.
    EXPECT_TRUE(sameColor(gallery.pixel("secondaryHovered", {secondary->width() / 2, 0}),
                          token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("secondaryHovered", {3, 20}), token(Theme::Token_Foreground_Subtle)));

    QQuickItem *iconButton = gallery.item("iconButton");
    EXPECT_EQ(iconButton->width(), 32);
    EXPECT_EQ(iconButton->height(), 32);
    EXPECT_TRUE(sameColor(gallery.pixel("iconButton", {3, 16}), token(Theme::Token_Background_Subtle)));

    QQuickItem *field = gallery.item("fieldIdle");
    EXPECT_EQ(field->width(), 200);
    EXPECT_EQ(field->height(), 32);
    // The idle border has the fill's colour.
    EXPECT_TRUE(sameColor(gallery.pixel("fieldIdle", {100, 0}), QColor::fromRgb(gallery.pixel("fieldIdle", {100, 16}))));
    // Fixes the fill to its token. The check above only says that border and fill match, so both
    // are needed to settle the idle border's colour.
    EXPECT_TRUE(sameColor(gallery.pixel("fieldIdle", {100, 16}), token(Theme::Token_Background_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("fieldFocused", {100, 0}), token(Theme::Token_Stroke_Strong)));
    EXPECT_TRUE(sameColor(gallery.pixel("fieldError", {100, 0}), token(Theme::Token_Notification_Danger_Default)));

    // The inline link's underline: the brightest row below the text.
    QQuickItem *link = gallery.item("linkInline");
    // Looks down the middle column of the lower half and counts rows within 16 of the accent
    // colour: a link 20 high is read from row 10 to 19. Searching keeps the test independent of
    // the exact row where the font puts the line.
    int underlined = 0;
    for (int y = int(link->height() / 2); y < int(link->height()); ++y)
        underlined += sameColor(gallery.pixel("linkInline", {link->width() / 2, qreal(y)}),
                                token(Theme::Token_Accent_Default), 16);
    EXPECT_GE(underlined, 1);

    gallery.press("buttonPressed", {4, 20});
    gallery.grab("buttons-press");
    EXPECT_TRUE(sameColor(gallery.pixel("buttonPressed", {3, 20}), token(Theme::Token_Foreground_Default)));
    gallery.release("buttonPressed", {4, 20});
}

// Opens the combo box first, then hovers a check box, so that a single picture holds the states of
// all the controls here. No second grab follows, which means that every pixel check depends on
// this setup.
TEST(RangesGallery, TogglesRangesAndBars)
{
    GalleryPage gallery(page("RangesGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    auto *comboPopup = gallery.item("combo")->property("popup").value<QObject *>();
    ASSERT_TRUE(comboPopup);
    QMetaObject::invokeMethod(comboPopup, "open");
    // opened turns true only when the popup's enter transition is over, so the grab does not catch
    // it half way.
    ASSERT_TRUE(QTest::qWaitFor([comboPopup] { return comboPopup->property("opened").toBool(); }, 10000));
    ASSERT_TRUE(gallery.hover("checkHovered", {12, 12}));
    gallery.grab("ranges-hover");

    const QColor page = token(Theme::Token_Background_Default);
    // Check box 24 x 24 with radius 4; hovered foreground_muted; checked and
    // partial on the accent fill.
    QQuickItem *box = gallery.item("checkIdle")->property("indicator").value<QQuickItem *>();
    // Size and radius are read from the indicator, not from the control, whose own size can also
    // take in a label and padding.
    EXPECT_EQ(box->width(), 24);
    EXPECT_EQ(box->height(), 24);
    EXPECT_EQ(box->property("radius").toReal(), 4);
    EXPECT_TRUE(sameColor(gallery.pixel("checkIdle", {3, 12}), token(Theme::Token_Foreground_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("checkHovered", {3, 12}), token(Theme::Token_Foreground_Muted)));
    EXPECT_TRUE(sameColor(gallery.pixel("checkChecked", {12, 0}), token(Theme::Token_Accent_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("checkPartial", {12, 1}), token(Theme::Token_Accent_Default)));
    // The centre of the box must show the mark, while the point near the top edge above shows the
    // fill around it.
    EXPECT_TRUE(sameColor(gallery.pixel("checkPartial", {12, 12}), token(Theme::Token_Text_On_Accent), 24)) << "minus";
    EXPECT_TRUE(sameColor(gallery.pixel("checkIdle", {0, 0}), page, 40)) << "rounded corner";

    // Radio ring 16 with the dot 3 px in; switch track 48 x 24 with the
    // handle at 0 or 24.
    QQuickItem *radio = gallery.item("radioOn");
    // The ring is centred in the control: a radio button 24 high gives 4, so the middle of the
    // ring is read at y 12. The dot covers x 3 to 13 of the ring, so x 8 lies on it and x 2 lies
    // just outside it.
    const qreal ringY = (radio->height() - 16) / 2;
    EXPECT_TRUE(sameColor(gallery.pixel("radioOn", {8, ringY + 8}), token(Theme::Token_Text_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("radioOn", {2, ringY + 8}), token(Theme::Token_Foreground_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("radioOff", {8, ringY + 8}), token(Theme::Token_Foreground_Subtle)));
    QQuickItem *track = gallery.item("switchOff")->property("indicator").value<QQuickItem *>();
    EXPECT_EQ(track->width(), 48);
    EXPECT_EQ(track->height(), 24);
    // With the handle at 0, x 12 is the middle of the handle and x 36 is bare track. Switched on,
    // the handle starts at 24 and x 12 becomes bare track.
    EXPECT_TRUE(sameColor(gallery.pixel("switchOff", {12, 12}), token(Theme::Token_Foreground_Muted)));
    EXPECT_TRUE(sameColor(gallery.pixel("switchOff", {36, 12}), token(Theme::Token_Background_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("switchOn", {12, 12}), token(Theme::Token_Background_Subtle)));
    // Reads the handle 2 px past its left edge and 3 px below the top, not at its centre.
    EXPECT_TRUE(sameColor(gallery.pixel("switchOn", {26, 3}), token(Theme::Token_Foreground_Elevated_Muted)));

    // Slider handle 12 x 12 on a 4-px track.
    QQuickItem *slider = gallery.item("slider");
    auto *handle = slider->property("handle").value<QQuickItem *>();
    auto *groove = slider->property("background").value<QQuickItem *>();
    EXPECT_EQ(handle->width(), 12);
    EXPECT_EQ(handle->height(), 12);
    EXPECT_EQ(groove->height(), 4);
    // The page must give the slider a value that puts the handle between x 20 and x 180, because
    // the first point expects the filled part of the track and the second the rest.
    EXPECT_TRUE(sameColor(gallery.pixel("slider", {20, slider->height() / 2}), token(Theme::Token_Accent_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("slider", {180, slider->height() / 2}), token(Theme::Token_Foreground_Default)));

    // Spin boxes 32 high, 24 small.
    EXPECT_EQ(gallery.item("spin")->height(), 32);
    EXPECT_EQ(gallery.item("spinSmall")->height(), 24);

    // Combo box 32 high, the arrow 8 from the right edge, a stroke_strong
    // border while open.
    QQuickItem *combo = gallery.item("combo");
    EXPECT_EQ(combo->height(), 32);
    auto *arrow = combo->property("indicator").value<QQuickItem *>();
    // The gap is what remains to the right of the arrow: a combo box 200 wide with a 16 wide arrow
    // at x 176 leaves 200 - 176 - 16 = 8.
    EXPECT_EQ(combo->width() - arrow->x() - arrow->width(), 8);
    // Holds only because the popup was opened before the grab.
    EXPECT_TRUE(sameColor(gallery.pixel("combo", {combo->width() / 2, 0}), token(Theme::Token_Stroke_Strong)));

    // Scroll bar 8 wide, the handle inset 1 px at its ends.
    QQuickItem *bar = gallery.item("scrollBar");
    EXPECT_EQ(bar->width(), 8);
    // Row 0 shows the page because of the inset, so the bar draws no track of its own there. Row
    // 12 must lie on the handle, which ties this check to the scroll position set in the page.
    EXPECT_TRUE(sameColor(gallery.pixel("scrollBar", {4, 0}), page));
    EXPECT_TRUE(sameColor(gallery.pixel("scrollBar", {4, 12}), token(Theme::Token_Foreground_Default)));

    // Progress bar 200 x 6: text_muted on foreground_default.
    QQuickItem *progress = gallery.item("progress");
    EXPECT_EQ(progress->width(), 200);
    EXPECT_EQ(progress->height(), 6);
    // On a bar 200 wide, x 50 is the 25% mark and x 150 the 75% mark, so the page's value must lie
    // between them. The finished bar must reach past x 150 and the failed one past x 30.
    EXPECT_TRUE(sameColor(gallery.pixel("progress", {50, 3}), token(Theme::Token_Text_Muted)));
    EXPECT_TRUE(sameColor(gallery.pixel("progress", {150, 3}), token(Theme::Token_Foreground_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("progressDone", {150, 3}), token(Theme::Token_Notification_Success_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("progressFailed", {30, 3}), token(Theme::Token_Notification_Danger_Default)));
}

// The menu, popup, dialog and tool tip are read from one hover picture, so the page has to show
// them together. Their frames are reached with negative points, measured from content that starts
// 8 px inside the frame.
TEST(MenusGallery, MenuPopupDialogAndToolTip)
{
    GalleryPage gallery(page("MenusGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    ASSERT_TRUE(gallery.hover("menuHovered", {100, 16}));
    gallery.grab("menus-hover");

    const QColor page = token(Theme::Token_Background_Default);
    // Menu: rows 32 high inside 8 of padding and a 1-px stroke_subtle border
    // with radius 8; the hovered row foreground_subtle.
    QQuickItem *idle = gallery.item("menuIdle");
    EXPECT_EQ(idle->height(), 32);
    EXPECT_TRUE(sameColor(gallery.pixel("menuIdle", {100, 16}), page));
    EXPECT_TRUE(sameColor(gallery.pixel("menuHovered", {100, 16}), token(Theme::Token_Foreground_Subtle)));
    // The outermost row of the frame lies at -8, above the first menu row, so menuIdle has to stay
    // the first entry for this point to hit the border.
    EXPECT_TRUE(sameColor(gallery.pixel("menuIdle", {100, -8}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("menuIdle", {-8, 16}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("menuIdle", {-8, -8}), page, 40)) << "rounded corner";
    EXPECT_EQ(gallery.item("menuSeparator")->height(), 9);

    // Popup background_default with radius 8; dialog background_muted.
    EXPECT_TRUE(sameColor(gallery.pixel("popupContent", {-4, 40}), page));
    // At x -8 the point lies on the border, while x -4 above lies in the padding between the
    // border and the content.
    EXPECT_TRUE(sameColor(gallery.pixel("popupContent", {-8, 30}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("popupContent", {-8, -8}), page, 40)) << "rounded corner";
    EXPECT_TRUE(sameColor(gallery.pixel("dialogContent", {-8, 8}), token(Theme::Token_Background_Muted)));

    // Tool tip under its parent: background_muted, its arrow centred on the
    // top side, pointing at the parent.
    auto *tip = gallery.item("tipAnchor")->findChild<QObject *>("tip");
    // A tool tip is a popup and not an item, so the lookup by item name cannot return it. It is
    // searched for as a plain object below its anchor instead.
    ASSERT_TRUE(tip);
    auto *content = tip->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content);
    QQuickItem *anchor = gallery.item("tipAnchor");
    // The top left corner of the tip's box in the anchor's coordinates: the content's origin less
    // 8 of padding on both axes. Content at y 41 gives a box at y 33, the value expected below.
    const QPointF box = content->mapToItem(anchor, QPointF(0, 0)) - QPointF(8, 8);
    const qreal width = tip->property("width").toReal();
    EXPECT_EQ(box.y(), 24 + 9);
    EXPECT_TRUE(sameColor(gallery.pixel("tipAnchor", {box.x() + 10, box.y() + 10}), token(Theme::Token_Background_Muted)));
    // Two rows above the box the arrow's colour is expected at the middle and the page's colour 10
    // px from the left. Together they show that the arrow is narrow and centred. The tolerance of
    // 24 allows for its slanted edges.
    EXPECT_TRUE(sameColor(gallery.pixel("tipAnchor", {box.x() + width / 2, box.y() - 2}), token(Theme::Token_Background_Muted), 24));
    EXPECT_TRUE(sameColor(gallery.pixel("tipAnchor", {box.x() + 10, box.y() - 2}), page));

    // Search field 32 high, transparent inside a stroke_subtle border.
    QQuickItem *search = gallery.item("searchField");
    EXPECT_EQ(search->height(), 32);
    EXPECT_TRUE(sameColor(gallery.pixel("searchField", {search->width() / 2, 0}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("searchField", {search->width() - 30, 16}), page));

    gallery.press("menuPressed", {100, 16});
    gallery.grab("menus-press");
    EXPECT_TRUE(sameColor(gallery.pixel("menuPressed", {100, 16}), token(Theme::Token_Foreground_Default)));
}

// The tabs, tool bar, page numbers, dots and badge are checked on one picture, with the pointer
// over tabHovered.
TEST(NavigationGallery, TabsToolBarAndPages)
{
    GalleryPage gallery(page("NavigationGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    ASSERT_TRUE(gallery.hover("tabHovered", {10, 10}));
    gallery.grab("navigation-hover");

    const QColor page = token(Theme::Token_Background_Default);
    QQuickItem *checked = gallery.item("tabChecked");
    // The last pixel row of the tab: a height of 32 gives 31. The bar then fills rows 31 and 30,
    // and row 29 must already show the page, which limits the bar to 2 px.
    const qreal bottom = checked->height() - 1;
    // The checked underline tab: a 2-px primary bar on the page colour.
    EXPECT_TRUE(sameColor(gallery.pixel("tabChecked", {20, bottom}), token(Theme::Token_Accent_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("tabChecked", {20, bottom - 1}), token(Theme::Token_Accent_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("tabChecked", {20, bottom - 2}), page));
    EXPECT_TRUE(sameColor(gallery.pixel("tabHovered", {4, 6}), token(Theme::Token_Foreground_Subtle)));
    // A tab that is hovered but not checked keeps the thin stroke in its last row instead of the
    // accent bar.
    EXPECT_TRUE(sameColor(gallery.pixel("tabHovered", {20, bottom}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("tabFill", {4, 12}), token(Theme::Token_Foreground_Muted)));

    QQuickItem *toolBar = gallery.item("toolBar");
    EXPECT_TRUE(sameColor(gallery.pixel("toolBar", {toolBar->width() / 2, 0}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("toolBar", {toolBar->width() / 2, 4}), token(Theme::Token_Background_Muted)));

    // Page 5 is the current item: fourth child after the arrow, an ellipsis and two pages.
    QQuickItem *numbers = gallery.item("pageNumbers");
    QQuickItem *row = numbers->property("contentItem").value<QQuickItem *>();
    QQuickItem *current = nullptr;
    // The row also holds children that are not page numbers, so the entry is found by its model
    // data and not by position. A child without modelData gives an invalid value and is skipped.
    for (QQuickItem *child : row->childItems()) {
        const QVariant data = child->property("modelData");
        // Pages count from 0 in the model, so page 5 carries the number 4. An entry without a page
        // key reads as 0 and does not match.
        if (data.isValid() && data.toMap().value(QStringLiteral("page")).toInt() == 4)
            current = child;
    }
    ASSERT_TRUE(current);
    // Pixels are looked up by object name, so the point is carried over into the named parent. It
    // lies 2 px inside the entry's left edge, at half its height.
    const QPointF inNumbers = current->mapToItem(numbers, QPointF(2, current->height() / 2));
    EXPECT_TRUE(sameColor(gallery.pixel("pageNumbers", inNumbers), token(Theme::Token_Foreground_Muted)));

    // The second dot is current: 8 x 8 in the primary colour.
    const qreal dotX = 8 + Utils::mavrenTheme()->number(Theme::Token_Space_075);
    EXPECT_EQ(gallery.item("pageDots")->height(), 8);
    EXPECT_TRUE(sameColor(gallery.pixel("pageDots", {dotX + 4, 4}), token(Theme::Token_Accent_Default)));
    EXPECT_TRUE(sameColor(gallery.pixel("pageDots", {4, 4}), token(Theme::Token_Foreground_Muted)));

    // A numeric badge: 12 + 2 x sp025 high, radius 8, in the info tone.
    QQuickItem *badge = gallery.item("badgeNumber");
    // The height follows the theme's spacing: a token value of 2 would give 16, and the radius of
    // 8 would then round the ends completely.
    EXPECT_EQ(badge->height(), 12 + 2 * Utils::mavrenTheme()->number(Theme::Token_Space_025));
    EXPECT_EQ(badge->property("radius").toInt(), 8);
    EXPECT_TRUE(sameColor(gallery.pixel("badgeNumber", {1, badge->height() / 2}),
                          token(Theme::Token_Notification_Info_Muted)));
    EXPECT_TRUE(sameColor(gallery.pixel("badgeNumber", {0, 0}), page, 40)) << "rounded corner";
}

// Resting, hovered and downloading cards stand side by side in one picture. The fixed points
// assume the card size that is checked first.
TEST(CardsGallery, CardsAtRestHoveredAndDownloading)
{
    GalleryPage gallery(page("CardsGallery.qml"));
    ASSERT_TRUE(gallery.ready());
    // The card has no hovered property: wait for its interaction state.
    gallery.hover("cardHovered", {126, 80});
    QQuickItem *hovered = gallery.item("cardHovered");
    // This wait replaces the result of hover(), which is not checked because a missing property
    // reads as false. The number 2 mirrors the card's own state values and must change together
    // with them.
    ASSERT_TRUE(QTest::qWaitFor([hovered] { return hovered->property("_state").toInt() == 2; }, 10000));
    gallery.grab("cards");

    QQuickItem *rest = gallery.item("cardRest");
    EXPECT_EQ(rest->width(), 252);
    EXPECT_EQ(rest->height(), 271);
    EXPECT_TRUE(sameColor(gallery.pixel("cardRest", {126, 0}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("cardRest", {3, 100}), token(Theme::Token_Background_Muted)));
    // The thumbnail frame's border, 12 px down and 6 px in.
    EXPECT_TRUE(sameColor(gallery.pixel("cardRest", {126, 12}), token(Theme::Token_Stroke_Subtle)));
    EXPECT_TRUE(sameColor(gallery.pixel("cardRest", {126, 80}), token(Theme::Token_Background_Muted)));

    // The hovered card's mask: background_subtle at 0.8 over its hovered background.
    EXPECT_TRUE(sameColor(gallery.pixel("cardHovered", {126, 250}), token(Theme::Token_Background_Subtle), 6));

    // 40% of the progress bar in primary_default, the rest in the track colour.
    QQuickItem *downloading = gallery.item("cardDownloading");
    // The bar is taken to run 6 px in from both sides: on a card 252 wide it spans x 6 to 246. The
    // 20% point is then x 54, inside the filled part, and the 80% point is x 198, beyond it.
    const qreal barLeft = 6, barRight = downloading->width() - 6;
    bool found = false;
    // The bar's row is searched for from 200 to 239, and the search ends at the first row with the
    // accent colour. The track is compared in that same row.
    for (int y = 200; y < 240 && !found; ++y) {
        if (sameColor(gallery.pixel("cardDownloading", {barLeft + (barRight - barLeft) * 0.2, qreal(y)}),
                      token(Theme::Token_Accent_Default))) {
            found = true;
            EXPECT_TRUE(sameColor(gallery.pixel("cardDownloading", {barLeft + (barRight - barLeft) * 0.8, qreal(y)}),
                                  token(Theme::Token_Foreground_Muted)));
        }
    }
    // Needed because the track check runs only when a filled row turns up; without this line a
    // card with no bar would pass.
    EXPECT_TRUE(found) << "no progress fill under the action row";
}
