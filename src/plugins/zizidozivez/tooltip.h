#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QQuickItem;
QT_END_NAMESPACE

// Shows the widget tool tip at a point of a QML item, also when the item is
// rendered inside a quick widget.
class Tooltip : public QObject
{
    Q_OBJECT

public:
    explicit Tooltip(QObject *parent = nullptr);

    Q_INVOKABLE void showText(QQuickItem *item, const QPointF &pos, const QString &text);
    Q_INVOKABLE void hideText();
};
