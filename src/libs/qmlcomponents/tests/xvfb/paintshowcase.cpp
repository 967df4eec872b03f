// Shows a colour editor and a gradient picker in a real window and saves a
// picture of it, and one enlarged three times. Used by
// tools/screenshot paint-editors.
#include <testsupport/frames.h>
#include <testsupport/showcase.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <testsupport/treepaths.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("paint-editors.png");

    QQuickView view;
    if (!TestSupport::showShowcase(view, TestSupport::buildPath(QStringLiteral(ORVEX_SHOWCASE_QML)), TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR))))
        return 1;
    // The opacity sliders paint their checkerboard once its picture has loaded.
    const std::function<bool(QQuickItem *)> picturesLoaded = [&](QQuickItem *item) {
        const QVariant url = item->property("loadImageUrl");
        bool loaded = true;
        if (url.isValid()
            && !(QMetaObject::invokeMethod(item, "isImageLoaded", qReturnArg(loaded), QUrl(url.toString())) && loaded))
            return false;
        const QList<QQuickItem *> children = item->childItems();
        return std::ranges::all_of(children, picturesLoaded);
    };
    const bool shown = QTest::qWaitFor([&] { return picturesLoaded(view.contentItem()); }, 10000);
    if (!shown || !TestSupport::waitForFrame(&view)) {
        std::fprintf(stderr, "the checkerboard did not show\n");
        return 1;
    }

    const QImage image = view.grabWindow();
    const QString large = TestSupport::saveShowcasePicture(image, output);
    if (large.isEmpty())
        return 1;

    // The thumbnail's pixels at (3, 8), (9, 8) and (13, 8).
    auto *thumbnail = view.rootObject()->property("thumbnail").value<QQuickItem *>();
    const QPointF origin = thumbnail->mapToScene(QPointF(0, 0));
    for (int x : {3, 9, 13}) {
        const QColor c = image.pixelColor(int(origin.x()) + x, int(origin.y()) + 8);
        std::printf("thumbnail (%d, 8): (%d, %d, %d)\n", x, c.red(), c.green(), c.blue());
    }
    std::printf("%s\n%s\n", qPrintable(output), qPrintable(large));
    return 0;
}
