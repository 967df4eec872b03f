/*
 * Loads a QML page into a window at the top left of the screen, waits for its fonts, then feeds it
 * pointer input and reads colours back from a picture. Hover, press, release and pixel reads turn
 * an item name and an item-local point into a window point through one shared helper. Pixel reads
 * look at the picture from the latest grab, not at the live window, so a state change shows up
 * only after another grab. Load, font and lookup problems are recorded as test failures instead of
 * thrown, so callers check ready() first.
 */
#include <testsupport/designtheme.h>
#include <testsupport/frames.h>
#include <testsupport/treepaths.h>
#include "gallerysupport.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTest>

namespace {

// The design theme, set once for the run.
void useDesignThemeOnce()
{
    // The initializer runs on the first call only, so later pages in the same process keep the
    // theme already set.
    static const bool set = [] {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        return true;
    }();
    (void) set;
}

} // namespace

GalleryPage::GalleryPage(const QString &qmlFile)
{
    useDesignThemeOnce();
    m_view = std::make_unique<QQuickView>();
    m_view->setSource(QUrl::fromLocalFile(qmlFile));
    if (m_view->status() != QQuickView::Ready) {
        for (const QQmlError &error : m_view->errors())
            ADD_FAILURE() << error.toString().toStdString();
        return;
    }
    m_view->setPosition(0, 0);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return;
    QObject *root = m_view->rootObject();
    if (!QTest::qWaitFor([root] { return root->property("fontsReady").toBool(); }, 10000))
        ADD_FAILURE() << "the fonts did not load";
}

GalleryPage::~GalleryPage() = default;

bool GalleryPage::ready() const
{
    // The order of the tests matters: the root object is read only after the status is Ready.
    return m_view && m_view->status() == QQuickView::Ready && m_view->isExposed()
           && m_view->rootObject()->property("fontsReady").toBool();
}

QQuickItem *GalleryPage::item(const QString &objectName) const
{
    QQuickItem *root = m_view->rootObject();
    if (root->objectName() == objectName)
        return root;
    if (auto *found = root->findChild<QQuickItem *>(objectName))
        return found;
    // Items that views create have no object parent: the page finds them.
    QVariant found;
    // A page may leave findItem out. Then found stays invalid and the result below is null, as for
    // an unknown name.
    if (root->metaObject()->indexOfMethod("findItem(QVariant)") >= 0)
        QMetaObject::invokeMethod(root, "findItem", Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, objectName));
    return found.value<QQuickItem *>();
}

QPoint GalleryPage::windowPoint(const QString &objectName, QPointF point) const
{
    QQuickItem *target = item(objectName);
    if (!target) {
        ADD_FAILURE() << "no item " << objectName.toStdString();
        return {};
    }
    // The default point (-1, -1) stands for the centre; other points may lie
    // left of or above the item, on a popup's frame for instance.
    if (point == QPointF(-1, -1))
        point = QPointF(target->width() / 2, target->height() / 2);
    // Rounds to whole pixels: the centre of an item 25 wide at scene x 0 is 12.5 and becomes 13.
    return target->mapToScene(point).toPoint();
}

bool GalleryPage::hover(const QString &objectName, QPointF point)
{
    const QPoint global = m_view->mapToGlobal(windowPoint(objectName, point));
    QCursor::setPos(global);
    // Waits until the pointer has arrived before it looks at hovered, so a pointer that never
    // moves fails here.
    if (!QTest::qWaitFor([&] { return QCursor::pos() == global; }, 10000))
        return false;
    QQuickItem *target = item(objectName);
    return QTest::qWaitFor([target] { return target->property("hovered").toBool(); }, 10000);
}

void GalleryPage::press(const QString &objectName, QPointF point)
{
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, windowPoint(objectName, point));
}

void GalleryPage::release(const QString &objectName, QPointF point)
{
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, windowPoint(objectName, point));
}

QImage GalleryPage::grab(const QString &name)
{
    // Two frames, so that state changes have reached the scene graph.
    EXPECT_TRUE(TestSupport::waitForFrame(m_view.get()));
    EXPECT_TRUE(TestSupport::waitForFrame(m_view.get()));
    m_last = m_view->grabWindow();
    const QString directory = TestSupport::buildPath(QStringLiteral("test-artifacts"));
    QDir().mkpath(directory);
    EXPECT_TRUE(m_last.save(directory + "/" + name + ".png"));
    return m_last;
}

QRgb GalleryPage::pixel(const QString &objectName, QPointF point) const
{
    // Window points are in logical pixels, the picture in device pixels: at a ratio of 2, point
    // (10, 4) reads pixel (20, 8).
    const QPoint at = windowPoint(objectName, point) * m_last.devicePixelRatio();
    if (!m_last.rect().contains(at)) {
        ADD_FAILURE() << "point outside the picture";
        return 0;
    }
    return m_last.pixel(at);
}

::testing::AssertionResult sameColor(QRgb actual, const QColor &expected, int tolerance)
{
    const QColor color = QColor::fromRgb(actual);
    // Compares channel by channel and ignores alpha: with a tolerance of 2, #424040 matches
    // #404040 and #434040 does not.
    if (std::abs(color.red() - expected.red()) <= tolerance && std::abs(color.green() - expected.green()) <= tolerance
        && std::abs(color.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << color.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

QColor token(Utils::Theme::Color role)
{
    return Utils::themeColor(role);
}
