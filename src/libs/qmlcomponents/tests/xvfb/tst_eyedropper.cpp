// Runs on a real X server (Xvfb) without a colour-picking service, so the
// eye dropper grabs the pointer and keyboard of a shown window.

#include "knowncolourswindow.h"

#include <qmlcomponents/eyedropper.h>
#include <uicomponents/screencolorpicking.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using QmlComponents::EyeDropper;

namespace {

// Gives each test a fresh window that is active and already painted. A test asks for the eye
// dropper through invoke() and then checks signals, cursor and picked colour against the window's
// two halves.
class EyeDropperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<KnownColoursWindow>();
        m_window->show();
        // A fatal failure in SetUp() keeps the test's body from running, so the tests can rely on
        // all that is asserted here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // Reading the screen itself shows that the window is painted and covers (0, 0). The tests
        // can then use the same coordinates for the window and the screen.
        ASSERT_EQ(UIComponents::grabScreenColor(QPoint(0, 0)), KnownColoursWindow::dark);
    }

    void TearDown() override
    {
        // Override cursors form a stack. A test that stopped early may leave some on it, and the
        // next test's check for no override cursor would then fail.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Grabs can be refused for a moment after a window appears.
    static bool invoke(EyeDropper &dropper)
    {
        // The condition is both the attempt and the check: it runs again until isActive() holds,
        // and the wait then ends without a further invoke().
        return QTest::qWaitFor([&] {
            dropper.invoke();
            return dropper.isActive();
        }, 10000);
    }

    // Held by pointer so that a test can destroy the window before its end.
    std::unique_ptr<KnownColoursWindow> m_window;
};

} // namespace

TEST_F(EyeDropperTest, EscapeEndsItWithOnlyTheActiveChange)
{
    EyeDropper dropper;
    // The spies exist before the start, so the change to active is counted as well.
    QSignalSpy active(&dropper, &EyeDropper::activeChanged);
    QSignalSpy colour(&dropper, &EyeDropper::currentColorChanged);
    QSignalSpy rejected(&dropper, &EyeDropper::rejected);
    ASSERT_TRUE(invoke(dropper));
    EXPECT_EQ(active.count(), 1);
    EXPECT_TRUE(QGuiApplication::overrideCursor());

    // A second invoke() while active must not signal again.
    dropper.invoke();
    EXPECT_EQ(active.count(), 1);

    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    EXPECT_FALSE(dropper.isActive());
    // One signal for the start and one for the end; Escape adds neither a colour nor a rejection.
    EXPECT_EQ(active.count(), 2);
    EXPECT_EQ(colour.count(), 0);
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

// Return before any move picks at (0, 0) the first time, and at the last
// position of the previous activation later.
TEST_F(EyeDropperTest, ReturnPicksAtTheLastKnownPosition)
{
    EyeDropper dropper;
    QSignalSpy colour(&dropper, &EyeDropper::currentColorChanged);
    ASSERT_TRUE(invoke(dropper));
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    ASSERT_EQ(colour.count(), 1);
    // (0, 0) is in the dark half. takeFirst() also empties the spy, so the next counts start from
    // zero.
    EXPECT_EQ(colour.takeFirst().first().value<QColor>(), KnownColoursWindow::dark);
    EXPECT_FALSE(dropper.isActive());

    ASSERT_TRUE(invoke(dropper));
    QTest::mouseMove(m_window.get(), QPoint(300, 100));
    // Moving alone reports no colour.
    EXPECT_EQ(colour.count(), 0);
    // Escape picks nothing, but the position (300, 100) must outlast this activation.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);

    ASSERT_TRUE(invoke(dropper));
    // No move comes before this key, so light can only stem from the remembered x = 300. Key_Enter
    // is the keypad's key and has to pick just as Key_Return does.
    QTest::keyClick(m_window.get(), Qt::Key_Enter);
    ASSERT_EQ(colour.count(), 1);
    EXPECT_EQ(colour.takeFirst().first().value<QColor>(), KnownColoursWindow::light);
}

TEST_F(EyeDropperTest, AClickReportsThePixelThenTheEnd)
{
    EyeDropper dropper;
    // Both handlers write to one list, which shows the order between the two signals; separate
    // spies would only count them.
    QStringList order;
    QColor picked;
    QObject::connect(&dropper, &EyeDropper::currentColorChanged, [&](const QColor &color) {
        order << QStringLiteral("colour");
        picked = color;
    });
    QObject::connect(&dropper, &EyeDropper::activeChanged, [&] { order << QStringLiteral("active"); });
    ASSERT_TRUE(invoke(dropper));
    // Drops the entry that the start has added.
    order.clear();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(250, 20));
    // The press must stay silent; colour and end both belong to the release.
    EXPECT_TRUE(order.isEmpty());
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(250, 20));
    EXPECT_EQ(order, (QStringList{QStringLiteral("colour"), QStringLiteral("active")}));
    EXPECT_EQ(picked, KnownColoursWindow::light);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(EyeDropperTest, DestroyingItWhileActiveReportsTheColourUnderThePointer)
{
    // Places the real pointer instead of sending an event to the window. The wait below lets the
    // new position take effect before the eye dropper starts.
    QCursor::setPos(QPoint(320, 150));
    ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(320, 150); }, 10000));
    auto dropper = std::make_unique<EyeDropper>();
    QColor picked;
    QObject::connect(dropper.get(), &EyeDropper::currentColorChanged, [&](const QColor &color) { picked = color; });
    ASSERT_TRUE(invoke(*dropper));
    // The colour has to be emitted before QObject's destructor drops the connection. x = 320 is in
    // the light half.
    dropper.reset();
    EXPECT_EQ(picked, KnownColoursWindow::light);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

// Leaving after the window is gone gives back the cursor and lets the eye
// dropper start again, instead of staying active for good.
TEST_F(EyeDropperTest, LeavingAfterTheWindowIsGoneEndsIt)
{
    TestSupport::MessageCapture capture;
    EyeDropper dropper;
    QSignalSpy active(&dropper, &EyeDropper::activeChanged);
    QSignalSpy colour(&dropper, &EyeDropper::currentColorChanged);
    ASSERT_TRUE(invoke(dropper));
    // The window goes while the eye dropper is still active, so no key or click on it can end the
    // mode and the test calls leaveEyeDropperMode() itself.
    m_window.reset();

    dropper.leaveEyeDropperMode(QPoint(0, 0), UIComponents::EyeDropperLeaveMode::Accept);
    EXPECT_TRUE(capture.contains(QStringLiteral("Window not set, cannot leave eyeDropperMode.")));
    EXPECT_FALSE(dropper.isActive());
    EXPECT_EQ(active.count(), 2);
    // Even with Accept no colour is reported.
    EXPECT_EQ(colour.count(), 0);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    // A new start is no longer ignored; here it finds no window to grab.
    dropper.invoke();
    EXPECT_TRUE(capture.contains(QStringLiteral("No window found, cannot enter eyeDropperMode.")));
}

TEST_F(EyeDropperTest, WithoutAFocusWindowNothingStarts)
{
    m_window.reset();
    // The focus window must be gone before invoke(), or the eye dropper could still find one.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::focusWindow(); }, 10000));
    TestSupport::MessageCapture capture;
    EyeDropper dropper;
    QSignalSpy active(&dropper, &EyeDropper::activeChanged);
    dropper.invoke();
    EXPECT_EQ(active.count(), 0);
    EXPECT_TRUE(capture.contains(QStringLiteral("No window found, cannot enter eyeDropperMode.")));
}
