// Primitives of the widget style: panel buttons with their hover
// transitions, input fields, grips, the status bar and the dark-theme
// replacements of Fusion's frames and indicators.
#include "zodazizedorode_p.h"

#include <utils/stdicons.h>
#include <utils/themecolors.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QGroupBox>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QStyleOption>
#include <QTime>
#include <QWidget>


namespace {

// Without a loaded theme this yields false, so callers fall back to the non-flat, non-dark,
// borderless path rather than dereferencing null.
bool themeFlag(Utils::Theme::Flag flag)
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    return theme && theme->flag(flag);
}

bool isRelaxed()
{
    return Utils::StyleHelper::toolbarStyle() == Utils::StyleHelper::ToolbarStyleRelaxed;
}

// In the relaxed toolbar style the fill is inset by 2 on each side and rounded, so a 24 by 24
// button gets a 20 by 20 panel. Otherwise the whole rect is filled. Antialiasing is switched on
// inside save/restore, so the caller's render hints are unchanged.
void fillPanelBackground(QPainter *painter, const QRectF &rect, const QColor &color)
{
    if (isRelaxed()) {
        QPainterPath path;
        path.addRoundedRect(rect.adjusted(2, 2, -2, -2), 5, 5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, color);
        painter->restore();
    } else {
        painter->fillRect(rect, color);
    }
}

// Both images load on the first call and stay for the life of the program, so repeated paints do
// no file access and the returned reference remains valid.
const QImage &inputFieldImage(bool enabled)
{
    static const QImage normal(Utils::StyleHelper::imageFileForPixelRatio(QStringLiteral(":/utils/images/inputfield.png")));
    static const QImage disabled(
        Utils::StyleHelper::imageFileForPixelRatio(QStringLiteral(":/utils/images/inputfield_disabled.png")));
    return enabled ? normal : disabled;
}

} // namespace

// ZodazizedOrode

void ZodazizedOrode::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // Panel widgets are settled first, which means they never get the dark Fusion replacements
    // below, whatever the theme.
    if (ZizIdozivez::panelWidget(widget)) {
        drawPanelPrimitive(element, option, painter, widget);
        return;
    }
    // Elements listed here must have a matching case in drawDarkFusionPrimitive, whose default
    // branch paints nothing. A tool button qualifies when it is checked; unchecked ones go on to
    // the wrapped style.
    const bool darkCandidate = element == PE_Frame || element == PE_FrameGroupBox || element == PE_FrameLineEdit
                               || element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton
                               || element == PE_IndicatorTabClose
                               || (element == PE_PanelButtonTool && (option->state & State_On));
    // The replacements imitate Fusion, so they apply when the wrapped style is exactly that class.
    // Comparing the meta-object's class name avoids needing Fusion's private header, and
    // baseStyle() is tested for null before it is used.
    if (darkCandidate && themeFlag(Utils::Theme::DarkUserInterface) && baseStyle()
        && qstrcmp(baseStyle()->metaObject()->className(), "QFusionStyle") == 0) {
        drawDarkFusionPrimitive(element, option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ZodazizedOrode::drawPanelPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const QRectF r = option->rect;
    switch (element) {
    case PE_FrameDockWidget:
        // The qualified call goes straight to QCommonStyle, skipping QProxyStyle's forwarding, so
        // the wrapped style has no say in how this frame looks.
        QCommonStyle::drawPrimitive(element, option, painter, widget);
        return;
    // Returning without painting suppresses the status bar item frame and the separator inside
    // panels.
    case PE_FrameStatusBarItem:
    case PE_IndicatorToolBarSeparator:
        return;
    case PE_PanelButtonTool:
        drawButtonPanel(option, painter, widget);
        return;
    case PE_PanelLineEdit: {
        painter->save();
        const bool enabled = option->state & State_Enabled;
        QRectF field = r;
        if (themeFlag(Utils::Theme::FlatToolBars)) {
            // The reduced opacity lasts until the restore at the end of this case. A disabled
            // field has no outline, so it affects just the fill.
            if (!enabled)
                painter->setOpacity(0.75);
            // A line edit embedded in a spin box is recognised by its parent. QDoubleSpinBox does
            // not derive from QSpinBox, so its editor takes the palette's base brush instead.
            if (widget && qobject_cast<const QSpinBox *>(widget->parentWidget()))
                painter->fillRect(field, Utils::themeColor(Utils::Theme::DScontrolBackgroundDisabled));
            else
                painter->fillRect(field, option->palette.base());
        } else {
            // The fill stays one pixel inside the rect while the nine-slice border image covers
            // the full rect on top of it. Moving the brush origin makes a textured base brush
            // start at the field's own corner.
            field = r.adjusted(1, 1, -1, -1);
            painter->setBrushOrigin(field.topLeft());
            painter->fillRect(field, option->palette.base());
            Utils::StyleHelper::drawNineSlice(inputFieldImage(enabled), painter, option->rect, 5, 5, 5, 5);
        }
        // Focus wins over hover: alpha is 100 with focus, even if the mouse is also over the
        // field, and 50 for hover alone. Disabled fields get no outline.
        if (enabled && (option->state & (State_HasFocus | State_MouseOver))) {
            QColor color = Utils::StyleHelper::tokenBackgroundColor();
            color.setAlpha((option->state & State_HasFocus) ? 100 : 50);
            painter->setPen(QPen(color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter->setBrush(Qt::NoBrush);
            // The half-pixel inset centres the one-pixel pen on the outermost pixels. A field 20
            // wide starting at 0 is outlined from 0.5 to 19.5, so nothing spills outside it.
            painter->drawRect(field.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter->restore();
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
        // Menus keep the wrapped style's arrows. A null widget also fails the cast and gets the
        // helper's arrow.
        if (qobject_cast<const QMenu *>(widget))
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        else
            Utils::StyleHelper::drawArrow(element, painter, option);
        return;
    case PE_IndicatorDockWidgetResizeHandle:
        painter->fillRect(option->rect, Utils::themeColor(Utils::Theme::DockWidgetResizeHandleColor));
        return;
    case PE_IndicatorToolBarHandle: {
        const bool horizontal = option->state & State_Horizontal;
        const QRect rect = option->rect;
        QPainterPath path;
        if (horizontal) {
            for (int y = rect.top() + 6; y < rect.bottom() - rect.top() - 7; y += 6)
                path.addRect(rect.left() + 2, y, 2, 2);
        } else {
            for (int x = rect.left() + 6; x < rect.right() - rect.left() - 7; x += 6)
                path.addRect(x, rect.top() + 2, 2, 2);
        }
        QColor light = Utils::StyleHelper::tokenBackgroundColor();
        light.setAlphaF(0.4f);
        QColor dark = ThemeColors::darkerThemeColor();
        dark.setAlphaF(0.4f);
        painter->save();
        painter->setPen(Qt::NoPen);
        // One path of dots is painted four times. The two translate calls add up, so the light
        // copies land at offsets 0 and 3 and the dark ones at 1 and 4, giving two staggered rows
        // of dots, each with its own shadow.
        painter->fillPath(path, light);
        painter->fillPath(path.translated(1, 1), dark);
        painter->translate(3, 3);
        painter->fillPath(path, light);
        painter->translate(1, 1);
        painter->fillPath(path, dark);
        painter->restore();
        return;
    }
    case PE_PanelStatusBar: {
        painter->save();
        if (themeFlag(Utils::Theme::FlatToolBars)) {
            painter->fillRect(r, Utils::StyleHelper::tokenBackgroundColor());
        } else {
            // Two lines sit on top of the gradient: a translucent white one in the second pixel
            // row (y + 1.5) and a dark one in the first (y + 0.5).
            painter->fillRect(r, Utils::StyleHelper::statusBarBackground(option->rect));
            painter->setPen(QColor(255, 255, 255, 60));
            painter->drawLine(QPointF(r.x() + 0.5, r.y() + 1.5), QPointF(r.x() + r.width() - 0.5, r.y() + 1.5));
            painter->setPen(ThemeColors::darkerThemeColor().darker(110));
            painter->drawLine(QPointF(r.x() + 0.5, r.y() + 0.5), QPointF(r.x() + r.width() - 0.5, r.y() + 0.5));
        }
        // This must come after the background, because it uses the first pixel row, the same one
        // as the dark line above, and has to end up on top.
        if (themeFlag(Utils::Theme::DrawToolBarBorders)) {
            painter->setPen(Utils::themeColor(Utils::Theme::Token_Stroke_Subtle));
            painter->drawLine(QPointF(r.x() + 0.5, r.y() + 0.5), QPointF(r.x() + r.width() - 0.5, r.y() + 0.5));
        }
        painter->restore();
        return;
    }
    // Everything else falls through to the wrapped style even though the widget is on a panel.
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

// Paints a tool button and starts a fade when its hover or checked state has changed. The previous
// state and rect are kept as dynamic properties on the widget, since the style gets no other
// notice of a change between two paints. Snapshots for the fade are made by re-entering this
// method through drawPrimitive with AnimatingMark set in the state.
void ZodazizedOrode::drawButtonPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // A marked call renders a still image: it skips both the bookkeeping and the running
    // transition. Without the mark, the snapshot calls below would recurse and overwrite the
    // stored state.
    const bool animating = option->state & AnimatingMark;
    if (widget && !animating) {
        auto mutableWidget = const_cast<QWidget *>(widget);
        // The old values must be read before they are replaced below. On a first paint the stored
        // rect is null, which differs from any non-empty widget rect, so a button does not fade in
        // when it first appears.
        const int oldState = widget->property("_q_stylestate").toInt();
        const QRect oldRect = widget->property("_q_stylerect").toRect();
        const QRect currentRect = widget->rect();
        mutableWidget->setProperty("_q_stylestate", int(option->state));
        mutableWidget->setProperty("_q_stylerect", currentRect);

        if (oldRect != currentRect) {
            // After a resize the transition's images no longer fit the button, so it is dropped
            // and the new state is drawn directly.
            d->animator.removeTransition(mutableWidget);
        } else if ((oldState ^ int(option->state)) & (State_MouseOver | State_On)) {
            // The XOR leaves the bits that differ between the two paints. Old state hovered and
            // new state not hovered, for example, leaves State_MouseOver set and starts a fade. A
            // change in State_Sunken alone does not, so a press shows at once.
            QImage startImage(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
            QImage endImage(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
            // A QImage created from a size has undefined contents. Clearing to transparent keeps
            // the areas outside a rounded panel see-through.
            startImage.fill(0);
            endImage.fill(0);

            QStyleOption startOption = *option;
            // The old state is used here to reproduce the look being left. The rect moves to the
            // origin because the image has its own coordinates starting at (0, 0).
            startOption.state = State(oldState | AnimatingMark);
            startOption.rect = QRect(QPoint(0, 0), option->rect.size());
            {
                QPainter startPainter(&startImage);
                // If a fade is still running, its current frame becomes the starting image, so
                // quickly moving the mouse in and out does not make the button jump. It must be
                // painted before it is removed. The enclosing block ends the painter before the
                // image is passed on.
                if (Utils::WidgetAnimation *running = d->animator.transition(mutableWidget)) {
                    running->paint(&startPainter, &startOption);
                    d->animator.removeTransition(mutableWidget);
                } else {
                    drawPrimitive(PE_PanelButtonTool, &startOption, &startPainter, widget);
                }
            }

            auto transition = new ButtonTransition(mutableWidget);
            transition->setDuration(100);
            transition->setStartImage(startImage);
            d->animator.addTransition(transition);
            // One timer serves all transitions of this animator, so it is started only if it is
            // not already active.
            if (!d->animator.isTimerActive())
                d->animator.startTimer(35);

            QStyleOption endOption = *option;
            endOption.state = State(int(option->state) | AnimatingMark);
            endOption.rect = startOption.rect;
            {
                QPainter endPainter(&endImage);
                drawPrimitive(PE_PanelButtonTool, &endOption, &endPainter, widget);
            }
            transition->setEndImage(endImage);
            // This replaces the duration set above. A button that was hovered fades over 150, one
            // that was not over 75, so highlights appear faster than they vanish.
            transition->setDuration((oldState & State_MouseOver) ? 150 : 75);
            // Taken last, so the time spent rendering the two snapshots does not count against the
            // fade.
            transition->setStartTime(QTime::currentTime());
        }
    }

    if (widget && !animating) {
        // Looking the transition up again lets one added just above paint its first frame in this
        // same call. With none registered, control goes on to the still drawing below, which the
        // snapshots use too.
        if (Utils::WidgetAnimation *transition = d->animator.transition(const_cast<QWidget *>(widget))) {
            transition->paint(painter, option);
            return;
        }
    }

    // A checked, held-down or specially marked button gets the selected look, which takes
    // precedence over hover.
    const bool pressed = (option->state & (State_Sunken | State_On))
                         || markerSet(widget, "highlightWidget");
    const QPen pen(QColor(0, 0, 0, 40));
    painter->save();
    if (pressed) {
        fillPanelBackground(painter, option->rect, Utils::themeColor(Utils::Theme::FancyToolButtonSelectedColor));
        if (!isRelaxed() && !themeFlag(Utils::Theme::FlatToolBars)) {
            const QRectF r = option->rect;
            painter->setPen(pen);
            // The top line stops short of both corners because the side lines cover them. With a
            // translucent pen, painting a corner pixel twice would make it darker than the rest.
            painter->drawLine(QPointF(r.x() + 1.5, r.y() + 0.5), QPointF(r.x() + r.width() - 1.5, r.y() + 0.5));
            painter->drawLine(QPointF(r.x() + 0.5, r.y() + 0.5), QPointF(r.x() + 0.5, r.y() + r.height() - 0.5));
            painter->drawLine(QPointF(r.x() + r.width() - 0.5, r.y() + 0.5),
                              QPointF(r.x() + r.width() - 0.5, r.y() + r.height() - 0.5));
        }
    } else if ((option->state & State_Enabled) && (option->state & State_MouseOver)) {
        const QColor hover = Utils::themeColor(Utils::Theme::FancyToolButtonHoverColor);
        // Widgets with this marker get an outlined, rounded hover shape in either toolbar style,
        // covering the full rect without the 2-pixel inset.
        if (markerSet(widget, "toolbar_actionWidget")) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(pen);
            painter->setBrush(hover);
            painter->drawRoundedRect(option->rect, 5, 5);
        } else {
            fillPanelBackground(painter, option->rect, hover);
        }
    }
    // Requiring the keyboard flag as well keeps the ring away from buttons that got focus by a
    // mouse click. It is drawn last, over the selected or hover background.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
        QColor color = option->palette.color(QPalette::Highlight);
        color.setAlphaF(0.4f);
        QPen focusPen(color.lighter(150), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        QColor fill = color;
        fill.setAlphaF(0.3f);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(focusPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    }
    painter->restore();
}

// Expects one of the elements selected in drawPrimitive. Colours and pens are worked out once up
// front, and all cases share a single save/restore, so each must leave through break and not
// return.
void ZodazizedOrode::drawDarkFusionPrimitive(PrimitiveElement element, const QStyleOption *option,
                                             QPainter *painter, const QWidget *widget) const
{
    const bool enabled = option->state & State_Enabled;
    const QPalette &palette = option->palette;
    const QColor disabled = Utils::themeColor(Utils::Theme::BackgroundColorDisabled);
    // QColor::darker takes a percentage: 132 divides the brightness by 1.32 and 200 halves it,
    // while 90, being below 100, makes the colour slightly lighter. Indicators therefore stand out
    // against their frames.
    const QColor frameColor = enabled ? palette.color(QPalette::Mid).darker(132) : disabled;
    const QColor indicatorColor = enabled ? palette.color(QPalette::Mid).darker(90) : disabled;
    const QColor background = (option->state & State_Sunken) ? palette.color(QPalette::Mid).darker(200)
                                                              : palette.color(QPalette::Window);
    // Focus is shown by swapping the frame colour for the highlight colour, so each case that uses
    // framePen gets it without further checks.
    const QPen framePen((option->state & State_HasFocus) ? palette.color(QPalette::Highlight) : frameColor, 1,
                        Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QPen indicatorPen(indicatorColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QRectF r = option->rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (element) {
    case PE_PanelButtonTool:
        Utils::StyleHelper::drawRoundedPanel(painter, QRectF(option->rect.adjusted(1, 1, -1, -1)),
                                             Utils::themeColor(Utils::Theme::BackgroundColorSelected),
                                             QPen(frameColor), 2.5);
        break;
    case PE_FrameGroupBox: {
        // top is the distance from the upper edge of the frame rect to the drawn line, leaving
        // room for the title. If the widget is not a QGroupBox it stays 0 and the full rect is
        // framed.
        qreal top = 0;
        QRectF frame = r;
        if (auto groupBox = qobject_cast<const QGroupBox *>(widget)) {
            if (!groupBox->isCheckable() && groupBox->title().isEmpty()) {
                top = 3;
            } else if (QT_VERSION < QT_VERSION_CHECK(6, 6, 3)) {
                // Before Qt 6.6.3 the title's height is computed here from the taller of check box
                // and text. An indicator of 14 and a font height of 17 give 17 + 3 = 20.
                top = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height())
                      + 3;
            } else {
                top = 1;
                QStyleOptionGroupBox groupOption;
                // initFrom copies just the general widget state, so the sub-controls and the title
                // have to be filled in by hand. They tell the style whether to reserve space for a
                // check box or label when it computes the frame rect.
                groupOption.initFrom(groupBox);
                groupOption.subControls = SC_GroupBoxFrame;
                groupOption.text = groupBox->title();
                if (groupBox->isCheckable())
                    groupOption.subControls |= SC_GroupBoxCheckBox;
                if (!groupBox->title().isEmpty())
                    groupOption.subControls |= SC_GroupBoxLabel;
                frame = groupBox->style()->subControlRect(CC_GroupBox, &groupOption, SC_GroupBoxFrame, groupBox);
            }
        }
        if (enabled)
            painter->setOpacity(0.5);
        painter->setPen(framePen);
        painter->setBrush(Qt::NoBrush);
        // With a frame 100 by 60 at the origin and top 20, the outline starts at y = 20.5 and is
        // 39 high, ending at 59.5, inside the last pixel row.
        painter->drawRect(QRectF(frame.x() + 0.5, frame.y() + top + 0.5, frame.width() - 1, frame.height() - top - 1));
        break;
    }
    case PE_FrameLineEdit: {
        // Inside a combo box the frame ends 8 pixels earlier on the right: for a width of 100 the
        // right edge is at 91.5 instead of 99.5.
        const qreal width = widget && widget->parentWidget() && widget->parentWidget()->inherits("QComboBox")
                                ? r.width() - 9
                                : r.width() - 1;
        painter->setPen(framePen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(r.x() + 0.5, r.y() + 0.5, width, r.height() - 1));
        break;
    }
    case PE_Frame:
        painter->setPen(framePen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1));
        break;
    case PE_IndicatorRadioButton:
        painter->setPen(framePen);
        painter->setBrush(enabled ? QBrush(background) : QBrush(Qt::NoBrush));
        // Relative radii of 100 percent turn the rounded rect into an ellipse, a circle when the
        // indicator is square.
        painter->drawRoundedRect(r.adjusted(0.833, 0.833, -0.833, -0.833), 100, 100, Qt::RelativeSize);
        if (option->state & State_On) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(indicatorColor);
            // For a 14 by 14 indicator the dot is 14 - 8.5 = 5.5 across, centred in the ring.
            painter->drawRoundedRect(r.adjusted(4.25, 4.25, -4.25, -4.25), 100, 100, Qt::RelativeSize);
        }
        break;
    case PE_IndicatorCheckBox:
        painter->setPen(framePen);
        painter->setBrush(enabled ? QBrush(background) : QBrush(Qt::NoBrush));
        painter->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        // Checked before State_On, so a partially checked box shows a filled square and never a
        // tick.
        if (option->state & State_NoChange) {
            QColor fill = frameColor;
            fill.setAlphaF(0.8f);
            painter->setPen(QPen(indicatorColor, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter->setBrush(fill);
            painter->drawRect(r.adjusted(3.5, 3.5, -3.5, -3.5));
        } else if (option->state & State_On) {
            // A 13 by 13 box at the origin gives a 7 by 7 area from 3 to 10, and the tick runs
            // through (3, 6.5), about (6.04, 10) and (10, 3).
            const QRectF c = r.adjusted(3, 3, -3, -3);
            painter->setPen(QPen(indicatorColor, 1.75, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter->setBrush(Qt::NoBrush);
            const QPointF points[] = {{c.x(), c.y() + c.height() / 2},
                                      {c.x() + c.width() / 2.3, c.y() + c.height()},
                                      {c.x() + c.width(), c.y()}};
            painter->drawPolyline(points, 3);
        }
        break;
    case PE_IndicatorTabClose: {
        const QPoint centre = option->rect.center();
        // QRect's corner constructor includes both points, so -7 to +8 spans 16 pixels, matching
        // the icon's logical size.
        const QRect square(QPoint(centre.x() - 7, centre.y() - 7), QPoint(centre.x() + 8, centre.y() + 8));
        if ((option->state & State_MouseOver) && widget) {
            QStyleOption buttonOption = *option;
            // The hover background goes through the widget's own style and is painted before the
            // icon, which must stay on top. Without a widget there is no style to ask, so it is
            // left out.
            buttonOption.rect = square;
            widget->style()->drawPrimitive(PE_PanelButtonCommand, &buttonOption, painter, widget);
        }
        static const QIcon closeIcon = Utils::StandardIcons::CLOSE_FOREGROUND.icon();
        const qreal ratio = painter->device()->devicePixelRatio();
        const int side = qRound(16 * ratio);
        // The size is already in device pixels, hence the explicit ratio of 1.0. On a display with
        // ratio 2 the pixmap is 32 by 32, and tagging it with that ratio afterwards makes it 16 by
        // 16 logical units, so it fills the square without rescaling.
        QPixmap pixmap = closeIcon.pixmap(QSize(side, side), 1.0, enabled ? QIcon::Normal : QIcon::Disabled,
                                          QIcon::On);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(square, pixmap);
        break;
    }
    default:
        break;
    }
    painter->restore();
}
