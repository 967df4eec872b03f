#include "dockoverlay.h"

#include "dockareatabbar.h"
#include "dockareatitlebar.h"
#include "dockareawidget.h"
#include "dockwidgettab.h"

#include <QCursor>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <array>

namespace ADS {

namespace {

constexpr DockWidgetArea crossAreas[] = {TopArea, RightArea, BottomArea, LeftArea, CenterArea};

QPoint gridCell(DockWidgetArea area, DockOverlay::Mode mode)
{
    const bool container = mode == DockOverlay::ContainerMode;
    switch (area) {
    case TopArea:
        return container ? QPoint(0, 2) : QPoint(1, 2);
    case LeftArea:
        return container ? QPoint(2, 0) : QPoint(2, 1);
    case CenterArea:
        return QPoint(2, 2);
    case RightArea:
        return container ? QPoint(2, 4) : QPoint(2, 3);
    case BottomArea:
        return container ? QPoint(4, 2) : QPoint(3, 2);
    default:
        return QPoint(0, 0);
    }
}

Qt::Alignment cellAlignment(DockWidgetArea area)
{
    switch (area) {
    case LeftArea:
        return Qt::AlignVCenter | Qt::AlignRight;
    case RightArea:
        return Qt::AlignVCenter | Qt::AlignLeft;
    case TopArea:
        return Qt::AlignBottom | Qt::AlignHCenter;
    case BottomArea:
        return Qt::AlignTop | Qt::AlignHCenter;
    default:
        return Qt::AlignCenter;
    }
}

constexpr QSizeF indicatorSize(40, 40);

} // namespace

struct DockOverlayPrivate
{
    DockWidgetAreas allowedAreas = NoArea;
    DockOverlayCross *cross = nullptr;
    QPointer<QWidget> target;
    DockWidgetArea lastArea = NoArea;
    bool previewEnabled = true;
    DockOverlay::Mode mode = DockOverlay::AreaMode;
    QRect previewRect;
    int tabIndex = NoTabIndex;
};

struct DockOverlayCrossPrivate
{
    DockOverlay::Mode mode = DockOverlay::AreaMode;
    DockOverlay *overlay = nullptr;
    QHash<DockWidgetArea, QLabel *> indicators;
    QGridLayout *grid = nullptr;
    std::array<QColor, 5> iconColors;
    bool rebuildPending = false;
    qreal lastDevicePixelRatio = 0.1;
};

DockOverlay::DockOverlay(QWidget *parent, Mode mode)
    : QFrame(parent)
    , d(new DockOverlayPrivate)
{
    d->mode = mode;
    d->cross = new DockOverlayCross(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::X11BypassWindowManagerHint);
    setWindowOpacity(1);
    setWindowTitle("DockOverlay");
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    d->cross->setVisible(false);
    setVisible(false);
}

DockOverlay::~DockOverlay()
{
    delete d;
}

DockOverlay::Mode DockOverlay::mode() const
{
    return d->mode;
}

DockOverlayCross *DockOverlay::cross() const
{
    return d->cross;
}

void DockOverlay::setAllowedAreas(DockWidgetAreas areas)
{
    if (areas == d->allowedAreas)
        return;
    d->allowedAreas = areas;
    d->cross->updateIndicatorVisibility();
}

DockWidgetAreas DockOverlay::allowedAreas() const
{
    return d->allowedAreas;
}

DockWidgetArea DockOverlay::areaUnderCursor() const
{
    d->tabIndex = NoTabIndex;
    if (!d->target)
        return NoArea;

    const QPoint inCross = d->cross->mapFromGlobal(QCursor::pos());
    for (DockWidgetArea area : d->cross->indicatorAreas()) {
        QWidget *indicator = d->cross->indicator(area);
        if (d->allowedAreas.testFlag(area) && indicator && indicator->isVisible()
            && indicator->geometry().contains(inCross))
            return area;
    }

    auto dockArea = qobject_cast<DockAreaWidget *>(d->target.data());
    if (!dockArea || !dockArea->allowedAreas().testFlag(CenterArea))
        return NoArea;
    DockAreaTitleBar *titleBar = dockArea->titleBar();
    if (!titleBar || titleBar->isHidden()
        || !titleBar->geometry().contains(dockArea->mapFromGlobal(QCursor::pos())))
        return NoArea;

    DockAreaTabBar *tabBar = titleBar->tabBar();
    if (!tabBar->isVisible()) {
        d->tabIndex = AppendTabIndex;
        return CenterArea;
    }
    const int count = tabBar->count();
    DockWidgetTab *first = count > 0 ? tabBar->tabAt(0) : nullptr;
    // Tabs sit in the bar's scrolled content; their geometry is relative to it.
    QWidget *tabParent = first && first->parentWidget() ? first->parentWidget() : tabBar;
    const QPoint point = tabParent->mapFromGlobal(QCursor::pos());
    if (first && point.x() < first->geometry().left()) {
        d->tabIndex = 0;
        return CenterArea;
    }
    d->tabIndex = count;
    for (int i = 0; i < count; ++i) {
        if (tabBar->tabAt(i)->geometry().contains(point)) {
            d->tabIndex = i;
            break;
        }
    }
    return CenterArea;
}

DockWidgetArea DockOverlay::shownAreaUnderCursor() const
{
    if (isHidden() || !d->previewEnabled)
        return NoArea;
    return areaUnderCursor();
}

int DockOverlay::tabIndexAtCursor() const
{
    return d->tabIndex;
}

DockWidgetArea DockOverlay::showOverTarget(QWidget *target)
{
    if (d->target == target) {
        const DockWidgetArea area = areaUnderCursor();
        if (area != d->lastArea) {
            repaint();
            d->lastArea = area;
        }
        return area;
    }
    d->target = target;
    d->lastArea = NoArea;
    hide();
    resize(target->size());
    move(target->mapToGlobal(QPoint(0, 0)));
    show();
    d->cross->centerOverOverlay();
    d->cross->refreshIndicatorPixmaps();
    return areaUnderCursor();
}

void DockOverlay::dismiss()
{
    hide();
    d->target.clear();
    d->lastArea = NoArea;
    d->previewRect = QRect();
}

void DockOverlay::setPreviewEnabled(bool enabled)
{
    d->previewEnabled = enabled;
    update();
}

QRect DockOverlay::previewRect() const
{
    return d->previewRect;
}

bool DockOverlay::event(QEvent *event)
{
    const bool result = QFrame::event(event);
    if (event->type() == QEvent::Polish)
        d->cross->rebuildIndicators(d->mode);
    return result;
}

void DockOverlay::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!d->previewEnabled) {
        d->previewRect = QRect();
        return;
    }
    QRect r = rect();
    const DockWidgetArea area = areaUnderCursor();
    const double factor = d->mode == ContainerMode ? 3.0 : 2.0;
    const int w = r.width();
    const int h = r.height();
    switch (area) {
    case TopArea:
        r.setHeight(int(h / factor));
        break;
    case BottomArea:
        r.setTop(int(h * (1 - 1 / factor)));
        break;
    case LeftArea:
        r.setWidth(int(w / factor));
        break;
    case RightArea:
        r.setLeft(int(w * (1 - 1 / factor)));
        break;
    case CenterArea:
        r = rect();
        break;
    default:
        return;
    }
    QPainter painter(this);
    const QColor color = palette().color(QPalette::Active, QPalette::Highlight);
    QPen pen(color.darker(120), 1, Qt::SolidLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    QColor fill = color.lighter(130);
    fill.setAlpha(64);
    painter.setBrush(fill);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    d->previewRect = r;
}

void DockOverlay::showEvent(QShowEvent *event)
{
    d->cross->show();
    QFrame::showEvent(event);
}

void DockOverlay::hideEvent(QHideEvent *event)
{
    d->cross->hide();
    QFrame::hideEvent(event);
}

DockOverlayCross::DockOverlayCross(DockOverlay *overlay)
    : QWidget(overlay->parentWidget())
    , d(new DockOverlayCrossPrivate)
{
    d->overlay = overlay;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::X11BypassWindowManagerHint);
    setWindowTitle("DockOverlayCross");
    setAttribute(Qt::WA_TranslucentBackground);
    d->grid = new QGridLayout;
    d->grid->setSpacing(0);
    setLayout(d->grid);
}

DockOverlayCross::~DockOverlayCross()
{
    delete d;
}

QWidget *DockOverlayCross::indicator(DockWidgetArea area) const
{
    return d->indicators.value(area);
}

QList<DockWidgetArea> DockOverlayCross::indicatorAreas() const
{
    QList<DockWidgetArea> areas;
    for (DockWidgetArea area : crossAreas) {
        if (d->indicators.contains(area))
            areas.append(area);
    }
    return areas;
}

void DockOverlayCross::rebuildIndicators(DockOverlay::Mode mode)
{
    d->mode = mode;
    QHash<DockWidgetArea, QLabel *> indicators;
    for (DockWidgetArea area : crossAreas) {
        auto label = new QLabel;
        label->setObjectName("DockWidgetAreaLabel");
        label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setProperty("dockWidgetArea", int(area));
        label->setPixmap(renderIndicator(indicatorSize, area, mode));
        indicators.insert(area, label);
    }
    d->lastDevicePixelRatio = devicePixelRatioF();

    for (QLabel *old : std::as_const(d->indicators)) {
        d->grid->removeWidget(old);
        delete old;
    }
    d->indicators = indicators;

    for (DockWidgetArea area : crossAreas) {
        const QPoint cell = gridCell(area, mode);
        d->grid->addWidget(d->indicators.value(area), cell.x(), cell.y(), cellAlignment(area));
    }
    const bool container = mode == DockOverlay::ContainerMode;
    const int margin = container ? 4 : 0;
    d->grid->setContentsMargins(margin, margin, margin, margin);
    for (int i = 0; i < 5; ++i) {
        const bool outer = i == 0 || i == 4;
        const int stretch = container ? (outer ? 0 : 1) : (outer ? 1 : 0);
        d->grid->setRowStretch(i, stretch);
        d->grid->setColumnStretch(i, stretch);
    }
    updateIndicatorVisibility();
    d->rebuildPending = false;
}

void DockOverlayCross::updateIndicatorVisibility()
{
    const DockWidgetAreas allowed = d->overlay->allowedAreas();
    for (DockWidgetArea area : crossAreas) {
        const QPoint cell = gridCell(area, d->mode);
        QLayoutItem *item = d->grid->itemAtPosition(cell.x(), cell.y());
        if (item && item->widget())
            item->widget()->setVisible(allowed.testFlag(area));
    }
}

void DockOverlayCross::centerOverOverlay()
{
    resize(d->overlay->size());
    const QSize difference = size() - d->overlay->size();
    move(d->overlay->pos() - QPoint(difference.width() / 2, difference.height() / 2));
}

void DockOverlayCross::refreshIndicatorPixmaps()
{
    const qreal ratio = window()->devicePixelRatioF();
    if (ratio == d->lastDevicePixelRatio)
        return;
    for (QLabel *label : std::as_const(d->indicators)) {
        const auto area = DockWidgetArea(label->property("dockWidgetArea").toInt());
        label->setPixmap(renderIndicator(indicatorSize, area, d->mode));
    }
    d->lastDevicePixelRatio = devicePixelRatioF();
}

QPixmap DockOverlayCross::renderIndicator(const QSizeF &size, DockWidgetArea area, DockOverlay::Mode mode) const
{
    const QColor frame = iconColor(Frame);
    const QColor background = iconColor(Background);
    QColor overlay = iconColor(Overlay);
    if (overlay.alpha() == 255)
        overlay.setAlpha(64);

    const qreal ratio = window()->devicePixelRatioF();
    QPixmap pixmap(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
    pixmap.fill(Qt::transparent);
    const qreal W = pixmap.width();
    const qreal H = pixmap.height();

    QPainter painter(&pixmap);
    const QRectF shadowRect(0, 0, W, H);
    QRectF baseRect(W / 2 - 0.35 * W, H / 2 - 0.35 * H, 0.7 * W, 0.7 * H);
    const qreal bx = baseRect.x();
    const qreal by = baseRect.y();
    const qreal bw = baseRect.width();
    const qreal bh = baseRect.height();

    QColor shadow = iconColor(Shadow);
    if (shadow.alpha() == 255)
        shadow.setAlpha(64);
    painter.fillRect(shadowRect, shadow);

    QRectF areaRect;
    QLineF line;
    QRectF arrowRect;
    switch (area) {
    case TopArea:
        areaRect = QRectF(bx, by, bw, bh / 2);
        line = QLineF(bx, by + bh / 2, bx + bw, by + bh / 2);
        arrowRect = QRectF(bx, H / 2, bw, bh / 2);
        break;
    case RightArea:
        areaRect = QRectF(W / 2, by, bw / 2, bh);
        line = QLineF(W / 2, by, W / 2, by + bh);
        arrowRect = QRectF(bx, by, bw / 2, bh);
        break;
    case BottomArea:
        areaRect = QRectF(bx, H / 2, bw, bh / 2);
        line = QLineF(bx, H / 2, bx + bw, H / 2);
        arrowRect = QRectF(bx, by, bw, bh / 2);
        break;
    case LeftArea:
        areaRect = QRectF(bx, by, bw / 2, bh);
        line = QLineF(bx + bw / 2, by, bx + bw / 2, by + bh);
        arrowRect = QRectF(W / 2, by, bw / 2, bh);
        break;
    default:
        break;
    }

    const bool outer = mode == DockOverlay::ContainerMode
                       && (area == TopArea || area == RightArea || area == BottomArea || area == LeftArea);
    if (outer)
        baseRect = areaRect;

    painter.fillRect(baseRect, background);
    if (areaRect.width() > 0 && areaRect.height() > 0) {
        painter.save();
        painter.setBrush(overlay);
        painter.setPen(Qt::NoPen);
        painter.drawRect(areaRect);
        painter.setPen(QPen(frame, 1, Qt::DashLine));
        painter.drawLine(line);
        painter.restore();
    }

    painter.save();
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(baseRect);
    painter.setBrush(frame);
    painter.drawRect(QRectF(baseRect.x(), baseRect.y(), baseRect.width(), bh / 10));
    painter.restore();

    if (outer) {
        const qreal aw = bw / 4.6;
        const qreal ah = bh / 2;
        const QPolygonF arrow{QPointF(-aw / 2, -ah / 2), QPointF(aw / 2, 0), QPointF(-aw / 2, ah / 2)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(iconColor(Arrow));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(arrowRect.center());
        if (area == TopArea)
            painter.rotate(-90);
        else if (area == BottomArea)
            painter.rotate(90);
        else if (area == LeftArea)
            painter.rotate(180);
        painter.drawPolygon(arrow, Qt::OddEvenFill);
    }
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QColor DockOverlayCross::iconColor(IconColorRole role) const
{
    QColor &color = d->iconColors[role];
    if (color.isValid())
        return color;
    switch (role) {
    case Frame:
        color = palette().color(QPalette::Active, QPalette::Highlight);
        break;
    case Background:
    case Arrow:
        color = palette().color(QPalette::Active, QPalette::Base);
        break;
    case Overlay:
        color = palette().color(QPalette::Active, QPalette::Highlight);
        color.setAlpha(64);
        break;
    case Shadow:
        color = QColor(0, 0, 0, 64);
        break;
    }
    return color;
}

void DockOverlayCross::setIconColor(IconColorRole role, const QColor &color)
{
    d->iconColors[role] = color;
    d->rebuildPending = true;
}

void DockOverlayCross::setIconFrameColor(const QColor &color)
{
    setIconColor(Frame, color);
}

void DockOverlayCross::setIconBackgroundColor(const QColor &color)
{
    setIconColor(Background, color);
}

void DockOverlayCross::setIconOverlayColor(const QColor &color)
{
    setIconColor(Overlay, color);
}

void DockOverlayCross::setIconArrowColor(const QColor &color)
{
    setIconColor(Arrow, color);
}

void DockOverlayCross::setIconShadowColor(const QColor &color)
{
    setIconColor(Shadow, color);
}

void DockOverlayCross::setIconColors(const QString &colors)
{
    static const QHash<QString, IconColorRole> roles{{"Frame", Frame},
                                                     {"Background", Background},
                                                     {"Overlay", Overlay},
                                                     {"Arrow", Arrow},
                                                     {"Shadow", Shadow}};
    for (const QString &part : colors.split(' ', Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split('=', Qt::SkipEmptyParts);
        if (pieces.size() < 2)
            continue;
        const auto role = roles.constFind(pieces.at(0));
        if (role == roles.cend())
            continue;
        d->iconColors[*role] = QColor::fromString(pieces.at(1));
    }
    d->rebuildPending = true;
}

void DockOverlayCross::showEvent(QShowEvent *event)
{
    if (d->rebuildPending)
        rebuildIndicators(d->mode);
    centerOverOverlay();
    QWidget::showEvent(event);
}

} // namespace ADS
