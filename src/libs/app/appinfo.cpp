/*
 * Fills the application record with Qt paths, build-time texts and install directories, and
 * prepares fonts, the QML disk cache and the user resource directory. fillApplicationInfo runs
 * qtInstallation first, then derives the rest from the executable's directory and the settings
 * file's location. The paths are worked out as text; filling creates just the user resource
 * directory on disk. checkQtQuickControls and revisionText read the record, so it has to be filled
 * before them.
 */
#include "appinfo.h"

#include <utils/applicationinfo.h>
#include <utils/fileutils.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <system_error>

namespace App {

namespace fs = std::filesystem;

namespace {

const char productId[] = "zizidozivez";

using Utils::toPath;

fs::path qtPath(QLibraryInfo::LibraryPath which)
{
    // Collapses "." and ".." as text; symbolic links are not resolved and the path need not exist.
    return toPath(QLibraryInfo::path(which)).lexically_normal();
}

} // namespace

void qtInstallation(Utils::ApplicationInfo &info)
{
    info.qtVersion = QLibraryInfo::version();
    info.qmlImportDirectory = qtPath(QLibraryInfo::QmlImportsPath);
    info.binaryDirectory = qtPath(QLibraryInfo::BinariesPath);
    info.hostBinaryDirectory = info.binaryDirectory;
    info.libraryExecutableDirectory = qtPath(QLibraryInfo::LibraryExecutablesPath);
    info.documentationDirectory = qtPath(QLibraryInfo::DocumentationPath);
    info.qmakeFile = info.binaryDirectory / "qmake";
    info.rccFile = info.binaryDirectory / "rcc";
    info.qmlPluginDumpFile = info.binaryDirectory / "qmlplugindump";
}

// The settings file's parent plus the product id: "/c/T/app.ini" with "p" gives "/c/T/p". The path
// is returned even when creating it fails, so a result does not prove that the directory exists.
fs::path createUserResourceDirectory(const QString &settingsFileName, const QString &productId)
{
    const fs::path path = toPath(settingsFileName).lexically_normal().parent_path()
                          / productId.toStdU16String();
    std::error_code error;
    if (!fs::exists(path, error)) {
        // create_directories also returns false without an error when the directory is already
        // there, for example made by another process since the check, so the warning needs the
        // error as well.
        if (!fs::create_directories(path, error) && error)
            qWarning() << "could not create" << Utils::toQString(path);
    }
    return path;
}

void fillApplicationInfo(Utils::ApplicationInfo &info,
                         const fs::path &applicationDirectory,
                         const QString &settingsFileName)
{
    qtInstallation(info);

    info.makerText = QStringLiteral(ORVEX_MAKER_TEXT);
    info.rightsNotice = QStringLiteral(ORVEX_RIGHTS_NOTICE);
    info.versionText = QStringLiteral(ORVEX_VERSION);
    info.productId = QLatin1StringView(productId);
    info.sourceRevision = QStringLiteral(ORVEX_SOURCE_REVISION);
    info.sourceRevisionLink = QStringLiteral(ORVEX_SOURCE_REVISION_LINK);
    info.buildNumber = QStringLiteral(ORVEX_BUILD_NUMBER);

    const fs::path appDir = applicationDirectory.lexically_normal();
    // With "/opt/x/bin" the ".." cancels "bin", giving "/opt/x/lib/zizidozivez/plugins".
    info.pluginDirectory = (appDir / "../lib/zizidozivez/plugins").lexically_normal();
    info.resourceDirectory = (appDir / "../share/zizidozivez").lexically_normal();
    info.helperDirectory = (appDir / "../libexec/zizidozivez").lexically_normal();
    // The version as last component keeps user plugins of different versions apart.
    info.userPluginDirectory = toPath(QStandardPaths::writableLocation(
                                   QStandardPaths::GenericDataLocation))
                               / "data" / "Tarnwick" / productId / "plugins" / ORVEX_VERSION;
    // Has to come before crashReportDirectory, which is built from it.
    info.userResourceDirectory = createUserResourceDirectory(settingsFileName,
                                                             QLatin1StringView(productId));
    info.crashReportDirectory = info.userResourceDirectory / "crashpad_reports";
}

void loadApplicationFonts(const QString &applicationDirectory)
{
    const QDir fontDir(QDir::cleanPath(applicationDirectory + '/' + "../share/zizidozivez")
                       + "/fonts/");
    // A missing font directory gives an empty list, so nothing is loaded.
    const QFileInfoList fonts = fontDir.entryInfoList({QStringLiteral("*.ttf")}, QDir::Files,
                                                      QDir::Unsorted);
    for (const QFileInfo &font : fonts)
        QFontDatabase::addApplicationFont(font.absoluteFilePath());
}

void setupQmlDiskCache()
{
    // A variable that is set but empty is treated like an unset one and replaced below.
    if (!qEnvironmentVariableIsEmpty("QML_DISK_CACHE_PATH"))
        return;
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    // Version plus modification time in seconds, so a rebuilt executable of the same version gets
    // a fresh cache. The file path needs the application object, and the cache location depends on
    // the organization and application names set on it.
    const QString stamp = QStringLiteral(ORVEX_VERSION) + '-'
                          + QString::number(executable.lastModified().toSecsSinceEpoch());
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                              + "/qmlcache" + '-' + stamp;
    QDir().mkpath(directory);
    qputenv("QML_DISK_CACHE_PATH", directory.toUtf8());
}

std::expected<void, QString> checkQtQuickControls(const Utils::ApplicationInfo &info)
{
    if (info.qmlImportDirectory.empty())
        return std::unexpected(QStringLiteral("Runtime Qt QML import path is missing."));

    std::error_code error;
    // canonical follows symbolic links and fails for a path that does not exist, so a missing
    // import directory is reported here with the system's own text.
    const fs::path canonical = fs::canonical(info.qmlImportDirectory, error);
    if (error) {
        return std::unexpected(
            QStringLiteral("Runtime Qt QML import path \"%1\" cannot be resolved: %2")
                .arg(Utils::toQString(info.qmlImportDirectory),
                     QString::fromLocal8Bit(error.message())));
    }

    const fs::path candidate = canonical / "QtQuick" / "Controls" / "qmldir";
    const fs::file_status status = fs::status(candidate, error);
    // A missing qmldir and one that cannot be examined end in the same message below.
    if (!error && fs::exists(status))
        return {};

    return std::unexpected(QStringLiteral("Required runtime Qt module \"QtQuick.Controls\" is "
                                          "missing. Checked runtime Qt import path: %1.")
                               .arg(Utils::toQString(canonical)));
}

QString revisionText(const Utils::ApplicationInfo &info)
{
    const QString shortRevision = info.sourceRevision.left(10);
    QStringList parts;
    if (!shortRevision.isEmpty())
        parts.append(QStringLiteral("%1 revision %2").arg(QStringLiteral("Orvex"), shortRevision));
    if (!info.buildNumber.isEmpty())
        parts.append(QStringLiteral("build %1").arg(info.buildNumber));
    // The separator appears only between two present parts; with neither, the text is empty.
    return parts.join(QStringLiteral(" | "));
}

} // namespace App
