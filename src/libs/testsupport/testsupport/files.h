#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace TestSupport {

// Writes the bytes, making missing folders; false when the file cannot be written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's bytes, or an empty array when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes <home> the process's home, with the XDG data, cache and config
// folders inside it, so that nothing a test writes reaches the real ones.
inline void useHome(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        const QString path = home + '/' + QString::fromLatin1(variable).section('_', 1, 1).toLower();
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
}

} // namespace TestSupport
