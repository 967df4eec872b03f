#pragma once

#include <QLayout>
#include <QList>

namespace Layouting {

// Places its items left to right and wraps them into further lines; each
// line is centred vertically, and right alignment moves each line to the
// right edge.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    FlowLayout();
    ~FlowLayout() override;

    // -1 lets the parent or the style decide.
    int verticalSpacing() const { return m_verticalSpacing; }
    void setVerticalSpacing(int spacing) { m_verticalSpacing = spacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    void placeLine(const QList<QRect> &rects, int lineHeight, int count, int beforeIndex, int rightEdge) const;
    int horizontalSpacingAfter(int index) const;
    int lineSpacing(const QLayoutItem *item) const;

    QList<QLayoutItem *> m_items;
    int m_verticalSpacing = -1;
};

} // namespace Layouting
