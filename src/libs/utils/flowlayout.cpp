/*
 * Arranges items in rows like words in a text, starting a new row when the next item would cross
 * the right edge. doLayout does the work for two callers: heightForWidth runs it as a trial that
 * only measures, setGeometry runs it to move the items. It collects the rectangles of a row first
 * and passes them to placeLine when the row is complete, because centring and right alignment need
 * the final row height and the last item's edge.
 */
#include "flowlayout.h"

#include "softassert.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace Layouting {

namespace {

QStyle *styleOf(const QLayoutItem *item)
{
    if (const QWidget *widget = item->widget())
        return widget->style();
    // Nested layouts and spacers have no widget: the application's style decides.
    return QApplication::style();
}

} // namespace

FlowLayout::FlowLayout()
{
    // Negative margins make QLayout take them from the parent widget's style.
    setContentsMargins(-1, -1, -1, -1);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items until takeAt hands one to the caller.
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    // Room for the widest and the tallest item is enough, since the others can wrap.
    int width = -1;
    int height = -1;
    for (const QLayoutItem *item : m_items) {
        const QSize size = item->minimumSize();
        width = std::max(width, size.width());
        height = std::max(height, size.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // The preferred size puts all items in one row: widths 50, 60 and 40 with gaps of 6 give 162,
    // plus margins.
    int width = 0;
    int height = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const QSize size = m_items.at(i)->sizeHint();
        width += size.width() + horizontalSpacingAfter(i);
        height = std::max(height, size.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::horizontalSpacingAfter(int index) const
{
    if (index + 1 >= m_items.size())
        return 0;
    const int own = spacing();
    if (own >= 0)
        return own;
    const QLayoutItem *item = m_items.at(index);
    const QLayoutItem *next = m_items.at(index + 1);
    // The style may answer with a negative value when it has no fixed spacing; it counts as no
    // gap.
    return std::max(0, styleOf(item)->combinedLayoutSpacing(item->controlTypes(), next->controlTypes(),
                                                            Qt::Horizontal));
}

int FlowLayout::lineSpacing(const QLayoutItem *item) const
{
    // The first non-negative value wins: the layout's own setting, then the parent's, then the
    // style's gap between two push buttons.
    if (m_verticalSpacing >= 0)
        return m_verticalSpacing;
    int fromParent = -1;
    if (QObject *owner = parent()) {
        if (owner->isWidgetType()) {
            auto widget = static_cast<QWidget *>(owner);
            fromParent = widget->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, widget);
        } else if (auto layout = qobject_cast<QLayout *>(owner)) {
            fromParent = layout->spacing();
        }
    }
    if (fromParent >= 0)
        return fromParent;
    return std::max(0, styleOf(item)->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                    Qt::Vertical));
}

void FlowLayout::placeLine(const QList<QRect> &rects, int lineHeight, int count, int beforeIndex,
                           int rightEdge) const
{
    SOFT_ASSERT(count > 0, return);
    SOFT_ASSERT(beforeIndex - count >= 0, return);
    // Both edges are inclusive coordinates: with the right edge at 199 and the last item ending at
    // 149, the row moves by 50.
    const int offset = (alignment() & Qt::AlignRight) ? rightEdge - rects.last().right() : 0;
    for (int i = 0; i < count; ++i) {
        QRect rect = rects.at(i);
        rect.translate(offset, (lineHeight - rect.height()) / 2);
        // The row holds the items just before beforeIndex: a count of 3 before index 7 means items
        // 4, 5 and 6.
        m_items.at(beforeIndex - count + i)->setGeometry(rect);
    }
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect effective = rect.marginsRemoved(margins);
    const int x0 = effective.x();
    int x = x0;
    int y = effective.y();
    int lineHeight = 0;
    QList<QRect> line;

    for (int i = 0; i < m_items.size(); ++i) {
        const QLayoutItem *item = m_items.at(i);
        const int spaceX = horizontalSpacingAfter(i);
        const QSize size = item->sizeHint();
        // A row without height yet is not wrapped, so an item wider than the layout still gets
        // placed. The -1 matches the inclusive right edge: in an area from 0 to 99, a 40-wide item
        // at x = 60 ends at 99 and fits.
        if (lineHeight > 0 && x + size.width() - 1 > effective.right()) {
            if (!testOnly)
                placeLine(line, lineHeight, int(line.size()), i, effective.right());
            y += lineHeight + lineSpacing(item);
            x = x0;
            lineHeight = 0;
            line.clear();
        }
        line.append(QRect(QPoint(x, y), size));
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spaceX;
    }
    // No wrap follows the last row, so it is placed here.
    if (!testOnly && !line.isEmpty())
        placeLine(line, lineHeight, int(line.size()), int(m_items.size()), effective.right());
    // y already includes the top margin: margins of 9, two rows of 20 and a gap of 6 give 35 + 20
    // + 9 = 64.
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace Layouting
