/*
 * Hands made-up wheel events straight to eventFilter() and checks both its answer, whether the
 * event was claimed, and the signals it emits. With settings, control and wheel give a
 * zoomChanged() scale; without them, the test counts single steps from zoomIn() and zoomOut(). The
 * lambdas are called directly during eventFilter(), so results can be read as soon as it returns.
 */
#include "uicomponentstestsupport.h"

#include <uicomponents/navigation2dfilter.h>

#include <designercore/settings/designersettings.h>
#include <utils/settings.h>

#include <QWheelEvent>
#include <QWidget>

#include <memory>

using UIComponents::Navigation2dFilter;
using UIComponentsTest::UIComponentsTestBase;
using ZizIdozivez::DesignerSettings;

namespace {

class NavigationFilter : public UIComponentsTestBase
{
protected:
    // The file lies in the test's temporary directory, so stored values do not reach other tests.
    // The caller must keep it alive while DesignerSettings uses the raw pointer.
    std::unique_ptr<Utils::Settings> settingsFile()
    {
        return std::make_unique<Utils::Settings>(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    }

    // The pixel delta is fixed at (3, 4), so only the angle, the modifiers and the source tell
    // events apart.
    static QWheelEvent wheel(QPoint angle, Qt::KeyboardModifiers modifiers,
                             Qt::MouseEventSource source = Qt::MouseEventNotSynthesized)
    {
        return QWheelEvent(QPointF(5, 6), QPointF(5, 6), QPoint(3, 4), angle, Qt::NoButton, modifiers,
                           Qt::NoScrollPhase, false, source);
    }
};

} // namespace

TEST_F(NavigationFilter, ControlWheelZoomsByTheDesignerFactor)
{
    auto file = settingsFile();
    DesignerSettings settings(file.get());
    QWidget view;
    Navigation2dFilter filter(&view, &settings);
    QList<double> scales;
    QObject::connect(&filter, &Navigation2dFilter::zoomChanged, [&](double scale, QPointF) { scales << scale; });

    struct Case
    {
        QPoint angle;
        bool handled;
        double scale;
    };
    // The step does not grow with a second axis: {120, 120} gives 0.05 like {0, 120}. A sideways
    // turn alone, {120, 0}, zooms out. An angle of zero is left unclaimed although the pixel delta
    // is not zero.
    const Case cases[] = {
        {{0, 120}, true, 0.05},
        {{0, -120}, true, -0.05},
        {{120, 0}, true, -0.05},
        {{120, 120}, true, 0.05},
        {{0, 0}, false, 0},
    };
    for (const Case &c : cases) {
        scales.clear();
        QWheelEvent event = wheel(c.angle, Qt::ControlModifier);
        EXPECT_EQ(filter.eventFilter(&view, &event), c.handled);
        if (c.handled) {
            ASSERT_EQ(scales.size(), 1);
            EXPECT_DOUBLE_EQ(scales.first(), c.scale);
        } else {
            EXPECT_TRUE(scales.isEmpty());
        }
    }

    // Inserted after the filter was built, so the filter must read the factor anew: 2.0 turns the
    // step of 0.05 into 0.1.
    settings.insert(ZizIdozivez::DesignerSettingsKey::EditorZoomFactor, 2.0);
    scales.clear();
    QWheelEvent doubled = wheel({0, 120}, Qt::ControlModifier);
    filter.eventFilter(&view, &doubled);
    ASSERT_EQ(scales.size(), 1);
    EXPECT_DOUBLE_EQ(scales.first(), 0.1);
}

TEST_F(NavigationFilter, StepsNeedBothReceiversAndTouchpadScrollingPans)
{
    QWidget view;
    Navigation2dFilter filter(&view, nullptr);
    int in = 0;
    int out = 0;
    QObject::connect(&filter, &Navigation2dFilter::zoomIn, [&] { ++in; });
    QWheelEvent onlyIn = wheel({0, 120}, Qt::ControlModifier);
    // With zoomOut() still unconnected the event is refused and nothing is counted; the final
    // count of 1 for zoomIn() relies on that.
    EXPECT_FALSE(filter.eventFilter(&view, &onlyIn));
    QObject::connect(&filter, &Navigation2dFilter::zoomOut, [&] { ++out; });
    QWheelEvent up = wheel({-120, 120}, Qt::ControlModifier);
    EXPECT_TRUE(filter.eventFilter(&view, &up));
    QWheelEvent down = wheel({0, -120}, Qt::ControlModifier);
    EXPECT_TRUE(filter.eventFilter(&view, &down));
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);

    // Without control an ordinary wheel is left to the view; the same turn marked as synthesized
    // by the system is claimed below.
    QWheelEvent plain = wheel({0, 120}, Qt::NoModifier);
    EXPECT_FALSE(filter.eventFilter(&view, &plain));
    QWheelEvent touchpad = wheel({0, 120}, Qt::NoModifier, Qt::MouseEventSynthesizedBySystem);
    EXPECT_TRUE(filter.eventFilter(&view, &touchpad));
}
