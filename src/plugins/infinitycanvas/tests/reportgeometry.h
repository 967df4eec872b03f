#pragma once

// A render process's report of an item at `position` of `size`, unrotated,
// as the canvas tests and showcases feed it to the model.
#include <qmlpuppetcommunication/messages.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace CanvasReports {

inline QmlPuppetCommunication::Information geometry(QPointF position, QSizeF size)
{
    QmlPuppetCommunication::Information information;
    information.position = position;
    information.size = size;
    information.boundingRect = QRectF(QPointF(0, 0), size);
    information.parentTransform = QTransform::fromTranslate(position.x(), position.y());
    return information;
}

} // namespace CanvasReports
