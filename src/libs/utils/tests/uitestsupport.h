#pragma once

// Support for the user-interface tests of the utility library: an
// application object per test.

#include <utils/theme/theme.h>

#include <testsupport/files.h>
#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMutex>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace UiTest {

// A theme read from a theme file and its includes.
inline std::unique_ptr<Utils::Theme> readTheme(const QString &path)
{
    auto theme = std::make_unique<Utils::Theme>(QStringLiteral("test"));
    QSettings settings(path, QSettings::IniFormat);
    theme->readSettings(settings);
    return theme;
}

// A fresh application object for each test (each test also runs in a
// process of its own under CTest).
class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override { createApplication(); }
    void TearDown() override
    {
        Utils::setMavrenTheme(nullptr);
        m_app.reset();
    }

    void createApplication()
    {
        static int argc = 1;
        static char name[] = "utils_tests";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QApplication>(argc, argv);
    }

    // Writes the file below the test's directory, making missing folders.
    QString writeFile(const QString &name, const QByteArray &contents)
    {
        const QString path = m_dir.filePath(name);
        if (!TestSupport::writeFile(path, contents))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QApplication> m_app;
};

} // namespace UiTest
