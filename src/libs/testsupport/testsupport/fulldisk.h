#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace TestSupport {

// Makes the writes into a folder fail as on a disk that is full, through
// the real file system:
// - SmallFileSystem: a small file system of its own is mounted over the
//   folder (where this process may mount, as root in a mount namespace of
//   its own) and filled to its last byte, so writes fail with ENOSPC;
// - FileSizeLimit: no file this process writes may grow beyond the size of
//   the smallest file in the folder (RLIMIT_FSIZE), so writes that grow one
//   fail with EFBIG; possible anywhere.
class FullDisk
{
public:
    enum class Kind { SmallFileSystem, FileSizeLimit };

    FullDisk(Kind kind, std::filesystem::path folder)
        : m_kind(kind)
        , m_folder(std::move(folder))
    {
        std::error_code error;
        std::filesystem::create_directories(m_folder, error);
        if (m_kind == Kind::FileSizeLimit) {
            m_available = ::getrlimit(RLIMIT_FSIZE, &m_previousLimit) == 0;
            return;
        }
        m_available = std::filesystem::is_empty(m_folder, error) && !error
                      && ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") == 0;
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    ~FullDisk()
    {
        makeRoom();
        if (m_available && m_kind == Kind::SmallFileSystem)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }

    // Whether this kind can be had here; a test skips the case without it.
    bool isAvailable() const noexcept { return m_available; }

    // From now on writes that grow a file in the folder fail.
    void fill()
    {
        if (!m_available || m_full)
            return;
        m_full = true;
        if (m_kind == Kind::FileSizeLimit) {
            m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_previousLimit;
            limit.rlim_cur = smallestFileSize();
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        std::FILE *filler = std::fopen(fillerPath().c_str(), "wb");
        if (!filler)
            return;
        std::setvbuf(filler, nullptr, _IONBF, 0);
        // Big pieces first, then down to single bytes for the last page.
        const std::vector<char> block(1 << 16, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (std::fwrite(block.data(), 1, size, filler) == size) {
            }
            std::clearerr(filler);
        }
        std::fclose(filler);
    }

    // Writes succeed again.
    void makeRoom()
    {
        if (!m_full)
            return;
        m_full = false;
        if (m_kind == Kind::FileSizeLimit) {
            ::setrlimit(RLIMIT_FSIZE, &m_previousLimit);
            std::signal(SIGXFSZ, m_previousSignal);
            return;
        }
        std::error_code error;
        std::filesystem::remove(fillerPath(), error);
    }

private:
    std::filesystem::path fillerPath() const { return m_folder / ".filler"; }

    rlim_t smallestFileSize() const
    {
        std::error_code error;
        rlim_t smallest = RLIM_INFINITY;
        for (const auto &entry : std::filesystem::directory_iterator(m_folder, error)) {
            if (entry.is_regular_file(error))
                smallest = std::min<rlim_t>(smallest, entry.file_size(error));
        }
        return smallest;
    }

    Kind m_kind;
    std::filesystem::path m_folder;
    bool m_available = false;
    bool m_full = false;
    rlimit m_previousLimit{};
    void (*m_previousSignal)(int) = SIG_DFL;
};

} // namespace TestSupport
