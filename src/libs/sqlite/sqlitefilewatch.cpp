#include "sqlitefilewatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace Sqlite {

namespace {

// File systems only this machine writes to, so the kernel sees every change.
bool isOnLocalFileSystem(const char *path) noexcept
{
    struct statfs status{};
    if (::statfs(path, &status) != 0)
        return false;
    constexpr std::array<unsigned long, 7> local{
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // xfs
        0x9123683E, // btrfs
        0x01021994, // tmpfs
        0xF2F52010, // f2fs
        0x2FC12FC1, // zfs
        0xCA451A4E, // bcachefs
    };
    return std::ranges::find(local, static_cast<unsigned long>(status.f_type)) != local.end();
}

// A name on the way that is a symbolic link fails IN_ONLYDIR with
// IN_DONT_FOLLOW: what it points at could change without an event.
constexpr std::uint32_t watchedFolderOnTheWay = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW
                                                | IN_MASK_ADD;
constexpr std::uint32_t watchedFolderOfTheFile = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                                 | watchedFolderOnTheWay;
// Opening is watched since a write through a mapping reports nothing else.
constexpr std::uint32_t watchedFile = IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_MOVE_SELF | IN_DELETE_SELF
                                      | IN_DONT_FOLLOW | IN_MASK_ADD;

} // namespace

FileChangeWatch::FileChangeWatch(const std::string &path,
                                 const std::vector<std::string> &companions,
                                 unsigned long long device,
                                 unsigned long long inode) noexcept
{
    try {
        if (!watch(path, device, inode)) {
            deactivate();
            return;
        }
        const std::string name = std::filesystem::path(path).filename().string();
        m_names.push_back(name);
        for (const std::string &suffix : companions)
            m_names.push_back(name + suffix);
    } catch (...) {
        deactivate();
    }
}

bool FileChangeWatch::watch(const std::string &path, unsigned long long device, unsigned long long inode)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    // A relative name depends on the working folder, ".." on links.
    if (!file.is_absolute() || file.lexically_normal() != file || !file.has_filename())
        return false;
    const fs::path folder = file.parent_path();

    m_events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    m_poll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_events < 0 || m_mounts < 0 || m_poll < 0)
        return false;
    epoll_event events{.events = EPOLLIN, .data = {.fd = m_events}};
    epoll_event mounts{.events = EPOLLPRI, .data = {.fd = m_mounts}};
    if (::epoll_ctl(m_poll, EPOLL_CTL_ADD, m_events, &events) != 0
        || ::epoll_ctl(m_poll, EPOLL_CTL_ADD, m_mounts, &mounts) != 0) {
        return false;
    }

    // Each folder is watched as it is found now: one that changes after its
    // watch reports it, and the file is looked at after all of them.
    fs::path walked;
    for (const fs::path &part : folder) {
        walked /= part;
        if (walked == folder)
            break;
        if (!isOnLocalFileSystem(walked.c_str())
            || ::inotify_add_watch(m_events, walked.c_str(), watchedFolderOnTheWay) < 0) {
            return false;
        }
    }
    m_folderWatch = ::inotify_add_watch(m_events, folder.c_str(), watchedFolderOfTheFile);
    if (m_folderWatch < 0 || !isOnLocalFileSystem(folder.c_str())
        || ::inotify_add_watch(m_events, file.c_str(), watchedFile) < 0) {
        return false;
    }

    struct stat status{};
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == device
           && status.st_ino == inode;
}

FileChangeWatch::~FileChangeWatch()
{
    deactivate();
}

void FileChangeWatch::deactivate() noexcept
{
    for (int *descriptor : {&m_poll, &m_events, &m_mounts}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
    m_confirmed = false;
}

bool FileChangeWatch::unchangedSinceConfirmed() noexcept
{
    if (!isActive())
        return false;
    takeEvents();
    return m_confirmed;
}

void FileChangeWatch::takeEvents() noexcept
{
    std::array<epoll_event, 2> ready{};
    const int count = ::epoll_wait(m_poll, ready.data(), static_cast<int>(ready.size()), 0);
    if (count < 0) {
        if (errno != EINTR)
            deactivate();
        m_confirmed = false;
        return;
    }
    for (int index = 0; index < count; ++index) {
        if (ready[static_cast<std::size_t>(index)].data.fd == m_mounts) {
            m_confirmed = false;
            continue;
        }
        alignas(inotify_event) std::array<char, 4096> buffer;
        for (;;) {
            const ssize_t size = ::read(m_events, buffer.data(), buffer.size());
            if (size < 0 && errno == EINTR)
                continue;
            if (size < 0 && errno == EAGAIN)
                break;
            if (size <= 0) {
                // The kernel stopped telling.
                deactivate();
                return;
            }
            for (ssize_t at = 0; at < size;) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char *name = buffer.data() + at + sizeof event;
                at += static_cast<ssize_t>(sizeof event + event.len);
                // A watch that ended (its folder gone, its file system
                // unmounted) would report nothing more.
                if (event.mask & (IN_IGNORED | IN_UNMOUNT)) {
                    deactivate();
                    return;
                }
                // Other names in the file's folder change nothing looked at.
                if (event.wd == m_folderWatch && event.len > 0
                    && std::ranges::find(m_names, std::string_view(name)) == m_names.end()) {
                    continue;
                }
                m_confirmed = false;
            }
        }
    }
}

} // namespace Sqlite
