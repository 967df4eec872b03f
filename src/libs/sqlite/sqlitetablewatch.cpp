#include "sqlitetablewatch.h"

#include "sqlitedatabase.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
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
// b-tree page kinds, the first byte of a page: 5 an interior table page,
// 13 a leaf table page.
constexpr unsigned char interiorTablePage = 5;
constexpr unsigned char leafTablePage = 13;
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
    if (!file || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return {};
    void volatile *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, logIndexRegionSize, 0, &region) != SQLITE_OK || !region)
        return {};
    const auto *shared = static_cast<const volatile unsigned char *>(region);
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
// or a dropped index changes the first page. The rest of an index entry or
// of a WITHOUT ROWID row can be on overflow pages, which are written in
// place when only that rest changed. Frames that write table pages alone
// therefore leave every index as it was. The salts and the running checksum
// make sure the frames read are the ones the log holds from the mark on.
bool TableWatch::indexesKeptSince(LogMark &since) const
{
    if (!since.valid)
        return false;
    const LogMark now = logMark();
    if (!now.valid || std::memcmp(now.salt, since.salt, sizeof(since.salt)) != 0 || now.frame <= since.frame)
        return false;
    sqlite3_file *file = connectionFile(m_connection, SQLITE_FCNTL_JOURNAL_POINTER);
    std::array<unsigned char, logHeaderSize> header;
    if (!file || !readFile(file, header.data(), header.size(), 0))
        return false;
    const std::uint32_t magic = bigEndian(header.data());
    const std::size_t pageSize = bigEndian(header.data() + 8);
    if ((magic & ~1u) != 0x377f0682 || bigEndian(header.data() + 4) != logVersion || pageSize < 512
        || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0
        || std::memcmp(header.data() + 16, since.salt, sizeof(since.salt)) != 0)
        return false;
    const bool bigEndianWords = magic & 1;
    std::uint32_t sum[2] = {since.checksum[0], since.checksum[1]};
    std::vector<unsigned char> frame(frameHeaderSize + pageSize);
    for (std::uint32_t number = since.frame + 1; number <= now.frame; ++number) {
        const sqlite3_int64 offset = sqlite3_int64(logHeaderSize)
                                     + sqlite3_int64(number - 1) * sqlite3_int64(frame.size());
        if (!readFile(file, frame.data(), frame.size(), offset))
            return false;
        if (std::memcmp(frame.data() + 8, since.salt, sizeof(since.salt)) != 0)
            return false;
        addChecksum(bigEndianWords, frame.data(), 8, sum);
        addChecksum(bigEndianWords, frame.data() + frameHeaderSize, pageSize, sum);
        if (sum[0] != bigEndian(frame.data() + 16) || sum[1] != bigEndian(frame.data() + 20))
            return false;
        const std::uint32_t page = bigEndian(frame.data());
        const unsigned char kind = frame[frameHeaderSize];
        if (page == 1 || (kind != interiorTablePage && kind != leafTablePage))
            return false;
    }
    if (sum[0] != now.checksum[0] || sum[1] != now.checksum[1])
        return false;
    since = now;
    return true;
}

} // namespace Sqlite
