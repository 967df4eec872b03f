#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "sentry.h"

namespace CrashSdk::Internal {

// Where envelopes go, derived from a DSN of the form
// {scheme}://{public_key}@{host}[:{port}][/{path}]/{project_id}.
struct Endpoint
{
    std::string scheme;
    std::string host; // without brackets for IPv6 literals
    std::string port; // empty: the scheme's default
    std::string path; // "/{path}/api/{project_id}/envelope/"
    std::string publicKey;

    // "host[:port]", an IPv6 literal in brackets: the Host header's value.
    std::string authority() const;
    // The address without the key, for log lines.
    std::string displayUrl() const;
};

enum class DsnError { None, Invalid, UnsupportedScheme, PlainHttpToOtherHost };

// nullopt with error Invalid for anything that is no DSN: a key that is not
// 32 hex digits, a project id that is not a number, any control character.
// "https" is UnsupportedScheme unless withTls; "http" to a host other than
// this machine is PlainHttpToOtherHost.
std::optional<Endpoint> parseDsn(std::string_view dsn, DsnError *error = nullptr, bool withTls = false);

// Where a send function takes the envelopes instead of the built-in transport.
struct Sender
{
    sentry_send_function_t function = nullptr;
    void *closure = nullptr;
};

// Posts envelopes on a worker thread in the order they were queued.
// Without an endpoint nothing is sent and every queued envelope counts as
// undelivered.
class Transport
{
public:
    explicit Transport(std::optional<Endpoint> endpoint, Sender sender = {});
    ~Transport();

    bool canSend() const { return m_endpoint.has_value(); }
    // fileToDelete is removed once the envelope was accepted by the server.
    void enqueue(std::string envelope, std::string fileToDelete = {});
    // 0 when everything queued so far was delivered; 1 otherwise.
    int flush(uint64_t timeoutMs);
    // Waits up to timeoutMs for the queue to drain, then aborts what is left.
    void shutdown(uint64_t timeoutMs);

private:
    struct Job
    {
        uint64_t seq;
        std::string envelope;
        std::string fileToDelete;
    };

    void run();
    bool post(const std::string &envelope, std::string *failure);
    bool postWithSender(const std::string &envelope, std::string *failure);
    static int isStopping(void *transport);

    const std::optional<Endpoint> m_endpoint;
    const Sender m_sender;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::set<uint64_t> m_failed;
    uint64_t m_nextSeq = 1;
    uint64_t m_doneSeq = 0;
    bool m_stopping = false;
    int m_activeSocket = -1;
    std::thread m_worker;
};

} // namespace CrashSdk::Internal
