#include "sqlitetablewatch.h"

#include "sqlitedatabase.h"

#include <sqlite3.h>

namespace Sqlite {

TableWatch::TableWatch(BasicDatabase &database, std::string_view table)
    : m_connection(database.sqliteDatabaseHandle())
    , m_table(table)
    , m_dataVersion("PRAGMA data_version", database)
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
