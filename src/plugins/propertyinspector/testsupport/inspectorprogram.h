#pragma once

// The whole program with its inspector read on an accessibility bus of the
// test's own.

#include <designercore/testsupport/programtest.h>
#include <propertyinspector/testsupport/inspectorscreen.h>
#include <testsupport/accessibilitybus.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>

namespace InspectorScreen {

class InspectorProgram : public DesignerCoreTest::ProgramTest
{
protected:
#ifdef ORVEX_PROGRAM
    // Starts the program on the bus and opens the first project.
    ::testing::AssertionResult startAndOpenOnBus(const QDeadlineTimer &deadline)
    {
        if (!bus.isValid())
            return ::testing::AssertionFailure() << "the accessibility bus did not start";
        QProcessEnvironment accessibility;
        bus.addTo(accessibility);
        return startAndOpen(deadline, accessibility);
    }
#endif

    TestSupport::AccessibilityBus bus{home.path()};
    Inspector inspector{program, bus};
};

} // namespace InspectorScreen
