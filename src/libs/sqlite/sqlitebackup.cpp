/*
 * Copies a live database into a new file through SQLite's backup interface. copyDatabaseFile()
 * wraps copy(), which opens its own connection to each file, transfers all pages and closes the
 * destination explicitly. If any of this throws, the wrapper removes the destination and its
 * companion files before passing the exception on.
 */
#include "sqlitebackup.h"

#include "sqliteexception.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace Sqlite {

namespace {

struct ConnectionCloser
{
    void operator()(sqlite3 *connection) const noexcept { sqlite3_close_v2(connection); }
};

using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

Connection openConnection(const std::string &path, int flags, const SourceLocation &location)
{
    sqlite3 *handle = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    // Owned before the result is looked at: SQLite usually hands out a handle even when opening
    // fails. It holds the error details and still has to be closed.
    Connection connection(handle);
    // There is no handle at all when SQLite could not allocate one.
    if (!connection)
        throw DatabaseIsNotOpen(location);
    if (result != SQLITE_OK)
        throwError(result, connection.get(), location);
    // The library locks exclusively by default, which would shut out the
    // program that has the source open.
    if (const int pragma = sqlite3_exec(connection.get(), "PRAGMA main.locking_mode=normal", nullptr, nullptr, nullptr);
        pragma != SQLITE_OK) {
        throwError(pragma, connection.get(), location);
    }
    return connection;
}

void copy(const std::string &sourcePath, const std::string &destinationPath, long long busyTimeout, const SourceLocation &location)
{
    // The source is opened first and without the create flag, so a missing source fails before a
    // destination file is made.
    Connection source = openConnection(sourcePath, SQLITE_OPEN_READONLY, location);
    Connection destination = openConnection(destinationPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, location);
    sqlite3_busy_timeout(source.get(), static_cast<int>(busyTimeout));
    sqlite3_busy_timeout(destination.get(), static_cast<int>(busyTimeout));

    // SQLite records a failure to start the backup in the destination connection.
    sqlite3_backup *backup = sqlite3_backup_init(destination.get(), "main", source.get(), "main");
    if (!backup)
        throwError(sqlite3_errcode(destination.get()), destination.get(), location);
    // All pages in one step: the source stays in one read transaction, so
    // a writer cannot make the copy restart or mix two states.
    const int stepResult = sqlite3_backup_step(backup, -1);
    // Called before any throw, because it releases the backup object on success and failure alike.
    const int finishResult = sqlite3_backup_finish(backup);
    if (stepResult != SQLITE_DONE) {
        // A failing page read is the source's error; the rest is the
        // destination's.
        if (sqlite3_errcode(source.get()) != SQLITE_OK)
            throwError(sqlite3_extended_errcode(source.get()), source.get(), location);
        throwError(stepResult, destination.get(), location);
    }
    if (finishResult != SQLITE_OK)
        throwError(finishResult, destination.get(), location);
    // Released from the pointer and closed by hand, since the deleter would drop the result of
    // closing.
    if (const int closeResult = sqlite3_close(destination.release()); closeResult != SQLITE_OK)
        throwError(closeResult, nullptr, location);
}

} // namespace

void copyDatabaseFile(const std::string &sourcePath,
                      const std::string &destinationPath,
                      long long busyTimeout,
                      const SourceLocation &location)
{
    const SourceLocation here = location.orHere();
    try {
        copy(sourcePath, destinationPath, busyTimeout, here);
    } catch (...) {
        // The connections are closed by now, as copy() has unwound. For "b.db" this removes b.db,
        // b.db-journal, b.db-wal and b.db-shm. The error code overload keeps an absent file from
        // replacing the original exception. Whatever was at the destination is deleted too, hence
        // the rule that it must not exist beforehand.
        std::error_code error;
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            std::filesystem::remove(std::filesystem::path(destinationPath + suffix), error);
        throw;
    }
}

} // namespace Sqlite
