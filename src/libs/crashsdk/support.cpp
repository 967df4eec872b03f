#include "internal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

namespace CrashSdk::Internal {

namespace {

std::atomic<bool> s_debug{false};

std::string hexAddress(uintptr_t address)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(address));
    return buffer;
}

std::string hexBytes(const void *data, size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::string hex;
    hex.reserve(2 * size);
    for (size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0xF];
    }
    return hex;
}

// 32 hex digits in the 8-4-4-4-12 groups of a GUID.
std::string dashedGuid(const std::string &hex)
{
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4)
           + '-' + hex.substr(20, 12);
}

std::string buildIdOf(const dl_phdr_info *info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        auto p = reinterpret_cast<const char *>(info->dlpi_addr + ph.p_vaddr);
        const char *end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            auto note = reinterpret_cast<const ElfW(Nhdr) *>(p);
            const char *name = p + sizeof(ElfW(Nhdr));
            const char *desc = name + ((note->n_namesz + 3) & ~3u);
            const char *next = desc + ((note->n_descsz + 3) & ~3u);
            if (next > end)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4
                && std::memcmp(name, "GNU", 4) == 0) {
                return hexBytes(desc, note->n_descsz);
            }
            p = next;
        }
    }
    return {};
}

// Sentry's debug id of an ELF file: the first 16 bytes of the build id read
// as a little-endian GUID.
std::string debugIdFromBuildId(const std::string &hex)
{
    if (hex.size() < 32)
        return {};
    std::string b = hex.substr(0, 32);
    auto swap = [&](int offset, int bytes) {
        std::string part = b.substr(offset, bytes * 2);
        for (int i = 0; i < bytes; ++i)
            b.replace(offset + i * 2, 2, part.substr((bytes - 1 - i) * 2, 2));
    };
    swap(0, 4);
    swap(8, 2);
    swap(12, 2);
    return dashedGuid(b);
}

std::string executablePath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

int addImage(dl_phdr_info *info, size_t, void *data)
{
    auto images = *static_cast<sentry_value_t *>(data);
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        low = std::min<uintptr_t>(low, ph.p_vaddr);
        high = std::max<uintptr_t>(high, ph.p_vaddr + ph.p_memsz);
    }
    if (low >= high)
        return 0;
    std::string file = info->dlpi_name ? info->dlpi_name : "";
    if (file.empty())
        file = executablePath();
    if (file.empty() || file.starts_with("linux-vdso"))
        return 0;
    sentry_value_t image = sentry_value_new_object();
    setString(image, "type", "elf");
    setString(image, "code_file", file);
    setString(image, "image_addr", hexAddress(info->dlpi_addr + low));
    sentry_value_set_by_key(image, "image_size", sentry_value_new_double(double(high - low)));
    const std::string buildId = buildIdOf(info);
    if (!buildId.empty()) {
        setString(image, "code_id", buildId);
        setString(image, "debug_id", debugIdFromBuildId(buildId));
    }
    sentry_value_append(images, image);
    return 0;
}

} // namespace

sentry_uuid_t randomUuid()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    sentry_uuid_t uuid;
    for (int i = 0; i < 16; i += 8) {
        const uint64_t r = engine();
        std::memcpy(uuid.bytes + i, &r, 8);
    }
    uuid.bytes[6] = char((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = char((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::string uuidHex(const sentry_uuid_t &uuid)
{
    return hexBytes(uuid.bytes, sizeof uuid.bytes);
}

std::string uuidDashed(const sentry_uuid_t &uuid)
{
    return dashedGuid(uuidHex(uuid));
}

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string isoTimestamp(double secondsSinceEpoch)
{
    const auto whole = static_cast<time_t>(secondsSinceEpoch);
    const int millis = static_cast<int>((secondsSinceEpoch - double(whole)) * 1000);
    std::tm tm{};
    gmtime_r(&whole, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buffer;
}

void logWarning(const std::string &message)
{
    std::fprintf(stderr, "crashsdk: %s\n", message.c_str());
}

void logDebug(const std::string &message)
{
    if (s_debug.load(std::memory_order_relaxed))
        logWarning(message);
}

void setDebugLogging(bool enabled)
{
    s_debug.store(enabled, std::memory_order_relaxed);
}

std::size_t captureStack(void **ips, std::size_t capacity)
{
    const int n = backtrace(ips, int(capacity));
    return n > 0 ? std::size_t(n) : 0;
}

sentry_value_t stacktraceFromAddresses(void *const *ips, std::size_t len)
{
    sentry_value_t frames = sentry_value_new_list();
    for (std::size_t i = len; i-- > 0;) {
        const auto address = reinterpret_cast<uintptr_t>(ips[i]);
        sentry_value_t frame = sentry_value_new_object();
        setString(frame, "instruction_addr", hexAddress(address));
        Dl_info info{};
        // Return addresses point after the call; look the caller up.
        if (address && dladdr(reinterpret_cast<void *>(address - (i > 0 ? 1 : 0)), &info)) {
            if (info.dli_fname)
                setString(frame, "package", info.dli_fname);
            setString(frame, "image_addr", hexAddress(reinterpret_cast<uintptr_t>(info.dli_fbase)));
            if (info.dli_sname) {
                int status = 0;
                char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                setString(frame, "function", status == 0 && demangled ? demangled : info.dli_sname);
                std::free(demangled);
                setString(frame, "symbol_addr",
                          hexAddress(reinterpret_cast<uintptr_t>(info.dli_saddr)));
            }
        }
        sentry_value_append(frames, frame);
    }
    sentry_value_t stacktrace = sentry_value_new_object();
    sentry_value_set_by_key(stacktrace, "frames", frames);
    return stacktrace;
}

sentry_value_t debugMeta()
{
    sentry_value_t images = sentry_value_new_list();
    dl_iterate_phdr(addImage, &images);
    sentry_value_t meta = sentry_value_new_object();
    sentry_value_set_by_key(meta, "images", images);
    return meta;
}

} // namespace CrashSdk::Internal
