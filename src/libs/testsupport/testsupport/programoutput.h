#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TestSupport {

// What a program a test starts prints, kept in a file instead of a pipe:
// nothing reads a pipe while a test polls, and a program whose pipe is full
// stops at its next message. Set up before each start of the process.
class ProgramOutput
{
public:
    void attach(QProcess &process)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(m_directory.filePath(QStringLiteral("output.log")), QIODevice::Append);
    }

    // All that was printed since the first start.
    QByteArray all() const
    {
        QFile file(m_directory.filePath(QStringLiteral("output.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Adds to what the program printed, for a test of a check of it.
    void append(const QByteArray &text)
    {
        QFile file(m_directory.filePath(QStringLiteral("output.log")));
        if (file.open(QIODevice::Append))
            file.write(text);
    }

    // What was printed since the last call.
    QByteArray takeNew()
    {
        QFile file(m_directory.filePath(QStringLiteral("output.log")));
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_read))
            return {};
        const QByteArray printed = file.readAll();
        m_read += printed.size();
        return printed;
    }

private:
    QTemporaryDir m_directory;
    qint64 m_read = 0;
};

// The lines of a program's output that are warnings of its QML engine: a
// place in a .qml file ("Foo.qml:375:35: ..."), as the engine prints them,
// a Qt Quick item's complaint ("QQuickItem::stackBefore: ..."), or the JS
// collector's check finding a live object that its marking missed, which
// it would have freed under a panel (see checkTheCollector()), also as a
// render process's forwarded line.
inline QList<QByteArray> qmlWarnings(const QByteArray &output)
{
    static const QRegularExpression place(
        QStringLiteral("\\.qml:\\d+(:\\d+)?: |^QQuick\\w+::\\w+: |Cross Validation Error "));
    QList<QByteArray> warnings;
    for (const QByteArray &line : output.split('\n')) {
        if (place.match(QString::fromUtf8(line)).hasMatch())
            warnings.append(line);
    }
    return warnings;
}

// Has the JS collector of a program a test starts check each of its runs:
// Qt marks again in one go and prints the live objects the run missed, as
// lines that qmlWarnings() takes.
inline void checkTheCollector(QProcessEnvironment &environment)
{
    environment.insert(QStringLiteral("QV4_MM_CROSS_VALIDATE_INCREMENTAL_GC"), QStringLiteral("1"));
}

// The one check of what a start of the program printed, shared by every
// test that starts it: a QML warning fails the test, since it is a panel
// that does not do what its file says.
inline void expectNoQmlWarnings(const QByteArray &output)
{
    for (const QByteArray &warning : qmlWarnings(output))
        ADD_FAILURE() << "QML warning in the program's output: " << warning.toStdString();
}

} // namespace TestSupport
