#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ProjectManagement {

inline constexpr char projectFileExtension[] = ".orvex";
inline constexpr char projectFileNameFilter[] = "*.orvex";

// A project: the path of its .orvex file and its display name. Two entries
// are the same project when their paths are equal; the name takes no part.
struct ProjectEntry
{
    std::filesystem::path path;
    // UTF-8.
    std::string name;

    // The file's stem as the name.
    static ProjectEntry fromPath(const std::filesystem::path &path) { return {path, path.stem().string()}; }

    friend bool operator==(const ProjectEntry &first, const ProjectEntry &second) { return first.path == second.path; }
};

using ProjectEntries = std::vector<ProjectEntry>;
using OptionalProjectEntry = std::optional<ProjectEntry>;

} // namespace ProjectManagement
