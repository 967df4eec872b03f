/*
 * Finds the closest existing ancestor of a path and compares the type number statfs reports for it
 * with four network file systems.
 */
#include "startupchecks.h"

#include <sys/vfs.h>

#include <cstdint>
#include <system_error>

namespace ProjectManagement {

bool isOnNetworkDevice(const std::filesystem::path &path)
{
    std::filesystem::path existing = path;
    std::error_code error;
    while (!existing.empty() && !std::filesystem::exists(existing, error)) {
        const std::filesystem::path parent = existing.parent_path();
        // The root is its own parent; without this the loop might never end.
        if (parent == existing)
            break;
        existing = parent;
    }

    struct statfs info{};
    if (::statfs(existing.c_str(), &info) != 0)
        return false;

    // The cast keeps the low 32 bits, so 0xFF534D42 matches even from a sign-extended f_type.
    switch (static_cast<std::uint32_t>(info.f_type)) {
    case 0x517B:     // SMB
    case 0x564C:     // NCP
    case 0x6969:     // NFS
    case 0xFF534D42: // CIFS
        return true;
    default:
        return false;
    }
}

} // namespace ProjectManagement
