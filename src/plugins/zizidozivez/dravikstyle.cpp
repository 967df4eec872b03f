/*
 * Paints widgets with the colors and numbers of the current Utils theme and hands what it does not
 * treat itself to the wrapped style through QProxyStyle. A menu gets the compact look only if
 * isDesignerMenu() accepts it; painting, sizing and metrics ask that same function and so agree
 * with each other. Scroll bars and sliders take their geometry from subControlRect(). A scroll
 * bar's last painted state is kept as dynamic properties on its style object, while
 * DravikStylePrivate holds one animation at most for a target, and later paints read opacity and
 * thickness from it.
 */
#include "dravikstyle.h"

#include <coreplugin/shortcuttextlayout.h>
#include <utils/styleanimation.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

namespace ZizIdozivez {

namespace {

using Utils::Theme;

// Gives an invalid QColor while there is no theme, so callers need no null check of their own.
QColor color(Theme::Color role)
{
    const Theme *theme = Utils::mavrenTheme();
    return theme ? theme->color(role) : QColor();
}

// Falls back to 0.0 without a theme. For a scroll bar outside transient mode this means square
// corners, an extent of 0 and no minimum slider length.
double number(Theme::Number role)
{
    const Theme *theme = Utils::mavrenTheme();
    return theme ? theme->number(role) : 0.0;
}

// Looks at the object and then at its chain of parents, so a property set on a container also
// holds for the objects below it. A null object gives false.
bool hasTrueProperty(const QObject *object, const char *name)
{
    for (; object; object = object->parent()) {
        if (object->property(name).toBool())
            return true;
    }
    return false;
}

bool designerMenuOption(const QWidget *widget)
{
    return isDesignerMenu(widget);
}

// Pen, brush and render hints are put back afterwards, so several shapes can be painted in a row.
// The caller's opacity still applies, which the fading scroll bar depends on.
void fillRoundedRect(QPainter *painter, const QRectF &rect, qreal radius, const QBrush &brush)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

// The rectangle made thinner by the scale, keeping its far edge.
QRectF scaledAcross(const QRectF &rect, Qt::Orientation orientation, qreal scale)
{
    // A horizontal bar shrinks from the top and a vertical one from the left. With top 0, height
    // 10 and scale 0.7, the new top is 10 - 7 = 3 and the bottom stays at 10.
    QRectF result = rect;
    if (orientation == Qt::Horizontal)
        result.setTop(rect.bottom() - rect.height() * scale);
    else
        result.setLeft(rect.right() - rect.width() * scale);
    return result;
}

using Utils::QScrollbarStyleAnimation;

QScrollbarStyleAnimation *scrollBarAnimation(const DravikStylePrivate *d, const QObject *target,
                                             QScrollbarStyleAnimation::Mode mode)
{
    // A finished animation waits for its deferred deletion; it no longer runs.
    auto *animation = qobject_cast<QScrollbarStyleAnimation *>(d->animation(target));
    // A target has one slot for both kinds of animation, so the mode has to be compared: while a
    // bar expands, asking for Deactivating gives null, and the other way round.
    return animation && animation->mode() == mode && animation->state() == QAbstractAnimation::Running ? animation
                                                                                                      : nullptr;
}

} // namespace

// The first property switches the designer look on and the second switches it off again. Either
// may sit on a parent, and the second wins if both are true. Null and widgets other than QMenu
// give false, so callers can pass their widget unchecked.
bool isDesignerMenu(const QWidget *widget)
{
    if (!qobject_cast<const QMenu *>(widget))
        return false;
    return hasTrueProperty(widget, "qmlEditorMenu") && !hasTrueProperty(widget, "_q_custom_style_disabled");
}

// Reads the theme colors into standardPalette once, while the style is being constructed. The tool
// tip palette and the combo box background both come from this copy.
DravikStylePrivate::DravikStylePrivate(DravikStyle *style)
    : QObject(style)
    , q(style)
{
    struct Row
    {
        QPalette::ColorRole role;
        Theme::Color active;
        Theme::Color inactive;
        Theme::Color disabled;
    };
    // One row for each role that is passed to setColorGroup() below, with a color for each of the
    // three groups. A role added here without extending that call would have no effect.
    const Row rows[] = {
        {QPalette::WindowText, Theme::DStextSelectedTextColor, Theme::DStextColor, Theme::DStextColorDisabled},
        {QPalette::Button, Theme::DSnavigatorItemBackgroundHover, Theme::DScontrolBackground,
         Theme::DScontrolBackgroundDisabled},
        {QPalette::Light, Theme::DSstateBackgroundColor_hover, Theme::DStoolbarBackground,
         Theme::DScontrolOutlineDisabled},
        {QPalette::Dark, Theme::DSpanelBackground, Theme::DSstatusbarBackground, Theme::DStextSelectedTextColor},
        {QPalette::Mid, Theme::DSnavigatorItemBackgroundHover, Theme::DScontrolBackground,
         Theme::DSstatusbarBackground},
        {QPalette::Text, Theme::DStextSelectedTextColor, Theme::DStextColor, Theme::DStextColorDisabled},
        {QPalette::BrightText, Theme::DStextSelectedTextColor, Theme::DStextColor, Theme::DStextColorDisabled},
        {QPalette::Base, Theme::DStoolbarBackground, Theme::DStoolbarBackground, Theme::DStoolbarIcon_blocked},
        {QPalette::Window, Theme::DStoolbarBackground, Theme::DStoolbarBackground, Theme::DStoolbarIcon_blocked},
    };
    // Fills one color group. The member pointer picks the column of the table, so the same code
    // serves active, inactive and disabled.
    auto group = [&](QPalette::ColorGroup colorGroup, Theme::Color Row::*member) {
        QBrush brushes[QPalette::NColorRoles];
        // The group's present brushes are copied first and the table is laid over them, so a role
        // without a row would keep its default.
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            brushes[role] = standardPalette.brush(colorGroup, QPalette::ColorRole(role));
        for (const Row &row : rows)
            brushes[row.role] = QBrush(color(row.*member));
        standardPalette.setColorGroup(colorGroup, brushes[QPalette::WindowText], brushes[QPalette::Button],
                                      brushes[QPalette::Light], brushes[QPalette::Dark], brushes[QPalette::Mid],
                                      brushes[QPalette::Text], brushes[QPalette::BrightText],
                                      brushes[QPalette::Base], brushes[QPalette::Window]);
    };
    group(QPalette::Disabled, &Row::disabled);
    group(QPalette::Inactive, &Row::inactive);
    group(QPalette::Active, &Row::active);
    // Set after the groups because setColorGroup() also fills in roles it is not given, tool tip
    // colors among them, and would overwrite these two.
    standardPalette.setColor(QPalette::All, QPalette::ToolTipBase, color(Theme::DStoolbarBackground));
    standardPalette.setColor(QPalette::All, QPalette::ToolTipText, color(Theme::DStextColor));
}

// Takes over the target's slot. The order matters: the old animation is stopped and deleted first,
// and its destroyed signal clears the entry for the same target. Inserting the new one earlier
// would lose it, since stopAnimation() would take and delete that one instead.
void DravikStylePrivate::startAnimation(Utils::QStyleAnimation *animation)
{
    const QObject *target = animation->target();
    stopAnimation(target);
    // An animation that deletes itself after finishing reports it here, so the table does not keep
    // a dangling pointer.
    connect(animation, &QObject::destroyed, this, &DravikStylePrivate::removeAnimation, Qt::UniqueConnection);
    animations.insert(target, animation);
    animation->start();
}

// take() empties the slot before the delete, so the destroyed signal sent during the delete finds
// nothing left to remove. A target without an animation is left alone. Pointers a caller still
// holds to the old animation are invalid afterwards.
void DravikStylePrivate::stopAnimation(const QObject *target)
{
    Utils::QStyleAnimation *animation = animations.take(target);
    if (animation) {
        animation->stop();
        delete animation;
    }
}

// Null when the target has no entry. The result may already have finished and be waiting for its
// deletion; scrollBarAnimation() filters such ones out.
Utils::QStyleAnimation *DravikStylePrivate::animation(const QObject *target) const
{
    return animations.value(target);
}

// By the time destroyed is emitted the object is only a QObject, so its target can be reached just
// through parent(). This works as long as an animation's parent is the same object it was inserted
// under.
void DravikStylePrivate::removeAnimation(const QObject *animationObject)
{
    if (animationObject)
        animations.remove(animationObject->parent());
}

DravikStyle::DravikStyle(QStyle *style)
    : QProxyStyle(style)
    , d(new DravikStylePrivate(this))
{
    // The tool tip palette is global to the application, so it is set once here instead of at each
    // paint.
    QToolTip::setPalette(d->standardPalette);
}

DravikStyle::~DravikStyle()
{
    // The private object is also a QObject child of this style. Deleting it here takes it off the
    // child list, so the base destructor does not delete it a second time, and its connections to
    // running animations end with it.
    delete d;
    d = nullptr;
}

// A widget can opt out through the property, in which case the wrapped style does not get to
// polish it either.
void DravikStyle::polish(QWidget *widget)
{
    if (widget && widget->property("_q_custom_style_skipolish").toBool())
        return;
    QProxyStyle::polish(widget);
}

QPalette DravikStyle::standardPalette() const
{
    return d->standardPalette;
}

// A case that paints everything itself returns; one that finds its conditions unmet breaks out of
// the switch and leaves the element to the wrapped style.
void DravikStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    switch (element) {
    case PE_FrameDefaultButton:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // Pressed and hovered count only on an enabled button, and the chain below tests
            // disabled first, then pressed, then hovered. A button that is both pressed and under
            // the mouse therefore gets the pressed color.
            const bool enabled = option->state & State_Enabled;
            const bool pressed = enabled && (option->state & State_Sunken);
            const bool hovered = enabled && (option->state & State_MouseOver);
            const bool checked = option->state & State_On;
            QColor background = color(Theme::DScontrolBackground);
            if (!enabled)
                background = color(Theme::DScontrolBackgroundDisabled);
            else if (pressed)
                background = color(checked ? Theme::DSinteractionHover : Theme::DScontrolBackgroundGlobalHover);
            else if (hovered)
                background = color(checked ? Theme::DSinteractionHover : Theme::DScontrolBackgroundHover);
            QRectF fillRect = button->rect;
            // A pressed button gets a faint outline, and its fill starts one pixel further right
            // and down: a rectangle of 80 x 24 at (0, 0) is filled from (1, 1) with 79 x 23.
            if (pressed) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                QColor outline = color(Theme::DScontrolOutlineInteraction);
                outline.setAlpha(50);
                painter->setPen(QPen(outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter->setBrush(Qt::NoBrush);
                // The rectangle is one pixel smaller because a one pixel pen would otherwise reach
                // past the right and bottom edges.
                painter->drawRoundedRect(QRectF(button->rect.adjusted(0, 0, -1, -1)), 5, 5);
                painter->restore();
                fillRect = button->rect.adjusted(1, 1, 0, 0);
            }
            fillRoundedRect(painter, fillRect, 5, background);
            return;
        }
        break;
    case PE_FrameMenu:
    case PE_PanelMenu:
        if (designerMenuOption(widget)) {
            painter->fillRect(option->rect, color(Theme::DSsubPanelBackground));
            return;
        }
        break;
    case PE_PanelButtonCommand:
        // Nothing is painted for a button panel inside a designer menu, and the wrapped style is
        // not asked either.
        if (designerMenuOption(widget))
            return;
        if (option->styleObject && option->styleObject->property("_kvrs_hoverFrame").toBool()
            && (option->state & State_Enabled) && (option->state & State_MouseOver)) {
            {
                // The frame color is the darkened highlight, with its lightness set to 160 when
                // its value is above 160, so a bright highlight does not give a glaring frame.
                QColor frame = option->palette.color(QPalette::Highlight).darker(125);
                if (frame.value() > 160)
                    frame.setHsl(frame.hue(), frame.saturation(), 160, 255);
                painter->save();
                painter->setPen(frame);
                painter->setBrush(Qt::NoBrush);
                // Insetting by half a pixel puts the one pixel pen on pixel centers, which keeps
                // the frame sharp and inside the rectangle.
                painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
                painter->restore();
            }
            return;
        }
        break;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowUp:
        // Only arrows that come with a menu item option are painted here. Rectangles of one pixel
        // or less go to the wrapped style, so no empty pixmap is made or cached.
        if (qstyleoption_cast<const QStyleOptionMenuItem *>(option) && option->rect.width() > 1
            && option->rect.height() > 1) {
            const int side = std::min(option->rect.width(), option->rect.height());
            const bool enabled = option->state & State_Enabled;
            const qreal ratio = painter->device()->devicePixelRatioF();
            // Element, side, enabled state and pixel ratio are part of the key, so a change in one
            // of them renders a new pixmap. Anything else that should alter the arrow has to be
            // added to the key too.
            const QString key = QString::asprintf("StyleHelper::drawMinimalArrow-%d-%d-%d-%f", int(element), side,
                                                  int(enabled), ratio);
            QPixmap pixmap;
            if (!QPixmapCache::find(key, &pixmap)) {
                // The pixmap is sized in device pixels: side 16 at ratio 2 gives 32 x 32, and
                // setting the ratio makes it paint as 16 x 16 again.
                pixmap = QPixmap(QSize(side, side) * ratio);
                pixmap.setDevicePixelRatio(ratio);
                pixmap.fill(Qt::transparent);
                QPainter arrowPainter(&pixmap);
                QStyleOption arrowOption = *option;
                // The arrow is rendered at the origin of its own pixmap, whatever place the option
                // has on the widget, so one cached picture serves all positions.
                arrowOption.rect = QRect(0, 0, side, side);
                Utils::StyleHelper::drawMinimalArrow(element, &arrowPainter, &arrowOption);
                QPixmapCache::insert(key, pixmap);
            }
            const QRect target(QPoint(), QSize(side, side));
            painter->drawPixmap(QStyle::alignedRect(option->direction, Qt::AlignCenter, target.size(), option->rect),
                                pixmap);
            return;
        }
        break;
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorMenuCheckMark:
        // The icons are supplied as properties of the style object. If the property is missing,
        // the case falls through to the wrapped style, so a menu without its own icons still shows
        // arrows and ticks.
        if (qstyleoption_cast<const QStyleOptionMenuItem *>(option) && option->styleObject) {
            const char *name = element == PE_IndicatorArrowLeft    ? "cascadeIconLeft"
                               : element == PE_IndicatorArrowRight ? "cascadeIconRight"
                                                                   : "tickIcon";
            const QVariant value = option->styleObject->property(name);
            if (value.isValid()) {
                const QIcon icon = value.value<QIcon>();
                const QIcon::Mode mode = !(option->state & State_Enabled) ? QIcon::Disabled
                                         : (option->state & State_Selected) ? QIcon::Active
                                                                            : QIcon::Normal;
                const QIcon::State state = (option->state & State_On) ? QIcon::On : QIcon::Off;
                const QPixmap pixmap = icon.pixmap(option->rect.size(), painter->device()->devicePixelRatioF(),
                                                   mode, state);
                drawItemPixmap(painter, option->rect, Qt::AlignCenter, pixmap);
                return;
            }
        }
        break;
    case PE_IndicatorToolBarSeparator: {
        const int extent = pixelMetric(PM_ToolBarSeparatorExtent, option, widget);
        QRect bar = option->rect;
        if (option->state & State_Horizontal) {
            // On a horizontal tool bar the separator is an upright line, two pixels short at both
            // ends. For a rectangle 9 wide and 24 high with extent 1, it starts at x = 4, y = 2
            // and is 1 x 20.
            bar = QRect(bar.center().x() - extent / 2, bar.top() + 2, extent, bar.height() - 4);
        } else {
            bar = QRect(bar.left() + 2, bar.center().y() - extent / 2, bar.width() - 4, extent);
        }
        painter->fillRect(bar, color(Theme::DStoolbarBackground));
        return;
    }
    case PE_PanelItemViewItem:
        // Only disabled items get this background. Enabled ones, with their selection and hover
        // look, are left to the wrapped style.
        if (qstyleoption_cast<const QStyleOptionViewItem *>(option) && !(option->state & State_Enabled)) {
            painter->fillRect(option->rect, color(Theme::DScontrolBackgroundDisabled));
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DravikStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    // The area of a menu without items is painted as the menu panel, so it has the same background
    // as the rest.
    if (element == CE_MenuEmptyArea && isDesignerMenu(widget)) {
        drawPrimitive(PE_PanelMenu, option, painter, widget);
        return;
    }
    if (element == CE_MenuItem && isDesignerMenu(widget)) {
        drawMenuItem(option, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Lays the item out left to right and mirrors each rectangle with visualRect(), so right-to-left
// menus need no layout of their own. The columns must match the widths that sizeFromContents()
// adds up from the same metrics.
void DravikStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const int iconSize = pixelMetric(PM_SmallIconSize, option, widget);
    const int spacing = pixelMetric(PM_LayoutHorizontalSpacing, option, widget);
    int leftMargin = pixelMetric(PM_LayoutLeftMargin, option, widget);
    int rightMargin = pixelMetric(PM_LayoutRightMargin, option, widget);
    // The margins are swapped before the layout because mirroring moves the leading edge to the
    // right, where the right margin belongs.
    const bool rightToLeft = item->direction == Qt::RightToLeft;
    if (rightToLeft)
        std::swap(leftMargin, rightMargin);
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    const bool checked = item->checked;
    const QRect rect = item->rect;

    // Pen, font and brush change below, so each way out after this point has to call restore(),
    // including the early return for separators.
    painter->save();
    if (selected)
        painter->fillRect(rect, color(Theme::DSinteraction));

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = rect.center().y();
        painter->setPen(color(Theme::DSstateSeparatorColor));
        painter->drawLine(rect.left() + leftMargin, y, rect.right() - leftMargin, y);
        painter->restore();
        return;
    }

    // Starts with the disabled color and replaces it only for enabled items. On a selected item
    // the text color also depends on the check mark.
    QColor textColor = color(Theme::DStextColorDisabled);
    if (enabled) {
        textColor = color(Theme::DStextColor);
        if (selected)
            textColor = color(checked ? Theme::DSsubPanelBackground : Theme::DSpanelBackground);
    }

    // Decided by the whole menu, not by this item: if any entry can be checked or has an icon, the
    // others leave the column free as well, and their labels line up.
    const bool hasCheckOrIcon = item->menuHasCheckableItems || item->maxIconWidth > 0;
    const QRect iconCell = visualRect(item->direction, rect,
                                      QRect(rect.left() + leftMargin, rect.top(), iconSize, rect.height()));
    const QRect iconRect = QStyle::alignedRect(item->direction, Qt::AlignCenter, QSize(iconSize, iconSize), iconCell);
    const QIcon::Mode mode = !enabled ? QIcon::Disabled : (selected ? QIcon::Active : QIcon::Normal);
    // An icon takes the place of the check mark, and a checked item then shows only through the
    // icon's On state. The mark is drawn only for checked items without an icon.
    if (!item->icon.isNull()) {
        const QPixmap pixmap = item->icon.pixmap(QSize(iconSize, iconSize), painter->device()->devicePixelRatioF(),
                                                 mode, checked ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect, pixmap);
    } else if (item->checkType != QStyleOptionMenuItem::NotCheckable && checked) {
        // Works on a copy, so the option of the caller keeps its rectangle and state.
        // drawPrimitive() turns State_On into the On variant of the tick icon.
        QStyleOptionMenuItem check = *item;
        check.rect = iconRect;
        check.state |= State_On;
        drawPrimitive(PE_IndicatorMenuCheckMark, &check, painter, widget);
    }

    // In a designer menu the text starts at 7 without the icon column and at 7 + 10 + 12 = 29 with
    // it, counted from the item's left edge.
    int textStart = rect.left() + leftMargin;
    if (hasCheckOrIcon)
        textStart += iconSize + spacing;
    // Qt puts the shortcut after a tab in the item text. "Copy\tCtrl+C" has the tab at 4, so the
    // label is "Copy" and the shortcut, from position 5 on, is "Ctrl+C".
    const qsizetype tab = item->text.indexOf('\t');
    const QString label = tab < 0 ? item->text : item->text.left(tab);
    const QString shortcut = tab < 0 ? QString() : item->text.mid(tab + 1);
    QRect textRect(textStart, rect.top(), rect.right() - textStart - rightMargin, rect.height());
    textRect = visualRect(item->direction, rect, textRect);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic;
    // The ampersand in a label is never shown as such; this only decides whether the letter after
    // it is underlined.
    if (!styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    flags |= rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter->setPen(textColor);
    painter->setFont(item->font);
    painter->drawText(textRect, flags, label);

    // The arrow and the shortcut share the trailing edge, so a submenu item shows its arrow and
    // drops any shortcut text.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow = *item;
        const QRect arrowCell(rect.right() - rightMargin - iconSize, rect.top(), iconSize, rect.height());
        // The cell has already been mirrored by visualRect(), so the alignment inside it uses a
        // fixed direction.
        arrow.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(iconSize, iconSize),
                                         visualRect(item->direction, rect, arrowCell));
        drawPrimitive(rightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, painter, widget);
    } else if (!shortcut.isEmpty()) {
        Core::Internal::ShortcutTextLayout layout(*item, shortcut);
        // Called without a painter, the layout only measures. The size is needed first because the
        // pixmap has to exist before the text can be painted into it.
        const QSize size = layout.paint(nullptr);
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixmap is drawn, since a pixmap should
            // not be read while a painter is still active on it.
            QPainter pixmapPainter(&pixmap);
            pixmapPainter.setFont(item->font);
            pixmapPainter.setPen(!enabled ? color(Theme::DStextColorDisabled)
                                          : selected ? color(Theme::DSpanelBackground) : color(Theme::DStextColor));
            layout.paint(&pixmapPainter);
        }
        if (pixmap.width() > 0) {
            QRect area = rect;
            // Keeps half an icon plus the margin free at the end: with an icon of 10, a margin of
            // 7 and a right edge of 199, the text ends at 187.
            area.setRight(rect.right() - iconSize / 2 - rightMargin);
            drawItemPixmap(painter, visualRect(item->direction, rect, area), Qt::AlignRight | Qt::AlignVCenter,
                           pixmap);
        }
    }
    painter->restore();
}

void DravikStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    switch (control) {
    case CC_ScrollBar:
        drawScrollBar(option, painter, widget);
        return;
    case CC_Slider:
        drawSlider(option, painter, widget);
        return;
    case CC_ComboBox: {
        // The fill goes underneath, and the wrapped style then paints the combo box over it. With
        // the hover frame property set, there is no fill until the mouse is over an enabled box.
        const bool hoverFrame = option->styleObject && option->styleObject->property("_kvrs_hoverFrame").toBool();
        if (!hoverFrame) {
            painter->fillRect(option->rect, d->standardPalette.brush(QPalette::Base));
        } else if ((option->state & State_Enabled) && (option->state & State_MouseOver)) {
            painter->fillRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5),
                              option->palette.color(QPalette::Highlight));
        }
        break;
    }
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// In transient mode the bar appears on a change, fades while nothing happens and is left unpainted
// once the fade is over. The state of the previous paint is compared with the present one to tell
// these situations apart. Without a style object there is nowhere to store it, so the bar is
// painted fully opaque and without animation.
void DravikStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar)
        return;

    // Asked through proxy(), so a style wrapped around this one can turn transient mode off. The
    // bar is then a plain slider without groove or fade.
    if (!proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
        const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        const qreal radius = std::min<qreal>(std::min(slider.width(), slider.height()) / 2.0,
                                             number(Theme::Token_Radius_8));
        fillRoundedRect(painter, slider, radius, color(Theme::Token_Foreground_Default));
        return;
    }

    // Focus may be marked on any ancestor widget. It takes part only in the comparison below, so
    // gaining or losing it brings a faded bar back for a moment.
    bool focused = false;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property("focused").toBool()) {
            focused = true;
            break;
        }
    }

    QObject *styleObject = option->styleObject;
    // Here transient means idle: no part of the bar is active and State_On is not set. Only an
    // idle bar may fade.
    const bool transient = bar->activeSubControls == SC_None && !(bar->state & State_On);
    const bool adjacent = styleObject && styleObject->property("adjacentScroll").toBool();
    const uint controls = uint(bar->activeSubControls);
    uint oldControls = 0;
    bool oldAdjacent = false;
    bool changed = true;
    if (styleObject) {
        // The old values are read before they are overwritten further down, because the fade needs
        // to know what was active at the previous paint.
        oldControls = styleObject->property("_kvrs_stylecontrols").toUInt();
        oldAdjacent = styleObject->property("_kvrs_adjacentScroll").toBool();
        // A bar that is not idle always counts as changed, which keeps it opaque. An idle one
        // counts as changed when its position, range, rectangle, state, focus or neighbor differs
        // from the stored values.
        changed = !transient || bar->sliderPosition != styleObject->property("_kvrs_stylepos").toInt()
                  || bar->minimum != styleObject->property("_kvrs_stylemin").toInt()
                  || bar->maximum != styleObject->property("_kvrs_stylemax").toInt()
                  || bar->rect != styleObject->property("_kvrs_stylerect").toRect()
                  || int(bar->state) != styleObject->property("_kvrs_stylestate").toInt()
                  || controls != oldControls || focused != styleObject->property("_kvrs_focused").toBool()
                  || adjacent != oldAdjacent;
    }

    qreal opacity = 1.0;
    qreal scale = 1.0;
    QScrollbarStyleAnimation *fadeOut = nullptr;
    if (styleObject) {
        fadeOut = scrollBarAnimation(d, styleObject, QScrollbarStyleAnimation::Deactivating);
        if (changed) {
            styleObject->setProperty("_kvrs_stylepos", bar->sliderPosition);
            styleObject->setProperty("_kvrs_stylemin", bar->minimum);
            styleObject->setProperty("_kvrs_stylemax", bar->maximum);
            styleObject->setProperty("_kvrs_stylerect", bar->rect);
            styleObject->setProperty("_kvrs_stylestate", int(bar->state));
            styleObject->setProperty("_kvrs_stylecontrols", controls);
            styleObject->setProperty("_kvrs_focused", focused);
            styleObject->setProperty("_kvrs_adjacentScroll", adjacent);
            opacity = 1.0;
            if (transient) {
                // A change during a fade rewinds the running animation to full opacity instead of
                // replacing it, which also keeps its record of what was active before.
                if (fadeOut) {
                    fadeOut->setCurrentTime(0);
                } else {
                    // This slot may still hold an expand animation or a finished one, so it is
                    // cleared before the fade takes it.
                    d->stopAnimation(styleObject);
                    fadeOut = new QScrollbarStyleAnimation(QScrollbarStyleAnimation::Deactivating, styleObject);
                    d->startAnimation(fadeOut);
                }
            } else if (fadeOut) {
                // The bar is in use again. The pointer is reset along with the deletion because
                // the code below still tests it.
                d->stopAnimation(styleObject);
                fadeOut = nullptr;
            }
        } else {
            // Nothing changed: the opacity follows the running fade, and without one the bar has
            // already faded out and stays hidden.
            opacity = fadeOut ? fadeOut->animatedValue() : 0.0;
        }
        if (fadeOut) {
            // The properties now hold the new state, so the fade itself remembers that the groove
            // was showing. The flags are only ever set here, not cleared, and last as long as this
            // animation.
            if (oldControls != 0)
                fadeOut->setActive(true);
            if (oldAdjacent)
                fadeOut->setAdjacent(true);
        }
        // The expansion starts only on the step from no active part to some active part. The slot
        // is normally empty then, since a running fade was stopped above.
        if (controls != 0 && oldControls == 0 && !d->animation(styleObject)) {
            d->startAnimation(new QScrollbarStyleAnimation(QScrollbarStyleAnimation::Activating, styleObject));
        }
        if (auto *expand = scrollBarAnimation(d, styleObject, QScrollbarStyleAnimation::Activating);
            expand && controls != 0) {
            // An active bar grows from 70 percent to its full thickness: an animated value of 0.5
            // gives 0.7 + 0.15 = 0.85. Without a running animation the scale stays 1.
            scale = 0.7 + 0.3 * expand->animatedValue();
        }
    }

    // Reached after the state was stored and the animations were updated, so a hidden bar still
    // notices the next change.
    if (opacity <= 0.0)
        return;

    painter->save();
    painter->setOpacity(opacity);
    painter->setRenderHint(QPainter::Antialiasing);
    const Qt::Orientation orientation = bar->orientation;

    if (bar->subControls & SC_ScrollBarGroove) {
        // The groove shows while the bar is in use or has an adjacent one. During a fade the
        // remembered flags keep it visible, so it fades together with the slider instead of
        // vanishing at once.
        const bool wasActive = fadeOut && fadeOut->wasActive();
        const bool wasAdjacent = fadeOut && fadeOut->wasAdjacent();
        if (controls != 0 || wasActive || wasAdjacent || adjacent) {
            QColor track = color(Theme::DSscrollBarTrack);
            track.setAlpha(76);
            const QRectF groove = scaledAcross(subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget),
                                               orientation, scale);
            fillRoundedRect(painter, groove, 4, track);
        }
    }
    if (bar->subControls & SC_ScrollBarSlider) {
        const QRectF slider = scaledAcross(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget),
                                           orientation, scale);
        const bool hovered = (bar->state & State_Enabled) && (bar->state & State_MouseOver);
        const QColor handle = color(hovered ? Theme::DSscrollBarHandle : Theme::DSscrollBarHandle_idle);
        // The gradient runs across the bar's thickness, not along its length, so it looks the same
        // however long the slider is.
        QLinearGradient gradient = orientation == Qt::Horizontal
                                       ? QLinearGradient(slider.center().x(), slider.top(), slider.center().x(),
                                                         slider.bottom())
                                       : QLinearGradient(slider.left(), slider.center().y(), slider.right(),
                                                         slider.center().y());
        gradient.setColorAt(0, handle.lighter(118).darker(102));
        gradient.setColorAt(1, handle.lighter(102));
        // Half the thinner side gives round ends: a slider 8 pixels thick has a radius of 4.
        const int radius = int(std::min(slider.width(), slider.height())) / 2;
        fillRoundedRect(painter, slider, radius, gradient);
    }
    painter->restore();
}

// Painted from back to front as groove, tick marks, handle and outline. Groove, ticks and handle
// are each skipped if the option does not ask for them.
void DravikStyle::drawSlider(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!slider)
        return;
    const bool enabled = slider->state & State_Enabled;
    const bool sunken = slider->state & State_Sunken;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if ((slider->subControls & SC_SliderGroove) && groove.isValid()) {
        // The groove is split at the middle of the handle. QRect::right() is the last pixel
        // inside, so a handle 5 wide at 40 ends at 44 and gives c = 42.
        const qreal c = horizontal ? (handle.left() + handle.right()) / 2.0 : (handle.top() + handle.bottom()) / 2.0;
        QRectF before = groove;
        QRectF after = groove;
        if (horizontal) {
            before.setRight(c);
            after.setLeft(c);
        } else {
            before.setBottom(c);
            after.setTop(c);
        }
        QRectF valuePart;
        QRectF otherPart;
        if (horizontal) {
            valuePart = slider->upsideDown ? before : after;
            otherPart = slider->upsideDown ? after : before;
        } else {
            valuePart = slider->upsideDown ? after : before;
            otherPart = slider->upsideDown ? before : after;
        }
        QColor valueColor = color(Theme::DSstateControlBackgroundColor_hover);
        if (!enabled)
            valueColor = color(Theme::DStoolbarBackground);
        else if (!sunken && (slider->activeSubControls & SC_SliderGroove))
            valueColor = color(Theme::DSstateSeparatorColor);
        fillRoundedRect(painter, valuePart, 4, valueColor);
        fillRoundedRect(painter, otherPart, 4, color(Theme::DSpopupBackground));
    }

    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        QColor tickColor = color(Theme::DSBackgroundColorAlternate);
        if (!enabled)
            tickColor = color(Theme::DScontrolBackgroundDisabled);
        else if (slider->state & State_HasFocus)
            tickColor = color(Theme::DSstateBackgroundColor_hover);
        painter->setPen(tickColor);
        int interval = slider->tickInterval;
        // Without a tick interval the single step is used, unless its ticks would be less than 3
        // pixels apart. For 0 to 100 over 200 pixels, a step of 1 is 2 pixels, so the page step is
        // taken instead.
        if (interval <= 0) {
            interval = slider->singleStep;
            const int length = horizontal ? slider->rect.width() : slider->rect.height();
            if (QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, interval, length)
                    - QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, 0, length)
                < 3) {
                interval = slider->pageStep;
            }
        }
        // A step of 0 would keep the loop below at the same value for good.
        interval = std::max(interval, 1);
        const int sliderLength = pixelMetric(PM_SliderLength, slider, widget);
        // The handle's center can travel only over the length minus the handle, and ticks follow
        // the same path. At a width of 105 with a handle of 5, the value 50 of 0 to 100 lands at
        // 50 + 2 = 52.
        const int available = (horizontal ? slider->rect.width() : slider->rect.height()) - sliderLength;
        const int offset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
        for (int value = slider->minimum; value <= slider->maximum; value += interval) {
            // Ticks at the minimum and maximum reach one pixel nearer to the edge than the others.
            // The maximum gets a tick only if the interval lands on it: steps of 30 up to 100 end
            // at 90.
            const bool end = value == slider->minimum || value == slider->maximum;
            const int inner = end ? 1 : 2;
            const int pos = QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, value, available,
                                                            slider->upsideDown)
                            + sliderLength / 2;
            const QRect r = slider->rect;
            if (horizontal) {
                if (slider->tickPosition & QSlider::TicksAbove)
                    painter->drawLine(r.left() + pos, r.top() + offset, r.left() + pos, r.top() + inner);
                if (slider->tickPosition & QSlider::TicksBelow)
                    painter->drawLine(r.left() + pos, r.bottom() - offset, r.left() + pos, r.bottom() - inner);
            } else {
                if (slider->tickPosition & QSlider::TicksLeft)
                    painter->drawLine(r.left() + offset, r.top() + pos, r.left() + inner, r.top() + pos);
                if (slider->tickPosition & QSlider::TicksRight)
                    painter->drawLine(r.right() - offset, r.top() + pos, r.right() - inner, r.top() + pos);
            }
            // Leaves before the addition would go past the maximum, which could overflow when the
            // maximum is close to the largest int.
            if (value > slider->maximum - interval)
                break;
        }
    }

    if (slider->subControls & SC_SliderHandle) {
        // The disabled color is the default. When enabled, dragging wins over hovering, and
        // hovering over the groove lights up the handle too.
        QColor handleColor = color(Theme::DStoolbarIcon_blocked);
        if (enabled) {
            if (sunken)
                handleColor = color(Theme::DSinteraction);
            else if (slider->activeSubControls & (SC_SliderGroove | SC_SliderHandle))
                handleColor = color(Theme::DStabActiveText);
            else
                handleColor = color(Theme::PalettePlaceholderText);
        }
        const int radius = (horizontal ? handle.width() : handle.height()) / 2;
        fillRoundedRect(painter, handle, radius, handleColor);
    }

    // The outline comes last, so the two groove halves and the handle do not paint over it.
    if (groove.isValid()) {
        QColor outline = color(Theme::DSpopupBackground);
        if (enabled && sunken)
            outline = color(Theme::DSstateControlBackgroundColor_hover);
        else if (enabled && (slider->activeSubControls & SC_SliderGroove))
            outline = color(Theme::DSstateSeparatorColor);
        painter->setPen(QPen(outline, pixelMetric(PM_DefaultFrameWidth, slider, widget), Qt::SolidLine,
                             Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(groove), 4, 4);
    }
    painter->restore();
}

// Both painting and the wrapped style's calls through the proxy use these rectangles, so a change
// here moves what is drawn as well as where clicks land.
QRect DravikStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                  const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            return QProxyStyle::subControlRect(control, option, subControl, widget);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // In transient mode the wrapped style does the layout, and only the slider is changed
        // afterwards.
        if (proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
            QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
            if (subControl != SC_ScrollBarSlider)
                return rect;
            const bool full = (bar->activeSubControls & SC_ScrollBarSlider)
                              || ((bar->subControls & SC_ScrollBarGroove)
                                  && ((bar->activeSubControls & SC_ScrollBarAddLine)
                                      || (bar->styleObject
                                          && bar->styleObject->property("adjacentScrollBar").toBool())));
            if (full)
                return rect;
            // An idle slider is one pixel thinner on both sides, so 10 pixels become 8. Only the
            // thickness changes; position and length along the bar stay as they were.
            return horizontal ? rect.adjusted(0, 1, 0, -1) : rect.adjusted(1, 0, -1, 0);
        }
        // Without transient mode: a slider one pixel in from the start, no line buttons.
        const QRect r = bar->rect;
        const int extent = horizontal ? r.width() : r.height();
        // One pixel is left free at both ends. The limit of 0 covers rectangles smaller than that.
        const int available = std::max(0, extent - 2);
        const int range = bar->maximum - bar->minimum;
        // With nothing to scroll the slider fills the track, and the division is skipped.
        // Otherwise it takes the share of the page: 200 pixels, range 300 and page 100 give 200 *
        // 100 / 400 = 50. The product is computed in 64 bits because large documents can exceed an
        // int.
        int length = available;
        if (range > 0)
            length = int(qint64(available) * bar->pageStep / (range + bar->pageStep));
        // The theme's minimum keeps the slider easy to grab. The limit to the track is applied
        // last, so a short bar does not get a slider longer than itself.
        length = std::min(std::max(length, int(number(Theme::Token_Space_100))), available);
        // The slider travels over what its length leaves free. With 200 available, length 50 and
        // position 150 of 300, this gives 75, and the slider starts 76 pixels into the bar.
        const int position = QStyle::sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                             available - length, bar->upsideDown);
        const QRect slider = horizontal ? QRect(r.left() + 1 + position, r.top(), length, r.height())
                                        : QRect(r.left(), r.top() + 1 + position, r.width(), length);
        // The page areas fill the space on either side of the slider without overlapping it. Other
        // parts, such as line buttons, get an empty rectangle and so take no clicks.
        switch (subControl) {
        case SC_ScrollBarSlider:
            return slider;
        case SC_ScrollBarSubPage:
            return horizontal ? QRect(QPoint(r.left(), r.top()), QPoint(slider.left() - 1, r.bottom()))
                              : QRect(QPoint(r.left(), r.top()), QPoint(r.right(), slider.top() - 1));
        case SC_ScrollBarAddPage:
            return horizontal ? QRect(QPoint(slider.right() + 1, r.top()), QPoint(r.right(), r.bottom()))
                              : QRect(QPoint(r.left(), slider.bottom() + 1), QPoint(r.right(), r.bottom()));
        case SC_ScrollBarGroove:
            return r;
        default:
            return {};
        }
    }
    if (control == CC_Slider) {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // The groove covers the whole slider widget, not the narrow line many styles use.
        if (slider && subControl == SC_SliderGroove)
            return option->rect;
        QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
        if (slider && subControl == SC_SliderHandle) {
            // The handle loses one pixel at the top, or at the left when vertical, while its far
            // edge stays in place.
            if (slider->orientation == Qt::Horizontal)
                rect.setTop(rect.top() + 1);
            else
                rect.setLeft(rect.left() + 1);
        }
        return rect;
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

// The first switch holds for all widgets and comes before the designer menu values, so a metric
// handled there cannot be changed for menus further down. What neither switch answers comes from
// the wrapped style.
int DravikStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    case PM_ScrollBarExtent:
        if (proxy()->styleHint(SH_ScrollBar_Transient, option, widget))
            return 10;
        return int(number(Theme::Token_Space_100));
    case PM_ScrollBarSliderMin:
        return 30;
    case PM_SliderThickness:
        // The thickness depends on the widget's actual rectangle, so without a slider option the
        // question goes on to the wrapped style.
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            return slider->orientation == Qt::Horizontal ? slider->rect.height() - 1 : slider->rect.width() - 1;
        }
        break;
    case PM_SliderControlThickness:
        return 2;
    case PM_SliderLength:
        return 5;
    case PM_MenuBarPanelWidth:
        return 0;
    case PM_ToolBarItemSpacing:
        return 4;
    case PM_ToolBarItemMargin:
        return 0;
    case PM_ToolBarExtensionExtent:
        return 29;
    default:
        break;
    }
    // These values shape the compact menu. drawMenuItem() and sizeFromContents() both read them
    // from here, so a changed value moves the drawing and the item size together.
    if (isDesignerMenu(widget)) {
        switch (metric) {
        case PM_MenuHMargin:
            return 5;
        case PM_MenuPanelWidth:
        case PM_MenuBarVMargin:
        case PM_MenuBarHMargin:
        case PM_ToolBarFrameWidth:
        case PM_ToolBarSeparatorExtent:
            return 1;
        case PM_SmallIconSize:
            return 10;
        case PM_LayoutLeftMargin:
        case PM_LayoutRightMargin:
            return 7;
        case PM_LayoutHorizontalSpacing:
            return 12;
        case PM_SubMenuOverlap:
            return 0;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// Adds up the columns that drawMenuItem() paints. The incoming size is ignored for designer menu
// items; the width comes from text and metrics, the height is fixed.
QSize DravikStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                    const QWidget *widget) const
{
    if (type != CT_MenuItem || !isDesignerMenu(widget))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return {};
    const int leftMargin = pixelMetric(PM_LayoutLeftMargin, option, widget);
    const int rightMargin = pixelMetric(PM_LayoutRightMargin, option, widget);
    const int spacing = pixelMetric(PM_LayoutHorizontalSpacing, option, widget);
    const int iconSize = pixelMetric(PM_SmallIconSize, option, widget);

    // With an icon column, a label of 60 and a shortcut of 40 pixels: 14 for the margins, 10 + 24
    // for the column, 60 + 12 for the label and 24 + 40 for the shortcut make 184.
    int width = leftMargin + rightMargin;
    if (item->menuHasCheckableItems || item->maxIconWidth > 0)
        width += iconSize + 2 * spacing;
    const qsizetype tab = item->text.indexOf('\t');
    const QString label = tab < 0 ? item->text : item->text.left(tab);
    const QString shortcut = tab < 0 ? QString() : item->text.mid(tab + 1);
    if (!label.isEmpty())
        width += QFontMetrics(item->font).boundingRect(label).width() + spacing;
    if (!shortcut.isEmpty()) {
        // Measured with the same layout class that paints the shortcut, so the reserved width fits
        // the drawn text.
        Core::Internal::ShortcutTextLayout layout(*item, shortcut);
        width += 2 * spacing + layout.paint(nullptr).width();
    }
    switch (item->menuItemType) {
    case QStyleOptionMenuItem::Normal:
    case QStyleOptionMenuItem::DefaultItem:
        return {width, 19};
    case QStyleOptionMenuItem::SubMenu:
        // A submenu item also needs room for its arrow, 24 + 10 = 34 pixels more with the designer
        // metrics.
        return {width + 2 * spacing + iconSize, 19};
    default:
        // Separators and the remaining item types get a low row of 9 pixels.
        return {width, 9};
    }
}

int DravikStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    // Scroll bars are transient in this style whatever the wrapped style or platform prefers. The
    // drawing code asks through proxy(), so an outer style may still answer differently.
    if (hint == SH_ScrollBar_Transient)
        return true;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace ZizIdozivez
