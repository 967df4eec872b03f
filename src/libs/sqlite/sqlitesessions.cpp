/*
 * Records row changes of chosen tables, writes them as SQLite change-set bytes, and also reads,
 * merges and applies such bytes. Sessions::create() hooks a ChangeRecorder into the connection,
 * the hook notes each touched row once with its first state, and Sessions::changeSet() reads those
 * rows again to decide between insert, update, delete and nothing. The bytes end up in a
 * SessionChangeSet, which can be iterated row by row, merged through a ChangeGroup or passed to
 * applyChangeSet(). Recorders on one connection share its single pre-update hook through a linked
 * list. The result must be fetched before recording stops, because stopping discards what was
 * recorded.
 */
#include "sqlitesessions.h"

#include "sqlitedatabase.h"
#include "sqliteexception.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <limits>
#include <new>
#include <optional>
#include <utility>

namespace Sqlite {

namespace {

// SQLite's own words for a failure: the connection's message when it is
// about this failure, else the text of the result code; never empty.
Utils::ShortString failureText(int resultCode, sqlite3 *connection = nullptr)
{
    // The codes must match exactly. If a call returned the plain constraint code 19 while the
    // connection holds the extended code 2067, the generic text of 19 is used.
    if (connection && sqlite3_extended_errcode(connection) == resultCode)
        return Utils::ShortString(sqlite3_errmsg(connection));
    return Utils::ShortString(sqlite3_errstr(resultCode));
}

// Result check of change groups and applying.
void checkSessionResult(int resultCode, const SourceLocation &location, sqlite3 *connection = nullptr)
{
    // Change groups report SQLITE_SCHEMA when two change-sets disagree on the columns or the key
    // of the same table.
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

// An unknown code becomes Invalid, for which newValue() and oldValue() both return nothing without
// asking SQLite.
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

// A null pointer means that the change-set holds no value for the column and gives an empty
// optional. A recorded SQL NULL is a value of its own and gives NullValue.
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
        // The text must be fetched before its size: the call may convert the encoding, and the
        // byte count has to describe the converted text.
        auto text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        return ValueView(text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view());
    }
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for a blob of length zero, which stays an empty blob here
        // and does not turn into NULL.
        auto data = static_cast<const std::byte *>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        return ValueView(data ? BlobView(data, static_cast<std::size_t>(size)) : BlobView());
    }
    }
    return ValueView(NullValue{});
}

// SQLite accepts REPLACE for the DATA and CONFLICT cases alone; returning it for another kind
// makes applying fail with SQLITE_MISUSE. That is why the remaining known kinds are omitted.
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
    // This case comes once, at the end of applying. Omitting keeps the applied changes although
    // foreign keys are violated.
    case SQLITE_CHANGESET_FOREIGN_KEY:
        return SQLITE_CHANGESET_OMIT;
    }
    // A kind of conflict not listed above stops applying, which then returns an error to
    // applyChangeSet().
    return SQLITE_CHANGESET_ABORT;
}

// The session functions take sizes as int. A size of 2147483647 passes and one byte more throws,
// where a plain cast would give a negative number.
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

// Each call opens a new SQLite iterator at the first row, so a second loop over the same view
// starts again. The viewed bytes must outlive the iterator.
SessionChangeSetIterator SessionChangeSetView::begin() const
{
    return SessionChangeSetIterator(m_data);
}

// An empty blob leaves the null pointer and size 0 of the member initializers. The copy has to
// come from sqlite3_malloc() because the destructor releases it with sqlite3_free().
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

// The source is left with a null pointer, so its destructor frees nothing and the memory keeps a
// single owner.
SessionChangeSet::SessionChangeSet(SessionChangeSet &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{}

SessionChangeSet &SessionChangeSet::operator=(SessionChangeSet &&other) noexcept
{
    // Without this test a self-move would free the bytes and then store the dangling pointer
    // again.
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

// The iterator reads these bytes in place, so this object must neither be destroyed nor assigned
// to while the iterator is in use.
SessionChangeSetIterator SessionChangeSet::begin() const
{
    return SessionChangeSetIterator(asBlobView());
}

// SQLite reports misuse when new values of a delete are requested. Testing the operation first
// turns that into an absent value instead of an exception.
std::optional<ValueView> ChangeSetTuple::newValue(int column) const
{
    if (operation != ChangeSetOperation::Insert && operation != ChangeSetOperation::Update)
        return std::nullopt;
    sqlite3_value *value = nullptr;
    // The pointer stays null when the change-set has no new value for this column, as for an
    // unchanged column of an update, and convertValue() passes that on.
    checkChangeSetResult(sqlite3changeset_new(iterator, column, &value));
    return convertValue(value);
}

// Mirrors newValue(): an insert has no old values, so it returns before SQLite would report
// misuse.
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

// The iterator is already on the first row when construction ends. For empty data the first step
// finds no row, so it compares equal to the end at once.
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

// The source becomes an ended iterator without a handle: it compares equal to the sentinel, and
// the SQLite iterator is finalized once.
SessionChangeSetIterator::SessionChangeSetIterator(SessionChangeSetIterator &&other) noexcept
    : m_data(other.m_data)
    , m_index(other.m_index)
    , m_iterator(std::exchange(other.m_iterator, nullptr))
    , m_state(std::exchange(other.m_state, State::End))
{}

SessionChangeSetIterator &SessionChangeSetIterator::operator=(SessionChangeSetIterator &&other) noexcept
{
    if (this != &other) {
        // The handle held so far is released before it is overwritten. The result code is dropped,
        // since a failure while stepping already shows in the state.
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

// Steps to the next row. The index starts at -1, so the first row gets 0; reaching the end or an
// error leaves it at the last row.
SessionChangeSetIterator &SessionChangeSetIterator::operator++()
{
    // A default constructed or moved-from iterator has no handle and stays at the end.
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
    // A loop also ends here, because the comparison with the sentinel treats anything but Row as
    // the end. Callers that must tell damaged bytes from a complete pass check state() after the
    // loop.
    default:
        m_state = State::Error;
        break;
    }
    return *this;
}

// Needs an iterator in state Row. The tuple borrows the table name and the handle from this
// iterator, so stepping, moving into or destroying the iterator invalidates them.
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

// Creating a group fails just for lack of memory, hence the fixed exception type.
ChangeGroup::ChangeGroup()
{
    if (sqlite3changegroup_new(&m_group) != SQLITE_OK)
        throw std::bad_alloc();
}

ChangeGroup::~ChangeGroup()
{
    sqlite3changegroup_delete(m_group);
}

// The order of calls is the order of the changes in time: adding an insert of a row and then its
// delete cancels both, while the reverse order gives an update or nothing.
void ChangeGroup::add(BlobView changeSet, const SourceLocation &location)
{
    checkSessionResult(sqlite3changegroup_add(m_group, checkedSize(changeSet), mutableData(changeSet)),
                       location.orHere());
}

// SQLite allocates the buffer and passes it to the caller, and the returned SessionChangeSet takes
// over freeing it.
SessionChangeSet ChangeGroup::output(const SourceLocation &location)
{
    int size = 0;
    void *data = nullptr;
    checkSessionResult(sqlite3changegroup_output(m_group, &size, &data), location.orHere());
    return SessionChangeSet(data, size);
}

// The first argument is the older change-set. If it changes a value from 1 to 2 and the second
// changes it from 2 to 3, the result holds one update from 1 to 3. When an add throws, the group
// is still released by its destructor.
SessionChangeSet mergeChangeSets(BlobView first, BlobView second, const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    ChangeGroup group;
    group.add(first, here);
    group.add(second, here);
    return group.output(here);
}

// The flags are ChangeSetApplyFlag bits joined with a bitwise or. Unless NoSavePoint is among
// them, SQLite wraps the work in a savepoint, so a failure leaves none of the changes behind.
void applyChangeSet(BasicDatabase &database, BlobView changeSet, int flags, const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    // This has to precede the use of the handle below.
    database.backend().checkDatabaseIsOpen(here);
    // The null pointer after the bytes is the table filter, so no table is excluded. The nulls
    // before the flags are the callback context and the unused rebase output.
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

// Records row changes through SQLite's pre-update hook and writes them as
// sqlite3session_changeset() would: the same tables in attach order, the rows
// in the order of the session module's hash table, the values as its record
// format encodes them and read back from the rows at the end. A session made
// per transaction re-reads the tables' columns and prepares its statements
// each time; this keeps them while the schema stays the same.
class ChangeRecorder
{
public:
    // The names are copied. The list of tables does not grow after construction, so pointers into
    // it stay valid during recording.
    ChangeRecorder(std::string_view databaseName, const std::vector<Utils::ShortString> &tables)
        : m_databaseName(databaseName)
    {
        m_tables.reserve(tables.size());
        for (const Utils::ShortString &name : tables) {
            const std::string_view view(name);
            // A table named twice is attached once, as the session module does.
            if (!findTable(view.data(), view.size()))
                m_tables.emplace_back().name.assign(view);
        }
    }

    // The hook must go first, since SQLite would otherwise keep a pointer to a destroyed recorder.
    // A connection with a running recorder must therefore still be open here.
    ~ChangeRecorder()
    {
        stop();
        forgetStatements();
    }

    ChangeRecorder(const ChangeRecorder &) = delete;
    ChangeRecorder &operator=(const ChangeRecorder &) = delete;

    // Must not be called on a running recorder: SQLite would return this recorder as the previous
    // one, m_next would point to itself, and the hook would loop forever.
    void start(sqlite3 *connection)
    {
        // Prepared statements belong to one connection, so a different one makes them useless.
        // With the same connection they are kept from the previous recording.
        if (connection != m_connection) {
            forgetStatements();
            m_connection = connection;
        }
        // Results of an earlier recording are dropped before the hook can add new ones. The cast
        // below requires that hooks on this connection are registered by ChangeRecorder alone,
        // since the previous context is taken as a recorder.
        clear();
        // Other recorders on the same connection go on recording after this one.
        m_next = static_cast<ChangeRecorder *>(sqlite3_preupdate_hook(m_connection, &ChangeRecorder::hook, this));
        m_started = true;
    }

    // Does nothing when not recording, so create(), changeSet() and the destructor can call it
    // freely. It discards the recorded changes but keeps the statements and table information.
    void stop() noexcept
    {
        if (!m_started)
            return;
        m_started = false;
        // Removing the hook is the way to learn the head of the chain. With recorders C, B, A from
        // newest to oldest, stopping B yields C, links C to A and registers C again; stopping C
        // makes B the head.
        auto *head = static_cast<ChangeRecorder *>(sqlite3_preupdate_hook(m_connection, nullptr, nullptr));
        ChangeRecorder **link = &head;
        while (*link && *link != this)
            link = &(*link)->m_next;
        if (*link)
            *link = m_next;
        // With no recorder left, the hook stays removed.
        if (head)
            sqlite3_preupdate_hook(m_connection, &ChangeRecorder::hook, head);
        m_next = nullptr;
        clear();
    }

    // Looks at noted rows, not at the net effect. A row inserted and deleted again still has an
    // entry, though it adds no bytes to the change-set.
    bool isEmpty() const noexcept
    {
        for (const Table &table : m_tables) {
            if (!table.changes.empty())
                return false;
        }
        return true;
    }

    void setIndirect(bool indirect) noexcept { m_indirect = indirect; }

    int changeSet(int *size, void **data);

private:
    // One touched row, noted when it is first changed. Later changes of the same row alter nothing
    // but the indirect mark, because the final values are read from the table at the end.
    struct Change
    {
        // One encoded value for each entry of Table::columns, in that order. An update or delete
        // holds all old values; an insert holds the key, with the other columns undefined.
        std::string record;
        // Kept so that growBuckets() can move the entry without decoding the key again.
        unsigned hash = 0;
        // Index of the next change in the same bucket; -1 ends the chain.
        int next = -1;
        // The first operation on the row. Together with whether the row exists at the end, it
        // decides what is written.
        int operation = 0;
        bool indirect = false;
    };

    // The vectors columns, primaryKey and hookIndex run in parallel, one entry per column that is
    // not hidden.
    struct Table
    {
        std::string name;
        bool loaded = false;
        // Columns that are not hidden, as PRAGMA table_xinfo lists them.
        std::vector<std::string> columns;
        std::vector<unsigned char> primaryKey; // position in the key, 0 for none
        // Position of the column as the pre-update functions count it. For columns a, hidden g and
        // b, the entry of b is at index 1 here and holds 2.
        std::vector<int> hookIndex;
        // Includes hidden columns, to be compared with sqlite3_preupdate_count().
        int totalColumnCount = 0;
        bool hasPrimaryKey = false;
        sqlite3_stmt *select = nullptr;
        // The session module's hash table: chains of indexes into changes.
        std::vector<int> buckets;
        std::vector<Change> changes;
    };

    // SQLite knows one hook per connection, so the newest recorder receives the call and passes it
    // along the chain to the older ones.
    static void hook(void *context,
                     sqlite3 *,
                     int operation,
                     const char *databaseName,
                     const char *tableName,
                     sqlite3_int64 key,
                     sqlite3_int64 newKey)
    {
        for (auto *recorder = static_cast<ChangeRecorder *>(context); recorder; recorder = recorder->m_next)
            recorder->record(operation, databaseName, tableName, key, newKey);
    }

    // Besides the statements, this resets what depends on them: tables are loaded again on their
    // next change, and the version -1 makes the next schema check count as a change.
    void forgetStatements() noexcept
    {
        for (Table &table : m_tables) {
            sqlite3_finalize(table.select);
            table.select = nullptr;
            table.loaded = false;
        }
        sqlite3_finalize(m_schemaVersion);
        m_schemaVersion = nullptr;
        m_knownSchemaVersion = -1;
    }

    // Leaves the loaded columns and select statements in place, which lets the next recording
    // reuse them. The schema is checked again at its first matching change.
    void clear() noexcept
    {
        for (Table &table : m_tables) {
            table.changes.clear();
            table.buckets.clear();
        }
        m_resultCode = SQLITE_OK;
        m_schemaChecked = false;
    }

    // Names compare without regard to ASCII case, as SQLite compares them. The sizes are compared
    // first, so that "item" does not match the start of "items".
    Table *findTable(const char *name, std::size_t size) noexcept
    {
        for (Table &table : m_tables) {
            if (table.name.size() == size && sqlite3_strnicmp(table.name.c_str(), name, static_cast<int>(size)) == 0)
                return &table;
        }
        return nullptr;
    }

    // Runs inside SQLite's C code, through which no exception may pass, so running out of memory
    // becomes a result code.
    void record(int operation, const char *databaseName, const char *tableName, sqlite3_int64, sqlite3_int64) noexcept
    {
        // The first failure ends recording for good; changeSet() returns its code later instead of
        // an incomplete change-set.
        if (m_resultCode != SQLITE_OK || sqlite3_stricmp(databaseName, m_databaseName.c_str()) != 0)
            return;
        Table *table = findTable(tableName, std::strlen(tableName));
        if (!table)
            return;
        try {
            if (!m_schemaChecked)
                checkSchema();
            // Changing a key from 1 to 2 notes row 1 with its old values and then key 2 as an
            // insert. At the end row 1 is gone and row 2 exists, which gives a delete and an
            // insert. With an unchanged key the second call finds the entry of the first.
            recordOne(operation, *table);
            // An update is also recorded as an insert of its new key, which
            // adds a change only where the key changed.
            if (m_resultCode == SQLITE_OK && operation == SQLITE_UPDATE)
                recordOne(SQLITE_INSERT, *table);
        } catch (const std::bad_alloc &) {
            m_resultCode = SQLITE_NOMEM;
        }
    }

    // Table information is kept while the schema stays as it was.
    void checkSchema()
    {
        // Prepared once and then reused by later recordings on the same connection.
        if (!m_schemaVersion) {
            const std::string sql = "PRAGMA \"" + quotedIdentifier(m_databaseName) + "\".schema_version";
            m_resultCode = sqlite3_prepare_v2(m_connection, sql.c_str(), -1, &m_schemaVersion, nullptr);
            if (m_resultCode != SQLITE_OK)
                return;
        }
        long long version = -1;
        if (sqlite3_step(m_schemaVersion) == SQLITE_ROW)
            version = sqlite3_column_int64(m_schemaVersion, 0);
        // The reset returns the error of the step before it, so a failed read is noticed here. It
        // also ends the read so that the statement can run again.
        m_resultCode = sqlite3_reset(m_schemaVersion);
        if (m_resultCode != SQLITE_OK)
            return;
        // A table that has changes keeps its columns, because its records are encoded in their
        // order. A change of columns during a recording is caught by recordOne() instead.
        if (version != m_knownSchemaVersion) {
            for (Table &table : m_tables) {
                if (table.changes.empty()) {
                    table.loaded = false;
                    sqlite3_finalize(table.select);
                    table.select = nullptr;
                }
            }
            m_knownSchemaVersion = version;
        }
        m_schemaChecked = true;
    }

    // Doubles each quote so that the name can stand between double quotes, which the callers add:
    // a"b becomes a""b.
    static std::string quotedIdentifier(std::string_view name)
    {
        std::string quoted;
        for (char character : name) {
            quoted += character;
            if (character == '"')
                quoted += '"';
        }
        return quoted;
    }

    // Starts from empty lists because it also runs to reload a table. A table that does not exist
    // lists no rows, so it ends up loaded without a key and is not recorded.
    int loadTable(Table &table)
    {
        table.columns.clear();
        table.primaryKey.clear();
        table.hookIndex.clear();
        table.totalColumnCount = 0;
        table.hasPrimaryKey = false;
        const std::string sql = "PRAGMA \"" + quotedIdentifier(m_databaseName) + "\".table_xinfo(\""
                                + quotedIdentifier(table.name) + "\")";
        sqlite3_stmt *statement = nullptr;
        int resultCode = sqlite3_prepare_v2(m_connection, sql.c_str(), -1, &statement, nullptr);
        if (resultCode != SQLITE_OK)
            return resultCode;
        // Of the listed fields, 0 is the column's number, 1 its name, 5 its position in the key
        // and 6 the hidden mark. For columns a, b, c with the primary key (b, a), primaryKey
        // becomes 2, 1, 0.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Counted before hidden columns are skipped, so the total covers them too.
            ++table.totalColumnCount;
            if (sqlite3_column_int(statement, 6) != 0) // hidden
                continue;
            const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
            if (!name)
                break;
            table.columns.emplace_back(name, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
            const auto key = static_cast<unsigned char>(sqlite3_column_int(statement, 5));
            table.primaryKey.push_back(key);
            table.hasPrimaryKey = table.hasPrimaryKey || key != 0;
            table.hookIndex.push_back(sqlite3_column_int(statement, 0));
        }
        // Finalizing returns the error of a failed step, so a listing that broke off does not
        // count as loaded.
        resultCode = sqlite3_finalize(statement);
        table.loaded = resultCode == SQLITE_OK;
        return resultCode;
    }

    // Writes eight bytes with the highest first, whatever the byte order of the machine: 258
    // becomes six zero bytes, then 1 and 2.
    static void putInteger(std::string &out, sqlite3_uint64 value)
    {
        for (int shift = 56; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }

    // Reverses putInteger(); the caller ensures that eight bytes can be read.
    static sqlite3_uint64 getInteger(const unsigned char *in)
    {
        sqlite3_uint64 value = 0;
        for (int index = 0; index < 8; ++index)
            value = (value << 8) | in[index];
        return value;
    }

    // SQLite's varint, as the session format writes sizes.
    static void putVarint(std::string &out, sqlite3_uint64 value)
    {
        // The groups of seven bits are collected lowest first and written in reverse. For 300 they
        // are 0xAC and 0x82; clearing the high bit of the first marks it as the final byte, and
        // the output is 0x82 0x2C.
        unsigned char bytes[10];
        int count = 0;
        do {
            bytes[count++] = static_cast<unsigned char>((value & 0x7F) | 0x80);
            value >>= 7;
        } while (value != 0);
        bytes[0] &= 0x7F;
        while (count > 0)
            out += static_cast<char>(bytes[--count]);
    }

    // Returns the number of bytes read, so that callers can advance their cursor. For 0x82 0x2C it
    // computes 2 * 128 + 44 = 300 and returns 2.
    static int getVarint(const unsigned char *in, int *value)
    {
        sqlite3_uint64 result = 0;
        int count = 0;
        while (count < 9) {
            const unsigned char byte = in[count++];
            result = (result << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                break;
        }
        *value = static_cast<int>(result);
        return count;
    }

    // Length of one encoded value including its type byte, used to step through a record. A text
    // of five bytes takes 1 + 1 + 5 = 7; NULL and undefined values are the type byte alone.
    static int serialLength(const unsigned char *in)
    {
        const int type = in[0];
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return 9;
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            int size = 0;
            const int header = getVarint(in + 1, &size);
            return 1 + header + size;
        }
        return 1;
    }

    // Copies the bit pattern without converting the number, so that a double can be written by
    // putInteger() like an integer.
    static sqlite3_uint64 doubleBits(double value)
    {
        sqlite3_uint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // A missing value is written as undefined.
    static int serialize(std::string &out, sqlite3_value *value)
    {
        // The byte 0 differs from the type code of SQL NULL, so a reader can tell an unrecorded
        // value from a recorded NULL.
        if (!value) {
            out += '\0';
            return SQLITE_OK;
        }
        const int type = sqlite3_value_type(value);
        out += static_cast<char>(type);
        switch (type) {
        case SQLITE_INTEGER:
            putInteger(out, static_cast<sqlite3_uint64>(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT:
            putInteger(out, doubleBits(sqlite3_value_double(value)));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value))
                                                    : sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            // A null pointer is normal for an empty blob; in the other cases it means that SQLite
            // had no memory.
            if (!bytes && (type != SQLITE_BLOB || size > 0))
                return SQLITE_NOMEM;
            putVarint(out, static_cast<sqlite3_uint64>(size));
            if (size > 0)
                out.append(static_cast<const char *>(bytes), static_cast<std::size_t>(size));
            break;
        }
        }
        return SQLITE_OK;
    }

    // The formula decides the bucket and thereby the order of rows in the output, so changing it
    // changes the bytes written. For a hash of 2 and a value of 5 it gives 16 ^ 2 ^ 5 = 23.
    static unsigned hashAppend(unsigned hash, unsigned value) { return (hash << 3) ^ hash ^ value; }

    // The lower half goes in before the upper one; the order influences the hash.
    static unsigned hashAppendInteger(unsigned hash, sqlite3_uint64 value)
    {
        hash = hashAppend(hash, static_cast<unsigned>(value & 0xFFFFFFFF));
        return hashAppend(hash, static_cast<unsigned>((value >> 32) & 0xFFFFFFFF));
    }

    // Works just while the hook is running, and SQLite owns the returned value. New values exist
    // for inserts and updates, old ones for updates and deletes; a failed request gives null.
    sqlite3_value *hookValue(bool newValue, int index) const
    {
        sqlite3_value *value = nullptr;
        const int resultCode = newValue ? sqlite3_preupdate_new(m_connection, index, &value)
                                        : sqlite3_preupdate_old(m_connection, index, &value);
        return resultCode == SQLITE_OK ? value : nullptr;
    }

    // The hash of the key's values; no value where the key holds a NULL.
    std::optional<unsigned> keyHash(const Table &table, bool newValues, int *resultCode) const
    {
        // The result code is touched on failure alone, which lets the caller tell an error from a
        // key with a NULL. The type is mixed in before each value, so the integer 1 and the double
        // 1.0 are different keys.
        unsigned hash = 0;
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            if (!table.primaryKey[column])
                continue;
            sqlite3_value *value = hookValue(newValues, table.hookIndex[column]);
            if (!value) {
                *resultCode = SQLITE_ERROR;
                return std::nullopt;
            }
            const int type = sqlite3_value_type(value);
            hash = hashAppend(hash, static_cast<unsigned>(type));
            if (type == SQLITE_INTEGER) {
                hash = hashAppendInteger(hash, static_cast<sqlite3_uint64>(sqlite3_value_int64(value)));
            } else if (type == SQLITE_FLOAT) {
                hash = hashAppendInteger(hash, doubleBits(sqlite3_value_double(value)));
            } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                const auto *bytes = static_cast<const unsigned char *>(
                    type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value))
                                        : sqlite3_value_blob(value));
                const int size = sqlite3_value_bytes(value);
                if (!bytes && (type != SQLITE_BLOB || size > 0)) {
                    *resultCode = SQLITE_NOMEM;
                    return std::nullopt;
                }
                for (int index = 0; index < size; ++index)
                    hash = hashAppend(hash, bytes[index]);
            } else {
                // SQLite does not treat NULL keys as equal, so such a row could not be identified
                // later and is left out.
                return std::nullopt;
            }
        }
        return hash;
    }

    // Compares the key of the row in the hook with a recorded one. Equal hashes do not prove equal
    // keys, so this check decides. The cursor must also advance over the columns outside the key,
    // as the record has no index.
    bool sameRow(const Table &table, const Change &change, bool newValues) const
    {
        const auto *cursor = reinterpret_cast<const unsigned char *>(change.record.data());
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            if (!table.primaryKey[column]) {
                cursor += serialLength(cursor);
                continue;
            }
            sqlite3_value *value = hookValue(newValues, table.hookIndex[column]);
            const int type = *cursor++;
            if (!value || sqlite3_value_type(value) != type)
                return false;
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                const sqlite3_uint64 stored = getInteger(cursor);
                cursor += 8;
                if (type == SQLITE_INTEGER) {
                    if (static_cast<sqlite3_uint64>(sqlite3_value_int64(value)) != stored)
                        return false;
                } else {
                    double storedValue = 0;
                    std::memcpy(&storedValue, &stored, sizeof storedValue);
                    // Compared as numbers rather than bits, so 0.0 and -0.0 are equal here.
                    if (sqlite3_value_double(value) != storedValue)
                        return false;
                }
            } else {
                int size = 0;
                cursor += getVarint(cursor, &size);
                // The sizes must be equal before the bytes are compared, or the comparison could
                // read past the shorter value.
                if (sqlite3_value_bytes(value) != size)
                    return false;
                const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value))
                                                        : sqlite3_value_blob(value);
                if (size > 0 && std::memcmp(cursor, bytes, static_cast<std::size_t>(size)) != 0)
                    return false;
                cursor += size;
            }
        }
        return true;
    }

    // The session module doubles its table, from 256 buckets, before a change
    // that finds it half full; the chains are moved in bucket order.
    static void growBuckets(Table &table)
    {
        // With 256 buckets and 128 changes the table grows to 512 before the next change; with 127
        // it stays. An empty table gets its first 256 buckets here.
        const std::size_t count = table.buckets.size();
        if (count != 0 && table.changes.size() < count / 2)
            return;
        std::vector<int> grown(count ? 2 * count : 256, -1);
        // Each entry goes to the front of its new chain, which can reverse neighbours and so
        // affects the output order. A hash of 300 moves from bucket 44 of 256 to bucket 300 of
        // 512.
        for (int head : table.buckets) {
            for (int index = head; index >= 0;) {
                Change &change = table.changes[static_cast<std::size_t>(index)];
                const int next = change.next;
                const std::size_t bucket = change.hash % grown.size();
                change.next = grown[bucket];
                grown[bucket] = index;
                index = next;
            }
        }
        table.buckets = std::move(grown);
    }

    void recordOne(int operation, Table &table)
    {
        // Columns are read at a table's first change, so attached tables that are never written
        // cost nothing here.
        if (!table.loaded) {
            m_resultCode = loadTable(table);
            if (m_resultCode != SQLITE_OK)
                return;
        }
        if (!table.hasPrimaryKey)
            return; // the session module records no table without a key

        // Records already taken follow the old columns and cannot be mixed with new ones, so
        // recording then fails with SQLITE_SCHEMA. Without records the table is loaded again and
        // the counts must match afterwards.
        if (sqlite3_preupdate_count(m_connection) != table.totalColumnCount) {
            // The columns changed within the transaction.
            if (!table.changes.empty() || (m_resultCode = loadTable(table)) != SQLITE_OK)
                return void(m_resultCode = m_resultCode ? m_resultCode : SQLITE_SCHEMA);
            if (sqlite3_preupdate_count(m_connection) != table.totalColumnCount)
                return void(m_resultCode = SQLITE_SCHEMA);
            if (!table.hasPrimaryKey)
                return;
        }

        // Has to come before a bucket is chosen: it guarantees that there are buckets, without
        // which the modulo below would divide by zero, and growing later would make the bucket
        // stale.
        growBuckets(table);

        const bool insert = operation == SQLITE_INSERT;
        int resultCode = SQLITE_OK;
        // An insert is looked up by its new key, an update or delete by the key the row had
        // before.
        const std::optional<unsigned> hash = keyHash(table, insert, &resultCode);
        if (resultCode != SQLITE_OK) {
            m_resultCode = resultCode;
            return;
        }
        if (!hash)
            return; // a NULL in the key

        // A depth above zero means that a trigger or a foreign key action caused the change.
        const bool indirect = m_indirect || sqlite3_preupdate_depth(m_connection) > 0;
        const std::size_t bucket = *hash % table.buckets.size();
        for (int index = table.buckets[bucket]; index >= 0;) {
            Change &change = table.changes[static_cast<std::size_t>(index)];
            // The first entry of a row is kept because it holds the state from before the
            // recording. One direct change is enough to make the whole row count as direct.
            if (sameRow(table, change, insert)) {
                if (change.indirect && !indirect)
                    change.indirect = false;
                return;
            }
            index = change.next;
        }

        Change change;
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            sqlite3_value *value = nullptr;
            // Old values are needed in full, as the row may be gone or changed at the end. For an
            // insert the key suffices to find the row, and the other columns stay undefined.
            if (!insert) {
                value = hookValue(false, table.hookIndex[column]);
                if (!value) {
                    m_resultCode = SQLITE_ERROR;
                    return;
                }
            } else if (table.primaryKey[column]) {
                value = hookValue(true, table.hookIndex[column]);
            }
            resultCode = serialize(change.record, value);
            if (resultCode != SQLITE_OK) {
                m_resultCode = resultCode;
                return;
            }
        }
        change.hash = *hash;
        change.operation = operation;
        change.indirect = indirect;
        // The entry becomes the head of its chain, so newer changes of a bucket are written before
        // older ones. Its index is the size taken before it is appended.
        change.next = table.buckets[bucket];
        table.buckets[bucket] = static_cast<int>(table.changes.size());
        table.changes.push_back(std::move(change));
    }

    // Selects the columns in the order of the records, so that one index serves both. Parameters
    // are numbered after their column, not consecutively: for columns a, b, c with the key a and c
    // the condition is ("a", "c") IS (?1, ?3).
    int prepareSelect(Table &table)
    {
        std::string columns;
        std::string keyColumns;
        std::string keyParameters;
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            const std::string name = "\"" + quotedIdentifier(table.columns[column]) + "\"";
            if (!columns.empty())
                columns += ", ";
            columns += name;
            if (table.primaryKey[column]) {
                if (!keyColumns.empty()) {
                    keyColumns += ", ";
                    keyParameters += ", ";
                }
                keyColumns += name;
                keyParameters += "?" + std::to_string(column + 1);
            }
        }
        const std::string sql = "SELECT " + columns + " FROM \"" + quotedIdentifier(m_databaseName) + "\".\""
                                + quotedIdentifier(table.name) + "\" WHERE (" + keyColumns + ") IS ("
                                + keyParameters + ")";
        return sqlite3_prepare_v2(m_connection, sql.c_str(), -1, &table.select, nullptr);
    }

    // Walks through the record and binds the key columns. There is no case for NULL because
    // keyHash() keeps such rows from being recorded.
    static int bindKey(sqlite3_stmt *select, const Table &table, const Change &change)
    {
        const auto *cursor = reinterpret_cast<const unsigned char *>(change.record.data());
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            const int length = serialLength(cursor);
            if (table.primaryKey[column]) {
                const int parameter = static_cast<int>(column) + 1;
                int resultCode = SQLITE_OK;
                switch (cursor[0]) {
                case SQLITE_INTEGER:
                    resultCode = sqlite3_bind_int64(select, parameter, static_cast<sqlite3_int64>(getInteger(cursor + 1)));
                    break;
                case SQLITE_FLOAT: {
                    const sqlite3_uint64 bits = getInteger(cursor + 1);
                    double value = 0;
                    std::memcpy(&value, &bits, sizeof value);
                    resultCode = sqlite3_bind_double(select, parameter, value);
                    break;
                }
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    int size = 0;
                    const int header = getVarint(cursor + 1, &size);
                    const auto *bytes = reinterpret_cast<const char *>(cursor + 1 + header);
                    // SQLite is told to copy the bytes, since the statement is kept across
                    // recordings while the record is destroyed with its change. The pointer is not
                    // null even for size 0, so an empty blob is not bound as NULL.
                    resultCode = cursor[0] == SQLITE_TEXT
                                     ? sqlite3_bind_text(select, parameter, bytes, size, SQLITE_TRANSIENT)
                                     : sqlite3_bind_blob(select, parameter, bytes, size, SQLITE_TRANSIENT);
                    break;
                }
                }
                if (resultCode != SQLITE_OK)
                    return resultCode;
            }
            cursor += length;
        }
        return SQLITE_OK;
    }

    static int appendColumn(std::string &out, sqlite3_stmt *select, int column)
    {
        // The type has to be read before the value, because fetching a value may convert it and
        // leave the type undefined.
        const int type = sqlite3_column_type(select, column);
        out += static_cast<char>(type);
        if (type == SQLITE_INTEGER) {
            putInteger(out, static_cast<sqlite3_uint64>(sqlite3_column_int64(select, column)));
        } else if (type == SQLITE_FLOAT) {
            putInteger(out, doubleBits(sqlite3_column_double(select, column)));
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const void *bytes = type == SQLITE_BLOB ? sqlite3_column_blob(select, column)
                                                    : static_cast<const void *>(sqlite3_column_text(select, column));
            // Asked after the pointer, so that the size describes the bytes actually returned.
            const int size = sqlite3_column_bytes(select, column);
            if (!bytes && !(type == SQLITE_BLOB && size == 0))
                return SQLITE_NOMEM;
            putVarint(out, static_cast<sqlite3_uint64>(size));
            if (size > 0)
                out.append(static_cast<const char *>(bytes), static_cast<std::size_t>(size));
        }
        return SQLITE_OK;
    }

    // Old values of the key and of the changed columns, new values of the
    // changed columns; nothing when no column changed.
    static int appendUpdate(std::string &out, sqlite3_stmt *select, const Table &table, const Change &change)
    {
        // The old values are written before it is known whether anything changed; if nothing did,
        // the output is cut back to this length.
        const std::size_t rewind = out.size();
        // The format places all old values before all new ones, so the new ones are collected here
        // during the same pass. For a row with key 1 going from (1, 5, 7) to (1, 5, 8), the old
        // part is 1, undefined, 7 and the new part undefined, undefined, 8.
        std::string newValues;
        bool changedAny = false;
        out += static_cast<char>(SQLITE_UPDATE);
        out += static_cast<char>(change.indirect ? 1 : 0);
        const auto *cursor = reinterpret_cast<const unsigned char *>(change.record.data());
        const int columnCount = sqlite3_column_count(select);
        for (int column = 0; column < columnCount; ++column) {
            const int type = cursor[0];
            const int length = serialLength(cursor);
            // Assumed until the stored and the current value prove equal, so a different type
            // counts as a change even for 1 and 1.0.
            bool changed = true;
            if (type == SQLITE_NULL) {
                changed = sqlite3_column_type(select, column) != SQLITE_NULL;
            } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                if (sqlite3_column_type(select, column) == type) {
                    const sqlite3_uint64 stored = getInteger(cursor + 1);
                    if (type == SQLITE_INTEGER) {
                        changed = static_cast<sqlite3_uint64>(sqlite3_column_int64(select, column)) != stored;
                    } else {
                        double storedValue = 0;
                        std::memcpy(&storedValue, &stored, sizeof storedValue);
                        changed = sqlite3_column_double(select, column) != storedValue;
                    }
                }
            } else {
                int size = 0;
                const int header = 1 + getVarint(cursor + 1, &size);
                // The test for size 0 comes before the comparison because SQLite may return a null
                // pointer for an empty value.
                if (sqlite3_column_type(select, column) == type && sqlite3_column_bytes(select, column) == size
                    && (size == 0
                        || std::memcmp(cursor + header, sqlite3_column_blob(select, column), static_cast<std::size_t>(size))
                               == 0)) {
                    changed = false;
                }
            }
            changedAny = changedAny || changed;
            // The old key is written even when unchanged, because applying the update needs it to
            // find the row.
            if (changed || table.primaryKey[static_cast<std::size_t>(column)])
                out.append(reinterpret_cast<const char *>(cursor), static_cast<std::size_t>(length));
            else
                out += '\0';
            if (changed) {
                const int resultCode = appendColumn(newValues, select, column);
                if (resultCode != SQLITE_OK)
                    return resultCode;
            } else {
                newValues += '\0';
            }
            cursor += length;
        }
        if (changedAny)
            out += newValues;
        else
            out.resize(rewind);
        return SQLITE_OK;
    }

    int appendTable(std::string &out, Table &table)
    {
        if (!table.select) {
            const int resultCode = prepareSelect(table);
            if (resultCode != SQLITE_OK)
                return resultCode;
        }
        // The table header is written first and cut off again if no row follows it.
        const std::size_t rewind = out.size();
        // The header consists of the letter T, the number of columns, one byte per column with its
        // place in the key, and the name with its terminating zero.
        out += 'T';
        putVarint(out, table.columns.size());
        out.append(reinterpret_cast<const char *>(table.primaryKey.data()), table.primaryKey.size());
        out.append(table.name.c_str(), table.name.size() + 1);
        const std::size_t header = out.size();

        sqlite3_stmt *select = table.select;
        int resultCode = SQLITE_OK;
        for (int head : table.buckets) {
            for (int index = head; index >= 0 && resultCode == SQLITE_OK;) {
                const Change &change = table.changes[static_cast<std::size_t>(index)];
                index = change.next;
                resultCode = bindKey(select, table, change);
                if (resultCode != SQLITE_OK)
                    break;
                // What the row is now decides together with its first operation. An existing row
                // gives an insert if it was inserted first and an update otherwise, so deleting
                // and inserting a key again becomes an update or nothing. A missing row gives a
                // delete, unless it was inserted during the recording.
                if (sqlite3_step(select) == SQLITE_ROW) {
                    if (change.operation == SQLITE_INSERT) {
                        out += static_cast<char>(SQLITE_INSERT);
                        out += static_cast<char>(change.indirect ? 1 : 0);
                        for (std::size_t column = 0; column < table.columns.size() && resultCode == SQLITE_OK;
                             ++column)
                            resultCode = appendColumn(out, select, static_cast<int>(column));
                    } else {
                        resultCode = appendUpdate(out, select, table, change);
                    }
                } else if (change.operation != SQLITE_INSERT) {
                    out += static_cast<char>(SQLITE_DELETE);
                    out += static_cast<char>(change.indirect ? 1 : 0);
                    // The record of an update or delete already holds all old values in the
                    // output's encoding.
                    out += change.record;
                }
                // The statement must be reset before the next key is bound. This also catches a
                // failed step, which looks like a missing row above: the error code makes the
                // caller discard the output.
                const int resetCode = sqlite3_reset(select);
                if (resultCode == SQLITE_OK)
                    resultCode = resetCode;
            }
            if (resultCode != SQLITE_OK)
                break;
        }
        sqlite3_reset(select);
        // Happens when the noted rows cancel out, for example when updates restored the earlier
        // values.
        if (out.size() == header)
            out.resize(rewind);
        return resultCode;
    }

    sqlite3 *m_connection = nullptr;
    std::string m_databaseName;
    std::vector<Table> m_tables;
    sqlite3_stmt *m_schemaVersion = nullptr;
    // A value of -1 means that no version has been read yet.
    long long m_knownSchemaVersion = -1;
    // The recorder that was registered before this one on the same connection, or null for the
    // oldest. It is not owned.
    ChangeRecorder *m_next = nullptr;
    // The first failure while recording; clear() resets it.
    int m_resultCode = SQLITE_OK;
    bool m_indirect = false;
    bool m_started = false;
    bool m_schemaChecked = false;
};

// Reads the rows as they are at the time of the call and leaves the recording untouched, so it
// must run before stop(). Tables are written in the order in which they were named.
int ChangeRecorder::changeSet(int *size, void **data)
{
    *size = 0;
    *data = nullptr;
    if (m_resultCode != SQLITE_OK)
        return m_resultCode;
    std::string out;
    try {
        for (Table &table : m_tables) {
            if (table.changes.empty())
                continue;
            const int resultCode = appendTable(out, table);
            if (resultCode != SQLITE_OK)
                return resultCode;
        }
    } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
    }
    // Rows were noted but their changes cancelled out; the caller gets success with a null pointer
    // and size 0.
    if (out.empty())
        return SQLITE_OK;
    // Allocated by SQLite because the receiving SessionChangeSet releases it with sqlite3_free().
    void *bytes = sqlite3_malloc64(out.size());
    if (!bytes)
        return SQLITE_NOMEM;
    std::memcpy(bytes, out.data(), out.size());
    *size = static_cast<int>(out.size());
    *data = bytes;
    return SQLITE_OK;
}

// One recorder serves all recordings of this object, which is what lets its statements survive
// from one to the next.
Sessions::Sessions(BasicDatabase &database, std::string_view databaseName, std::vector<Utils::ShortString> tableNames)
    : m_database(database)
    , m_recorder(std::make_unique<ChangeRecorder>(databaseName, tableNames))
{}

// Defined here because destroying the recorder through its smart pointer needs the complete
// ChangeRecorder type.
Sessions::~Sessions() = default;

// Changes not yet fetched by changeSet() are lost. Calling it without a recording is harmless.
void Sessions::deleteSession() noexcept
{
    m_recorder->stop();
    m_recording = false;
}

void Sessions::create(const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    m_database.backend().checkDatabaseIsOpen(here);
    // A recording still running is dropped; start() also relies on the recorder not being
    // registered yet.
    deleteSession();
    m_recorder->start(m_database.sqliteDatabaseHandle());
    m_recording = true;
}

// A successful call ends the recording, so a second one returns an empty change-set until create()
// is called again.
SessionChangeSet Sessions::changeSet()
{
    if (!m_recording)
        return {};

    if (m_recorder->isEmpty()) {
        deleteSession();
        return {};
    }

    int size = 0;
    void *data = nullptr;
    // A failure keeps the recording, as a session was kept.
    const int resultCode = m_recorder->changeSet(&size, &data);
    if (resultCode == SQLITE_NOMEM)
        throw std::bad_alloc();
    if (resultCode != SQLITE_OK)
        throw UnknowError(failureText(resultCode, m_database.sqliteDatabaseHandle()));
    // The bytes are a separate allocation, so clearing the recorder does not affect them. Nothing
    // can throw before the SessionChangeSet takes them over.
    deleteSession();
    return SessionChangeSet(data, size);
}

// Changes made while the scope exists are marked indirect even outside triggers. A row that also
// gets a direct change during the recording still ends up as direct.
Sessions::IndirectScope::IndirectScope(Sessions &sessions) noexcept
    : m_sessions(sessions)
{
    if (m_sessions.m_recording)
        m_sessions.m_recorder->setIndirect(true);
}

Sessions::IndirectScope::~IndirectScope()
{
    if (m_sessions.m_recording)
        m_sessions.m_recorder->setIndirect(false);
}

} // namespace Sqlite
