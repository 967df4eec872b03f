/*
 * Wraps one compiled SQLite statement: it is prepared once, then bound, stepped, read and reset as
 * often as needed. Preparing requires the database to be locked, which DatabaseLockGuard does for
 * a scope. Both preparing and stepping treat SQLITE_LOCKED as a reason to wait for the other
 * connection and retry, through waitForUnlockNotify(). Other failures go through the database
 * backend, which turns result codes into exceptions. Bound and fetched text and blobs are views,
 * so their lifetimes matter to callers.
 */
#include "sqlitebasestatement.h"

#include "sqlitedatabase.h"

#include <sqlite3.h>

#include <condition_variable>
#include <limits>
#include <mutex>

namespace Sqlite {

namespace {

// Shared between the waiting thread and the callback, which runs on the thread that releases the
// lock; the mutex guards the flag.
struct UnlockNotification
{
    bool fired = false;
    std::mutex mutex;
    std::condition_variable condition;
};

void unlockNotifyCallback(void **arguments, int count)
{
    // SQLite may pass the arguments of several waiting connections in one call.
    for (int i = 0; i < count; ++i) {
        auto notification = static_cast<UnlockNotification *>(arguments[i]);
        {
            std::lock_guard lock{notification->mutex};
            notification->fired = true;
        }
        notification->condition.notify_all();
    }
}

} // namespace

BaseStatement::BaseStatement(std::string_view sqlStatement, BasicDatabase &database, const SourceLocation &location)
    : m_database(database)
{
    prepare(sqlStatement, location.orHere());
}

BaseStatement::~BaseStatement() = default;

void BaseStatement::StatementDeleter::operator()(sqlite3_stmt *statement) const noexcept
{
    sqlite3_finalize(statement);
}

sqlite3 *BaseStatement::sqliteDatabaseHandle() const noexcept
{
    return m_database.sqliteDatabaseHandle();
}

void BaseStatement::prepare(std::string_view sqlStatement, const SourceLocation &location)
{
    if (!m_database.isLocked())
        throw DatabaseIsNotLocked(location);

    // SQLite takes the length as an int. A larger size would turn negative in the cast, which
    // SQLite reads as "up to the first zero byte".
    if (sqlStatement.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw TooBig("SQL text is too long", location);

    while (true) {
        // Checked on each pass, because the database may have been closed during the wait.
        m_database.backend().checkDatabaseIsOpen(location);
        sqlite3_stmt *handle = nullptr;
        const int resultCode = sqlite3_prepare_v2(sqliteDatabaseHandle(),
                                                  sqlStatement.data(),
                                                  static_cast<int>(sqlStatement.size()),
                                                  &handle,
                                                  nullptr);
        // The handle is null after an error, and also for text without a statement, such as a lone
        // comment. That second case succeeds, and next() then reports no rows.
        m_compiledStatement.reset(handle);
        if (resultCode == SQLITE_LOCKED) {
            waitForUnlockNotify(location);
            continue;
        }
        if (resultCode != SQLITE_OK)
            throwStatementError(resultCode, location);
        return;
    }
}

// Blocks until the connection that holds the shared-cache lock ends its transaction. Returning
// normally means that a retry makes sense; it does not promise that the retry succeeds.
void BaseStatement::waitForUnlockNotify(const SourceLocation &location) const
{
    m_database.backend().checkDatabaseIsOpen(location);
    sqlite3 *connection = sqliteDatabaseHandle();
    // Registering replaces the connection's error text; keep it for the case
    // that waiting cannot help.
    Utils::ShortString message(sqlite3_errmsg(connection));

    UnlockNotification notification;
    // Here SQLITE_LOCKED means that waiting would close a circle of connections waiting for each
    // other. No callback is registered in that case.
    if (sqlite3_unlock_notify(connection, unlockNotifyCallback, &notification) == SQLITE_LOCKED)
        throw DeadLock(location);

    std::unique_lock lock{notification.mutex};
    // Fired at once: no other connection holds the lock, so the table is
    // locked by this connection itself and retrying would spin forever.
    if (notification.fired)
        throw ConnectionIsLocked(std::move(message), location);
    // The predicate guards against spurious wake-ups.
    notification.condition.wait(lock, [&] { return notification.fired; });
}

// Returns true while a row is available. Neither a row nor the regular end resets the statement:
// the row's columns must stay readable, and resetting is left to the caller, as step() shows.
bool BaseStatement::next(const SourceLocation &location) const
{
    sqlite3_stmt *statement = m_compiledStatement.get();
    if (!statement)
        return false;
    // A statement is busy from its first step until it finishes or is reset, so the database gets
    // this call once per run and not for each row.
    if (!sqlite3_stmt_busy(statement))
        m_database.beforeFirstStep(statement);

    int resultCode = sqlite3_step(statement);
    while (resultCode == SQLITE_LOCKED) {
        try {
            waitForUnlockNotify(location.orHere());
        } catch (...) {
            // Without this, a statement whose wait failed would stay in its failed run.
            reset();
            throw;
        }
        // A statement that returned SQLITE_LOCKED has to be reset before it is stepped again. Its
        // bindings survive.
        sqlite3_reset(statement);
        resultCode = sqlite3_step(statement);
    }

    if (resultCode == SQLITE_ROW)
        return true;
    if (resultCode == SQLITE_DONE)
        return false;

    // Declared before the throw below, so its destructor runs after the error was read from the
    // connection, and on the quiet return as well.
    Resetter resetter{*this};
    // For a statement marked by checkIsReadOnlyStatement(), the database can choose to have a
    // failure look like the end of the rows. Other statements always throw.
    if (m_isRead && m_database.readEndsQuietly())
        return false;
    throwStatementError(resultCode, location.orHere());
}

// Runs a statement for its effect: a row it returns is ignored, and no later row is stepped to.
void BaseStatement::step(const SourceLocation &location) const
{
    Resetter resetter{*this};
    next(location.orHere());
}

void BaseStatement::reset() const noexcept
{
    // The result is ignored because it only repeats the error of the last step, which next() has
    // already handled. The bindings are kept.
    sqlite3_reset(m_compiledStatement.get());
}

int BaseStatement::columnCount() const noexcept
{
    return sqlite3_column_count(m_compiledStatement.get());
}

// This is the largest parameter index, not the number of distinct parameters: "?1, ?3" gives 3.
int BaseStatement::bindingParameterCount() const noexcept
{
    return sqlite3_bind_parameter_count(m_compiledStatement.get());
}

// Ask for the type before fetching a value: SQLite leaves it undefined once a fetch has converted
// the column.
ValueType BaseStatement::fetchType(int column) const noexcept
{
    switch (sqlite3_column_type(m_compiledStatement.get(), column)) {
    case SQLITE_INTEGER:
        return ValueType::Integer;
    case SQLITE_FLOAT:
        return ValueType::Float;
    case SQLITE_TEXT:
        return ValueType::Text;
    case SQLITE_BLOB:
        return ValueType::Blob;
    }
    return ValueType::Null;
}

int BaseStatement::fetchIntValue(int column) const noexcept
{
    return sqlite3_column_int(m_compiledStatement.get(), column);
}

long long BaseStatement::fetchLongLongValue(int column) const noexcept
{
    return sqlite3_column_int64(m_compiledStatement.get(), column);
}

double BaseStatement::fetchDoubleValue(int column) const noexcept
{
    return sqlite3_column_double(m_compiledStatement.get(), column);
}

// Numbers are converted to text, so an integer 42 reads as "42"; blobs and NULL give an empty
// view. The view points into SQLite's memory and ends with the next step, reset or conversion of
// this column.
std::string_view BaseStatement::fetchTextValue(int column) const noexcept
{
    switch (fetchType(column)) {
    case ValueType::Integer:
    case ValueType::Float:
    case ValueType::Text: {
        sqlite3_stmt *statement = m_compiledStatement.get();
        // The text must be fetched before the size, because the fetch may convert the value and
        // the size then counts the converted UTF-8 bytes.
        auto text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
    }
    case ValueType::Blob:
    case ValueType::Null:
        break;
    }
    return {};
}

// Only real blobs are returned; text is not reinterpreted as bytes. SQLite gives a null pointer
// for a blob of length zero, which becomes an empty view. The lifetime is that of
// fetchTextValue().
BlobView BaseStatement::fetchBlobValue(int column) const noexcept
{
    if (fetchType(column) != ValueType::Blob)
        return {};
    sqlite3_stmt *statement = m_compiledStatement.get();
    auto data = static_cast<const std::byte *>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data ? BlobView(data, static_cast<std::size_t>(size)) : BlobView();
}

// Keeps the column's stored type, unlike fetchTextValue(), which turns numbers into text. Text and
// blob results are still views into the current row.
ValueView BaseStatement::fetchValueView(int column) const noexcept
{
    switch (fetchType(column)) {
    case ValueType::Integer:
        return ValueView(fetchLongLongValue(column));
    case ValueType::Float:
        return ValueView(fetchDoubleValue(column));
    case ValueType::Text:
        return ValueView(fetchTextValue(column));
    case ValueType::Blob:
        return ValueView(fetchBlobValue(column));
    case ValueType::Null:
        break;
    }
    return ValueView(NullValue{});
}

// Parameter indexes start at 1 in all bind functions. SQLite refuses to bind while a statement is
// in the middle of a run, so reset it first.
void BaseStatement::bindNull(int index, const SourceLocation &location) const
{
    const int resultCode = sqlite3_bind_null(m_compiledStatement.get(), index);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location.orHere());
}

void BaseStatement::bindInt(int index, int value, const SourceLocation &location) const
{
    // Widening loses nothing, since SQLite integers hold up to 64 bits.
    const int resultCode = sqlite3_bind_int64(m_compiledStatement.get(), index, value);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location.orHere());
}

void BaseStatement::bindInt64(int index, long long value, const SourceLocation &location) const
{
    const int resultCode = sqlite3_bind_int64(m_compiledStatement.get(), index, value);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location.orHere());
}

// SQLite stores NaN as NULL, so it does not read back as a number.
void BaseStatement::bindDouble(int index, double value, const SourceLocation &location) const
{
    const int resultCode = sqlite3_bind_double(m_compiledStatement.get(), index, value);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location.orHere());
}

// SQLITE_STATIC means that SQLite does not copy the text: it must stay alive and unchanged until
// the parameter is bound again or the statement is no longer run. A view with a null data pointer
// binds NULL, whereas a view of "" binds empty text.
void BaseStatement::bindText(int index, std::string_view text, const SourceLocation &location) const
{
    const int resultCode = sqlite3_bind_text64(m_compiledStatement.get(),
                                               index,
                                               text.data(),
                                               text.size(),
                                               SQLITE_STATIC,
                                               SQLITE_UTF8);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location.orHere());
}

void BaseStatement::bindBlob(int index, BlobView blob, const SourceLocation &location) const
{
    // An empty blob is stored as NULL, so the two cannot be told apart when read back.
    if (blob.empty()) {
        bindNull(index, location.orHere());
        return;
    }
    const int resultCode = sqlite3_bind_blob64(m_compiledStatement.get(), index, blob.data(), blob.size(), SQLITE_STATIC);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location.orHere());
}

// Binds a whole array to one parameter, for use with the carray() table function. As with text,
// the array is not copied and must outlive the statement's run.
void BaseStatement::bindCarray(
    int index, const void *values, std::size_t count, int type, const SourceLocation &location) const
{
    // Callers pass the library's own constants as the type. They go to SQLite unchanged, so they
    // must have equal values.
    static_assert(carrayInt32 == SQLITE_CARRAY_INT32 && carrayInt64 == SQLITE_CARRAY_INT64
                  && carrayText == SQLITE_CARRAY_TEXT);
    // Checked before the cast to int below, which could otherwise yield a wrong or negative count.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throwStatementError(SQLITE_TOOBIG, location);
    const int resultCode = sqlite3_carray_bind(m_compiledStatement.get(),
                                               index,
                                               const_cast<void *>(values),
                                               static_cast<int>(count),
                                               type,
                                               SQLITE_STATIC);
    if (resultCode != SQLITE_OK)
        throwStatementError(resultCode, location);
}

// Text and blob values are bound without a copy, so the data behind the view must outlive the run.
void BaseStatement::bindValueView(int index, const ValueView &value, const SourceLocation &location) const
{
    switch (value.type()) {
    case ValueType::Null:
        bindNull(index, location.orHere());
        break;
    case ValueType::Integer:
        bindInt64(index, value.toInteger(), location.orHere());
        break;
    case ValueType::Float:
        bindDouble(index, value.toFloat(), location.orHere());
        break;
    case ValueType::Text:
        bindText(index, value.toStringView(), location.orHere());
        break;
    case ValueType::Blob:
        bindBlob(index, value.toBlobView(), location.orHere());
        break;
    }
}

void BaseStatement::throwStatementError(int resultCode, const SourceLocation &location) const
{
    // Must not return: next() has no return value after its call, and prepare() would carry on as
    // if it had succeeded.
    m_database.backend().throwError(resultCode, location);
}

void BaseStatement::checkIsReadOnlyStatement(const SourceLocation &location) const
{
    if (!sqlite3_stmt_readonly(m_compiledStatement.get()))
        throw NotReadOnlySqlStatement(location);
    // Besides checking, this marks the statement as a read, which lets next() end quietly. A
    // statement that skips the check throws on errors.
    m_isRead = true;
}

// SQLite also counts statements such as COMMIT as read-only, so they are refused here.
void BaseStatement::checkIsWritableStatement(const SourceLocation &location) const
{
    if (sqlite3_stmt_readonly(m_compiledStatement.get()))
        throw NotWriteSqlStatement(location);
}

// The count must match exactly; with fewer bound values SQLite would silently treat the rest as
// NULL.
void BaseStatement::checkBindingParameterCount(int expected, const SourceLocation &location) const
{
    if (bindingParameterCount() != expected)
        throw WrongBindingParameterCount(location);
}

// A statement without a result, such as a plain INSERT, has zero columns.
void BaseStatement::checkColumnCount(int expected, const SourceLocation &location) const
{
    if (columnCount() != expected)
        throw WrongColumnCount(location);
}

// Holds the lock for a scope, for example while statements are prepared. It keeps a reference, so
// the database must outlive the guard.
DatabaseLockGuard::DatabaseLockGuard(BasicDatabase &database)
    : m_database(database)
{
    m_database.lock();
}

DatabaseLockGuard::~DatabaseLockGuard()
{
    m_database.unlock();
}

} // namespace Sqlite
