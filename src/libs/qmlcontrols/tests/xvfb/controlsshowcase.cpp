// Shows the foundation controls in a real window and saves a picture of it,
// and one enlarged three times. Used by tools/screenshot controls.
#include <testsupport/frames.h>
#include <testsupport/showcase.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cstdio>
#include <testsupport/treepaths.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("controls.png");

    QQuickView view;
    if (!TestSupport::showShowcase(view, TestSupport::buildPath(QStringLiteral(ORVEX_SHOWCASE_QML)), TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR))))
        return 1;
    QObject *root = view.rootObject();
    // The pointer over the second indicator shows its hover look.
    auto *hover = root->property("hoverIndicator").value<QQuickItem *>();
    QCursor::setPos(view.mapToGlobal(hover->mapToScene(QPointF(8, 4)).toPoint()));
    if (!QTest::qWaitFor([hover] { return hover->property("hovered").toBool(); }, 5000))
        std::fprintf(stderr, "the pointer did not hover the indicator\n");
    if (!TestSupport::waitForFrame(&view))
        std::fprintf(stderr, "no frame after the hover\n");

    const QImage image = view.grabWindow();
    const QString large = TestSupport::saveShowcasePicture(image, output);
    if (large.isEmpty())
        return 1;
    std::printf("%s\n%s\n", qPrintable(output), qPrintable(large));
    return 0;
}
