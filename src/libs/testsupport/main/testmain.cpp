// Runs the tests against an X server of their own, started before the
// application object and stopped after the last test.
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    TestSupport::XvfbDisplay xvfb;
    if (!xvfb.start({}, {1280, 800})) {
        std::fprintf(stderr, "Xvfb is needed for these tests\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");

    return RUN_ALL_TESTS();
}
