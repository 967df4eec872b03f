#pragma once

#include <QPainter>
#include <QRasterWindow>

// A window at the screen's origin: dark on its left half, light on its right.
class KnownColoursWindow : public QRasterWindow
{
public:
    static inline const QColor dark{20, 40, 60};
    static inline const QColor light{230, 220, 210};

    KnownColoursWindow()
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(0, 0, 400, 200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 200, 200), dark);
        painter.fillRect(QRect(200, 0, 200, 200), light);
    }
};
