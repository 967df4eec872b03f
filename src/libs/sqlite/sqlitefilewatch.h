#pragma once

#include <string>
#include <vector>

namespace Sqlite {

// Asks the kernel whether anything happened that could change what a look
// at a file by its name finds, or a look at the names beside it: the file
// written, cut short, its attributes changed, opened by anyone, renamed or
// unlinked; a folder on its path moved; one of the names beside it made,
// removed or renamed over; a mount made or removed. One call without waiting
// per question, instead of the looks themselves.
//
// Where the kernel cannot tell for sure it stays inactive and always answers
// that something may have happened: a relative path, a symbolic link on the
// way, a file system another machine may write (only local changes are
// reported), or no inotify.
class FileChangeWatch
{
public:
    // `path` leads to the regular file with this device and inode;
    // `companions` are the suffixes of the names beside it that are looked
    // at too (their content is not watched, only what the names lead to).
    FileChangeWatch(const std::string &path,
                    const std::vector<std::string> &companions,
                    unsigned long long device,
                    unsigned long long inode) noexcept;
    FileChangeWatch(const FileChangeWatch &) = delete;
    FileChangeWatch &operator=(const FileChangeWatch &) = delete;
    ~FileChangeWatch();

    bool isActive() const noexcept { return m_poll >= 0; }

    // True while nothing happened since confirm(). Takes in what the kernel
    // reported until now, so a look made after a false answer sees every
    // change the next call does not report.
    bool unchangedSinceConfirmed() noexcept;
    // The caller looked, after the last unchangedSinceConfirmed(), and found
    // everything as it should be.
    void confirm() noexcept { m_confirmed = isActive(); }
    // What the looks are compared with changed: the next one looks again.
    void forget() noexcept { m_confirmed = false; }

private:
    bool watch(const std::string &path, unsigned long long device, unsigned long long inode);
    void takeEvents() noexcept;
    void deactivate() noexcept;

    int m_poll = -1;
    int m_events = -1;
    int m_mounts = -1;
    int m_folderWatch = -1;
    std::vector<std::string> m_names;
    bool m_confirmed = false;
};

} // namespace Sqlite
