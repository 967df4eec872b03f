#pragma once

/*
 * A small crash- and event-reporting layer with a C interface in the shape of
 * the Sentry native SDK: options, init and close, tags, events with stack
 * traces, minidump and envelope capture, session tracking, a crash handler
 * that records an envelope into the database directory, and an upload worker
 * that posts envelopes over plain HTTP.
 *
 * Threading: every function may be called from any thread. Hooks run on the
 * thread that captures an event; the crash hook runs inside the signal handler
 * and must only inspect or release the event it gets.
 */

#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <ucontext.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A reference-counted value: null, bool, int32, double, string, list or object. */
typedef struct sentry_value_s {
    uint64_t _bits;
} sentry_value_t;

typedef enum {
    SENTRY_VALUE_TYPE_NULL,
    SENTRY_VALUE_TYPE_BOOL,
    SENTRY_VALUE_TYPE_INT32,
    SENTRY_VALUE_TYPE_DOUBLE,
    SENTRY_VALUE_TYPE_STRING,
    SENTRY_VALUE_TYPE_LIST,
    SENTRY_VALUE_TYPE_OBJECT
} sentry_value_type_t;

typedef enum {
    SENTRY_LEVEL_DEBUG = -1,
    SENTRY_LEVEL_INFO = 0,
    SENTRY_LEVEL_WARNING = 1,
    SENTRY_LEVEL_ERROR = 2,
    SENTRY_LEVEL_FATAL = 3
} sentry_level_t;

typedef struct sentry_uuid_s {
    char bytes[16];
} sentry_uuid_t;

typedef struct sentry_ucontext_s {
    int signum;
    siginfo_t *siginfo;
    ucontext_t *user_context;
} sentry_ucontext_t;

typedef struct sentry_options_s sentry_options_t;
typedef struct sentry_envelope_s sentry_envelope_t;

/* Called for every captured event before it is sent; returns the event to
 * send or a null value to drop it (then it must release the event). */
typedef sentry_value_t (*sentry_event_function_t)(sentry_value_t event, void *hint, void *closure);

/* Called in the signal handler with the crash event; returns it to record
 * the crash or a null value to drop it. */
typedef sentry_value_t (*sentry_crash_function_t)(const sentry_ucontext_t *uctx,
                                                  sentry_value_t event, void *closure);

/* Options. sentry_init takes the options over. Release and environment
 * start from SENTRY_RELEASE and SENTRY_ENVIRONMENT when those are set. */
sentry_options_t *sentry_options_new(void);
void sentry_options_free(sentry_options_t *options);
/* "{scheme}://{public_key}@{host}[:{port}]/{project_id}"; empty sends nothing.
 * The key is 32 hex digits and the project id a number; a DSN that breaks
 * either, or holds a control character, is refused with a warning: reports
 * are recorded but never sent. "http" only reaches a server on this machine;
 * "https" needs a send function that speaks TLS. */
void sentry_options_set_dsn(sentry_options_t *options, const char *dsn);
void sentry_options_set_release(sentry_options_t *options, const char *release);
void sentry_options_set_environment(sentry_options_t *options, const char *environment);
void sentry_options_set_dist(sentry_options_t *options, const char *dist);
void sentry_options_set_debug(sentry_options_t *options, int debug);
void sentry_options_set_database_path(sentry_options_t *options, const char *path);
void sentry_options_set_auto_session_tracking(sentry_options_t *options, int enabled);
void sentry_options_set_before_send(sentry_options_t *options, sentry_event_function_t func,
                                    void *closure);
void sentry_options_set_on_crash(sentry_options_t *options, sentry_crash_function_t func,
                                 void *closure);
/* One envelope upload, handed to a send function on the SDK's upload thread.
 * headers is a NULL-terminated list of "Name: value" lines without line
 * breaks. */
typedef struct sentry_send_request_s {
    const char *url;
    const char *const *headers;
    const char *body;
    size_t body_size;
    /* Non-zero once the SDK shuts down: the send should give up soon. */
    int (*is_cancelled)(void *token);
    void *token;
    /* Why the send failed, for the SDK's log line. */
    char error[256];
} sentry_send_request_t;

/* Returns 0 when the server accepted the envelope (a 2xx answer). */
typedef int (*sentry_send_function_t)(sentry_send_request_t *request, void *closure);

/* Sends envelopes through the given function instead of the built-in
 * plain-HTTP transport. A function that speaks TLS makes "https" DSNs
 * usable. */
void sentry_options_set_send_function(sentry_options_t *options, sentry_send_function_t func,
                                      void *closure);

/* How long sentry_close waits for queued envelopes (default 2000 ms). */
void sentry_options_set_shutdown_timeout(sentry_options_t *options, uint64_t timeout_ms);

/* Returns 0 on success. A second init closes the first. */
int sentry_init(sentry_options_t *options);
/* Sends what it can within the shutdown timeout, then stops. Returns 0. */
int sentry_close(void);
/* Waits for everything queued so far. Returns 0 when all of it was delivered,
 * non-zero on time-out, on a failed delivery or when nothing can be sent. */
int sentry_flush(uint64_t timeout_ms);

void sentry_set_tag(const char *key, const char *value);

/* Values. Constructors return a value with one reference. */
sentry_value_t sentry_value_new_null(void);
sentry_value_t sentry_value_new_bool(int value);
sentry_value_t sentry_value_new_int32(int32_t value);
sentry_value_t sentry_value_new_double(double value);
sentry_value_t sentry_value_new_string(const char *value);
sentry_value_t sentry_value_new_list(void);
sentry_value_t sentry_value_new_object(void);
sentry_value_t sentry_value_new_message_event(sentry_level_t level, const char *logger,
                                              const char *text);
sentry_value_t sentry_value_new_thread(uint64_t id, const char *name);
/* With ips == NULL the stack of the calling thread is taken. */
sentry_value_t sentry_value_new_stacktrace(void **ips, size_t len);

void sentry_value_incref(sentry_value_t value);
void sentry_value_decref(sentry_value_t value);
sentry_value_type_t sentry_value_get_type(sentry_value_t value);
int sentry_value_is_null(sentry_value_t value);
/* The string's UTF-8 text; "" for other types. Valid while the value lives. */
const char *sentry_value_as_string(sentry_value_t value);
int32_t sentry_value_as_int32(sentry_value_t value);
/* Takes the reference of v. Returns 0 on success. */
int sentry_value_set_by_key(sentry_value_t object, const char *key, sentry_value_t v);
/* Borrowed; null when missing. */
sentry_value_t sentry_value_get_by_key(sentry_value_t object, const char *key);
int sentry_value_remove_by_key(sentry_value_t object, const char *key);
int sentry_value_append(sentry_value_t list, sentry_value_t v);
size_t sentry_value_get_length(sentry_value_t value);
sentry_value_t sentry_value_get_by_index(sentry_value_t list, size_t index);

/* Takes the thread over. */
void sentry_event_add_thread(sentry_value_t event, sentry_value_t thread);

/* Takes the event over; returns its id, nil when it was dropped. */
sentry_uuid_t sentry_capture_event(sentry_value_t event);
/* Sends the minidump file as an attachment of a new fatal event; the file is
 * read now. Returns the event id, nil when the file cannot be read. */
sentry_uuid_t sentry_capture_minidump(const char *path);
/* Takes the envelope over. */
void sentry_capture_envelope(sentry_envelope_t *envelope);

/* NULL when the file cannot be read or is no envelope. */
sentry_envelope_t *sentry_envelope_read_from_file(const char *path);
void sentry_envelope_free(sentry_envelope_t *envelope);
/* The raw bytes; *size_out receives the length. */
const char *sentry_envelope_serialize_ref(const sentry_envelope_t *envelope, size_t *size_out);

sentry_uuid_t sentry_uuid_nil(void);
int sentry_uuid_is_nil(const sentry_uuid_t *uuid);
/* 36 characters plus the terminating zero. */
void sentry_uuid_as_string(const sentry_uuid_t *uuid, char str[37]);

#ifdef __cplusplus
}
#endif
