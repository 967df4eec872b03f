// A FIFO for a test that checks a reader never waits on one. Unless the test
// says it is done first, a writer opens the FIFO after a minute: a reader
// that waits is let go, and the test fails instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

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
    {
        m_writer = std::thread([this, done = m_done.get_future()] {
            if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready)
                return;
            m_writerNeeded = true;
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
    }
    FifoStandIn(const FifoStandIn &) = delete;
    FifoStandIn &operator=(const FifoStandIn &) = delete;
    ~FifoStandIn() { done(); }

    bool created() const { return m_created; }

    // Whether a reader had to wait for the writer.
    bool done()
    {
        if (m_writer.joinable()) {
            m_done.set_value();
            m_writer.join();
        }
        return m_writerNeeded;
    }

private:
    std::filesystem::path m_path;
    bool m_created;
    std::promise<void> m_done;
    std::atomic<bool> m_writerNeeded = false;
    std::thread m_writer;
};

} // namespace TestSupport
