/*
 * Holds the docking library's shared values: two event types registered at run time, the mapping
 * from dock areas to side bars, and a table of replacement icons. Invalid icon ids are tolerated
 * in both directions.
 */
#include "ads_globals.h"

#include <QAbstractButton>

namespace ADS {

Q_LOGGING_CATEGORY(adsLog, "zel.zizidozivez.advanceddockingsystem", QtWarningMsg)

namespace {
// Registered before main runs, floating first, as the drag code expects.
const QEvent::Type floatingDragStart = QEvent::Type(QEvent::registerEventType());
// Objects in one source file are initialized in order of declaration, so swapping these two lines
// would swap their numbers.
const QEvent::Type dockedDragStart = QEvent::Type(QEvent::registerEventType());
} // namespace

QEvent::Type floatingWidgetDragStartEvent()
{
    return floatingDragStart;
}

QEvent::Type dockedWidgetDragStartEvent()
{
    return dockedDragStart;
}

SideBarLocation toSideBarLocation(DockWidgetArea area)
{
    switch (area) {
    case LeftAutoHideArea:
        return SideBarLeft;
    case RightAutoHideArea:
        return SideBarRight;
    case TopAutoHideArea:
        return SideBarTop;
    case BottomAutoHideArea:
        return SideBarBottom;
    // Combined values such as AutoHideAreas end up here too, as only single areas match.
    default:
        return SideBarNone;
    }
}

IconProvider::IconProvider()
    : m_icons(CustomIconCount)
{}

IconProvider::~IconProvider() = default;

QIcon IconProvider::customIcon(CustomIcon id) const
{
    // An invalid id gives the same null icon as a slot that was never filled.
    if (id < 0 || id >= CustomIconCount)
        return {};
    return m_icons.at(id);
}

void IconProvider::registerCustomIcon(CustomIcon id, const QIcon &icon)
{
    if (id < 0 || id >= CustomIconCount)
        return;
    m_icons[id] = icon;
}

} // namespace ADS
