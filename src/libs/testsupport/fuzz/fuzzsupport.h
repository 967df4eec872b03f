#pragma once

// Helpers of the fuzz targets: seeds written by the project's own code, and
// one input split into several named files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

namespace FuzzSupport {

inline void writeSeed(const char *directory, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(QString::fromLocal8Bit(directory)).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the seed %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// "<first file>\n--- <name>\n<second file>…": the text before the first
// separator line is the first file; names are kept to a few harmless ones
// by the caller.
inline QList<std::pair<QByteArray, QByteArray>> splitFiles(const QByteArray &input, const QByteArray &firstName)
{
    QList<std::pair<QByteArray, QByteArray>> files;
    QByteArray name = firstName;
    QByteArray contents;
    for (const QByteArray &line : input.split('\n')) {
        if (line.startsWith("--- ")) {
            files.append({name, contents});
            name = line.mid(4).trimmed();
            contents.clear();
            continue;
        }
        contents += line + '\n';
    }
    files.append({name, contents});
    return files;
}

// Silences Qt's messages: the targets read broken input on purpose.
inline void silenceMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
}

} // namespace FuzzSupport
