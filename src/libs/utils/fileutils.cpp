#include "fileutils.h"

#include "softassert.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace Utils {

QString toQString(const std::filesystem::path &path)
{
    return QString::fromStdString(path.generic_string());
}

std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString toNativePath(const std::filesystem::path &path)
{
    return QDir::toNativeSeparators(toQString(path));
}

namespace FileUtils {

QString readTextFile(const QString &fileName)
{
    SOFT_ASSERT(fileName.startsWith(':'), return {});
    QFile file(fileName);
    const bool ok = file.open(QIODevice::ReadOnly);
    SOFT_ASSERT(ok, qWarning() << fileName << "not there!"; return {});
    return QString::fromUtf8(file.readAll());
}

} // namespace FileUtils

} // namespace Utils
