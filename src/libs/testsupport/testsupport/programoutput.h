#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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
// place in a .qml file ("Foo.qml:375:35: ..."), as the engine prints them.
inline QList<QByteArray> qmlWarnings(const QByteArray &output)
{
    static const QRegularExpression place(QStringLiteral("\\.qml:\\d+(:\\d+)?: "));
    QList<QByteArray> warnings;
    for (const QByteArray &line : output.split('\n')) {
        if (place.match(QString::fromUtf8(line)).hasMatch())
            warnings.append(line);
    }
    return warnings;
}

} // namespace TestSupport
