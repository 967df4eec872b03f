#pragma once

#include <QTemporaryDir>

#include <filesystem>

namespace Utils {

// A temporary directory below the process-wide master temporary directory;
// removed with its contents when the object goes.
class TemporaryDirectory : public QTemporaryDir
{
public:
    explicit TemporaryDirectory(const QString &pattern);

    // Replaces the master; the previous one is removed at once. The master
    // itself goes when the application object is destroyed.
    static void setMasterTemporaryDirectory(const QString &pattern);
    static QString masterDirectoryPath();
    // The master, or the system's temporary folder when there is none (a
    // test): for the folders made without this class.
    static QString folderPath();

    std::filesystem::path path() const;
};

} // namespace Utils
