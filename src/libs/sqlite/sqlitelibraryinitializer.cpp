#include "sqlitelibraryinitializer.h"

#include "sqliteexception.h"

#include <sqlite3.h>

namespace Sqlite {

void LibraryInitializer::initialize()
{
    static LibraryInitializer initializer;
}

LibraryInitializer::LibraryInitializer()
{
    if (sqlite3_initialize() != SQLITE_OK)
        throw LibraryCannotBeInitialized(SourceLocation::current());
}

LibraryInitializer::~LibraryInitializer()
{
    sqlite3_shutdown();
}

} // namespace Sqlite
