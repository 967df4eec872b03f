#pragma once

// The main of a Qt Quick Test program whose QML needs the design theme
// current before any of it runs, and objects of its own in each engine.

#include <testsupport/designtheme.h>
#include <testsupport/quicktestsetup.h>

#include <functional>
#include <utility>

namespace TestSupport {

// Both folders are given relative to the build tree, as the build passes
// them (QUICK_TEST_SOURCE_DIR, ORVEX_THEMES_DIR).
inline int themedQuickTestMain(int argc,
                               char **argv,
                               const char *name,
                               const char *sourceDirectory,
                               const char *themesDirectory,
                               std::function<void(QQmlEngine *)> contextObjects)
{
    QuickTestSetup setup([themesDirectory] { useDesignTheme(buildPath(QString::fromUtf8(themesDirectory))); },
                         std::move(contextObjects), [] {});
    return quick_test_main_with_setup(argc, argv, name, quickTestSourceDirectory(sourceDirectory).constData(), &setup);
}

} // namespace TestSupport
