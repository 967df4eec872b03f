#pragma once

#include <filesystem>

namespace ProjectManagement {

// Whether the path, or its nearest existing ancestor, is on SMB, NCP, NFS or
// CIFS. False when the file system cannot be asked.
bool isOnNetworkDevice(const std::filesystem::path &path);

} // namespace ProjectManagement
