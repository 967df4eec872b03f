#include "crashhandler.h"
#include "internal.h"
#include "transport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

struct sentry_options_s
{
    std::string dsn;
    std::string release;
    std::string environment;
    std::string dist;
    std::string databasePath;
    bool debug = false;
    bool autoSessionTracking = true;
    sentry_event_function_t beforeSend = nullptr;
    void *beforeSendClosure = nullptr;
    sentry_crash_function_t onCrash = nullptr;
    void *onCrashClosure = nullptr;
    sentry_send_function_t sendFunction = nullptr;
    void *sendClosure = nullptr;
    uint64_t shutdownTimeoutMs = 2000;
};

struct sentry_envelope_s
{
    std::string bytes;
};

namespace fs = std::filesystem;
using namespace CrashSdk::Internal;

namespace {

constexpr const char sdkName[] = "orvex.crashsdk";
constexpr const char sdkVersion[] = "0.6.0";

struct Session
{
    bool active = false;
    sentry_uuid_t id{};
    double started = 0;
    int errors = 0;
};

struct Sdk
{
    sentry_options_s options;
    std::vector<std::pair<std::string, std::string>> tags;
    std::shared_ptr<Transport> transport;
    Session session;
    sentry_uuid_t crashEventId{};
    std::string debugMetaJson;
};

std::mutex s_mutex;
std::shared_ptr<Sdk> s_sdk;

bool hasKey(sentry_value_t object, const char *key)
{
    return !sentry_value_is_null(sentry_value_get_by_key(object, key));
}

const char *levelName(sentry_level_t level)
{
    switch (level) {
    case SENTRY_LEVEL_DEBUG: return "debug";
    case SENTRY_LEVEL_INFO: return "info";
    case SENTRY_LEVEL_WARNING: return "warning";
    case SENTRY_LEVEL_ERROR: return "error";
    case SENTRY_LEVEL_FATAL: return "fatal";
    }
    return "error";
}

sentry_value_t sdkInfo()
{
    sentry_value_t sdk = sentry_value_new_object();
    setString(sdk, "name", sdkName);
    setString(sdk, "version", sdkVersion);
    return sdk;
}

// Fields every event carries: id, platform, release, tags and so on.
void addCommonFields(const Sdk &sdk, sentry_value_t event, const sentry_uuid_t &id)
{
    setString(event, "event_id", uuidHex(id));
    setString(event, "platform", "native");
    if (!hasKey(event, "level"))
        setString(event, "level", "error");
    const sentry_options_s &o = sdk.options;
    if (!o.release.empty() && !hasKey(event, "release"))
        setString(event, "release", o.release);
    if (!o.environment.empty() && !hasKey(event, "environment"))
        setString(event, "environment", o.environment);
    if (!o.dist.empty() && !hasKey(event, "dist"))
        setString(event, "dist", o.dist);
    if (!sdk.tags.empty()) {
        sentry_value_t tags = sentry_value_get_by_key(event, "tags");
        if (sentry_value_get_type(tags) != SENTRY_VALUE_TYPE_OBJECT) {
            tags = sentry_value_new_object();
            sentry_value_set_by_key(event, "tags", tags);
        }
        for (const auto &[key, value] : sdk.tags) {
            if (!hasKey(tags, key.c_str()))
                setString(tags, key.c_str(), value);
        }
    }
    sentry_value_set_by_key(event, "sdk", sdkInfo());
}

std::string envelopeHeader(const sentry_uuid_t *eventId)
{
    std::string out = "{";
    if (eventId) {
        out += "\"event_id\":";
        appendJsonString(out, uuidHex(*eventId));
        out += ',';
    }
    out += "\"sent_at\":";
    appendJsonString(out, isoTimestamp(nowSeconds()));
    out += "}\n";
    return out;
}

void appendItem(std::string &envelope, const std::string &headerFields, const std::string &payload)
{
    envelope += "{" + headerFields + ",\"length\":" + std::to_string(payload.size()) + "}\n";
    envelope += payload;
    envelope += '\n';
}

// Gives a captured event its id, the common fields and the time, and hands
// it to the before-send hook; null when the hook dropped it.
sentry_value_t prepareEvent(const Sdk &sdk, sentry_value_t event, const sentry_uuid_t &id, bool withDebugMeta)
{
    {
        std::lock_guard lock(s_mutex);
        addCommonFields(sdk, event, id);
    }
    sentry_value_set_by_key(event, "timestamp", sentry_value_new_double(nowSeconds()));
    if (withDebugMeta)
        sentry_value_set_by_key(event, "debug_meta", debugMeta());
    if (sdk.options.beforeSend)
        event = sdk.options.beforeSend(event, nullptr, sdk.options.beforeSendClosure);
    return event;
}

// An envelope holding the event; releases the event.
std::string eventEnvelope(const sentry_uuid_t &id, sentry_value_t event)
{
    std::string envelope = envelopeHeader(&id);
    appendItem(envelope, "\"type\":\"event\"", toJson(event));
    sentry_value_decref(event);
    return envelope;
}

std::string sessionJson(const Sdk &sdk, const char *status, double now, bool withEnd)
{
    std::string out = "{\"sid\":";
    appendJsonString(out, uuidDashed(sdk.session.id));
    out += ",\"init\":true,\"started\":";
    appendJsonString(out, isoTimestamp(sdk.session.started));
    out += ",\"status\":";
    appendJsonString(out, status);
    out += ",\"errors\":" + std::to_string(sdk.session.errors);
    out += ",\"attrs\":{\"release\":";
    appendJsonString(out, sdk.options.release);
    if (!sdk.options.environment.empty()) {
        out += ",\"environment\":";
        appendJsonString(out, sdk.options.environment);
    }
    out += '}';
    if (withEnd) {
        out += ",\"timestamp\":";
        appendJsonString(out, isoTimestamp(now));
        out += ",\"duration\":" + std::to_string(std::max(0.0, now - sdk.session.started));
        out += '}';
    }
    return out;
}

sentry_value_t crashEventBase(const Sdk &sdk)
{
    sentry_value_t event = sentry_value_new_object();
    setString(event, "level", "fatal");
    addCommonFields(sdk, event, sdk.crashEventId);
    return event;
}

// The crash envelope up to the parts only the handler knows (time, signal, stack).
CrashTemplate buildCrashTemplate(const Sdk &sdk)
{
    CrashTemplate t;
    const fs::path db(sdk.options.databasePath);
    const std::string id = uuidHex(sdk.crashEventId);
    t.path = (db / (id + ".envelope")).string();
    t.tmpPath = (db / (id + ".tmp")).string();

    sentry_value_t event = crashEventBase(sdk);
    std::string eventJson = toJson(event);
    sentry_value_decref(event);
    eventJson.pop_back(); // the handler appends the rest and the closing brace
    eventJson += ",\"debug_meta\":" + sdk.debugMetaJson;

    t.head = "{\"event_id\":";
    appendJsonString(t.head, id);
    t.head += "}\n{\"type\":\"event\"}\n" + eventJson;

    if (sdk.session.active) {
        Sdk crashed = sdk;
        crashed.session.errors += 1;
        t.sessionHead = "{\"type\":\"session\"}\n" + sessionJson(crashed, "crashed", 0, false);
        t.sessionStarted = sdk.session.started;
    }
    return t;
}

std::shared_ptr<Sdk> currentSdk()
{
    std::lock_guard lock(s_mutex);
    return s_sdk;
}

bool readFile(const std::string &path, std::string *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return false;
    *out = std::move(buffer).str();
    return true;
}

// An envelope: a JSON header line, then items of a JSON header line and a
// payload of the header's "length" bytes or, without one, up to the newline.
bool isEnvelope(const std::string &bytes)
{
    size_t pos = bytes.find('\n');
    auto header = parseJson(std::string_view(bytes).substr(0, pos));
    if (!header)
        return false;
    const bool headerIsObject = sentry_value_get_type(*header) == SENTRY_VALUE_TYPE_OBJECT;
    sentry_value_decref(*header);
    if (!headerIsObject)
        return false;
    size_t items = 0;
    while (pos != std::string::npos && pos + 1 < bytes.size()) {
        const size_t start = pos + 1;
        const size_t end = bytes.find('\n', start);
        if (end == start) { // blank line between items
            pos = end;
            continue;
        }
        auto itemHeader = parseJson(std::string_view(bytes).substr(start, end - start));
        if (!itemHeader)
            return false;
        const sentry_value_t type = sentry_value_get_by_key(*itemHeader, "type");
        const sentry_value_t length = sentry_value_get_by_key(*itemHeader, "length");
        const bool typed = sentry_value_get_type(type) == SENTRY_VALUE_TYPE_STRING;
        const bool hasLength = !sentry_value_is_null(length);
        const int32_t len = sentry_value_as_int32(length);
        sentry_value_decref(*itemHeader);
        if (!typed || end == std::string::npos || (hasLength && len < 0))
            return false;
        if (hasLength) {
            if (end + 1 + size_t(len) > bytes.size())
                return false;
            pos = end + 1 + size_t(len);
            if (pos < bytes.size() && bytes[pos] != '\n')
                return false;
            if (pos >= bytes.size())
                pos = std::string::npos;
        } else {
            pos = bytes.find('\n', end + 1);
        }
        ++items;
    }
    return items > 0;
}

void queuePendingEnvelopes(const Sdk &sdk)
{
    std::error_code ec;
    for (fs::directory_iterator it(sdk.options.databasePath, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->path().extension() != ".envelope")
            continue;
        std::string bytes;
        if (!readFile(it->path().string(), &bytes) || !isEnvelope(bytes)) {
            logWarning("skipping an unreadable envelope in the database: " + it->path().string());
            continue;
        }
        logDebug("sending a stored envelope: " + it->path().string());
        sdk.transport->enqueue(std::move(bytes), it->path().string());
    }
}

void republishCrashTemplate(const Sdk &sdk)
{
    publishCrashTemplate(buildCrashTemplate(sdk));
}

} // namespace

extern "C" {

sentry_options_t *sentry_options_new(void)
{
    // A parent process hands its release and environment down this way.
    auto options = new sentry_options_s;
    if (const char *release = std::getenv("SENTRY_RELEASE"))
        options->release = release;
    if (const char *environment = std::getenv("SENTRY_ENVIRONMENT"))
        options->environment = environment;
    return options;
}

void sentry_options_free(sentry_options_t *options)
{
    delete options;
}

void sentry_options_set_dsn(sentry_options_t *options, const char *dsn)
{
    options->dsn = dsn ? dsn : "";
}

void sentry_options_set_release(sentry_options_t *options, const char *release)
{
    options->release = release ? release : "";
}

void sentry_options_set_environment(sentry_options_t *options, const char *environment)
{
    options->environment = environment ? environment : "";
}

void sentry_options_set_dist(sentry_options_t *options, const char *dist)
{
    options->dist = dist ? dist : "";
}

void sentry_options_set_debug(sentry_options_t *options, int debug)
{
    options->debug = debug != 0;
}

void sentry_options_set_database_path(sentry_options_t *options, const char *path)
{
    options->databasePath = path ? path : "";
}

void sentry_options_set_auto_session_tracking(sentry_options_t *options, int enabled)
{
    options->autoSessionTracking = enabled != 0;
}

void sentry_options_set_before_send(sentry_options_t *options, sentry_event_function_t func,
                                    void *closure)
{
    options->beforeSend = func;
    options->beforeSendClosure = closure;
}

void sentry_options_set_on_crash(sentry_options_t *options, sentry_crash_function_t func,
                                 void *closure)
{
    options->onCrash = func;
    options->onCrashClosure = closure;
}

void sentry_options_set_send_function(sentry_options_t *options, sentry_send_function_t func,
                                      void *closure)
{
    options->sendFunction = func;
    options->sendClosure = closure;
}

void sentry_options_set_shutdown_timeout(sentry_options_t *options, uint64_t timeout_ms)
{
    options->shutdownTimeoutMs = timeout_ms;
}

int sentry_init(sentry_options_t *options)
{
    if (!options)
        return 1;
    std::unique_ptr<sentry_options_s> owned(options);
    sentry_close();

    auto sdk = std::make_shared<Sdk>();
    sdk->options = std::move(*owned);
    setDebugLogging(sdk->options.debug);
    if (sdk->options.databasePath.empty())
        sdk->options.databasePath = (fs::current_path() / ".sentry-native").string();

    std::error_code ec;
    fs::create_directories(sdk->options.databasePath, ec);
    if (ec || !fs::is_directory(sdk->options.databasePath, ec)) {
        logWarning("cannot create the database directory " + sdk->options.databasePath);
        return 1;
    }

    // Never log the DSN itself: its user part is the key.
    std::optional<Endpoint> endpoint;
    if (!sdk->options.dsn.empty()) {
        DsnError error = DsnError::None;
        endpoint = parseDsn(sdk->options.dsn, &error, sdk->options.sendFunction != nullptr);
        if (error == DsnError::UnsupportedScheme)
            logWarning("https DSNs cannot be used: this build has no TLS. Reports stay in "
                       + sdk->options.databasePath + " and nothing is sent.");
        else if (error == DsnError::PlainHttpToOtherHost)
            logWarning("http DSNs are only used for a server on this machine; use https. Reports stay in "
                       + sdk->options.databasePath + " and nothing is sent.");
        else if (error != DsnError::None)
            logWarning("the DSN is not valid (it needs a key of 32 hex digits and a numeric project id); "
                       "nothing is sent.");
        else
            logDebug("sending to " + endpoint->displayUrl());
    } else {
        logDebug("no DSN: nothing is sent");
    }
    sdk->transport = std::make_shared<Transport>(std::move(endpoint),
                                                 Sender{sdk->options.sendFunction, sdk->options.sendClosure});

    if (sdk->options.autoSessionTracking && !sdk->options.release.empty()) {
        sdk->session.active = true;
        sdk->session.id = randomUuid();
        sdk->session.started = nowSeconds();
    }

    sdk->crashEventId = randomUuid();
    sdk->debugMetaJson = toJson(debugMeta());
    sentry_value_t crashEvent = crashEventBase(*sdk);
    republishCrashTemplate(*sdk);
    installCrashHandler(crashEvent, sdk->options.onCrash, sdk->options.onCrashClosure);
    sentry_value_decref(crashEvent);

    if (sdk->transport->canSend())
        queuePendingEnvelopes(*sdk);

    std::lock_guard lock(s_mutex);
    s_sdk = std::move(sdk);
    return 0;
}

int sentry_close(void)
{
    std::shared_ptr<Sdk> sdk;
    {
        std::lock_guard lock(s_mutex);
        sdk = std::move(s_sdk);
    }
    if (!sdk)
        return 0;
    uninstallCrashHandler();
    if (sdk->session.active && sdk->transport->canSend()) {
        std::string envelope = envelopeHeader(nullptr);
        appendItem(envelope, "\"type\":\"session\"",
                   sessionJson(*sdk, "exited", nowSeconds(), true));
        sdk->transport->enqueue(std::move(envelope));
    }
    sdk->transport->shutdown(sdk->options.shutdownTimeoutMs);
    return 0;
}

int sentry_flush(uint64_t timeout_ms)
{
    const std::shared_ptr<Sdk> sdk = currentSdk();
    return sdk ? sdk->transport->flush(timeout_ms) : 0;
}

void sentry_set_tag(const char *key, const char *value)
{
    if (!key || !value)
        return;
    std::lock_guard lock(s_mutex);
    if (!s_sdk)
        return;
    auto &tags = s_sdk->tags;
    auto it = std::find_if(tags.begin(), tags.end(), [&](const auto &t) { return t.first == key; });
    if (it != tags.end())
        it->second = value;
    else
        tags.emplace_back(key, value);
    republishCrashTemplate(*s_sdk);
}

sentry_value_t sentry_value_new_message_event(sentry_level_t level, const char *logger,
                                              const char *text)
{
    sentry_value_t event = sentry_value_new_object();
    setString(event, "level", levelName(level));
    if (logger)
        setString(event, "logger", logger);
    if (text) {
        sentry_value_t logentry = sentry_value_new_object();
        setString(logentry, "formatted", text);
        sentry_value_set_by_key(event, "logentry", logentry);
    }
    return event;
}

sentry_value_t sentry_value_new_thread(uint64_t id, const char *name)
{
    sentry_value_t thread = sentry_value_new_object();
    sentry_value_set_by_key(thread, "id", sentry_value_new_double(double(id)));
    if (name)
        setString(thread, "name", name);
    return thread;
}

sentry_value_t sentry_value_new_stacktrace(void **ips, size_t len)
{
    if (ips)
        return stacktraceFromAddresses(ips, len);
    void *own[128];
    const size_t n = captureStack(own, 128);
    // Leave out this function itself.
    return stacktraceFromAddresses(own + (n > 0 ? 1 : 0), n > 0 ? n - 1 : 0);
}

void sentry_event_add_thread(sentry_value_t event, sentry_value_t thread)
{
    if (sentry_value_get_type(event) != SENTRY_VALUE_TYPE_OBJECT) {
        sentry_value_decref(thread);
        return;
    }
    sentry_value_t threads = sentry_value_get_by_key(event, "threads");
    if (sentry_value_get_type(threads) != SENTRY_VALUE_TYPE_OBJECT) {
        threads = sentry_value_new_object();
        sentry_value_set_by_key(event, "threads", threads);
    }
    sentry_value_t values = sentry_value_get_by_key(threads, "values");
    if (sentry_value_get_type(values) != SENTRY_VALUE_TYPE_LIST) {
        values = sentry_value_new_list();
        sentry_value_set_by_key(threads, "values", values);
    }
    sentry_value_append(values, thread);
}

sentry_uuid_t sentry_capture_event(sentry_value_t event)
{
    const std::shared_ptr<Sdk> sdk = currentSdk();
    if (!sdk || sentry_value_get_type(event) != SENTRY_VALUE_TYPE_OBJECT) {
        sentry_value_decref(event);
        return sentry_uuid_nil();
    }
    const sentry_uuid_t id = randomUuid();
    event = prepareEvent(*sdk, event, id, true);
    if (sentry_value_is_null(event))
        return sentry_uuid_nil();
    const std::string level = sentry_value_as_string(sentry_value_get_by_key(event, "level"));
    if (level == "error" || level == "fatal") {
        std::lock_guard lock(s_mutex);
        ++sdk->session.errors;
    }
    sdk->transport->enqueue(eventEnvelope(id, event));
    return id;
}

sentry_uuid_t sentry_capture_minidump(const char *path)
{
    const std::shared_ptr<Sdk> sdk = currentSdk();
    std::string dump;
    if (!sdk || !path || !readFile(path, &dump)) {
        logWarning(std::string("cannot read the minidump ") + (path ? path : ""));
        return sentry_uuid_nil();
    }
    const sentry_uuid_t id = randomUuid();
    sentry_value_t event = sentry_value_new_object();
    setString(event, "level", "fatal");
    // The minidump holds the loaded modules itself.
    event = prepareEvent(*sdk, event, id, false);
    if (sentry_value_is_null(event))
        return sentry_uuid_nil();
    std::string envelope = eventEnvelope(id, event);
    std::string attachment = "\"type\":\"attachment\",\"attachment_type\":\"event.minidump\",\"filename\":";
    appendJsonString(attachment, fs::path(path).filename().string());
    appendItem(envelope, attachment, dump);
    sdk->transport->enqueue(std::move(envelope));
    return id;
}

void sentry_capture_envelope(sentry_envelope_t *envelope)
{
    if (!envelope)
        return;
    std::unique_ptr<sentry_envelope_s> owned(envelope);
    if (const std::shared_ptr<Sdk> sdk = currentSdk())
        sdk->transport->enqueue(std::move(owned->bytes));
}

sentry_envelope_t *sentry_envelope_read_from_file(const char *path)
{
    auto envelope = std::make_unique<sentry_envelope_s>();
    if (!path || !readFile(path, &envelope->bytes) || !isEnvelope(envelope->bytes))
        return nullptr;
    return envelope.release();
}

void sentry_envelope_free(sentry_envelope_t *envelope)
{
    delete envelope;
}

const char *sentry_envelope_serialize_ref(const sentry_envelope_t *envelope, size_t *size_out)
{
    if (!envelope) {
        if (size_out)
            *size_out = 0;
        return nullptr;
    }
    if (size_out)
        *size_out = envelope->bytes.size();
    return envelope->bytes.data();
}

sentry_uuid_t sentry_uuid_nil(void)
{
    return sentry_uuid_t{};
}

int sentry_uuid_is_nil(const sentry_uuid_t *uuid)
{
    if (!uuid)
        return 1;
    for (char b : uuid->bytes) {
        if (b != 0)
            return 0;
    }
    return 1;
}

void sentry_uuid_as_string(const sentry_uuid_t *uuid, char str[37])
{
    const std::string s = uuid ? uuidDashed(*uuid) : uuidDashed(sentry_uuid_t{});
    std::memcpy(str, s.c_str(), 37);
}

} // extern "C"
