/*
 * Defines the vocabulary the docking classes share: option and area flags, drag states, icon ids
 * and the registry of custom icons. Areas and options are bit masks that can be combined, whereas
 * side bars, drag states and icons are plain numbers of which one applies at a time.
 */
#pragma once

#include <QEvent>
#include <QFlags>
#include <QIcon>
#include <QLoggingCategory>
#include <QStyle>

class QAbstractButton;

namespace ADS {

Q_DECLARE_LOGGING_CATEGORY(adsLog)

enum ConfigFlag : unsigned int {
    ActiveTabHasCloseButton = 0x1,
    AreaHasCloseButton = 0x2,
    AreaCloseButtonClosesTab = 0x4,
    OpaqueSplitterResize = 0x8,
    XmlAutoFormatting = 0x10,
    AllTabsHaveCloseButton = 0x80,
    TabCloseButtonKeepsSpace = 0x100,
    DragPreviewHidesOverTarget = 0x400,
    DragPreviewShowsContent = 0x800,
    DragPreviewHasNativeFrame = 0x1000,
    AreaTitleBarAlwaysVisible = 0x2000,
    AreaHasDetachButton = 0x4000,
    AreaHasTabsMenuButton = 0x8000,
    HideDisabledTitleBarButtons = 0x10000,
    TabsMenuButtonOnlyForManyTabs = 0x20000,
    FloatingTitleFollowsContent = 0x40000,
    FloatingIconFollowsContent = 0x80000,
    HideTitleBarOfSingleArea = 0x100000,
    FocusTracking = 0x200000,
    NoTabContextMenu = 0x800000,
    MiddleClickClosesTab = 0x2000000,
    // The sum of 0x40000, 0x8000, 0x4000, 0x800, 0x10, 0x2 and 0x1: title follows content, tabs
    // menu and detach buttons, content in the drag preview, XML formatting, and close buttons on
    // area and active tab.
    DefaultConfig = 0x4C813,
};
Q_DECLARE_FLAGS(ConfigFlags, ConfigFlag)

enum DockWidgetArea {
    NoArea = 0,
    LeftArea = 0x1,
    RightArea = 0x2,
    TopArea = 0x4,
    BottomArea = 0x8,
    CenterArea = 0x10,
    LeftAutoHideArea = 0x20,
    RightAutoHideArea = 0x40,
    TopAutoHideArea = 0x80,
    BottomAutoHideArea = 0x100,
    OuterAreas = 0xF,
    // Covers the four outer areas and the center, 0xF + 0x10, but none of the auto-hide areas,
    // which have their own mask of 0x20 + 0x40 + 0x80 + 0x100 = 0x1E0.
    AllAreas = 0x1F,
    AutoHideAreas = 0x1E0,
};
Q_DECLARE_FLAGS(DockWidgetAreas, DockWidgetArea)

enum SideBarLocation { SideBarTop = 0, SideBarLeft = 1, SideBarRight = 2, SideBarBottom = 3, SideBarNone = 4 };

enum eDragState { DragInactive = 0, DragMousePressed = 1, DragTab = 2, DragFloatingWidget = 3 };

enum CustomIcon {
    TabCloseIcon = 0,
    AutoHideIcon,
    TabsMenuIcon,
    DetachIcon,
    AreaCloseIcon,
    AreaMinimizeIcon,
    FloatingCloseIcon,
    FloatingRestoreIcon,
    FloatingMaximizeIcon,
    // Has to stay last: it sizes the icon list and bounds the id checks, so new icons go before
    // it.
    CustomIconCount,
};

enum TitleBarButtonId { CloseButtonId = 2, AutoHideButtonId = 3 };

enum DockAreaFlag { HideTitleBarForSingleWidget = 0x1 };
Q_DECLARE_FLAGS(DockAreaFlags, DockAreaFlag)

enum BitwiseOperator { BitwiseAnd = 0, BitwiseOr = 1 };

SideBarLocation toSideBarLocation(DockWidgetArea area);

// The process's icons for the docking buttons, one slot per CustomIcon.
class IconProvider
{
public:
    IconProvider();
    virtual ~IconProvider();

    // Null until an icon is registered for the id.
    QIcon customIcon(CustomIcon id) const;
    void registerCustomIcon(CustomIcon id, const QIcon &icon);

private:
    QList<QIcon> m_icons;
};

// The custom icon of the id, else the style's standard icon for the pixmap.
void setButtonIcon(QAbstractButton *button, QStyle::StandardPixmap pixmap, CustomIcon id);

// Posted when a floating container or a docked widget starts to float by drag.
QEvent::Type floatingWidgetDragStartEvent();
// The numbers are known only at run time, so they cannot serve as case labels in a switch.
QEvent::Type dockedWidgetDragStartEvent();

// Logs the signature of the function it is placed in at info level.
#define ADS_PRINT_FUNCTION() qCInfo(::ADS::adsLog) << Q_FUNC_INFO

} // namespace ADS

// Without these operators, combining two enumerators with | would give a plain integer instead of
// the flags type.
Q_DECLARE_OPERATORS_FOR_FLAGS(ADS::ConfigFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(ADS::DockWidgetAreas)
Q_DECLARE_OPERATORS_FOR_FLAGS(ADS::DockAreaFlags)
