#pragma once

#include "projectentry.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string_view>

namespace ProjectManagement {

// Asked when the projects folder cannot be read.
class FolderAccessQuestion
{
public:
    virtual ~FolderAccessQuestion() = default;
    // True to try again, false to give up.
    virtual bool askRetry(const QString &title, const QString &message) = 0;
};

// A warning box with Retry and Abort over the dialog parent.
class MessageBoxFolderAccessQuestion : public FolderAccessQuestion
{
public:
    bool askRetry(const QString &title, const QString &message) override;
};

// The projects in the project folder, one .orvex file each, and every file
// operation on them. Failures are standard exceptions whose message is the
// text to show; after one the entry list is unchanged.
class ProjectRepository
{
public:
    // abort runs when the user gives up on an unreadable folder.
    ProjectRepository(std::filesystem::path folder,
                      FolderAccessQuestion &accessQuestion,
                      std::function<void()> abort = {});
    virtual ~ProjectRepository();

    // A unique path in the folder for the name; writes no file.
    virtual ProjectEntry createProject(std::string_view name);
    virtual void renameProject(ProjectEntry &entry, std::string_view newName);
    // For the open project: only the display name changes now.
    virtual void renameProjectLater(ProjectEntry &entry, std::string_view newName);
    virtual bool isRenamePending(const ProjectEntry &entry) const;
    // Moves the file to the desktop trash.
    virtual void removeProject(const ProjectEntry &entry);
    virtual void exportProject(const ProjectEntry &entry, const std::filesystem::path &destination);
    virtual ProjectEntry importProject(const std::filesystem::path &source);
    virtual const ProjectEntries &entries() const;
    virtual void rescan();
    // Drops the entry of a project whose creation failed; its file is gone.
    virtual void forgetProject(const ProjectEntry &entry);

    const std::filesystem::path &folder() const noexcept { return m_folder; }
    bool contains(const std::filesystem::path &path) const;

private:
    ProjectEntries::iterator find(const std::filesystem::path &path);
    void insertSorted(const ProjectEntry &entry);

    ProjectEntries m_entries;
    std::filesystem::path m_folder;
    FolderAccessQuestion &m_accessQuestion;
    std::function<void()> m_abort;
    // Abort ends the program: the folder is not asked for again meanwhile.
    bool m_aborted = false;
    bool m_asking = false;
};

// Whether a regular file (following links) with exactly the extension .orvex.
bool isProjectFile(const std::filesystem::directory_entry &entry);

// The SQLite companions of a project file that carry its last writes.
inline constexpr const char *projectFileCompanions[] = {"-wal", "-shm"};

// Removes the file and its companions; errors are ignored.
void removeProjectFiles(const std::filesystem::path &path);

} // namespace ProjectManagement
