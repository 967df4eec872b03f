#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace TestSupport {

// The build tree that holds the running program (tests sit in <build>/tests),
// found at run time: a path compiled in would differ in every clone and keep
// the compiler cache from serving a fresh clone of the same commit.
inline QString buildDirectory()
{
    static const QString directory = [] {
        QDir dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir();
        for (int level = 0; level < 4; ++level) {
            if (dir.exists(QStringLiteral("CMakeCache.txt")))
                return dir.absolutePath();
            if (!dir.cdUp())
                break;
        }
        return QString();
    }();
    return directory;
}

// The source tree the build tree was configured from.
inline QString sourceDirectory()
{
    static const QString directory = [] {
        QFile cache(buildDirectory() + QStringLiteral("/CMakeCache.txt"));
        if (!cache.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        while (!cache.atEnd()) {
            const QByteArray line = cache.readLine().trimmed();
            if (line.startsWith(key))
                return QFile::decodeName(line.mid(key.size()));
        }
        return QString();
    }();
    return directory;
}

// A path inside the build tree or the source tree, given relative to it.
// Paths the build gives the tests (orvex_tree_path_definitions) are relative
// to the build tree and may lead out of it into the sources ("../share").
inline QString buildPath(const QString &relative)
{
    return QDir::cleanPath(buildDirectory() + '/' + relative);
}

inline QString sourcePath(const QString &relative)
{
    return sourceDirectory() + '/' + relative;
}

} // namespace TestSupport
