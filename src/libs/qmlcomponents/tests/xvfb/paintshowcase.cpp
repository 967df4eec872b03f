// Shows a colour editor and a gradient picker in a real window and saves a
// picture of it, and one enlarged three times. Used by
// tools/screenshot paint-editors.
#include <testsupport/frames.h>
#include <utils/theme/theme.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("paint-editors.png");

    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings settings(QStringLiteral(ORVEX_THEMES_DIR "/design.theme"), QSettings::IniFormat);
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);

    QQuickView view;
    view.setSource(QUrl::fromLocalFile(QStringLiteral(ORVEX_SHOWCASE_QML)));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    view.setPosition(0, 0);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    QObject *root = view.rootObject();
    if (!QTest::qWaitFor([root] { return root->property("fontsReady").toBool(); }, 10000)) {
        std::fprintf(stderr, "the fonts did not load\n");
        return 1;
    }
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
    if (!image.save(output))
        return 1;
    QString large = output;
    large.insert(large.lastIndexOf('.'), QStringLiteral("-x3"));
    image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(large);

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
