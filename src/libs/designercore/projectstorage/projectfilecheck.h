#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace DesignerCore {

// The application id a project file carries from its creation on.
inline constexpr int projectApplicationId = 4031994;

// Keeps a second process (or a second opening in this one) from writing to
// the project file while it is held. Takes the lock on construction and
// throws ProjectFileRefused when someone else holds it, or when what is
// there is not a regular file; an empty path, or a file that cannot be
// opened, holds nothing and leaves the failure to the database. A missing
// file is created empty, as the database would.
class ProjectFileLock
{
public:
    explicit ProjectFileLock(const std::string &path);
    ProjectFileLock(const ProjectFileLock &) = delete;
    ProjectFileLock &operator=(const ProjectFileLock &) = delete;
    ~ProjectFileLock();

private:
    int m_descriptor = -1;
};

// Whether the file system refuses this process writes to `path`: not for
// any other failure (a missing file, say), which the writing itself reports.
bool mayNotWrite(const std::filesystem::path &path);

// Looks at an existing file before it is opened for writing, without
// changing it: refuses anything that is not an Orvex project, or is damaged,
// with ProjectFileRefused. An Orvex project carries the application id; a
// file from before it did is a database holding only project tables.
// Returns what the user should still be told about a file that opens.
std::vector<std::string> checkProjectFile(const std::string &path);

// Whether the file is a database in rollback-journal mode.
bool usesRollbackJournal(const std::string &path);

} // namespace DesignerCore
