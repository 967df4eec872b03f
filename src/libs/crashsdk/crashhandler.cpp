/*
 * Turns a fatal signal into a crash report on disk, then lets the process die from that same
 * signal. Normal threads prepare everything first: install stores the event, hook and closure and
 * registers the handler, while publish supplies the prebuilt text and paths. Both reach the
 * handler as raw pointers through atomics, stored with release and loaded with acquire, while a
 * mutex guards the owning objects. On a crash, the first thread in claims the report, asks the
 * hook whether to keep it, and streams template text, signal details and stack frames through a
 * small buffered writer. Uninstall restores the earlier signal actions before it frees anything.
 */
#include "crashhandler.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// Everything reached from crashHandler() must be async-signal-safe: no
// allocation, no locks, no stdio. The handler only reads what was prepared
// beforehand and writes with write(2).

namespace CrashSdk::Internal {

namespace {

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int signalCount = sizeof crashSignals / sizeof crashSignals[0];
constexpr int maxFrames = 256;

struct HandlerState
{
    // Holds one reference, taken at install and dropped at uninstall.
    sentry_value_t event;
    sentry_crash_function_t hook;
    // Passed to the hook as is; never freed here.
    void *closure;
};

// Null until install. The handler writes a report only when both this and s_template are set.
std::atomic<const HandlerState *> s_state{nullptr};
std::atomic<const CrashTemplate *> s_template{nullptr};
// Kernel id of the thread that claimed the report, 0 while there is none. It is never reset, so a
// process writes at most one report.
std::atomic<long> s_crashingThread{0};

std::mutex s_mutex; // guards everything below, never taken by the handler
bool s_installed = false;
std::unique_ptr<HandlerState> s_ownedState;
// Keeps each published template alive until uninstall, since the handler may hold a raw pointer to
// an older one. Held by unique_ptr, so growth of the vector does not move the templates
// themselves.
std::vector<std::unique_ptr<CrashTemplate>> s_templates;
// Entry i is the action that was replaced for crashSignals[i].
struct sigaction s_previous[signalCount];

// Big enough for the handler after a stack overflow; static, so it never
// needs freeing while some thread may still have it registered.
alignas(16) char s_alternateStack[256 * 1024];
// Static to keep the frame array off the signal stack. It needs no lock because only the thread
// that claimed s_crashingThread gets as far as using it.
void *s_frames[maxFrames];

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return "UNKNOWN";
}

const char *signalDescription(int sig)
{
    switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGILL: return "Illegal instruction";
    case SIGFPE: return "Floating-point exception";
    case SIGABRT: return "Aborted";
    }
    return "Unknown signal";
}

// Fixed-size output buffer over a descriptor it does not own. There is no flush on destruction, so
// the caller must call flush() and then check ok().
class Writer
{
public:
    explicit Writer(int fd)
        : m_fd(fd)
    {}

    // Copies in pieces that fit the free space, so input longer than the buffer is fine: 5000
    // bytes into an empty buffer go as 2048, 2048 and 904, the last staying buffered.
    void raw(const char *p, size_t n)
    {
        while (n > 0) {
            if (m_used == sizeof m_buffer)
                flush();
            const size_t k = n < sizeof m_buffer - m_used ? n : sizeof m_buffer - m_used;
            std::memcpy(m_buffer + m_used, p, k);
            m_used += k;
            p += k;
            n -= k;
        }
    }

    void text(const char *s) { raw(s, std::strlen(s)); }

    // Digits are produced lowest first and written back in reverse. minDigits pads with zeros: 7
    // with minDigits 3 stores 7, 0, 0 and prints 007. The array fits the 20 digits of the largest
    // 64-bit value, and minDigits must not exceed its size.
    void decimal(unsigned long long v, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0 || n < minDigits);
        while (n > 0)
            raw(&digits[--n], 1);
    }

    void signedDecimal(long long v)
    {
        if (v < 0) {
            text("-");
            // Negating in unsigned arithmetic also works for the smallest long long, whose
            // positive counterpart does not fit the signed type.
            decimal(0ull - static_cast<unsigned long long>(v));
        } else {
            decimal(static_cast<unsigned long long>(v));
        }
    }

    void hex(uintptr_t v)
    {
        static constexpr char digits[] = "0123456789abcdef";
        char out[2 + 2 * sizeof v];
        int n = 0;
        // The do-while makes zero come out as 0x0 rather than a bare prefix.
        do {
            out[n++] = digits[v & 0xF];
            v >>= 4;
        } while (v > 0);
        text("0x");
        while (n > 0)
            raw(&out[--n], 1);
    }

    void flush()
    {
        size_t offset = 0;
        while (offset < m_used) {
            const ssize_t n = ::write(m_fd, m_buffer + offset, m_used - offset);
            // A write interrupted before it transferred anything is retried; a short write just
            // advances the offset.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                break;
            }
            offset += size_t(n);
        }
        // Emptied even after a failure, because raw() would otherwise loop forever on a full
        // buffer. The error is not lost: m_ok stays false for good.
        m_used = 0;
    }

    bool ok() const { return m_ok; }

private:
    int m_fd;
    bool m_ok = true;
    size_t m_used = 0;
    char m_buffer[2048];
};

// RFC 3339 in UTC from seconds since the epoch (civil-from-days, no libc).
void isoTimestamp(Writer &w, const timespec &ts)
{
    const long long secs = ts.tv_sec;
    long long days = secs / 86400;
    long long rem = secs % 86400;
    // Division truncates toward zero, so times before 1970 need a correction: -1 second becomes
    // day -1 with 86399 seconds left, which is 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Moves day zero to 1 March of year 0. With years starting in March, the leap day falls at the
    // end and month lengths follow one formula. Eras are 400 years, or 146097 days. Day 0 of the
    // epoch gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January, and the January
    // carry makes 369 + 1600 + 1 = 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2);
    w.text("\"");
    w.decimal(static_cast<unsigned long long>(year), 4);
    w.text("-");
    w.decimal(static_cast<unsigned long long>(month), 2);
    w.text("-");
    w.decimal(static_cast<unsigned long long>(day), 2);
    w.text("T");
    w.decimal(static_cast<unsigned long long>(rem / 3600), 2);
    w.text(":");
    w.decimal(static_cast<unsigned long long>(rem / 60 % 60), 2);
    w.text(":");
    w.decimal(static_cast<unsigned long long>(rem % 60), 2);
    w.text(".");
    w.decimal(static_cast<unsigned long long>(ts.tv_nsec / 1000000), 3);
    w.text("Z\"");
}

// Address of the interrupted instruction from the saved registers, or 0 without a context or on
// other architectures. Callers treat 0 as unknown.
uintptr_t faultingAddress(void *context)
{
    auto uc = static_cast<ucontext_t *>(context);
    if (!uc)
        return 0;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

void writeFrames(Writer &w, void *context)
{
    const uintptr_t pc = faultingAddress(context);
    const int n = backtrace(s_frames, maxFrames);
    // Drop the handler's own frames: start at the interrupted instruction.
    int first = -1;
    for (int i = 0; i < n; ++i) {
        if (reinterpret_cast<uintptr_t>(s_frames[i]) == pc) {
            first = i;
            break;
        }
    }
    // Reporting order is outermost first, the crashing frame last.
    bool comma = false;
    // With n = 6 and the match at index 3, frames 5, 4 and 3 are written. Without a match only
    // frame 0 is skipped, and the interrupted address is appended below so that it still comes
    // last.
    const int stop = first >= 0 ? first : 1;
    for (int i = n - 1; i >= stop; --i) {
        w.text(comma ? ",{\"instruction_addr\":\"" : "{\"instruction_addr\":\"");
        w.hex(reinterpret_cast<uintptr_t>(s_frames[i]));
        w.text("\"}");
        comma = true;
    }
    if (first < 0 && pc) {
        w.text(comma ? ",{\"instruction_addr\":\"" : "{\"instruction_addr\":\"");
        w.hex(pc);
        w.text("\"}");
    }
}

void writeEnvelope(const CrashTemplate &t, int sig, const siginfo_t *info, void *context)
{
    // Leftovers from an earlier attempt are truncated. If the file cannot be opened there is no
    // report, but the signal still ends the process.
    const int fd = ::open(t.tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long tid = syscall(SYS_gettid);

    Writer w(fd);
    // The head leaves its event object open, so each piece that follows starts with a comma and
    // the last brace before the newline closes that object.
    w.raw(t.head.data(), t.head.size());
    w.text(",\"timestamp\":");
    w.decimal(static_cast<unsigned long long>(now.tv_sec));
    w.text(".");
    w.decimal(static_cast<unsigned long long>(now.tv_nsec / 1000000), 3);
    w.text(",\"exception\":{\"values\":[{\"type\":\"");
    w.text(signalName(sig));
    w.text("\",\"value\":\"");
    w.text(signalDescription(sig));
    w.text("\",\"thread_id\":");
    w.signedDecimal(tid);
    w.text(",\"mechanism\":{\"type\":\"signalhandler\",\"handled\":false,\"synthetic\":true,"
           "\"meta\":{\"signal\":{\"name\":\"");
    w.text(signalName(sig));
    w.text("\",\"number\":");
    w.signedDecimal(sig);
    w.text(",\"code\":");
    w.signedDecimal(info ? info->si_code : 0);
    w.text("}}},\"stacktrace\":{\"frames\":[");
    writeFrames(w, context);
    w.text("]}}]},\"threads\":{\"values\":[{\"id\":");
    w.signedDecimal(tid);
    w.text(",\"crashed\":true,\"current\":true}]}}\n");

    if (!t.sessionHead.empty()) {
        w.raw(t.sessionHead.data(), t.sessionHead.size());
        w.text(",\"timestamp\":");
        isoTimestamp(w, now);
        // Whole seconds, rounded down: a start of 100.5 and a crash at 103 give 2. If the clock
        // was set back, the duration is 0.
        const double duration = double(now.tv_sec) - t.sessionStarted;
        w.text(",\"duration\":");
        w.decimal(duration > 0 ? static_cast<unsigned long long>(duration) : 0);
        w.text("}\n");
    }
    // Push out the buffered tail before judging success. The rename comes after the sync, so the
    // final path never receives a report whose write failed; a failed one is deleted.
    w.flush();
    ::fsync(fd);
    ::close(fd);
    if (w.ok())
        ::rename(t.tmpPath.c_str(), t.path.c_str());
    else
        ::unlink(t.tmpPath.c_str());
}

void crashHandler(int sig, siginfo_t *info, void *context)
{
    const long self = syscall(SYS_gettid);
    long expected = 0;
    // On failure, expected receives the id of the thread that holds the claim. If that is this
    // thread, the handler was re-entered, and it skips reporting and goes straight to the default
    // action.
    if (!s_crashingThread.compare_exchange_strong(expected, self)) {
        // Another thread is writing the report; the process ends with it.
        if (expected != self) {
            for (;;)
                pause();
        }
    } else {
        const HandlerState *state = s_state.load(std::memory_order_acquire);
        const CrashTemplate *t = s_template.load(std::memory_order_acquire);
        if (state && t) {
            bool keep = true;
            if (state->hook) {
                sentry_ucontext_t uctx{sig, info, static_cast<ucontext_t *>(context)};
                // The returned event only decides whether to keep the report; a null value drops
                // it. The text written comes from the template, not from the event.
                keep = !sentry_value_is_null(state->hook(&uctx, state->event, state->closure));
            }
            if (keep)
                writeEnvelope(*t, sig, info, context);
        }
    }
    // The signal is blocked while its handler runs, so the raised one stays pending until return
    // and then takes the default action. The process thus ends with the original signal, as its
    // parent would expect.
    struct sigaction fallback{};
    sigemptyset(&fallback.sa_mask);
    fallback.sa_handler = SIG_DFL;
    sigaction(sig, &fallback, nullptr);
    raise(sig);
}

} // namespace

void installCrashHandler(sentry_value_t crashEvent, sentry_crash_function_t hook, void *closure)
{
    std::lock_guard lock(s_mutex);
    // A repeated call changes nothing: the new arguments are ignored and no reference is taken.
    if (s_installed)
        return;

    // The first backtrace() loads the unwinder; do it now, not in the handler.
    void *warmUp[4];
    backtrace(warmUp, 4);

    stack_t current{};
    // Alternate stacks are per thread, so this covers the calling thread, and one it already has
    // is left in place.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = s_alternateStack;
        ours.ss_size = sizeof s_alternateStack;
        sigaltstack(&ours, nullptr);
    }

    // The handler keeps a reference of its own, so a hook that releases the
    // event never frees memory inside the signal handler.
    sentry_value_incref(crashEvent);
    s_ownedState = std::make_unique<HandlerState>(HandlerState{crashEvent, hook, closure});
    // Published before the handlers are registered, so a crash right after registration finds the
    // state.
    s_state.store(s_ownedState.get(), std::memory_order_release);

    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    // Blocks all five signals on the crashing thread during the handler, so one cannot interrupt
    // the report for another.
    for (int sig : crashSignals)
        sigaddset(&action.sa_mask, sig);
    action.sa_sigaction = crashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int i = 0; i < signalCount; ++i)
        sigaction(crashSignals[i], &action, &s_previous[i]);
    s_installed = true;
}

void publishCrashTemplate(CrashTemplate crashTemplate)
{
    std::lock_guard lock(s_mutex);
    s_templates.push_back(std::make_unique<CrashTemplate>(std::move(crashTemplate)));
    s_template.store(s_templates.back().get(), std::memory_order_release);
}

void uninstallCrashHandler()
{
    std::lock_guard lock(s_mutex);
    if (s_installed) {
        for (int i = 0; i < signalCount; ++i)
            sigaction(crashSignals[i], &s_previous[i], nullptr);
        s_installed = false;
    }
    // Runs even when nothing is installed, because templates can be published without a handler.
    // The pointers are cleared before the objects behind them are freed.
    s_template.store(nullptr, std::memory_order_release);
    s_state.store(nullptr, std::memory_order_release);
    s_templates.clear();
    if (s_ownedState) {
        sentry_value_decref(s_ownedState->event);
        s_ownedState.reset();
    }
}

} // namespace CrashSdk::Internal
