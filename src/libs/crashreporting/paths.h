#pragma once

#include <utils/applicationinfo.h>

#include <QFile>
#include <QString>

#include <filesystem>

namespace CrashReporting::Internal {

inline std::filesystem::path toFsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString fromFsPath(const std::filesystem::path &path)
{
    return QFile::decodeName(path.c_str());
}

// Empty until main has filled the application information; callers treat an
// empty directory as unusable rather than building paths from the root.
inline QString userResourceDirectory()
{
    return fromFsPath(Utils::applicationInfo().userResourceDirectory);
}

inline QString crashReportDirectory()
{
    return fromFsPath(Utils::applicationInfo().crashReportDirectory);
}

// name inside the user resource directory, or empty when that is unknown.
inline QString inUserResourceDirectory(const char *name)
{
    const QString directory = userResourceDirectory();
    return directory.isEmpty() ? QString() : directory + '/' + QLatin1String(name);
}

// name inside the crash-report directory, or empty when that is unknown.
inline QString inCrashReportDirectory(const char *name)
{
    const QString directory = crashReportDirectory();
    return directory.isEmpty() ? QString() : directory + '/' + QLatin1String(name);
}

} // namespace CrashReporting::Internal
