#pragma once

#include <QString>
#include <QVersionNumber>

#include <filesystem>

namespace Utils {

// What the program knows about its Qt runtime, its build and its install and
// per-user directories. Filled once at start-up, read-only afterwards.
struct ApplicationInfo
{
    QVersionNumber qtVersion;
    std::filesystem::path qmakeFile;
    std::filesystem::path qmlImportDirectory;
    std::filesystem::path binaryDirectory;
    std::filesystem::path hostBinaryDirectory;
    std::filesystem::path libraryExecutableDirectory;
    std::filesystem::path documentationDirectory;
    std::filesystem::path rccFile;
    std::filesystem::path qmlPluginDumpFile;
    QString makerText;
    QString rightsNotice;
    QString versionText;
    QString productId;
    QString sourceRevision;
    QString sourceRevisionLink;
    QString buildNumber;
    std::filesystem::path pluginDirectory;
    std::filesystem::path userPluginDirectory;
    std::filesystem::path resourceDirectory;
    std::filesystem::path userResourceDirectory;
    std::filesystem::path crashReportDirectory;
    std::filesystem::path helperDirectory;
};

ApplicationInfo &applicationInfo();

} // namespace Utils
