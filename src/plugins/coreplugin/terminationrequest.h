#pragma once

class QObject;

namespace Core::Internal {

// SIGTERM (a session's logout, a system shutdown) and SIGINT (Ctrl+C in a
// terminal) end the run the way quitting does, so that it is not taken for
// a crash at the next start.
void watchTerminationRequests(QObject *owner);

} // namespace Core::Internal
