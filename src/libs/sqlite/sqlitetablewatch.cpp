#include "sqlitetablewatch.h"

#include "sqlitedatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sqlite {

namespace {

// The log and its index as SQLite's file format describes them: the index
// file starts with two copies of a 48-byte header in native byte order,
// the log with a 32-byte header, then frames of a 24-byte header and a page,
// all in big-endian order.
constexpr std::size_t logIndexHeaderSize = 48;
constexpr std::size_t logHeaderSize = 32;
constexpr std::size_t frameHeaderSize = 24;
constexpr std::uint32_t logIndexVersion = 3007000;
// The part of the index SQLite maps at a time; the header is in the first.
constexpr int logIndexRegionSize = 32768;
constexpr std::uint32_t logVersion = 3007000;
// Behind the two headers, the checkpoint's: the frame up to which a
// checkpoint began to write the log back into the file, set before it
// writes a page.
constexpr std::size_t backfillAttemptedOffset = 128;
constexpr std::size_t logIndexHeadersSize = 136;
// Each part of the index begins with the page numbers of its frames, in
// native order; the first part behind the headers.
constexpr std::uint32_t framesPerRegion = logIndexRegionSize / 8;
constexpr std::uint32_t framesInFirstRegion = framesPerRegion - logIndexHeadersSize / 4;
// b-tree page kinds, the first byte of a page: 5 an interior table page,
// 13 a leaf table page.
constexpr unsigned char interiorTablePage = 5;
constexpr unsigned char leafTablePage = 13;
constexpr unsigned char interiorIndexPage = 2;
constexpr unsigned char leafIndexPage = 10;
constexpr std::uint32_t firstPageLikeATablePage = std::uint32_t(interiorTablePage) << 24;

std::uint32_t bigEndian(const unsigned char *bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
           | std::uint32_t(bytes[3]);
}

std::uint32_t littleEndian(const unsigned char *bytes)
{
    return std::uint32_t(bytes[3]) << 24 | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[1]) << 8
           | std::uint32_t(bytes[0]);
}

std::uint32_t native(const unsigned char *bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// The log's running checksum over 8-byte steps.
void addChecksum(bool bigEndianWords, const unsigned char *bytes, std::size_t size, std::uint32_t (&sum)[2])
{
    auto word = bigEndianWords ? bigEndian : littleEndian;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        sum[0] += word(bytes + at) + sum[1];
        sum[1] += word(bytes + at + 4) + sum[0];
    }
}

// The connection's own file of the database or of its log: SQLite holds its
// locks through it, and closing another descriptor of the same file would
// drop them for the whole process.
sqlite3_file *connectionFile(sqlite3 *connection, int operation)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(connection, "main", operation, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

bool readFile(sqlite3_file *file, void *buffer, std::size_t size, sqlite3_int64 offset)
{
    return file->pMethods->xRead(file, buffer, int(size), offset) == SQLITE_OK;
}

// A part of the log's index as SQLite maps it, without making it.
const volatile unsigned char *logIndexRegion(sqlite3_file *file, int region)
{
    if (file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return nullptr;
    void volatile *mapped = nullptr;
    if (file->pMethods->xShmMap(file, region, logIndexRegionSize, 0, &mapped) != SQLITE_OK)
        return nullptr;
    return static_cast<const volatile unsigned char *>(mapped);
}

// A word of the shared index, copied out byte by byte as it may change.
std::uint32_t sharedWord(const volatile unsigned char *region, std::size_t at)
{
    unsigned char bytes[4];
    for (std::size_t index = 0; index < 4; ++index)
        bytes[index] = region[at + index];
    return native(bytes);
}

// The page number the index gives the frame.
std::uint32_t framePage(const volatile unsigned char *region, std::uint32_t frame)
{
    return sharedWord(region,
                      frame <= framesInFirstRegion
                          ? logIndexHeadersSize + 4 * std::size_t(frame - 1)
                          : 4 * std::size_t((frame - framesInFirstRegion - 1) % framesPerRegion));
}

int frameRegion(std::uint32_t frame)
{
    return frame <= framesInFirstRegion ? 0 : int((frame - framesInFirstRegion - 1) / framesPerRegion) + 1;
}

// SQLite's variable-length integer: seven bits a byte, all eight in a ninth.
bool readVarint(std::string_view bytes, std::size_t &at, std::uint64_t &value)
{
    value = 0;
    for (int count = 0; count < 9; ++count) {
        if (at >= bytes.size())
            return false;
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        if (count == 8) {
            value = value << 8 | byte;
            return true;
        }
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// The entries an index page holds, leaf or interior, as their records'
// bytes; false when the page is no index page, is damaged, or an entry
// spills onto an overflow page.
bool indexEntries(std::string_view page, std::size_t usableSize, std::vector<std::string_view> &entries)
{
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(page[at]); };
    const auto twoBytesAt = [&](std::size_t at) { return std::size_t(byteAt(at)) << 8 | byteAt(at + 1); };
    if (page.size() < 12 || usableSize > page.size())
        return false;
    const unsigned char kind = byteAt(0);
    if (kind != interiorIndexPage && kind != leafIndexPage)
        return false;
    const bool interior = kind == interiorIndexPage;
    const std::size_t headerSize = interior ? 12 : 8;
    const std::size_t cells = twoBytesAt(3);
    if (headerSize + 2 * cells > usableSize)
        return false;
    const std::size_t largestInPlace = (usableSize - 12) * 64 / 255 - 23;
    const std::string_view usable = page.substr(0, usableSize);
    for (std::size_t cell = 0; cell < cells; ++cell) {
        std::size_t at = twoBytesAt(headerSize + 2 * cell) + (interior ? 4 : 0);
        std::uint64_t size = 0;
        if (!readVarint(usable, at, size) || size > largestInPlace || size > usable.size() - at)
            return false;
        entries.push_back(usable.substr(at, std::size_t(size)));
    }
    return true;
}

// The last value of a record when it is an integer, as it is in each entry
// of an index on a table with rowids: the row's id.
std::optional<long long> lastInteger(std::string_view record)
{
    std::size_t at = 0;
    std::uint64_t headerSize = 0;
    if (!readVarint(record, at, headerSize) || headerSize > record.size())
        return std::nullopt;
    std::uint64_t body = headerSize;
    std::uint64_t type = 0;
    std::uint64_t size = 0;
    bool any = false;
    while (at < headerSize) {
        if (!readVarint(record.substr(0, std::size_t(headerSize)), at, type))
            return std::nullopt;
        body += size;
        static constexpr std::uint64_t integerSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        if (type >= 10 && type < 12)
            return std::nullopt;
        size = type < 10 ? integerSizes[type] : (type - 12) / 2;
        any = true;
    }
    if (!any || body + size != record.size())
        return std::nullopt;
    if (type == 8 || type == 9)
        return type == 8 ? 0 : 1;
    if (type < 1 || type > 6)
        return std::nullopt;
    // Big-endian two's complement, sign-extended from its first byte.
    long long value = static_cast<signed char>(record[std::size_t(body)]);
    for (std::uint64_t index = 1; index < size; ++index)
        value = static_cast<long long>(static_cast<unsigned long long>(value) << 8
                                       | static_cast<unsigned char>(record[std::size_t(body + index)]));
    return value;
}

} // namespace

TableWatch::TableWatch(BasicDatabase &database, std::string_view table)
    : m_connection(database.sqliteDatabaseHandle())
    , m_table(table)
    , m_dataVersion("PRAGMA data_version", database)
    , m_journalMode("PRAGMA main.journal_mode", database)
    , m_lockingMode("PRAGMA main.locking_mode", database)
{
    m_log.reserve(2 * KeptChanges);
    m_next = static_cast<TableWatch *>(sqlite3_update_hook(m_connection, &TableWatch::rowChanged, this));
    setHooks(this);
}

void TableWatch::setHooks(TableWatch *head) noexcept
{
    sqlite3_update_hook(m_connection, head ? &TableWatch::rowChanged : nullptr, head);
    sqlite3_rollback_hook(m_connection, head ? &TableWatch::rolledBack : nullptr, head);
    sqlite3_commit_hook(m_connection, head ? &TableWatch::committing : nullptr, head);
}

TableWatch::~TableWatch()
{
    detach();
}

void TableWatch::detach() noexcept
{
    auto *head = static_cast<TableWatch *>(sqlite3_update_hook(m_connection, nullptr, nullptr));
    TableWatch **link = &head;
    while (*link && *link != this)
        link = &(*link)->m_next;
    if (*link)
        *link = m_next;
    setHooks(head);
}

TableWatch::Stamp TableWatch::stamp() const
{
    // Own commits leave data_version as it is; the hooks count those.
    // No write transaction open: the last commit ended its transaction.
    if (m_committedAt
        && (sqlite3_get_autocommit(m_connection) || sqlite3_txn_state(m_connection, nullptr) != SQLITE_TXN_WRITE))
        settleCommit();
    return {m_ownChanges, m_dataVersion.value<long long>()};
}

std::optional<std::span<const long long>> TableWatch::changedRows(Stamp since, Stamp now) const
{
    if (since.others != now.others || now.own != m_ownChanges || since.own > now.own || since.own < m_firstLogged)
        return std::nullopt;
    return std::span(m_log).subspan(since.own - m_firstLogged);
}

void TableWatch::rowChanged(void *watch, int, const char *, const char *table, long long row) noexcept
{
    for (auto *each = static_cast<TableWatch *>(watch); each; each = each->m_next) {
        if (each->m_table != table)
            continue;
        // Outside BEGIN: a COMMIT that failed would have left it open.
        if (each->m_committedAt && sqlite3_get_autocommit(each->m_connection))
            each->settleCommit();
        ++each->m_ownChanges;
        // Halved when full: a reader further behind reads all again anyway.
        if (each->m_log.size() == 2 * KeptChanges) {
            each->m_log.erase(each->m_log.begin(), each->m_log.begin() + KeptChanges);
            each->m_firstLogged += KeptChanges;
        }
        each->m_log.push_back(row); // within the capacity reserved
    }
}

void TableWatch::settleCommit() const noexcept
{
    m_transactionBegan = *m_committedAt;
    m_committedAt.reset();
}

int TableWatch::committing(void *watch) noexcept
{
    for (auto *each = static_cast<TableWatch *>(watch); each; each = each->m_next)
        each->m_committedAt = each->m_ownChanges;
    return 0; // a non-zero answer would turn the commit into a rollback
}

// A rollback puts back the rows changed since the transaction began, without
// a row change call: logged again, they are mended like any other change by
// a reader that read before or inside the transaction.
void TableWatch::rolledBack(void *watch) noexcept
{
    for (auto *each = static_cast<TableWatch *>(watch); each; each = each->m_next)
        each->logTransactionAgain();
}

void TableWatch::logTransactionAgain() noexcept
{
    const unsigned long long began = m_transactionBegan;
    if (began < m_firstLogged || m_ownChanges - began > KeptChanges) {
        ++m_ownChanges;
        m_log.clear();
        m_firstLogged = m_ownChanges;
    } else {
        std::size_t from = began - m_firstLogged;
        const std::size_t count = m_log.size() - from;
        // Room for the copies; a reader from before the transaction then
        // reads all again.
        if (m_log.size() + count > 2 * KeptChanges) {
            m_log.erase(m_log.begin(), m_log.begin() + from);
            m_firstLogged += from;
            from = 0;
        }
        for (std::size_t index = 0; index < count; ++index)
            m_log.push_back(m_log[from + index]); // within the capacity reserved
        m_ownChanges += count;
    }
    m_transactionBegan = m_ownChanges;
    m_committedAt.reset();
}

} // namespace Sqlite

namespace Sqlite {

// The log's end is taken from its index header: frames past it are a
// transaction in progress or one that was rolled back.
TableWatch::LogMark TableWatch::logMark() const
{
    // A read transaction reads an older state than the log may hold by now.
    if (sqlite3_txn_state(m_connection, "main") == SQLITE_TXN_READ)
        return {};
    // Only then is the index memory shared with other programs; locked
    // exclusively, the file is written by this connection alone, and its
    // index may be in this connection's heap.
    if (m_journalMode.value<std::string>() != "wal" || m_lockingMode.value<std::string>() != "normal")
        return {};
    sqlite3_file *file = connectionFile(m_connection, SQLITE_FCNTL_FILE_POINTER);
    const volatile unsigned char *shared = file ? logIndexRegion(file, 0) : nullptr;
    if (!shared)
        return {};
    // A writer may be changing the header: it writes the second copy first,
    // so the copies read in the other order differ then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::array<unsigned char, 2 * logIndexHeaderSize> header;
        for (std::size_t at = 0; at < logIndexHeaderSize; ++at)
            header[at] = shared[at];
        std::atomic_thread_fence(std::memory_order_acquire);
        for (std::size_t at = logIndexHeaderSize; at < header.size(); ++at)
            header[at] = shared[at];
        const unsigned char *first = header.data();
        if (std::memcmp(first, first + logIndexHeaderSize, logIndexHeaderSize) != 0)
            continue;
        std::uint32_t sum[2] = {};
        // Native words, as the index is written.
        for (std::size_t at = 0; at < 40; at += 8) {
            sum[0] += native(first + at) + sum[1];
            sum[1] += native(first + at + 4) + sum[0];
        }
        if (native(first) != logIndexVersion || first[12] != 1 || sum[0] != native(first + 40)
            || sum[1] != native(first + 44))
            return {};
        // Past that many pages, an overflow or freelist page, which starts
        // with a page number, could start like a table page.
        if (native(first + 20) >= firstPageLikeATablePage)
            return {};
        LogMark mark;
        mark.frame = native(first + 16);
        mark.checksum[0] = native(first + 24);
        mark.checksum[1] = native(first + 28);
        std::memcpy(mark.salt, first + 32, sizeof(mark.salt));
        // An empty log takes new salts with its first frame.
        mark.valid = mark.frame > 0;
        return mark;
    }
    return {};
}

// A page of an index that changed, or whose place changed, is written again
// as an index page, and so is each index page above it up to one that did
// not change and still leads to it; a page taken or given back, a new root
// or a dropped index changes the first page. Without the first page written,
// each entry added or taken away is on a page written as an index page, in
// what it holds after the commits or what it held at the mark: the entries
// that differ between the two are the changes. The rest of an index entry or
// of a WITHOUT ROWID row can be on overflow pages, which are written in
// place when only that rest changed. The salts and the running checksum
// make sure the frames read are the ones the log holds from the mark on.
std::optional<std::vector<long long>> TableWatch::indexRowsChangedSince(LogMark &since) const
{
    // Past that many pages, reading them costs about what reading the rows
    // of an index does.
    constexpr std::size_t lookedAtPages = 64;
    if (!since.valid)
        return std::nullopt;
    const LogMark now = logMark();
    if (!now.valid || std::memcmp(now.salt, since.salt, sizeof(since.salt)) != 0 || now.frame <= since.frame)
        return std::nullopt;
    sqlite3_file *log = connectionFile(m_connection, SQLITE_FCNTL_JOURNAL_POINTER);
    sqlite3_file *file = connectionFile(m_connection, SQLITE_FCNTL_FILE_POINTER);
    std::array<unsigned char, logHeaderSize> header;
    if (!log || !file || !readFile(log, header.data(), header.size(), 0))
        return std::nullopt;
    const std::uint32_t magic = bigEndian(header.data());
    const std::size_t pageSize = bigEndian(header.data() + 8);
    if ((magic & ~1u) != 0x377f0682 || bigEndian(header.data() + 4) != logVersion || pageSize < 512
        || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0
        || std::memcmp(header.data() + 16, since.salt, sizeof(since.salt)) != 0)
        return std::nullopt;
    const bool bigEndianWords = magic & 1;
    const auto frameOffset = [&](std::uint32_t number) {
        return sqlite3_int64(logHeaderSize) + sqlite3_int64(number - 1) * sqlite3_int64(frameHeaderSize + pageSize);
    };
    std::uint32_t sum[2] = {since.checksum[0], since.checksum[1]};
    std::vector<unsigned char> frame(frameHeaderSize + pageSize);
    // The index pages written, as the last of their frames holds them.
    std::map<std::uint32_t, std::string> written;
    for (std::uint32_t number = since.frame + 1; number <= now.frame; ++number) {
        if (!readFile(log, frame.data(), frame.size(), frameOffset(number)))
            return std::nullopt;
        if (std::memcmp(frame.data() + 8, since.salt, sizeof(since.salt)) != 0)
            return std::nullopt;
        addChecksum(bigEndianWords, frame.data(), 8, sum);
        addChecksum(bigEndianWords, frame.data() + frameHeaderSize, pageSize, sum);
        if (sum[0] != bigEndian(frame.data() + 16) || sum[1] != bigEndian(frame.data() + 20))
            return std::nullopt;
        const std::uint32_t page = bigEndian(frame.data());
        const unsigned char kind = frame[frameHeaderSize];
        if (page == 1)
            return std::nullopt;
        if (kind == interiorIndexPage || kind == leafIndexPage) {
            written.insert_or_assign(page,
                                     std::string(reinterpret_cast<const char *>(frame.data()) + frameHeaderSize,
                                                 pageSize));
            if (written.size() > lookedAtPages)
                return std::nullopt;
        } else if ((kind != interiorTablePage && kind != leafTablePage) || written.contains(page)) {
            return std::nullopt;
        }
    }
    if (sum[0] != now.checksum[0] || sum[1] != now.checksum[1])
        return std::nullopt;

    // What each written page and the first page held at the mark: its last
    // frame up to the mark, or the file's page.
    std::map<std::uint32_t, std::uint32_t> frameAtMark;
    frameAtMark[1] = 0;
    for (const auto &[page, image] : written)
        frameAtMark[page] = 0;
    std::size_t unfound = frameAtMark.size();
    const volatile unsigned char *region = nullptr;
    int mapped = -1;
    for (std::uint32_t number = since.frame; number > 0 && unfound > 0; --number) {
        if (frameRegion(number) != mapped) {
            mapped = frameRegion(number);
            region = logIndexRegion(file, mapped);
            if (!region)
                return std::nullopt;
        }
        const auto found = frameAtMark.find(framePage(region, number));
        if (found != frameAtMark.end() && found->second == 0) {
            found->second = number;
            --unfound;
        }
    }
    bool readFromTheFile = false;
    const auto pageAtMark = [&](std::uint32_t page) -> std::optional<std::string> {
        std::string image(pageSize, '\0');
        const std::uint32_t number = frameAtMark[page];
        if (number == 0) {
            readFromTheFile = true;
            if (!readFile(file, image.data(), pageSize, sqlite3_int64(page - 1) * sqlite3_int64(pageSize)))
                return std::nullopt;
            return image;
        }
        if (!readFile(log, frame.data(), frame.size(), frameOffset(number)) || bigEndian(frame.data()) != page
            || std::memcmp(frame.data() + 8, since.salt, sizeof(since.salt)) != 0)
            return std::nullopt;
        std::memcpy(image.data(), frame.data() + frameHeaderSize, pageSize);
        return image;
    };
    // The bytes each page keeps for extensions, in the file's header.
    const std::optional<std::string> first = pageAtMark(1);
    if (!first)
        return std::nullopt;
    const std::size_t usableSize = pageSize - static_cast<unsigned char>((*first)[20]);
    if (usableSize < 480)
        return std::nullopt;
    std::vector<std::string> imagesAtMark;
    imagesAtMark.reserve(written.size());
    std::vector<std::string_view> then;
    std::vector<std::string_view> after;
    for (const auto &[page, image] : written) {
        std::optional<std::string> atMark = pageAtMark(page);
        if (!atMark)
            return std::nullopt;
        imagesAtMark.push_back(std::move(*atMark));
        if (!indexEntries(imagesAtMark.back(), usableSize, then) || !indexEntries(image, usableSize, after))
            return std::nullopt;
    }

    // Written back into the file past the mark, or begun anew: the pages
    // read from the file may be newer than the mark.
    std::atomic_thread_fence(std::memory_order_acquire);
    const LogMark end = logMark();
    if (!end.valid || std::memcmp(end.salt, since.salt, sizeof(since.salt)) != 0)
        return std::nullopt;
    if (readFromTheFile) {
        const volatile unsigned char *shared = logIndexRegion(file, 0);
        if (!shared || sharedWord(shared, backfillAttemptedOffset) > since.frame)
            return std::nullopt;
    }

    std::ranges::sort(then);
    std::ranges::sort(after);
    std::vector<std::string_view> differing;
    std::ranges::set_symmetric_difference(then, after, std::back_inserter(differing));
    std::vector<long long> rows;
    for (std::string_view entry : differing) {
        // Entries that end in no integer belong to no index of a table with
        // rowids.
        if (const auto row = lastInteger(entry))
            rows.push_back(*row);
    }
    std::ranges::sort(rows);
    rows.erase(std::ranges::unique(rows).begin(), rows.end());
    if (rows.size() > KeptChanges)
        return std::nullopt;
    since = now;
    return rows;
}

} // namespace Sqlite
