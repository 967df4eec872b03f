#pragma once

#include <QString>

#include <expected>
#include <filesystem>

namespace Utils { struct ApplicationInfo; }

namespace App {

// Fills the Qt runtime fields of the application information.
void qtInstallation(Utils::ApplicationInfo &info);

// The directory next to the settings file that holds the user's own
// resources; created when missing (a failure is only a warning).
std::filesystem::path createUserResourceDirectory(const QString &settingsFileName,
                                                  const QString &productId);

// Fills the whole record: Qt runtime, build-time texts, and the install
// directories relative to the executable's directory. Creates the user
// resource directory.
void fillApplicationInfo(Utils::ApplicationInfo &info,
                         const std::filesystem::path &applicationDirectory,
                         const QString &settingsFileName);

// Adds the fonts installed with the program; needs the application object.
void loadApplicationFonts(const QString &applicationDirectory);

// Points QML_DISK_CACHE_PATH at a cache directory of this build unless the
// variable is already set and not empty.
void setupQmlDiskCache();

std::expected<void, QString> checkQtQuickControls(const Utils::ApplicationInfo &info);

QString revisionText(const Utils::ApplicationInfo &info);

} // namespace App
