// Runs on a real X server (Xvfb, one 1920 by 1080 screen): the value drag
// moves the real pointer.

#include <style/valuedrag.h>

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// Moves the pointer and waits until the server reports it there.
bool movePointer(const QPoint &position)
{
    QCursor::setPos(position);
    return QTest::qWaitFor([&] { return QCursor::pos() == position; }, 10000);
}

// Every coordinate in the pointer tests counts on this one screen at origin 0, 0; a failed
// assertion here keeps the test body from running.
class ValueDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    }
};

} // namespace

TEST_F(ValueDragTest, TravelCountsRealMovementAndStopRestoresPointerAndCursor)
{
    ASSERT_TRUE(movePointer(QPoint(500, 400)));
    // Pushed before the drag starts, so there is a cursor underneath for stop() to bring back.
    QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    ValueDrag drag;
    QSignalSpy travel(&drag, &ValueDrag::travelChanged);
    QSignalSpy active(&drag, &ValueDrag::activeChanged);
    drag.start();
    EXPECT_TRUE(drag.isActive());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);

    ASSERT_TRUE(movePointer(QPoint(530, 400)));
    // Drops whatever was emitted up to here, so the count below belongs to update() alone.
    travel.clear();
    // Travel is measured from where start() found the pointer: 530 - 500 = 30.
    EXPECT_EQ(drag.update(), QPointF(30, 0));
    EXPECT_EQ(travel.count(), 1);

    drag.setCursorShape(Qt::SizeVerCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);

    active.clear();
    travel.clear();
    drag.stop();
    EXPECT_FALSE(drag.isActive());
    EXPECT_EQ(drag.travel(), QPointF(0, 0));
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(travel.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(500, 400); }, 10000));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Pops the test's own cursor; the override stack belongs to the application and would carry
    // over into later tests.
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(ValueDragTest, PointerWrapsAtTheScreenEdgesWithoutCountingTheJump)
{
    ASSERT_TRUE(movePointer(QPoint(1900, 500)));
    ValueDrag drag;
    drag.start();
    ASSERT_TRUE(movePointer(QPoint(1919, 500)));
    EXPECT_EQ(drag.update(), QPointF(19, 0));
    // The update at the last column, 1919, also sends the pointer to column 1, and the next step
    // must not begin before it has arrived.
    EXPECT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(1, 500); }, 10000));

    ASSERT_TRUE(movePointer(QPoint(11, 500)));
    // Counted from the landing point: 19 + (11 - 1) = 29. With the jump included it would be 11 -
    // 1900 = -1889.
    EXPECT_EQ(drag.update(), QPointF(29, 0));
    drag.stop();
}

TEST(ValueDragWrap, CoordinatesReappearOnePixelInsideTheOppositeEdge)
{
    EXPECT_EQ(ValueDrag::wrapCoordinate(1919, 0, 1919), 1);
    EXPECT_EQ(ValueDrag::wrapCoordinate(0, 0, 1919), 1918);
    EXPECT_EQ(ValueDrag::wrapCoordinate(700, 0, 1919), 700);
    // Between edges 3 and 4 there is no pixel inside, so the coordinate comes back unchanged.
    EXPECT_EQ(ValueDrag::wrapCoordinate(5, 3, 4), 5);
}

TEST(ValueDragInactive, UpdateAndStopAreHarmless)
{
    ValueDrag drag;
    QSignalSpy active(&drag, &ValueDrag::activeChanged);
    EXPECT_EQ(drag.update(), QPointF(0, 0));
    drag.stop();
    // Stopping a drag that was never started announces no change.
    EXPECT_EQ(active.count(), 0);
}
