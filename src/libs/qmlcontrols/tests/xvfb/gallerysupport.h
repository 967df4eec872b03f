#pragma once

// Shows a gallery page of controls in a real window on an X server, drives
// hover with the real pointer and press with window-system mouse events,
// and keeps each picture under test-artifacts/ in the build tree.

#include <utils/theme/theme.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class QQuickItem;
class QQuickView;

class GalleryPage
{
public:
    explicit GalleryPage(const QString &qmlFile);
    ~GalleryPage();

    bool ready() const;
    QQuickItem *item(const QString &objectName) const;
    // Moves the real pointer onto an item point and waits for the item's hovered.
    bool hover(const QString &objectName, QPointF point = {-1, -1});
    void press(const QString &objectName, QPointF point = {-1, -1});
    void release(const QString &objectName, QPointF point = {-1, -1});
    // Grabs the window and keeps the picture as test-artifacts/<name>.png.
    QImage grab(const QString &name);
    // The pixel at a point of a named item in the last grab.
    QRgb pixel(const QString &objectName, QPointF point) const;

private:
    QPoint windowPoint(const QString &objectName, QPointF point) const;

    std::unique_ptr<QQuickView> m_view;
    QImage m_last;
};

::testing::AssertionResult sameColor(QRgb actual, const QColor &expected, int tolerance = 2);
QColor token(Utils::Theme::Color role);
