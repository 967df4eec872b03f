#pragma once

#include <QList>

class QGraphicsItem;

namespace InfinityCanvas {

// Puts the given children of `parent` into the places in its stack that they
// take now, bottom first in the order given; its other children stay where
// they are. One pass over the children, where stacking each item in front of
// another passes over all its siblings once per item.
void stackChildrenInOrder(QGraphicsItem *parent, const QList<QGraphicsItem *> &inOrder);

} // namespace InfinityCanvas
