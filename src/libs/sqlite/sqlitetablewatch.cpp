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
    sqlite3_rollback_hook(m_connection, &TableWatch::rolledBack, this);
}

TableWatch::~TableWatch()
{
    detach();
}

void TableWatch::detach() noexcept
{
    auto *head = static_cast<TableWatch *>(sqlite3_update_hook(m_connection, nullptr, nullptr));
    sqlite3_rollback_hook(m_connection, nullptr, nullptr);
    TableWatch **link = &head;
    while (*link && *link != this)
        link = &(*link)->m_next;
    if (*link)
        *link = m_next;
    if (head) {
        sqlite3_update_hook(m_connection, &TableWatch::rowChanged, head);
        sqlite3_rollback_hook(m_connection, &TableWatch::rolledBack, head);
    }
}

TableWatch::Stamp TableWatch::stamp() const
{
    // Own commits leave data_version as it is; the hooks count those.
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
        ++each->m_ownChanges;
        // Halved when full: a reader further behind reads all again anyway.
        if (each->m_log.size() == 2 * KeptChanges) {
            each->m_log.erase(each->m_log.begin(), each->m_log.begin() + KeptChanges);
            each->m_firstLogged += KeptChanges;
        }
        each->m_log.push_back(row); // within the capacity reserved
    }
}

// A rollback puts rows back without a row change call; the rows changed
// before it are no longer what a reader would mend.
void TableWatch::rolledBack(void *watch) noexcept
{
    for (auto *each = static_cast<TableWatch *>(watch); each; each = each->m_next) {
        ++each->m_ownChanges;
        each->m_log.clear();
        each->m_firstLogged = each->m_ownChanges;
    }
}

} // namespace Sqlite
