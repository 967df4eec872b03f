// Runs on a real X server (Xvfb): the eye dropper grabs the pointer and the
// keyboard of a shown window.

#include <uicomponents/colorpalettebackend.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

using UIComponents::ColorPaletteBackend;
using UIComponents::EyeDropperLeaveMode;

namespace {

class EyeDropper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(200, 200);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Grabs can be refused for a moment after a window appears.
    static bool invoke(ColorPaletteBackend &backend)
    {
        return QTest::qWaitFor([&] {
            backend.invokeEyeDropper();
            return backend.eyeDropperActive();
        }, 10000);
    }

    std::unique_ptr<QWidget> m_window;
};

} // namespace

TEST_F(EyeDropper, EscapeEndsItWithOnlyTheActiveChange)
{
    ColorPaletteBackend backend(nullptr, m_window.get());
    QSignalSpy active(&backend, &ColorPaletteBackend::eyeDropperActiveChanged);
    QSignalSpy colour(&backend, &ColorPaletteBackend::currentColorChanged);
    ASSERT_TRUE(invoke(backend));
    EXPECT_EQ(active.count(), 1);
    EXPECT_TRUE(QGuiApplication::overrideCursor());

    // A second start while it runs does nothing.
    backend.invokeEyeDropper();
    EXPECT_EQ(active.count(), 1);

    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(backend.eyeDropperActive());
    EXPECT_EQ(active.count(), 2);
    EXPECT_EQ(colour.count(), 0);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(EyeDropper, ReleasingTheButtonPicksTheColourUnderThePointer)
{
    ColorPaletteBackend backend(nullptr, m_window.get());
    QSignalSpy active(&backend, &ColorPaletteBackend::eyeDropperActiveChanged);
    QSignalSpy colour(&backend, &ColorPaletteBackend::currentColorChanged);
    ASSERT_TRUE(invoke(backend));
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(colour.count(), 1);
    EXPECT_TRUE(colour.first().first().value<QColor>().isValid());
    EXPECT_EQ(active.count(), 2);
    EXPECT_FALSE(backend.eyeDropperActive());
}

// Leaving after the window is gone gives back the cursor and lets the eye
// dropper start again, instead of staying active for good.
TEST_F(EyeDropper, LeavingAfterTheWindowIsGoneEndsIt)
{
    TestSupport::MessageCapture capture;
    ColorPaletteBackend backend(nullptr, m_window.get());
    QSignalSpy active(&backend, &ColorPaletteBackend::eyeDropperActiveChanged);
    ASSERT_TRUE(invoke(backend));
    m_window.reset();

    backend.leaveEyeDropperMode(QPoint(0, 0), EyeDropperLeaveMode::Cancel);
    EXPECT_TRUE(capture.contains(QStringLiteral("Window not set, cannot leave eyeDropperMode.")));
    EXPECT_FALSE(backend.eyeDropperActive());
    EXPECT_EQ(active.count(), 2);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    // A new start is no longer ignored; here it finds no window to grab.
    backend.invokeEyeDropper();
    EXPECT_TRUE(capture.contains(QStringLiteral("No window found, cannot enter eyeDropperMode.")));
}
