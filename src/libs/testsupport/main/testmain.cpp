// The main of every GoogleTest program: the test's CMake declaration
// (orvex_add_test APPLICATION none|core|gui|widgets|display) picks the
// application object it makes, if any. The display tests get a
// QApplication on an X server of their own, started before it and stopped
// after the last test.
#include <testsupport/testmain.h>

#include <gtest/gtest.h>

#include <cstdio>

#if defined(ORVEX_TEST_XVFB)
#include <testsupport/xvfbdisplay.h>
#endif

#if defined(ORVEX_TEST_APPLICATION_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(ORVEX_TEST_APPLICATION_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#elif defined(ORVEX_TEST_APPLICATION_CORE)
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing needs no platform: CTest lists the cases without the tests'
    // environment.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

#if defined(ORVEX_TEST_XVFB)
    TestSupport::XvfbDisplay xvfb;
    if (!xvfb.start({}, {1280, 800})) {
        std::fprintf(stderr, "Xvfb is needed for these tests\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    for (TestSupport::ApplicationSetUp setUp : TestSupport::beforeApplication())
        setUp();
#if defined(ORVEX_TEST_APPLICATION_NONE)
    // The tests make their own, or must run without one.
    return RUN_ALL_TESTS();
#else
    // Ends with main, as the program's own does: what the tests left to it
    // (objects deleted later, its children) goes while the process is whole.
    TestApplication application(argc, argv);
    return RUN_ALL_TESTS();
#endif
}
