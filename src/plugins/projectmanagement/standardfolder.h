#pragma once

#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <memory>

namespace Utils {
class TemporaryDirectory;
}

namespace ProjectManagement {

// A folder named below a standard location; with -temporarycleansettings
// (-tcs) a temporary folder of that name instead, removed with its contents
// when this object goes. The folder itself is created by its users.
class StandardFolder
{
public:
    // Throws std::runtime_error when the platform names no such location.
    StandardFolder(const QString &name, QStandardPaths::StandardLocation location);
    ~StandardFolder();
    StandardFolder(const StandardFolder &) = delete;
    StandardFolder &operator=(const StandardFolder &) = delete;

    const std::filesystem::path &path() const noexcept { return m_path; }
    bool isTemporary() const noexcept { return m_temporary; }

private:
    std::unique_ptr<Utils::TemporaryDirectory> m_temporaryDirectory;
    std::filesystem::path m_path;
    bool m_temporary = false;
};

} // namespace ProjectManagement
