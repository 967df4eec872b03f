// Controls and complex controls of the widget style: menu and menu-bar
// items, tool bars, size grips, combo boxes and tool buttons on panels.
#include "zodazizedorode_p.h"

#include <utils/themecolors.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QComboBox>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

namespace {

// Without a theme every flag reads as false, so the callers take their gradient branches and leave
// out the optional highlights and borders.
bool themeFlag(Utils::Theme::Flag flag)
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    return theme && theme->flag(flag);
}

// Has to agree with the function of the same name in zodazizedorode.cpp: polish fixes single-row
// bars by that one, and drawToolBar compares the bar's height with this one.
int navigationHeight()
{
    return Utils::StyleHelper::toolbarStyle() == Utils::StyleHelper::ToolbarStyleCompact ? 24 : 30;
}

// An invalid colour leaves the palette as it was, so a theme without that colour falls back to the
// option's own. The brush goes into all colour groups, so callers pick the enabled or disabled
// colour themselves.
void setTextColor(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    if (color.isValid())
        palette.setBrush(QPalette::All, role, color);
}

} // namespace

// Cases that paint everything themselves return. Those that break, for instance because the option
// has an unexpected type, reach the base style call at the end, so an element is not left
// unpainted.
void ZodazizedOrode::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    // The docking system's splitters rely on the style for their one-pixel line.
    if (element == CE_Splitter && widget && markerSet(widget->parentWidget(), "minisplitter")) {
        // The marker is looked up on the parent because the widget here is the splitter's handle.
        // This comes before the panel test, so mini splitters outside panels get the line too.
        painter->fillRect(option->rect, option->palette.color(QPalette::Window).darker(130));
        return;
    }
    // Menus need their own test: a QMenu is a popup window, which panelWidget rejects unless it is
    // marked.
    if (!ZizIdozivez::panelWidget(widget) && !qobject_cast<const QMenu *>(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    switch (element) {
    case CE_MenuItem:
        if (auto item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            painter->save();
            // The option is const, so the text colour goes into a copy that the base style then
            // draws from.
            QStyleOptionMenuItem copy = *item;
            setTextColor(copy.palette, QPalette::Text,
                         Utils::themeColor((option->state & State_Enabled) ? Utils::Theme::MenuItemTextColorNormal
                                                                    : Utils::Theme::MenuItemTextColorDisabled));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            painter->restore();
            return;
        }
        break;
    case CE_MenuBarItem:
        // drawMenuBarItem uses the result of this cast without testing it again, so the check has
        // to stay in front of the call.
        if (qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            drawMenuBarItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuBarEmptyArea: {
        painter->save();
        const QRect rect = option->rect;
        const QColor base = Utils::StyleHelper::tokenBackgroundColor();
        if (themeFlag(Utils::Theme::FlatMenuBar)) {
            painter->fillRect(rect, base);
        } else {
            // The gradient is rendered once for each size and base colour and then reused. The
            // position is not part of the key because the pixmap is painted from its own origin
            // and placed afterwards. Whatever else the painting comes to depend on must be added
            // to the key, or an outdated pixmap is drawn.
            const QString key = QString::asprintf("mh_menu %d %d %d %d %d", rect.width(), rect.height(), rect.width(),
                                                  rect.height(), base.rgb());
            QPixmap pixmap;
            if (!QPixmapCache::find(key, &pixmap)) {
                pixmap = QPixmap(rect.size());
                QPainter p(&pixmap);
                const QColor blend = ThemeColors::mixColors(base, QColor(0xf4, 0xf4, 0xf4), 25);
                QLinearGradient gradient(0, 0, 0, rect.height());
                gradient.setColorAt(0, blend.lighter(112));
                gradient.setColorAt(1, blend);
                p.fillRect(QRect(QPoint(0, 0), rect.size()), gradient);
                // Painting ends before the insert, since copying a pixmap that still has an active
                // painter forces a deep copy instead of sharing the data.
                p.end();
                QPixmapCache::insert(key, pixmap);
            }
            painter->drawPixmap(rect.topLeft(), pixmap);
        }
        painter->setPen(Utils::themeColor(Utils::Theme::Token_Stroke_Subtle));
        // Half-pixel coordinates run through the middle of a pixel row, so a one-pixel pen covers
        // exactly that row. For a rectangle with top 0 and height 24, bottom() is 23 and the line
        // at 23.5 fills the last row.
        painter->drawLine(QPointF(rect.left() + 0.5, rect.bottom() + 0.5),
                          QPointF(rect.right() + 0.5, rect.bottom() + 0.5));
        painter->restore();
        return;
    }
    case CE_ToolButtonLabel:
        // The qualified call skips QProxyStyle and with it the platform style, so tool button
        // labels on panels have the same layout over any base style.
        QCommonStyle::drawControl(element, option, painter, widget);
        return;
    case CE_SizeGrip: {
        painter->save();
        QColor white(Qt::white);
        white.setAlphaF(0.1f);
        painter->setPen(white);
        const QRect r = option->rect;
        const int w = r.right() - r.left();
        const int h = r.bottom() - r.top();
        // The shorter side sets the size of the grip, and the translation moves it along the
        // longer one. A 13 by 20 rectangle gives w 12, h 19 and s 13, and the grip moves down by
        // 7.
        const int s = std::min(w + 1, h + 1);
        if (w < h)
            painter->translate(0, h - w);
        else
            painter->translate(w - h, 0);
        // Draws four diagonals, at offsets 0, 4, 8 and 12, each shorter than the one before. They
        // close in on the bottom right corner, or on the bottom left one in right-to-left layouts.
        for (int k = 0; k <= 12; k += 4) {
            if (option->direction == Qt::LeftToRight)
                painter->drawLine(r.left() + k, s, s, r.top() + k);
            else
                painter->drawLine(r.left(), r.top() + k, r.left() + s - k, s);
        }
        painter->restore();
        return;
    }
    case CE_ComboBoxLabel:
        // The panel test is repeated because menus also get past the check at the top. The cast
        // guards drawComboBoxLabel, which relies on a combo box option.
        if (qstyleoption_cast<const QStyleOptionComboBox *>(option) && ZizIdozivez::panelWidget(widget)) {
            drawComboBoxLabel(option, painter, widget);
            return;
        }
        break;
    case CE_ToolBar:
        drawToolBar(option, painter, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Works in two layers. The common style first draws the item in its normal look; a selected or
// pressed item then gets an opaque or themed background over it, and its text is drawn a second
// time because the background covers the first. The option must be a QStyleOptionMenuItem.
void ZodazizedOrode::drawMenuBarItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    auto item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    painter->save();
    QStyleOptionMenuItem copy = *item;
    // ButtonText is the role QCommonStyle uses for menu bar text, unlike the Text role used for
    // the second drawing below.
    setTextColor(copy.palette, QPalette::ButtonText,
                 Utils::themeColor((option->state & State_Enabled) ? Utils::Theme::MenuBarItemTextColorNormal
                                                            : Utils::Theme::MenuBarItemTextColorDisabled));
    QCommonStyle::drawControl(CE_MenuBarItem, &copy, painter, widget);

    if (option->state & (State_Selected | State_Sunken)) {
        QColor background;
        const QColor hover = Utils::themeColor(Utils::Theme::FancyToolButtonHoverColor);
        const QColor base = Utils::StyleHelper::tokenBackgroundColor();
        // Blends the hover colour over the bar colour by its alpha to get an opaque result. A
        // hover channel of 255 with alpha 51 over a base channel of 55 gives (255 * 51 + 55 * 204)
        // / 255 = 95.
        const int alpha = hover.alpha();
        const int red = (hover.red() * alpha + base.red() * (255 - alpha)) / 255;
        const int green = (hover.green() * alpha + base.green() * (255 - alpha)) / 255;
        const int blue = (hover.blue() * alpha + base.blue() * (255 - alpha)) / 255;
        if (red <= 255 && green <= 255 && blue <= 255)
            background = QColor(red, green, blue);
        // The later assignment wins: pressed beats hovered, and hovered beats the blended colour,
        // which is left for items selected without the mouse, such as by keyboard.
        if (option->state & State_MouseOver)
            background = Utils::themeColor(Utils::Theme::Token_Foreground_Subtle);
        if (option->state & State_Sunken)
            background = Utils::themeColor(Utils::Theme::Token_Foreground_Muted);

        QPainterPath path;
        path.addRoundedRect(QRectF(option->rect), 4, 4);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, background);

        int alignment = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;
        // Mnemonics are underlined only when the style hint asks for it, but the ampersand is
        // removed from the text either way.
        alignment |= styleHint(SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
        QPalette palette = option->palette;
        setTextColor(palette, QPalette::Text,
                     Utils::themeColor((option->state & State_Enabled) ? Utils::Theme::Token_Text_Default
                                                                : Utils::Theme::Token_Text_Subtle));
        drawItemText(painter, option->rect, alignment, palette, option->state & State_Enabled, item->text,
                     QPalette::Text);
    }
    painter->restore();
}

// The icon is placed first and pushes the edit field aside, then the text is shortened to what is
// left and drawn. The option must be a combo box option, which drawControl checks.
void ZodazizedOrode::drawComboBoxLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    auto combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    painter->save();
    QRect editRect = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
    const QPalette palette = option->palette;
    const bool reverse = option->direction == Qt::RightToLeft;

    if (!markerSet(widget, "hideicon") && !combo->currentIcon.isNull()) {
        const QIcon::Mode mode = (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = combo->currentIcon.pixmap(combo->iconSize, painter->device()->devicePixelRatio(),
                                                         mode, QIcon::Off);
        QRect iconRect(editRect);
        iconRect.setWidth(combo->iconSize.width() + 4);
        // alignedRect mirrors the alignment, so AlignLeft puts the icon at the right end in
        // right-to-left layouts.
        iconRect = alignedRect(option->direction, Qt::AlignLeft | Qt::AlignVCenter, iconRect.size(), editRect);
        if (combo->editable)
            painter->fillRect(iconRect, palette.brush(QPalette::Base));
        drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);
        // Moves the text past the icon by the same amount the icon rectangle is wide: a 16-pixel
        // icon takes 20 pixels, to the right or, when reversed, to the left.
        if (reverse)
            editRect.translate(-4 - combo->iconSize.width(), 0);
        else
            editRect.translate(combo->iconSize.width() + 4, 0);
        editRect.adjust(0, 0, -13, 0);
    }

    Qt::TextElideMode mode = Qt::ElideRight;
    int availableWidth = editRect.width();
    if (widget) {
        // The owner of the combo box can choose the elide mode through this property; without it
        // the text is cut at the right.
        const QVariant elide = widget->property("elidemode");
        if (elide.isValid())
            mode = elide.value<Qt::TextElideMode>();
    }
    QString text = combo->currentText;
    const QFontMetrics metrics = option->fontMetrics;
    QString keep;
    // Keeps a trailing asterisk visible when the text has to be cut. With 60 pixels available and
    // an asterisk 6 wide, the text is cut to 54 and the asterisk put back, as in "docum…*". Other
    // modes are left alone, since cutting at the left or in the middle keeps the end anyway, and
    // text that fits is not touched.
    if (mode == Qt::ElideRight && markerSet(widget, "notelideasterisk") && text.endsWith('*')
        && availableWidth < metrics.horizontalAdvance(text)) {
        availableWidth -= metrics.horizontalAdvance(QLatin1Char('*'));
        keep = QStringLiteral("*");
    }
    text = metrics.elidedText(text, mode, availableWidth) + keep;

    const QRect textRect = editRect.adjusted(1, 0, -1, 0);
    if (themeFlag(Utils::Theme::ComboBoxDrawTextShadow) && (option->state & State_Enabled)) {
        painter->setPen(QColor(0, 0, 0, 70));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter->setPen((option->state & State_Enabled) ? option->palette.color(QPalette::WindowText)
                                                    : Utils::themeColor(Utils::Theme::IconsDisabledColor));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

// Paints the background, flat or as a cached gradient, then the optional highlights and last the
// optional border. The background comes first because it covers the whole rectangle.
void ZodazizedOrode::drawToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const QRect r = option->rect;
    const QRectF rf = r;
    const bool horizontal = option->state & State_Horizontal;
    int sx = 0, sy = 0, ex = -1, ey = -1;
    if (widget) {
        const QWidget *window = widget->window();
        // Expresses the window's extent in the bar's coordinates, so bars next to each other show
        // adjoining parts of one window-wide gradient. For a bar 100 pixels from the left of a
        // window 1200 wide, sx is -100 and ex is 1099. Without a widget the span is -1 in both
        // directions.
        const QPoint origin = widget->mapFrom(window, QPoint(0, 0));
        sx = origin.x();
        sy = origin.y();
        ex = sx + window->width() - 1;
        ey = sy + window->height() - 1;
    }
    const int spanWidth = ex - sx;
    const int spanHeight = ey - sy;
    const QColor base = Utils::StyleHelper::tokenBackgroundColor();

    painter->save();
    if (themeFlag(Utils::Theme::FlatToolBars)) {
        painter->fillRect(r, base);
    } else if (horizontal) {
        // sx is part of the key because the shadow depends on where the bar lies in the window:
        // two bars of equal size at different positions need different pixmaps. sy can stay out,
        // as the shadow varies only along x.
        const QString key = QString::asprintf("mh_horizontal %d %d %d %d %d %d", spanWidth, spanHeight, r.width(),
                                              r.height(), base.rgb(), sx);
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap(r.size());
            QPainter p(&pixmap);
            const QRect local(QPoint(0, 0), r.size());
            QLinearGradient vertical(0, 0, 0, r.height());
            vertical.setColorAt(0, ThemeColors::lighterThemeColor().lighter(120));
            // Two stops almost on top of each other make a hard edge at 40 percent of the height,
            // which is 12 pixels down in a 30-pixel bar. Bars of another height, for example those
            // raised by a large font, get a smooth gradient.
            if (r.height() == navigationHeight()) {
                vertical.setColorAt(0.4, ThemeColors::lighterThemeColor());
                vertical.setColorAt(0.401, base);
            }
            vertical.setColorAt(1, Utils::StyleHelper::panelBorderColor());
            p.fillRect(local, vertical);
            // A translucent layer over the vertical gradient: dark at both window edges and
            // brightest at 70 percent of the window's width, not of the bar's.
            QLinearGradient shadow(sx, sy, ex, sy);
            shadow.setColorAt(0, QColor(0, 0, 0, 30));
            QColor lighter = ThemeColors::lighterThemeColor().lighter(130);
            lighter.setAlpha(100);
            shadow.setColorAt(0.7, lighter);
            shadow.setColorAt(1, QColor(0, 0, 0, 40));
            p.fillRect(local, shadow);
            p.end();
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(r.topLeft(), pixmap);
    } else {
        const QString key = QString::asprintf("mh_vertical %d %d %d %d %d", spanWidth, spanHeight, r.width(),
                                              r.height(), base.rgb());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap(r.size());
            QPainter p(&pixmap);
            const QRect local(QPoint(0, 0), r.size());
            // Runs from right to left, so the lighter colour lies towards the window's right edge
            // and the border colour towards its left.
            QLinearGradient gradient(ex, sy, sx, sy);
            gradient.setColorAt(0, ThemeColors::lighterThemeColor().lighter(117));
            gradient.setColorAt(1, Utils::StyleHelper::panelBorderColor().darker(109));
            p.fillRect(local, gradient);
            p.setPen(QColor(255, 255, 255, 80));
            p.drawLine(local.right() - 1, local.top(), local.right() - 1, local.bottom());
            p.setPen(QColor(0, 0, 0, 90));
            p.drawLine(local.left(), local.top(), local.left(), local.bottom());
            p.end();
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(r.topLeft(), pixmap);
    }

    // The marker moves the separating line from the bottom edge of the bar to the top, for the
    // highlights as well as for the border.
    const bool topBorder = markerSet(widget, "topBorder");
    const qreal x = rf.x();
    const qreal y = rf.y();
    const qreal w = rf.width();
    const qreal h = rf.height();
    if (themeFlag(Utils::Theme::DrawToolBarHighlights)) {
        const QColor stroke = Utils::themeColor(Utils::Theme::Token_Stroke_Subtle);
        if (horizontal) {
            const QColor light = themeFlag(Utils::Theme::FlatToolBars)
                                     ? Utils::themeColor(Utils::Theme::FancyToolBarSeparatorColor)
                                     : QColor(255, 255, 255, 40);
            // With the line on top, the light row has to go one row below it, at y + 1.5.
            // Otherwise the two are at opposite edges: in a 30-pixel bar starting at 0 the stroke
            // is at 29.5 and the light row at 0.5.
            if (topBorder) {
                painter->setPen(stroke);
                painter->drawLine(QPointF(x + 0.5, y + 0.5), QPointF(x + w - 0.5, y + 0.5));
                painter->setPen(light);
                painter->drawLine(QPointF(x + 0.5, y + 1.5), QPointF(x + w - 0.5, y + 1.5));
            } else {
                painter->setPen(stroke);
                painter->drawLine(QPointF(x + 0.5, y + h - 0.5), QPointF(x + w - 0.5, y + h - 0.5));
                painter->setPen(light);
                painter->drawLine(QPointF(x + 0.5, y + 0.5), QPointF(x + w - 0.5, y + 0.5));
            }
        } else {
            // Vertical bars get a stroke down both sides and no light row; the marker makes no
            // difference to these lines.
            painter->setPen(stroke);
            painter->drawLine(QPointF(x + 0.5, y + 0.5), QPointF(x + 0.5, y + h - 0.5));
            painter->drawLine(QPointF(x + w - 0.5, y + 0.5), QPointF(x + w - 0.5, y + h - 0.5));
        }
    }
    // Independent of the highlights. On a horizontal bar with both flags set, this line falls on
    // the same row as the highlight's stroke and has the same colour.
    if (themeFlag(Utils::Theme::DrawToolBarBorders)) {
        painter->setPen(Utils::themeColor(Utils::Theme::Token_Stroke_Subtle));
        const qreal lineY = topBorder ? y + 0.5 : y + h - 0.5;
        painter->drawLine(QPointF(x + 0.5, lineY), QPointF(x + w - 0.5, lineY));
    }
    painter->restore();
}

// Paints panel combo boxes and tool buttons part by part, passing the parts to drawPrimitive and
// drawControl with adjusted copies of the option. Other controls, and options of an unexpected
// type, go to the base style at the end.
void ZodazizedOrode::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const
{
    if (!ZizIdozivez::panelWidget(widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect rect = option->rect;
    const bool reverse = option->direction == Qt::RightToLeft;
    if (control == CC_ComboBox) {
        if (auto combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            painter->save();
            // A combo box with neither text nor icon is painted as disabled, panel and arrow
            // alike, though the widget itself may be enabled.
            const bool empty = combo->currentText.isEmpty() && combo->currentIcon.isNull();
            const bool drawBorder = !markerSet(widget, "hideborder");
            const bool leftBorder = markerSet(widget, "drawleftborder");
            const bool alignArrow = markerSet(widget, "alignarrow");
            if (drawBorder) {
                drawPanelButtonSeparator(painter, rect, reverse);
                // drawPanelButtonSeparator draws at the right edge of the rectangle it gets, so a
                // strip two pixels wide puts the pair of lines on the left side. For a left edge
                // of 10 they are at 10.5 and 11.5.
                if (leftBorder)
                    drawPanelButtonSeparator(painter, QRect(rect.topLeft(), QPoint(rect.left() + 1, rect.bottom())),
                                             reverse);
            }
            QStyleOption panel = *option;
            if (empty)
                panel.state &= ~(State_Enabled | State_Sunken);
            // The clip keeps the panel from painting over the separators drawn just before: two
            // columns at the right and, with a left border, two at the left. The inner save and
            // restore limit it to the panel, so the arrow is drawn without it.
            painter->save();
            if (drawBorder) {
                painter->setClipRect(QRect(QPoint(rect.left() + 2 * int(leftBorder), rect.top()),
                                           QPoint(rect.right() - 2, rect.bottom())),
                                     Qt::IntersectClip);
            }
            drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
            painter->restore();

            const int middle = (rect.top() + rect.bottom()) / 2;
            int ax = 0;
            // The arrow normally sits 12 pixels from the trailing edge: at x 87 when the rectangle
            // spans 0 to 99. With "alignarrow" it follows the text instead. A text 40 wide puts it
            // at 50, or at 46 when reversed, and a text 120 wide is held at 84 so that the arrow
            // stays inside.
            if (!alignArrow) {
                ax = reverse ? rect.left() + 12 : rect.right() - 12;
            } else {
                const int textWidth = combo->fontMetrics.horizontalAdvance(combo->currentText);
                ax = reverse ? std::max(rect.right() - rect.left() - textWidth - 13, 4)
                             : std::min(textWidth + 10, rect.right() - rect.left() - 15);
            }
            QRect arrowRect(QPoint(ax, middle - 3), QPoint(ax + 8, middle + 5));
            if (option->state & State_On) {
                // The qualified calls get the base style's shift. This class's own pixelMetric
                // returns 0 for panel widgets, which would leave the arrow in place.
                arrowRect.translate(QProxyStyle::pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                                    QProxyStyle::pixelMetric(PM_ButtonShiftVertical, option, widget));
            }
            QStyleOption arrow = *option;
            arrow.rect = arrowRect;
            if (empty)
                arrow.state &= ~(State_Enabled | State_Sunken);
            if (styleHint(SH_ComboBox_Popup, option, widget)) {
                // The moves add up: the up arrow ends 3 pixels above the middle position and the
                // down arrow 3 below it.
                arrow.rect.translate(0, -3);
                drawPrimitive(PE_IndicatorArrowUp, &arrow, painter, widget);
                arrow.rect.translate(0, 6);
                drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            } else {
                drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            }
            painter->restore();
            return;
        }
    } else if (control == CC_ToolButton) {
        // The order is separator, button panel, label, then menu part, so the label and the arrow
        // lie on top of the panel.
        if (auto tool = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            painter->save();
            if (markerSet(widget, "showborder"))
                drawPanelButtonSeparator(painter, rect, reverse);
            const QRect button = subControlRect(control, option, SC_ToolButton, widget);
            const QRect menuArea = subControlRect(control, option, SC_ToolButtonMenu, widget);
            State buttonFlags = option->state;
            // An auto-raise button looks flat until the mouse is over it. The menu part starts
            // from the same flags and follows along.
            if ((buttonFlags & State_AutoRaise) && !(buttonFlags & State_MouseOver))
                buttonFlags &= ~State_Raised;
            State menuFlags = buttonFlags;
            if (option->state & State_Sunken) {
                if (tool->activeSubControls & SC_ToolButtonMenu)
                    menuFlags |= State_Sunken;
                if (tool->activeSubControls & SC_ToolButton)
                    buttonFlags |= State_Sunken;
            }
            if (tool->subControls & SC_ToolButton) {
                // A plain option limited to the button's rectangle keeps the panel out of the menu
                // part, which is shaded separately below.
                QStyleOption panel;
                panel.palette = option->palette;
                panel.rect = button;
                panel.state = buttonFlags;
                drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
            }
            QStyleOptionToolButton label = *tool;
            label.palette = makePanelPalette(option->palette, isLightColored(widget));
            // Goes in after makePanelPalette and for all colour groups, so the warning colour
            // replaces the disabled text colour as well.
            if (markerSet(widget, "highlightWidget"))
                label.palette.setColor(QPalette::ButtonText, Utils::themeColor(Utils::Theme::IconsWarningToolBarColor));
            const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
            label.rect = button.adjusted(frame, frame, -frame, -frame);
            // QCommonStyle chooses the icon's on or off image by State_On, so a pressed button
            // shows the same image as a checked one.
            if (label.state & State_Sunken)
                label.state |= State_On;
            drawControl(CE_ToolButtonLabel, &label, painter, widget);

            // Buttons with a separate menu part get a divider, shading and an arrow in that part.
            // Buttons that merely have a menu get the small corner arrow in the branch below.
            if (tool->subControls & SC_ToolButtonMenu) {
                QStyleOption menu = *option;
                menu.rect = menuArea.adjusted(1, 1, -1, -1);
                menu.state = menuFlags;
                if (menuFlags & (State_Sunken | State_On | State_Raised)) {
                    const QRectF t = menu.rect;
                    painter->setPen(Qt::gray);
                    // The menu rectangle was shrunk by one pixel, so x - 0.5 is the middle of the
                    // menu area's first column. For an area starting at 20 the rectangle starts at
                    // 21 and the divider is at 20.5.
                    painter->drawLine(QPointF(t.x() - 0.5, t.y() + 2.5), QPointF(t.x() - 0.5, t.y() + t.height() - 2.5));
                    // Grows the rectangle back to the area's top, right and bottom edges but
                    // leaves out the divider's column. An area from 20 to 35 is filled from 21 to
                    // 35.
                    const QRect fill(QPoint(menu.rect.left(), menu.rect.top() - 1),
                                     QPoint(menu.rect.right() + 1, menu.rect.bottom() + 1));
                    // Pressed is tested first, so a pressed menu part darkens even while the mouse
                    // is over it.
                    if (menuFlags & State_Sunken)
                        painter->fillRect(fill, QColor(0, 0, 0, 50));
                    else if (menuFlags & State_MouseOver)
                        painter->fillRect(fill, QColor(255, 255, 255, 50));
                }
                menu.rect = menu.rect.adjusted(2, 2, -2, -2);
                drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
            } else if ((tool->features & QStyleOptionToolButton::HasMenu) && !markerSet(widget, "noArrow")) {
                QStyleOptionToolButton arrow = *tool;
                arrow.palette = makePanelPalette(option->palette, false);
                // Puts a box of 6 by 6 pixels in the bottom right corner. For a 24 by 24 button at
                // the origin, down is 21 and the box runs from 15 to 20 across and from 14 to 19
                // down.
                const int down = rect.bottom() - rect.top() - 2;
                arrow.rect = QRect(QPoint(rect.right() - 8, down - 7), QPoint(rect.right() - 3, down - 2));
                drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            }
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Flat themes get one line, held 3.5 pixels off the top and bottom. Others get a dark and a light
// line over the full height, which together look engraved.
void ZodazizedOrode::drawPanelButtonSeparator(QPainter *painter, const QRect &rect, bool reverse) const
{
    const QRectF r = rect;
    painter->save();
    if (themeFlag(Utils::Theme::FlatToolBars)) {
        painter->setPen(Utils::themeColor(Utils::Theme::FancyToolBarSeparatorColor));
        // The middle of the rectangle's last column: 99.5 for one that starts at 0 and is 100
        // wide.
        const qreal x = r.x() + 0.5 + r.width() - 1;
        painter->drawLine(QPointF(x, r.y() + 3.5), QPointF(x, r.y() + r.height() - 3.5));
    } else {
        const qreal lightX = r.x() + 0.5 + r.width() - 1;
        QLinearGradient light(lightX, r.top(), lightX, r.bottom());
        light.setColorAt(0, QColor(255, 255, 255, 20));
        light.setColorAt(0.4, QColor(255, 255, 255, 60));
        light.setColorAt(0.7, QColor(255, 255, 255, 50));
        light.setColorAt(1, QColor(255, 255, 255, 40));
        // Copying takes over the start and end points, and setStops then replaces all the colours.
        // The gradient runs straight down, so it also fits the dark line, which lies at another x.
        QLinearGradient dark = light;
        dark.setStops({{0, QColor(0, 0, 0, 30)}, {0.4, QColor(0, 0, 0, 70)}, {0.7, QColor(0, 0, 0, 70)},
                       {1, QColor(0, 0, 0, 40)}});
        // The dark line is next to the light one, at 98.5 beside 99.5 in a rectangle 100 wide.
        // When reversed it moves to the left edge, at 0.5, while the light line stays at the
        // right.
        const qreal darkX = reverse ? r.x() + 0.5 : lightX - 1;
        painter->setPen(QPen(dark, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(QPointF(darkX, r.y() + 0.5), QPointF(darkX, r.y() + r.height() - 0.5));
        painter->setPen(QPen(light, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(QPointF(lightX, r.y() + 0.5), QPointF(lightX, r.y() + r.height() - 0.5));
    }
    painter->restore();
}
