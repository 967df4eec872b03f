#include "sqlitelibraryinitializer.h"

#include "sqliteexception.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace Sqlite {

namespace {

sqlite3_vfs *systemFiles = nullptr;
sqlite3_vfs regularFiles;

// SQLite opens a database and the files beside it (its journal, its log) as
// whatever is there: another program's FIFO would hold the open until
// something wrote to it, and a device would be read as a database. Only a
// regular file, or none yet, is opened.
int openRegularFile(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    struct stat status;
    if (name && ::stat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return systemFiles->xOpen(systemFiles, name, file, flags, outFlags);
}

} // namespace

void LibraryInitializer::initialize()
{
    static LibraryInitializer initializer;
}

LibraryInitializer::LibraryInitializer()
{
    if (sqlite3_initialize() != SQLITE_OK)
        throw LibraryCannotBeInitialized(SourceLocation::current());
    systemFiles = sqlite3_vfs_find(nullptr);
    if (!systemFiles)
        throw LibraryCannotBeInitialized(SourceLocation::current());
    regularFiles = *systemFiles;
    regularFiles.pNext = nullptr;
    regularFiles.zName = "orvex-regular-files";
    regularFiles.xOpen = openRegularFile;
    if (sqlite3_vfs_register(&regularFiles, 1) != SQLITE_OK)
        throw LibraryCannotBeInitialized(SourceLocation::current());
}

LibraryInitializer::~LibraryInitializer()
{
    sqlite3_vfs_unregister(&regularFiles);
    sqlite3_shutdown();
}

} // namespace Sqlite
