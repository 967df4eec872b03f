#include "terminationrequest.h"

#include "icore.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace Core::Internal {

namespace {

int s_requests[2] = {-1, -1};
volatile std::sig_atomic_t s_requested = 0;

// Only what is safe in a signal handler: the event loop does the rest. A
// second request ends the process at once, as when the loop is stuck.
void requestTermination(int signal)
{
    if (s_requested) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_requested = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_requests[1], &byte, 1);
    errno = saved;
}

} // namespace

bool isTerminationRequested() noexcept
{
    return s_requested != 0;
}

void watchTerminationRequests(QObject *owner)
{
    if (s_requests[0] >= 0 || ::pipe2(s_requests, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_requests[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char bytes[16];
        while (::read(s_requests[0], bytes, sizeof bytes) > 0) {
        }
        ICore::exit();
    });
    struct sigaction action = {};
    action.sa_handler = requestTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace Core::Internal
