#pragma once

// Support for the user-interface tests of the utility library: an
// application object per test.

#include <utils/theme/theme.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace UiTest {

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

    QString writeFile(const QString &name, const QByteArray &contents)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        file.write(contents);
        return path;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QApplication> m_app;
};

} // namespace UiTest
