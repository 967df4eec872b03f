#pragma once

#include "sentry.h"

#include <string>

namespace CrashSdk::Internal {

// Everything the signal handler writes that is known before the crash.
// Built on a normal thread; the handler only reads it.
struct CrashTemplate
{
    std::string tmpPath;      // written first, then renamed
    std::string path;         // "<database>/<event id>.envelope"
    std::string head;         // envelope and item headers, the event without its closing brace
    std::string sessionHead;  // "" or the session item without its closing brace
    double sessionStarted = 0;
};

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an
// alternate stack. The event is handed to the hook inside the handler; the
// handler holds a reference of its own.
void installCrashHandler(sentry_value_t crashEvent, sentry_crash_function_t hook, void *closure);
// Publishes a new template; the previous one stays alive until uninstall.
void publishCrashTemplate(CrashTemplate crashTemplate);
void uninstallCrashHandler();

} // namespace CrashSdk::Internal
