/*
 * Redirects file names that Qt opens to files on disk. create() asks mappedPath(), which leaves
 * the program's own resources alone, then tries the configured mappings in order and last the
 * project root; a candidate counts only if it exists on disk. An empty string stands for "no
 * mapping" all the way through, and create() then returns null, which leaves the name to Qt's
 * usual handling.
 */
#include "projectfileenginehandler.h"

#include <qmlpuppetcommunication/localfiles.h>

#include <QFile>

#include <filesystem>
#include <utility>
#include <vector>

namespace ZizIdozivez {

namespace {

using Mapping = std::pair<QString, QString>;

// Read once: later changes of the variable are not seen.
const std::vector<Mapping> &resourcePathMappings()
{
    static const std::vector<Mapping> mappings = [] {
        std::vector<Mapping> result;
        const QStringList entries = QString::fromLocal8Bit(qgetenv("ZIZIDOZIVEZ_RC_PATHS"))
                                        .split(u';', Qt::SkipEmptyParts);
        // An entry needs exactly one '=', others are dropped: "img=/data;a=b=c" yields one pair,
        // img to /data.
        for (const QString &entry : entries) {
            const QStringList pair = entry.split(u'=');
            if (pair.size() == 2)
                result.emplace_back(pair.at(0), pair.at(1));
        }
        return result;
    }();
    return mappings;
}

// An error other than "not found" counts as not existing too.
bool existsOnFileSystem(const QString &path)
{
    // Asks the file system directly, since a QFile check would go through the installed handlers
    // and re-enter create(). The error_code overload reports a failure without throwing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path.toUtf8().toStdString()), error);
}

QString tryPath(const QString &path)
{
    if (!existsOnFileSystem(path))
        return {};
    QString normalized = path;
    normalized.replace(QStringLiteral("//"), QStringLiteral("/"));
    normalized.replace(u'\\', u'/');
    return normalized;
}

QString mapToProjectRoot(const QString &fileName, const QString &prefix)
{
    const QString root = QString::fromLocal8Bit(qgetenv("PUPPET_PROJECT_ROOT"));
    if (root.isEmpty())
        return {};
    QString path = fileName;
    const qsizetype at = path.indexOf(prefix);
    if (at >= 0)
        path.replace(at, prefix.size(), root + u'/');
    return tryPath(path);
}

} // namespace

QString ProjectFileEngineHandler::mappedPath(const QString &fileName)
{
    for (const char *own : {":/qt-project.org", "qrc:/qt-project.org", ":/stageplugin", "qrc:/stageplugin"}) {
        if (fileName.startsWith(QLatin1String(own)))
            return {};
    }

    QString prefix;
    // The forms with a slash come before those without, so that the slash goes with the prefix.
    for (const char *candidate : {":/", ":", "qrc:/", "qrc:"}) {
        if (fileName.startsWith(QLatin1String(candidate))) {
            prefix = QLatin1String(candidate);
            break;
        }
    }
    if (!prefix.isEmpty()) {
        for (const auto &[key, directory] : resourcePathMappings()) {
            // With the pair img and /data/img, ":/img/a.png" becomes "/data/img//a.png"; tryPath()
            // then collapses the double slash.
            QString path = fileName;
            const qsizetype at = path.indexOf(prefix + key);
            if (at >= 0)
                path.replace(at, prefix.size() + key.size(), directory + u'/');
            if (QString mapped = tryPath(path); !mapped.isEmpty())
                return mapped;
        }
        return mapToProjectRoot(fileName, prefix);
    }

    // Relative names and files that exist stay with Qt. With the root /p, a missing "/a.png" is
    // looked up as "/p/a.png".
    if (!fileName.startsWith(u'/') || existsOnFileSystem(fileName))
        return {};
    return mapToProjectRoot(fileName, QStringLiteral("/"));
}

std::unique_ptr<QAbstractFileEngine> ProjectFileEngineHandler::create(const QString &fileName) const
{
    const QString path = mappedPath(fileName);
    if (path.isEmpty())
        return {};
    // A mapped name reaches no other handler: the guard's look goes with it.
    return QmlPuppetCommunication::guardedFileEngine(path);
}

void installProjectFileEngineHandler()
{
    // Lives until the process ends.
    static ProjectFileEngineHandler *handler = new ProjectFileEngineHandler;
    Q_UNUSED(handler);
}

} // namespace ZizIdozivez
