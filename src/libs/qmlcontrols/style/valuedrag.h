#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QScreen;
QT_END_NAMESPACE

// Changes a number by dragging without limits: the pointer wraps at the
// edges of its screen while the travel keeps growing, and goes back to where
// the drag began at the end.
class ValueDrag : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QPointF travel READ travel NOTIFY travelChanged FINAL)
    Q_PROPERTY(Qt::CursorShape cursorShape READ cursorShape WRITE setCursorShape NOTIFY cursorShapeChanged FINAL)

public:
    explicit ValueDrag(QObject *parent = nullptr);
    ~ValueDrag() override;

    bool isActive() const { return m_active; }
    QPointF travel() const { return QPointF(m_travel); }
    Qt::CursorShape cursorShape() const { return Qt::CursorShape(m_cursorShape); }
    void setCursorShape(Qt::CursorShape shape);

    Q_INVOKABLE void start();
    Q_INVOKABLE QPointF update();
    Q_INVOKABLE void stop();

    // A coordinate that reached the first or last pixel lo or hi reappears
    // one pixel inside the opposite edge.
    static int wrapCoordinate(int a, int lo, int hi);

signals:
    void activeChanged();
    void travelChanged();
    void cursorShapeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QScreen> m_screen;
    QPoint m_startPosition;
    QPoint m_lastPosition;
    QPoint m_travel;
    int m_cursorShape = Qt::SizeHorCursor;
    bool m_active = false;
};
