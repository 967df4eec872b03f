/*
 * Draws the canvas's guide lines, measurement lines and distance labels from pools of reusable
 * child items. The show methods take items by index, set and show as many as needed, and hide the
 * rest of the pool; a pool grows when an index goes past its end and is not shrunk. Callers pass a
 * transform that maps their lines into the layer's coordinates. Labels keep their size on screen
 * and are laid out anew only when text, font, colour or placement has changed.
 */
#include "items/guidelayer.h"

#include "items/repaint.h"

#include "geometry/snapping.h"

#include <utils/theme/theme.h>

#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace InfinityCanvas {

namespace {

QColor themeColor(Utils::Theme::Color role, QColor fallback)
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    return theme ? theme->color(role) : fallback;
}

const QColor &measurementColor()
{
    // Resolved at the first call and kept from then on, so a later theme change does not reach it.
    static const QColor color = themeColor(Utils::Theme::Token_Canvas_Measurement, QColor(0xff, 0x3d, 0x7f));
    return color;
}

// Rounded as a double: a 64-bit integer would wrap beyond 9.2e18, and the
// label must show what the file holds. Adding 0 turns -0 into 0.
QString roundedText(double value)
{
    // Halves round away from zero: 2.5 shows as 3, while -0.4 shows as 0.
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

// The dashed pen's outline is built dash by dash, so Qt's bounds of a long
// guide grow with its length: those of a level or upright line, square caps
// included, follow from its ends and the pen's width alone.
class GuideLineItem : public QGraphicsLineItem
{
public:
    using QGraphicsLineItem::QGraphicsLineItem;

    QRectF boundingRect() const override
    {
        // Slanted lines still use Qt's own bounds.
        if (!straight())
            return QGraphicsLineItem::boundingRect();
        const double half = pen().widthF() / 2;
        const QLineF l = line();
        // For a line from (0, 10) to (100, 10) and a pen of 1 this gives (-0.5, 9.5, 101, 1).
        // normalized() takes care of lines drawn right to left or upwards.
        return QRectF(l.p1(), l.p2()).normalized().adjusted(-half, -half, half, half);
    }

    QPainterPath shape() const override
    {
        if (!straight())
            return QGraphicsLineItem::shape();
        // The same rectangle stands in for the dashed outline, so hit tests do not build the
        // dashes either.
        QPainterPath path;
        path.addRect(boundingRect());
        return path;
    }

private:
    bool straight() const { return line().p1().x() == line().p2().x() || line().p1().y() == line().p2().y(); }
};

} // namespace

QString sizeLabelText(double width, double height)
{
    // The two-argument arg() fills both places at once; 119.6 and 80.2 become "120 × 80".
    return QStringLiteral("%1 \u00d7 %2").arg(roundedText(width), roundedText(height));
}

GuideLabelItem::GuideLabelItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_color(measurementColor())
{
    m_font.setFamily(QStringLiteral("Inter"));
    m_font.setPixelSize(11);
    m_font.setWeight(QFont::Medium);
    // Makes the label's own units device pixels, so text and box keep their size at any zoom.
    setFlag(ItemIgnoresTransformations, true);
    setFlag(ItemIsSelectable, false);
    // Without this flag Qt does not report position changes to itemChange, and the repaint there
    // would not happen.
    setFlag(ItemSendsGeometryChanges, true);
    setAcceptedMouseButtons(Qt::NoButton);
}

QVariant GuideLabelItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Moved, a shown label repaints where it stood: Qt left its old picture
    // there after a layer's report moved the selection's size label.
    repaintWhereMovedFrom(*this, change, value);
    return QGraphicsItem::itemChange(change, value);
}

// To be called after text or placement has been set. The m_laidOut fields remember the input of
// the last layout, so an unchanged label costs no font metrics and no repaint.
void GuideLabelItem::updateGeometry()
{
    if (m_laidOutPlacement == m_placement && m_laidOutText == m_text && m_laidOutColor == m_color
        && m_laidOutFont == m_font)
        return;
    m_laidOutPlacement = m_placement;
    m_laidOutText = m_text;
    m_laidOutColor = m_color;
    m_laidOutFont = m_font;
    const QFontMetricsF metrics(m_font);
    // 8 pixels of padding at either side, and 3 above and below in the next line.
    const double width = metrics.horizontalAdvance(m_text) + 16;
    const double height = metrics.height() + 6;
    prepareGeometryChange();
    // Placement 2 puts the box to the right of the item's position, centred vertically; other
    // values put it below, centred horizontally, both with a gap of 2. A 40 x 20 box becomes (2,
    // -10, 40, 20) or (-20, 2, 40, 20).
    m_box = m_placement == 2 ? QRectF(2, -height / 2, width, height) : QRectF(-width / 2, 2, width, height);
    update();
}

void GuideLabelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawRoundedRect(m_box, 4, 4, Qt::AbsoluteSize);
    // Looked up at every paint, unlike the box colour, so it follows the theme.
    painter->setPen(themeColor(Utils::Theme::Token_Text_On_Accent, Qt::white));
    painter->setFont(m_font);
    painter->drawText(m_box, Qt::AlignCenter, m_text);
    painter->restore();
}

GuideLayer::GuideLayer()
{
    setFlag(ItemIsMovable, false);
    setFlag(ItemClipsChildrenToShape, false);
    setAcceptedMouseButtons(Qt::NoButton);
    createPools();
}

// Pooled items that are hidden do not count; with no visible child the result is a null rectangle.
QRectF GuideLayer::visibleChildrenSceneRect() const
{
    QRectF united;
    for (QGraphicsItem *child : childItems()) {
        if (child->isVisible())
            united |= child->sceneBoundingRect() | child->mapRectToScene(child->childrenBoundingRect());
    }
    return united;
}

void GuideLayer::createPools()
{
    // Set before the first line is made, since lineItem copies the pen into each new item.
    m_pen = QPen(measurementColor(), 1, Qt::DashLine);
    m_pen.setCosmetic(true);
    // Made ahead of use, so a drag allocates nothing in the common case.
    for (int i = 0; i < 8; ++i) {
        // Called for its side effect: asking for index i makes the pool hold at least i + 1 items.
        guideLineItem(i);
        measurementLineItem(i);
    }
    for (int i = 0; i < 4; ++i)
        labelItem(i);
}

// Grows the pool up to the index, which must not be negative: index 10 in a pool of 8 adds three
// hidden lines. The items are children of the layer and are deleted with it; growing the list
// leaves pointers handed out earlier valid.
QGraphicsLineItem *GuideLayer::lineItem(QList<QGraphicsLineItem *> &pool, int index)
{
    while (pool.size() <= index) {
        auto item = new GuideLineItem(this);
        item->setPen(m_pen);
        item->setZValue(40);
        item->setAcceptedMouseButtons(Qt::NoButton);
        item->hide();
        pool.append(item);
    }
    return pool.at(index);
}

QGraphicsLineItem *GuideLayer::guideLineItem(int index)
{
    return lineItem(m_guideLines, index);
}

QGraphicsLineItem *GuideLayer::measurementLineItem(int index)
{
    return lineItem(m_measurementLines, index);
}

GuideLabelItem *GuideLayer::labelItem(int index)
{
    while (m_labels.size() <= index) {
        auto label = new GuideLabelItem(this);
        // One above the lines' 40, so that a label covers the line it sits on.
        label->setZValue(41);
        label->hide();
        m_labels.append(label);
    }
    return m_labels.at(index);
}

void GuideLayer::hideGuideLinesFrom(int first)
{
    // A first index at or past the end hides nothing, and 0 hides the whole pool.
    for (qsizetype i = first; i < m_guideLines.size(); ++i)
        m_guideLines.at(i)->hide();
}

void GuideLayer::hideMeasurementLinesFrom(int first)
{
    for (qsizetype i = first; i < m_measurementLines.size(); ++i)
        m_measurementLines.at(i)->hide();
}

void GuideLayer::hideLabelsFrom(int first)
{
    for (qsizetype i = first; i < m_labels.size(); ++i)
        m_labels.at(i)->hide();
}

void GuideLayer::showGuideLines(const QList<QLineF> &lines, const QTransform &transform)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QGraphicsLineItem *item = guideLineItem(int(i));
        item->setLine(transform.map(lines.at(i)));
        item->show();
    }
    // Hides what a longer list left over: after five lines, a call with two hides indices 2 to 4.
    hideGuideLinesFrom(int(lines.size()));
}

void GuideLayer::showMeasurements(const QList<Measurement> &measurements, const QTransform &transform, bool withLines)
{
    // Stays 0 when withLines is false, so that the measurement lines are all hidden below while
    // the labels still show.
    int linesShown = 0;
    for (qsizetype i = 0; i < measurements.size(); ++i) {
        const Measurement &record = measurements.at(i);
        const QLineF mapped = transform.map(record.line);
        if (withLines) {
            QGraphicsLineItem *line = measurementLineItem(linesShown++);
            line->setLine(mapped);
            line->show();
        }
        GuideLabelItem *label = labelItem(int(i));
        // The number comes from the record, not from the mapped line, so the transform does not
        // alter it.
        label->setText(roundedText(record.distance));
        label->setPlacement(record.placement);
        // Needs the new text and placement, so it follows both setters.
        label->updateGeometry();
        // The label's box is laid out around this point, the middle of the mapped line.
        label->setPos(mapped.center());
        label->show();
    }
    hideMeasurementLinesFrom(linesShown);
    hideLabelsFrom(int(measurements.size()));
}

void GuideLayer::hideMeasurements()
{
    hideMeasurementLinesFrom(0);
    hideLabelsFrom(0);
}

} // namespace InfinityCanvas
