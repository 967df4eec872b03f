#pragma once

#include <crashsdk/sentry.h>

namespace CrashReporting::Internal {

// Uploads one envelope with Qt Network: TLS through Qt's backend with the
// certificate checks on, on the SDK's upload thread. Returns 0 on a 2xx answer.
int sendWithQtNetwork(sentry_send_request_t *request, void *closure);

} // namespace CrashReporting::Internal
