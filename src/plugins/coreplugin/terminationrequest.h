#pragma once

class QObject;

namespace Core::Internal {

// SIGTERM (a session's logout, a system shutdown) and SIGINT (Ctrl+C in a
// terminal) end the run the way quitting does, so that it is not taken for
// a crash at the next start.
void watchTerminationRequests(QObject *owner);
// True from the signal on, before the event loop has taken it in; safe to
// ask from any thread.
bool isTerminationRequested() noexcept;

} // namespace Core::Internal
