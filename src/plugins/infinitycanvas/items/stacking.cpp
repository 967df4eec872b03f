#include "stacking.h"

#include <QGraphicsScene>

#include <private/qgraphicsitem_p.h>

#include <QSet>

namespace InfinityCanvas {

void stackChildrenInOrder(QGraphicsItem *parent, const QList<QGraphicsItem *> &inOrder)
{
    if (!parent || inOrder.size() < 2)
        return;
    QGraphicsItemPrivate *parentPrivate = QGraphicsItemPrivate::get(parent);
    // In stacking order: by z, then by the sibling index.
    parentPrivate->ensureSortedChildren();
    QList<QGraphicsItem *> children = parentPrivate->children;
    const QSet<QGraphicsItem *> placed(inOrder.cbegin(), inOrder.cend());
    if (placed.size() != inOrder.size())
        return;
    qsizetype next = 0;
    qsizetype found = 0;
    bool changed = false;
    for (QGraphicsItem *&child : children) {
        if (!placed.contains(child))
            continue;
        ++found;
        if (child != inOrder[next])
            changed = true;
        child = inOrder[next++];
    }
    // Some are no children of it: nothing is known to be in its place.
    if (found != inOrder.size() || !changed)
        return;
    // Numbered from the bottom without gaps, as a sibling index is; z still
    // comes first, as for an item stacked before another.
    for (qsizetype index = 0; index < children.size(); ++index) {
        QGraphicsItemPrivate *child = QGraphicsItemPrivate::get(children[index]);
        if (child->siblingIndex != int(index)) {
            child->siblingIndex = int(index);
            child->siblingOrderChange();
        }
    }
    parentPrivate->children = std::move(children);
    parentPrivate->sequentialOrdering = 1;
    parentPrivate->holesInSiblingIndex = 0;
    parentPrivate->needSortChildren = 1;
    if (QGraphicsScene *scene = parent->scene())
        scene->update();
}

} // namespace InfinityCanvas
