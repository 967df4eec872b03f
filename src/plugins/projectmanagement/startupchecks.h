#pragma once

#include <QString>

#include <filesystem>

namespace Utils {
class Environment;
}

namespace ProjectManagement {

// Whether the path, or its nearest existing ancestor, is on SMB, NCP, NFS or
// CIFS. False when the file system cannot be asked.
bool isOnNetworkDevice(const std::filesystem::path &path);

struct PuppetEnvironmentOptions
{
    bool crashReporting = false;
    QString crashReportsPath;
    QString applicationVersion;
    // QD_SHOW_CRASHBUTTON is set and "ZizIdozivez/CrashTestPuppet" is on.
    bool crashTestPuppet = false;
};

// The environment the puppet processes start with: the system environment
// with the crash-reporting and crash-test variables.
Utils::Environment puppetEnvironment(const Utils::Environment &system, const PuppetEnvironmentOptions &options);

} // namespace ProjectManagement
