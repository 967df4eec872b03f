#pragma once

// An application on the offscreen platform with screens of a chosen density,
// the program's design theme as the current theme and an installation
// directory of the test's own.

#include <testsupport/designtheme.h>
#include <utils/applicationinfo.h>
#include <utils/theme/theme.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <qpa/qwindowsysteminterface.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <testsupport/treepaths.h>

namespace UIComponentsTest {

inline void loadDesignTheme()
{
    TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
}

// Writes an offscreen platform configuration with one screen of the given
// logical density and makes the next application use it.
inline void useOffscreenScreen(const QString &directory, double logicalDpi)
{
    const QString file = directory + "/screens.json";
    QFile config(file);
    if (config.open(QIODevice::WriteOnly)) {
        config.write(QStringLiteral(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1280,
            "height": 800, "logicalDpi": %1, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(logicalDpi)
                         .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

class UIComponentsTestBase : public ::testing::Test
{
protected:
    void startApplication(double logicalDpi = 96)
    {
        ASSERT_TRUE(m_dir.isValid());
        if (!QCoreApplication::instance()) {
            useOffscreenScreen(m_dir.path(), logicalDpi);
            static int argc = 1;
            static char name[] = "uicomponents_tests";
            static char *argv[] = {name, nullptr};
            m_app = std::make_unique<QApplication>(argc, argv);
        }
        // The offscreen platform reads whole densities only; a fractional one
        // arrives as the platform would report a change.
        if (QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInch() != logicalDpi) {
            QWindowSystemInterface::handleScreenLogicalDotsPerInchChange(screen, logicalDpi, logicalDpi);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
        Utils::applicationInfo().resourceDirectory = (m_dir.path() + "/share").toStdString();
        QDir().mkpath(qmlDirectory());
        loadDesignTheme();
    }

    void SetUp() override { startApplication(); }

    void TearDown() override { Utils::setMavrenTheme(nullptr); }

    // Where the installation keeps the designer's QML files.
    QString qmlDirectory() const { return m_dir.path() + "/share/zizidozivez/qml"; }

    QTemporaryDir m_dir;
    std::unique_ptr<QApplication> m_app;
};

} // namespace UIComponentsTest
