#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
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

} // namespace TestSupport
