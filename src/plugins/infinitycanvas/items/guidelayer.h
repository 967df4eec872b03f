#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QList>
#include <QPen>

class QGraphicsLineItem;

namespace InfinityCanvas {

struct Measurement;

// A distance or size label at a point of the scene. Its box is in view
// pixels, so it keeps its size at every zoom.
class GuideLabelItem : public QGraphicsItem
{
public:
    explicit GuideLabelItem(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override { return m_box; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

    void setText(const QString &text) { m_text = text; }
    const QString &text() const { return m_text; }
    void setPlacement(int placement) { m_placement = placement; }
    void setColor(const QColor &color) { m_color = color; }
    void updateGeometry();

    QString m_text;
    QFont m_font;
    int m_placement = 1;
    QRectF m_box;
    QColor m_color;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // What m_box was laid out for: a drag shows the same distances step
    // after step, and measuring the text again is the dearest part.
    QString m_laidOutText;
    QFont m_laidOutFont;
    int m_laidOutPlacement = 0;
    QColor m_laidOutColor;
};

// An empty item that only parents others: the lower layer holds the page's
// top-level items, the upper one the tools' feedback (guides, measurement
// lines, labels, the creation preview) with its pools of guide lines,
// measurement lines and labels. Pools only grow; what is not needed is hidden.
class GuideLayer : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = 60074 };

    GuideLayer();

    QRectF boundingRect() const override { return childrenBoundingRect(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    int type() const override { return Type; }

    // The united scene rectangle of the visible children only: pooled,
    // hidden guides must not widen a fit.
    QRectF visibleChildrenSceneRect() const;

    QGraphicsLineItem *guideLineItem(int index);
    QGraphicsLineItem *measurementLineItem(int index);
    GuideLabelItem *labelItem(int index);
    void hideGuideLinesFrom(int first);
    void hideMeasurementLinesFrom(int first);
    void hideLabelsFrom(int first);
    void showGuideLines(const QList<QLineF> &lines, const QTransform &transform);
    void showMeasurements(const QList<Measurement> &measurements, const QTransform &transform, bool withLines);
    void hideMeasurements();

    const QList<QGraphicsLineItem *> &guideLines() const { return m_guideLines; }
    const QList<QGraphicsLineItem *> &measurementLines() const { return m_measurementLines; }
    const QList<GuideLabelItem *> &labels() const { return m_labels; }

private:
    void createPools();
    QGraphicsLineItem *lineItem(QList<QGraphicsLineItem *> &pool, int index);

    QPen m_pen;
    QList<QGraphicsLineItem *> m_guideLines;
    QList<QGraphicsLineItem *> m_measurementLines;
    QList<GuideLabelItem *> m_labels;
};

// "%1 × %2" with both rounded half away from zero.
QString sizeLabelText(double width, double height);

} // namespace InfinityCanvas
