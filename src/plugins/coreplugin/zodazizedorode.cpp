/*
 * Decides which widgets get the flat panel look and applies it over a base style when they are
 * polished and whenever Qt asks for a metric, size, hint or icon. ZizIdozivez::panelWidget is the
 * common test; it reads the dynamic markers afresh on each call and caches nothing. Heights, hover
 * attributes and palettes are set only in polish, so a marker set later changes the metrics but
 * not these until the widget is polished again. The metric, size and hint overrides ask the base
 * style first and then replace its answer for particular cases.
 */
#include "zodazizedorode_p.h"

#include <utils/icon.h>
#include <utils/stdicons.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWizard>

namespace {

// Compact bars are 24 pixels high, bars of any other toolbar style 30. polish takes this as the
// lower bound for panel heights.
int navigationHeight()
{
    return Utils::StyleHelper::toolbarStyle() == Utils::StyleHelper::ToolbarStyleCompact ? 24 : 30;
}

bool isRelaxed()
{
    return Utils::StyleHelper::toolbarStyle() == Utils::StyleHelper::ToolbarStyleRelaxed;
}

// Dialogs and popups keep the base look even when they contain tool bars, unless the window itself
// carries the "panelwidget" marker, which is why the marker is tested before the window type. The
// widget must not be null; both callers check that first.
bool excludedWindow(const QWidget *widget)
{
    const QWidget *window = widget->window();
    if (markerSet(window, "panelwidget"))
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Dialog || type == Qt::Popup;
}

bool isMiniSplitter(const QWidget *widget)
{
    return markerSet(widget, "minisplitter");
}

} // namespace

// Walks the whole parent chain, across window borders too, so one marker on a container switches
// the look off for everything below it. A null widget counts as allowed.
bool panelStylingAllowed(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (markerSet(w, "_q_custom_style_disabled"))
            return false;
    }
    return true;
}

namespace ZizIdozivez {

// The order of the tests matters. A tab bar counts as a panel without any panel ancestor, and a
// scroll area is judged by its own marker alone, so one placed inside a tool bar does not inherit
// the look. Other widgets qualify through themselves or an ancestor, for example a line edit in a
// tool bar.
bool panelWidget(const QWidget *widget)
{
    if (!widget)
        return false;
    if (excludedWindow(widget))
        return false;
    if (qobject_cast<const QTabBar *>(widget))
        return panelStylingAllowed(widget);
    if (qobject_cast<const QScrollArea *>(widget))
        return markerSet(widget, "panelwidget_singlerow");
    for (const QWidget *p = widget; p; p = p->parentWidget()) {
        if (qobject_cast<const QToolBar *>(p) || qobject_cast<const QStatusBar *>(p)
            || qobject_cast<const QMenuBar *>(p) || markerSet(p, "panelwidget")) {
            // Asks about the widget rather than the ancestor found, so a disabling marker between
            // the two also counts.
            return panelStylingAllowed(widget);
        }
    }
    return false;
}

} // namespace ZizIdozivez

// The marker is inherited: setting it on a bar makes the widgets inside it light coloured as well.
bool isLightColored(const QWidget *widget)
{
    if (!widget || excludedWindow(widget))
        return false;
    for (const QWidget *p = widget; p; p = p->parentWidget()) {
        if (markerSet(p, "lightColored"))
            return true;
    }
    return false;
}

// A light background takes the dark text colour and the reverse. The disabled brushes must be set
// last, because QPalette::All also writes the disabled group and would overwrite them. On light
// panels disabled text is the normal colour at alpha 100 of 255, roughly 39 percent.
QPalette makePanelPalette(const QPalette &oldPalette, bool lightColored)
{
    const QColor text = Utils::themeColor(lightColored ? Utils::Theme::PanelTextColorDark
                                                : Utils::Theme::PanelTextColorLight);
    QPalette palette = oldPalette;
    palette.setBrush(QPalette::All, QPalette::WindowText, text);
    palette.setBrush(QPalette::All, QPalette::ButtonText, text);
    QColor disabled = text;
    if (lightColored)
        disabled.setAlpha(100);
    else
        disabled = Utils::themeColor(Utils::Theme::IconsDisabledColor);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabled);
    return palette;
}

ZodazizedOrodePrivate::ZodazizedOrodePrivate()
    : extensionIcon(Utils::StandardIcons::TOOLBAR_EXTENSION.icon())
    , closeButtonPixmap(Utils::StandardIcons::CLOSE_FOREGROUND.pixmap())
{}

// QProxyStyle takes ownership of the created style. For an unknown name the factory returns null
// and QProxyStyle falls back to the default native style.
ZodazizedOrode::ZodazizedOrode(const QString &baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
    , d(std::make_unique<ZodazizedOrodePrivate>())
{}

// Defaulted here because the unique_ptr needs the complete private class, which the public header
// only declares.
ZodazizedOrode::~ZodazizedOrode() = default;

void ZodazizedOrode::polish(QWidget *widget)
{
    // The base style goes first, so the filters, margins and attributes it sets can be undone or
    // replaced below.
    QProxyStyle::polish(widget);

    QStyle *base = baseStyle();
    // qt_metacast matches by class name, so Oxygen can be recognised without linking to it. Its
    // event filter and margins are taken off tool bars and dock widgets whether or not they are
    // panels.
    if (base && (base->qt_metacast("OxygenStyle") || base->qt_metacast("Oxygen::Style"))
        && (qobject_cast<QToolBar *>(widget) || qobject_cast<QDockWidget *>(widget))) {
        widget->removeEventFilter(base);
        widget->setContentsMargins(0, 0, 0, 0);
    }

    if (ZizIdozivez::panelWidget(widget)) {
        if (qobject_cast<QDockWidget *>(widget))
            widget->setContentsMargins(0, 0, 0, 0);
        widget->setAttribute(Qt::WA_LayoutUsesWidgetRect, true);
        // A large application font can raise the bar above its nominal height. With a 17-pixel
        // font and compact bars this gives 24, so tool buttons get at most 22 and line edits
        // exactly 23; with relaxed bars it gives 30, and line edits get 27.
        const int height = std::max(QFontMetrics(QApplication::font()).height(), navigationHeight());
        if (qobject_cast<QToolButton *>(widget)) {
            widget->setMinimumWidth(isRelaxed() ? 28 : 24);
            widget->setAttribute(Qt::WA_Hover);
            widget->setMaximumHeight(height - 2);
        } else if (qobject_cast<QLineEdit *>(widget)) {
            widget->setAttribute(Qt::WA_Hover);
            widget->setFixedHeight(isRelaxed() ? height - 3 : height - 1);
        } else if (qobject_cast<QLabel *>(widget) || qobject_cast<QSpinBox *>(widget)
                   || qobject_cast<QCheckBox *>(widget)) {
            widget->setPalette(makePanelPalette(widget->palette(), isLightColored(widget)));
        } else if (markerSet(widget, "panelwidget_singlerow") || qobject_cast<QStatusBar *>(widget)) {
            widget->setFixedHeight(height);
        } else if (qobject_cast<QComboBox *>(widget)) {
            const bool light = isLightColored(widget);
            QPalette palette = makePanelPalette(widget->palette(), light);
            // On dark panels the combo box has its own text colour. It goes through QPalette::All
            // and so also replaces the disabled WindowText brush from makePanelPalette.
            if (!light)
                palette.setBrush(QPalette::All, QPalette::WindowText, Utils::themeColor(Utils::Theme::ComboBoxTextColor));
            widget->setPalette(palette);
            widget->setMaximumHeight(height - 2);
            widget->setAttribute(Qt::WA_Hover);
        }
        return;
    }

    if (auto button = qobject_cast<QAbstractButton *>(widget)) {
        QPalette palette = button->palette();
        const QColor muted = Utils::themeColor(Utils::Theme::Token_Foreground_Muted);
        const QColor highlight = palette.color(QPalette::Highlight);
        const QColor accent = palette.color(QPalette::Accent);
        // Outside panels, a button whose highlight equals the muted foreground colour takes the
        // accent colour instead. When the two already agree the palette is left alone, so the
        // button does not get an explicit palette without need.
        if (highlight == muted && highlight != accent) {
            palette.setColor(QPalette::All, QPalette::Highlight, accent);
            button->setPalette(palette);
        }
    }
}

void ZodazizedOrode::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
    if (ZizIdozivez::panelWidget(widget)) {
        widget->setAttribute(Qt::WA_LayoutUsesWidgetRect, false);
        if (qobject_cast<QTabBar *>(widget) || qobject_cast<QToolBar *>(widget) || qobject_cast<QComboBox *>(widget))
            widget->setAttribute(Qt::WA_Hover, false);
    }
}

void ZodazizedOrode::polish(QApplication *app)
{
    QProxyStyle::polish(app);
}

void ZodazizedOrode::unpolish(QApplication *app)
{
    QProxyStyle::unpolish(app);
}

void ZodazizedOrode::polish(QPalette &palette)
{
    QProxyStyle::polish(palette);
}

QPalette ZodazizedOrode::standardPalette() const
{
    return QProxyStyle::standardPalette();
}

QRect ZodazizedOrode::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    return QProxyStyle::subElementRect(element, option, widget);
}

QStyle::SubControl ZodazizedOrode::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                         const QPoint &pos, const QWidget *widget) const
{
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

// drawComboBoxLabel and drawComplexControl take the edit field, button and menu rectangles from
// here, so a change moves what they paint.
QRect ZodazizedOrode::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl, const QWidget *widget) const
{
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

// A null widget is never a panel or a mini splitter, so it gets the base value except for the
// metrics that are fixed for all widgets, such as the tool bar frame.
int ZodazizedOrode::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    int value = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemSpacing:
    case PM_ToolBarItemMargin:
        if (ZizIdozivez::panelWidget(widget))
            return 0;
        break;
    case PM_ToolBarFrameWidth:
        return 0;
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit *>(widget) && ZizIdozivez::panelWidget(widget))
            return 1;
        break;
    case PM_DockWidgetSeparatorExtent:
    case PM_DockWidgetHandleExtent:
        return 1;
    case PM_SplitterWidth:
        if (isMiniSplitter(widget))
            return 1;
        break;
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin:
    case PM_MenuBarHMargin:
        if (ZizIdozivez::panelWidget(widget))
            return 1;
        break;
    case PM_ToolBarIconSize:
    case PM_ButtonIconSize:
        if (ZizIdozivez::panelWidget(widget))
            return 16;
        break;
    case PM_SmallIconSize:
        return 16;
    default:
        break;
    }
    return value;
}

QSize ZodazizedOrode::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                       const QWidget *widget) const
{
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    // The extra width makes room for the arrow that drawComplexControl puts near the edge: a base
    // size of 80 by 20 becomes 94 by 20.
    if (type == CT_ComboBox && ZizIdozivez::panelWidget(widget))
        return base + QSize(14, 0);
    if (type == CT_Splitter && isMiniSplitter(widget))
        return {1, 1};
    return base;
}

int ZodazizedOrode::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    int result = QProxyStyle::styleHint(hint, option, widget, returnData);
    switch (hint) {
    case SH_EtchDisabledText:
        if (ZizIdozivez::panelWidget(widget) || qobject_cast<const QMenu *>(widget))
            result = false;
        break;
    case SH_ItemView_ActivateItemOnSingleClick:
        if (widget) {
            const QVariant mode = widget->property("ActivationMode");
            // An unset property is an invalid QVariant and keeps the platform's behaviour; only an
            // explicit true or false overrides it.
            if (mode.isValid())
                result = mode.toBool();
        }
        break;
    case SH_Slider_AbsoluteSetButtons:
        result = Qt::LeftButton | Qt::MiddleButton | Qt::RightButton;
        break;
    case SH_WizardStyle:
        result = QWizard::ModernStyle;
        break;
    case SH_Widget_Animation_Duration:
        // A duration of 0 turns off the expand and collapse animation of tree views.
        if (widget && widget->inherits("QTreeView"))
            result = 0;
        break;
    default:
        break;
    }
    return result;
}

QPixmap ZodazizedOrode::standardPixmap(StandardPixmap pixmap, const QStyleOption *option,
                                       const QWidget *widget) const
{
    // Callers that pass no widget get the themed close button too.
    if (pixmap == SP_TitleBarCloseButton && (!widget || ZizIdozivez::panelWidget(widget)))
        return d->closeButtonPixmap;
    return QProxyStyle::standardPixmap(pixmap, option, widget);
}

QIcon ZodazizedOrode::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return d->extensionIcon;
    QIcon base = QProxyStyle::standardIcon(icon, option, widget);
    if (icon == SP_ComputerIcon) {
        const QList<QSize> sizes = base.availableSizes();
        // The bundled image replaces icons with no size of at least 32 pixels: sizes 16 and 22
        // lead to the image, 16 and 32 keep the platform icon. An empty size list also leads to
        // the image.
        const bool large = std::any_of(sizes.cbegin(), sizes.cend(), [](const QSize &s) { return s.width() >= 32; });
        if (!large)
            return QIcon(QStringLiteral(":/utils/images/Desktop.png"));
    }
    return base;
}

QPixmap ZodazizedOrode::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap,
                                            const QStyleOption *option) const
{
    return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
}

int ZodazizedOrode::transitionCount() const
{
    return d->animator.count();
}

// Returns -1 when no transition is running for the widget, which keeps that case apart from a
// duration of 0.
int ZodazizedOrode::transitionDuration(const QWidget *widget) const
{
    const Utils::WidgetAnimation *transition = d->animator.transition(const_cast<QWidget *>(widget));
    return transition ? transition->duration() : -1;
}
