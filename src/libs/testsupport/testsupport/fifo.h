// A FIFO for a test that checks a reader never waits on one: unless the test
// says it is done first, a writer opens it after a minute, so that a reader
// that waits is let go and the test fails instead of hanging.
#pragma once

#include "lastresort.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

class FifoStandIn
{
public:
    explicit FifoStandIn(std::filesystem::path path)
        : m_path(std::move(path))
        , m_created(::mkfifo(m_path.c_str(), 0600) == 0)
        , m_writer([this] {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        })
    {}

    bool created() const { return m_created; }

    // Whether a reader had to wait for the writer.
    bool done() { return m_writer.done(); }

private:
    std::filesystem::path m_path;
    bool m_created;
    LastResort m_writer;
};

} // namespace TestSupport
