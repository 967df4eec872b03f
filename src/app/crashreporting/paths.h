/*
 * Converts file names between QString and std::filesystem::path with QFile's encoding, the one Qt
 * uses for its own file access.
 */
#pragma once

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

} // namespace CrashReporting::Internal
