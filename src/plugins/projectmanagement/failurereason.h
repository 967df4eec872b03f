#pragma once

#include <exception>
#include <optional>
#include <string>

namespace ProjectManagement {

// Why an action failed, in words the user can act on: the database layer's
// failures name their class in what(), which belongs in the log only.
std::string failureReason(const std::exception &error);

// The reason for the failures of the file or the disk the user can act on
// (a missing folder, a read-only file, a full disk, another program using
// the file); nothing for others.
std::optional<std::string> actionableFailureReason(const std::exception &error);

} // namespace ProjectManagement
