#pragma once

// The main of a Qt Quick Test program with a set-up of its own. Panels that
// dock or open dialogs need widgets, so a QApplication exists before the
// test runner would make its own application object.

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QString>
#include <QtQuickTest>

#include <testsupport/treepaths.h>

#include <functional>
#include <memory>

namespace TestSupport {

// The runner calls a set-up's slots by name; this one hands them on.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public:
    QuickTestSetup(std::function<void()> applicationAvailable,
                   std::function<void(QQmlEngine *)> engineAvailable,
                   std::function<void()> cleanup);

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    std::function<void()> m_applicationAvailable;
    std::function<void(QQmlEngine *)> m_engineAvailable;
    std::function<void()> m_cleanup;
};

// The QML tests' folder, which the build gives relative to the build tree
// (QUICK_TEST_SOURCE_DIR of a test with a main of its own); CTest names it
// with -input in any case.
inline QByteArray quickTestSourceDirectory(const char *relative)
{
    return buildPath(QString::fromUtf8(relative)).toLocal8Bit();
}

// QUICK_TEST_MAIN_WITH_SETUP with the folder the build gives: a set-up
// object of the class given, made before the runner's application.
template<typename Setup>
int quickSetupTestMain(int argc, char **argv, const char *name, const char *sourceDirectory)
{
    Setup setup;
    return quick_test_main_with_setup(argc, argv, name, quickTestSourceDirectory(sourceDirectory).constData(), &setup);
}

// Runs the QML tests of `sourceDirectory` with a set-up object of the class
// given, made once the application exists.
template<typename Setup>
int quickTestMain(int argc, char **argv, const char *name, const char *sourceDirectory)
{
    QApplication application(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, name, quickTestSourceDirectory(sourceDirectory).constData(), &setup);
}

template<typename Fixture>
struct QuickFixtureOptions
{
    // Called before the fixture is made, once the application exists.
    std::function<void()> beforeFixture = {};
    // Called before the fixture is given to the engine.
    std::function<void(QQmlEngine *, Fixture &)> engineAvailable = {};
    // The screenshot folder (ORVEX_SCREENSHOT_DIR) as "screenshotDir".
    bool screenshotDir = false;
};

// Runs the QML tests of `sourceDirectory` with a fixture object of the class
// given as the context property "fixture": made once the application exists
// and gone after the last test.
template<typename Fixture>
int quickFixtureTestMain(int argc,
                         char **argv,
                         const char *name,
                         const char *sourceDirectory,
                         const QuickFixtureOptions<Fixture> &options = {})
{
    QApplication application(argc, argv);
    std::unique_ptr<Fixture> fixture;
    QuickTestSetup setup(
        [&] {
            if (options.beforeFixture)
                options.beforeFixture();
            fixture = std::make_unique<Fixture>();
        },
        [&](QQmlEngine *engine) {
            if (options.engineAvailable)
                options.engineAvailable(engine, *fixture);
            engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture.get());
            if (options.screenshotDir) {
                engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"),
                                                          qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"));
            }
        },
        [&] { fixture.reset(); });
    return quick_test_main_with_setup(argc, argv, name, quickTestSourceDirectory(sourceDirectory).constData(), &setup);
}

} // namespace TestSupport
