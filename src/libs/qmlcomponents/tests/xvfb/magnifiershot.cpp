// Draws the eye dropper's magnifier over the dark and over the light half of
// a window and saves both cursors, scaled up, side by side.

#include "knowncolourswindow.h"

#include <qmlcomponents/eyedropper.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstdio>

using QmlComponents::EyeDropper;

namespace {

QImage cursorAt(KnownColoursWindow &window, const QPoint &position)
{
    // The move goes through the window, so its coordinates decide which half lies under the
    // magnifier.
    QTest::mouseMove(&window, position);
    // Events are handled before the cursor is read, so that the picture belongs to this position
    // and not to the one before.
    QCoreApplication::processEvents();
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // Without an override cursor the result is a null image, which main() turns into exit code 1.
    return cursor ? cursor->pixmap().toImage() : QImage();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    KnownColoursWindow window;
    window.show();
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    EyeDropper dropper;
    // Each round of the wait calls invoke() again until the eye dropper is active, for up to ten
    // seconds.
    if (!QTest::qWaitFor([&] { dropper.invoke(); return dropper.isActive(); }, 10000)) {
        std::fprintf(stderr, "the eye dropper did not start\n");
        return 1;
    }

    // The window changes colour at x = 200, so x = 100 is dark and x = 300 is light.
    const QImage dark = cursorAt(window, QPoint(100, 100));
    const QImage light = cursorAt(window, QPoint(300, 100));
    if (dark.isNull() || light.isNull()) {
        std::fprintf(stderr, "no magnifier cursor\n");
        return 1;
    }
    std::printf("dark: %dx%d ring %s centre %s\n", dark.width(), dark.height(),
                qPrintable(QColor(dark.pixel(32, 2)).name()), qPrintable(QColor(dark.pixel(31, 31)).name()));
    std::printf("light: %dx%d ring %s centre %s\n", light.width(), light.height(),
                qPrintable(QColor(light.pixel(32, 2)).name()), qPrintable(QColor(light.pixel(31, 31)).name()));

    // Two fields of 64 * 4 = 256 pixels with margins of 16 around and between them: 16 + 256 + 16
    // + 256 + 16 = 560 wide and 16 + 256 + 16 = 288 high.
    QImage sheet(2 * 64 * 4 + 48, 64 * 4 + 32, QImage::Format_ARGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    painter.drawImage(QRect(16, 16, 256, 256), dark);
    painter.drawImage(QRect(16 + 256 + 16, 16, 256, 256), light);
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
