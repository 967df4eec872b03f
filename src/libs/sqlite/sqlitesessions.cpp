#include "sqlitesessions.h"

#include "sqlitedatabase.h"
#include "sqliteexception.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <limits>
#include <new>
#include <utility>

namespace Sqlite {

namespace {

// SQLite's own words for a failure: the connection's message when it is
// about this failure, else the text of the result code; never empty.
Utils::ShortString failureText(int resultCode, sqlite3 *connection = nullptr)
{
    if (connection && sqlite3_extended_errcode(connection) == resultCode)
        return Utils::ShortString(sqlite3_errmsg(connection));
    return Utils::ShortString(sqlite3_errstr(resultCode));
}

// Result check of change groups and applying.
void checkSessionResult(int resultCode, const SourceLocation &location, sqlite3 *connection = nullptr)
{
    switch (resultCode) {
    case SQLITE_OK:
        return;
    case SQLITE_NOMEM:
        throw std::bad_alloc();
    case SQLITE_SCHEMA:
        throw CannotApplyChangeSet(location);
    case SQLITE_MISUSE:
        throw ChangeSetIsMisused(location);
    }
    throw UnknowError(failureText(resultCode, connection), location);
}

// Result check of the value accessors; the exceptions record their own place.
void checkChangeSetResult(int resultCode)
{
    switch (resultCode) {
    case SQLITE_OK:
        return;
    case SQLITE_MISUSE:
        throw ChangeSetIsMisused();
    case SQLITE_RANGE:
        throw ChangeSetTupleIsOutOfRange();
    }
    throw UnknowError(failureText(resultCode));
}

ChangeSetOperation convertOperation(int operation)
{
    switch (operation) {
    case SQLITE_INSERT:
        return ChangeSetOperation::Insert;
    case SQLITE_UPDATE:
        return ChangeSetOperation::Update;
    case SQLITE_DELETE:
        return ChangeSetOperation::Delete;
    }
    return ChangeSetOperation::Invalid;
}

std::optional<ValueView> convertValue(sqlite3_value *value)
{
    if (!value)
        return std::nullopt;

    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return ValueView(static_cast<long long>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return ValueView(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        auto text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        return ValueView(text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view());
    }
    case SQLITE_BLOB: {
        auto data = static_cast<const std::byte *>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        return ValueView(data ? BlobView(data, static_cast<std::size_t>(size)) : BlobView());
    }
    }
    return ValueView(NullValue{});
}

int conflictCallback(void *, int conflict, sqlite3_changeset_iter *)
{
    switch (conflict) {
    case SQLITE_CHANGESET_DATA:
        return SQLITE_CHANGESET_REPLACE;
    case SQLITE_CHANGESET_NOTFOUND:
        return SQLITE_CHANGESET_OMIT;
    case SQLITE_CHANGESET_CONFLICT:
        return SQLITE_CHANGESET_REPLACE;
    case SQLITE_CHANGESET_CONSTRAINT:
        return SQLITE_CHANGESET_OMIT;
    case SQLITE_CHANGESET_FOREIGN_KEY:
        return SQLITE_CHANGESET_OMIT;
    }
    return SQLITE_CHANGESET_ABORT;
}

int checkedSize(BlobView data)
{
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::bad_alloc();
    return static_cast<int>(data.size());
}

void *mutableData(BlobView data)
{
    // SQLite takes change-sets through non-const pointers but only reads them.
    return const_cast<std::byte *>(data.data());
}

} // namespace

SessionChangeSetIterator SessionChangeSetView::begin() const
{
    return SessionChangeSetIterator(m_data);
}

SessionChangeSet::SessionChangeSet(BlobView blob)
{
    if (blob.empty())
        return;
    const int size = checkedSize(blob);
    m_data = sqlite3_malloc(size);
    if (!m_data)
        throw std::bad_alloc();
    std::memcpy(m_data, blob.data(), blob.size());
    m_size = size;
}

SessionChangeSet::SessionChangeSet(SessionChangeSet &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{}

SessionChangeSet &SessionChangeSet::operator=(SessionChangeSet &&other) noexcept
{
    if (this != &other) {
        sqlite3_free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SessionChangeSet::~SessionChangeSet()
{
    sqlite3_free(m_data);
}

SessionChangeSetIterator SessionChangeSet::begin() const
{
    return SessionChangeSetIterator(asBlobView());
}

std::optional<ValueView> ChangeSetTuple::newValue(int column) const
{
    if (operation != ChangeSetOperation::Insert && operation != ChangeSetOperation::Update)
        return std::nullopt;
    sqlite3_value *value = nullptr;
    checkChangeSetResult(sqlite3changeset_new(iterator, column, &value));
    return convertValue(value);
}

std::optional<ValueView> ChangeSetTuple::oldValue(int column) const
{
    if (operation != ChangeSetOperation::Update && operation != ChangeSetOperation::Delete)
        return std::nullopt;
    sqlite3_value *value = nullptr;
    checkChangeSetResult(sqlite3changeset_old(iterator, column, &value));
    return convertValue(value);
}

ChangeSetValues ChangeSetTuple::values(int column) const
{
    // A delete has no new values and an insert no old ones; the index is
    // still checked against the column count.
    if (column < 0 || column >= columnCount)
        throw ChangeSetTupleIsOutOfRange();
    return {newValue(column), oldValue(column)};
}

SessionChangeSetIterator::SessionChangeSetIterator(BlobView data)
    : m_data(data)
{
    const int resultCode = sqlite3changeset_start(&m_iterator, checkedSize(data), mutableData(data));
    if (resultCode != SQLITE_OK) {
        m_iterator = nullptr;
        throw CannotCreateChangeSetIterator();
    }
    ++*this;
}

SessionChangeSetIterator::SessionChangeSetIterator(SessionChangeSetIterator &&other) noexcept
    : m_data(other.m_data)
    , m_index(other.m_index)
    , m_iterator(std::exchange(other.m_iterator, nullptr))
    , m_state(std::exchange(other.m_state, State::End))
{}

SessionChangeSetIterator &SessionChangeSetIterator::operator=(SessionChangeSetIterator &&other) noexcept
{
    if (this != &other) {
        sqlite3changeset_finalize(m_iterator);
        m_data = other.m_data;
        m_index = other.m_index;
        m_iterator = std::exchange(other.m_iterator, nullptr);
        m_state = std::exchange(other.m_state, State::End);
    }
    return *this;
}

SessionChangeSetIterator::~SessionChangeSetIterator()
{
    sqlite3changeset_finalize(m_iterator);
}

SessionChangeSetIterator &SessionChangeSetIterator::operator++()
{
    if (!m_iterator) {
        m_state = State::End;
        return *this;
    }
    switch (sqlite3changeset_next(m_iterator)) {
    case SQLITE_ROW:
        m_state = State::Row;
        ++m_index;
        break;
    case SQLITE_DONE:
        m_state = State::End;
        break;
    default:
        m_state = State::Error;
        break;
    }
    return *this;
}

ChangeSetTuple SessionChangeSetIterator::operator*() const
{
    const char *table = nullptr;
    int columnCount = 0;
    int operation = 0;
    int indirect = 0;
    checkChangeSetResult(sqlite3changeset_op(m_iterator, &table, &columnCount, &operation, &indirect));
    return ChangeSetTuple{table ? std::string_view(table) : std::string_view(),
                          m_iterator,
                          columnCount,
                          convertOperation(operation),
                          indirect != 0};
}

ChangeGroup::ChangeGroup()
{
    if (sqlite3changegroup_new(&m_group) != SQLITE_OK)
        throw std::bad_alloc();
}

ChangeGroup::~ChangeGroup()
{
    sqlite3changegroup_delete(m_group);
}

void ChangeGroup::add(BlobView changeSet, const SourceLocation &location)
{
    checkSessionResult(sqlite3changegroup_add(m_group, checkedSize(changeSet), mutableData(changeSet)),
                       location.orHere());
}

SessionChangeSet ChangeGroup::output(const SourceLocation &location)
{
    int size = 0;
    void *data = nullptr;
    checkSessionResult(sqlite3changegroup_output(m_group, &size, &data), location.orHere());
    return SessionChangeSet(data, size);
}

SessionChangeSet mergeChangeSets(BlobView first, BlobView second, const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    ChangeGroup group;
    group.add(first, here);
    group.add(second, here);
    return group.output(here);
}

void applyChangeSet(BasicDatabase &database, BlobView changeSet, int flags, const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    database.backend().checkDatabaseIsOpen(here);
    const int resultCode = sqlite3changeset_apply_v2(database.sqliteDatabaseHandle(),
                                                     checkedSize(changeSet),
                                                     mutableData(changeSet),
                                                     nullptr,
                                                     conflictCallback,
                                                     nullptr,
                                                     nullptr,
                                                     nullptr,
                                                     flags);
    checkSessionResult(resultCode, here, database.sqliteDatabaseHandle());
}

Sessions::Sessions(BasicDatabase &database, std::string_view databaseName, std::vector<Utils::ShortString> tableNames)
    : m_database(database)
    , m_databaseName(databaseName)
{
    m_tableNames.reserve(tableNames.size());
    for (const Utils::ShortString &tableName : tableNames)
        m_tableNames.emplace_back(std::string_view(tableName));
}

Sessions::~Sessions()
{
    deleteSession();
}

void Sessions::setSession(sqlite3_session *session) noexcept
{
    if (m_session)
        sqlite3session_delete(m_session);
    m_session = session;
}

void Sessions::deleteSession() noexcept
{
    setSession(nullptr);
}

void Sessions::create(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    m_database.backend().checkDatabaseIsOpen(here);

    sqlite3_session *session = nullptr;
    const int resultCode = sqlite3session_create(m_database.sqliteDatabaseHandle(), m_databaseName.c_str(), &session);
    setSession(session);
    checkSessionResult(resultCode, here);

    for (const std::string &tableName : m_tableNames)
        checkSessionResult(sqlite3session_attach(m_session, tableName.c_str()), here);
}

SessionChangeSet Sessions::changeSet()
{
    if (!m_session)
        return {};

    if (sqlite3session_isempty(m_session)) {
        deleteSession();
        return {};
    }

    int size = 0;
    void *data = nullptr;
    const int resultCode = sqlite3session_changeset(m_session, &size, &data);
    if (resultCode == SQLITE_NOMEM)
        throw std::bad_alloc();
    if (resultCode != SQLITE_OK)
        throw UnknowError(failureText(resultCode, m_database.sqliteDatabaseHandle()));

    deleteSession();
    return SessionChangeSet(data, size);
}

Sessions::IndirectScope::IndirectScope(Sessions &sessions) noexcept
    : m_sessions(sessions)
{
    if (m_sessions.m_session)
        sqlite3session_indirect(m_sessions.m_session, 1);
}

Sessions::IndirectScope::~IndirectScope()
{
    if (m_sessions.m_session)
        sqlite3session_indirect(m_sessions.m_session, 0);
}

} // namespace Sqlite
