#pragma once

// Support for the user-interface tests of the utility library: an
// application object per test and a recorder of log messages.

#include <utils/theme/theme.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace UiTest {

class MessageRecorder
{
public:
    MessageRecorder()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&MessageRecorder::handle);
    }
    ~MessageRecorder()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }

    QStringList warnings() const
    {
        QMutexLocker locker(&m_mutex);
        return m_warnings;
    }
    QStringList debugMessages() const
    {
        QMutexLocker locker(&m_mutex);
        return m_debug;
    }
    qsizetype count(const QString &warning) const { return warnings().count(warning); }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_warnings.clear();
        m_debug.clear();
    }

private:
    static MessageRecorder *&current()
    {
        static MessageRecorder *recorder = nullptr;
        return recorder;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        MessageRecorder *recorder = current();
        if (!recorder)
            return;
        QMutexLocker locker(&recorder->m_mutex);
        if (type == QtWarningMsg)
            recorder->m_warnings.append(message);
        else if (type == QtDebugMsg)
            recorder->m_debug.append(message);
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_warnings;
    QStringList m_debug;
};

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
