/*
 * Tests the style animations and the image transitions without depending on exact timing.
 * Animations are moved by setCurrentTime, and an event filter on the target records the update
 * requests they send. Transitions are painted into a small white image whose pixels show whether
 * the start image, the end image or a mix was drawn. Just one test runs the animator's timer,
 * inside a loop with a deadline.
 */
#include "uitestsupport.h"

#include <utils/styleanimation.h>
#include <utils/transitionanimator.h>

#include <QDeadlineTimer>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

using namespace Utils;

namespace {

class StyleAnimationTest : public UiTest::ApplicationTest
{};

// Records the update requests that reach a target.
class UpdateRecorder : public QObject
{
public:
    explicit UpdateRecorder(std::function<void()> onUpdate)
        : m_onUpdate(std::move(onUpdate))
    {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleAnimationUpdate)
            m_onUpdate();
        // The event must go on to the target, because it is the target's own answer that accepts
        // or refuses the update.
        return false;
    }

private:
    std::function<void()> m_onUpdate;
};

QImage filled(const QSize &size, QImage::Format format, QColor color)
{
    QImage image(size, format);
    image.fill(color);
    return image;
}

QImage paintTransition(WidgetAnimation &transition, const QSize &size = QSize(8, 8))
{
    QImage target(size, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    QStyleOption option;
    option.rect = QRect(QPoint(), size);
    transition.paint(&painter, &option);
    return target;
}

} // namespace

TEST_F(StyleAnimationTest, DeactivatingScrollBarWaitsThenFadesAndHides)
{
    QWidget scrollBar;
    // A visible QWidget accepts update requests, so the animation can run to its end; the last
    // check also needs a widget that was visible before.
    scrollBar.show();
    auto animation = new QScrollbarStyleAnimation(QScrollbarStyleAnimation::Deactivating, &scrollBar);
    EXPECT_EQ(animation->delay(), 450);
    EXPECT_EQ(animation->duration(), 650);

    QList<QPair<int, qreal>> updates;
    UpdateRecorder recorder([&] { updates.append({animation->currentTime(), animation->animatedValue()}); });
    scrollBar.installEventFilter(&recorder);
    // Time is set by hand in steps of 10 ms. The delay of 450 ms is part of the 650 ms, which
    // leaves 200 ms for the fade.
    for (int time = 0; time <= 650; time += 10)
        animation->setCurrentTime(time);

    ASSERT_FALSE(updates.isEmpty());
    EXPECT_GT(updates.first().first, 450) << "no update during the delay";
    EXPECT_GE(updates.first().second, 0.85);
    EXPECT_EQ(updates.last().second, 0.0);
    for (qsizetype i = 1; i < updates.size(); ++i) {
        EXPECT_LT(updates.at(i).second, updates.at(i - 1).second);
        EXPECT_EQ(updates.at(i).first - updates.at(i - 1).first, 20) << "every second tick only";
    }
    EXPECT_FALSE(scrollBar.isVisible());
}

TEST_F(StyleAnimationTest, RefusedUpdateStopsTheAnimation)
{
    // A plain QObject does not accept the update request, which counts as a refusal.
    QObject target;
    int updates = 0;
    UpdateRecorder recorder([&] { ++updates; });
    target.installEventFilter(&recorder);
    // The QPointer turns null when the animation deletes itself, so the loop and the last check
    // never touch a dead object.
    QPointer<QStyleAnimation> animation = new QStyleAnimation(&target);
    animation->setDuration(1000);
    animation->start();
    for (int time = 10; time <= 40 && animation && animation->state() == QAbstractAnimation::Running; time += 10)
        animation->setCurrentTime(time);
    EXPECT_EQ(updates, 1);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    // Deferred deletion normally waits for the event loop. No loop runs here, so the pending
    // delete is delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(animation) << "a stopped animation deletes itself";
}

TEST_F(StyleAnimationTest, TransitionOfNoDurationEndsAtOnce)
{
    QWidget widget;
    widget.show();
    TransitionAnimator animator;
    auto transition = new BlendTransition(&widget);
    transition->setStartImage(filled({8, 8}, QImage::Format_ARGB32, Qt::red));
    transition->setEndImage(filled({8, 8}, QImage::Format_ARGB32, Qt::blue));
    transition->setDuration(0);
    animator.addTransition(transition);
    // Painting happens before the timer starts, so the end image and the stopped state do not
    // depend on a tick.
    EXPECT_EQ(paintTransition(*transition).pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_FALSE(transition->isRunning());

    animator.startTimer(1);
    // Bounds the wait at five seconds: an animator that never drops its transition fails the check
    // below and does not hang the run.
    const QDeadlineTimer deadline(5000);
    while (animator.count() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(animator.count(), 0);
    EXPECT_FALSE(animator.isTimerActive());
}

TEST_F(StyleAnimationTest, BlendMixesImagesOfOneSizeOnly)
{
    QWidget widget;
    BlendTransition halfway(&widget);
    halfway.setStartImage(filled({8, 8}, QImage::Format_ARGB32, Qt::red));
    halfway.setEndImage(filled({8, 8}, QImage::Format_ARGB32, Qt::blue));
    halfway.setDuration(10000);
    // Started 5 s ago with a duration of 10 s, the transition is half done, so red and blue are
    // each about 255 / 2 = 127. The tolerance of 8 allows roughly 300 ms of delay before painting.
    halfway.setStartTime(QTime::currentTime().addMSecs(-5000));
    const QColor mixed = paintTransition(halfway).pixelColor(4, 4);
    EXPECT_NEAR(mixed.red(), 127, 8);
    EXPECT_NEAR(mixed.blue(), 127, 8);

    struct Case
    {
        QSize startSize;
        QImage::Format startFormat;
        QSize endSize;
        QImage::Format endFormat;
    };
    // The start image is smaller, then larger, then of another format than the end image; none of
    // these pairs can be blended.
    const Case cases[] = {
        {{4, 4}, QImage::Format_ARGB32, {8, 8}, QImage::Format_ARGB32},
        {{16, 16}, QImage::Format_ARGB32, {8, 8}, QImage::Format_ARGB32},
        {{8, 8}, QImage::Format_ARGB32, {8, 8}, QImage::Format_RGB16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.startSize.width());
        BlendTransition transition(&widget);
        transition.setStartImage(filled(c.startSize, c.startFormat, Qt::red));
        transition.setEndImage(filled(c.endSize, c.endFormat, Qt::blue));
        // Long enough that the transition has barely begun when painted. A blend would still be
        // almost red, so blue shows that the end image was used directly.
        transition.setDuration(100000);
        const QImage painted = paintTransition(transition);
        // The last point lies outside the 4 x 4 start image, the first two inside it.
        for (const QPoint point : {QPoint(0, 0), QPoint(3, 1), QPoint(7, 7)})
            EXPECT_EQ(painted.pixelColor(point), QColor(Qt::blue)) << "the end image, as at the end";
    }
}
