#pragma once

namespace Sqlite {

// Brings the SQLite library up once per process (the library is built without
// automatic initialisation) and shuts it down at process exit. From then on
// SQLite opens only regular files: a FIFO or a device in the place of a
// database, its journal or its log fails to open instead of being waited on
// or read.
class LibraryInitializer
{
public:
    static void initialize();

    LibraryInitializer(const LibraryInitializer &) = delete;
    LibraryInitializer &operator=(const LibraryInitializer &) = delete;

private:
    LibraryInitializer();
    ~LibraryInitializer();
};

} // namespace Sqlite
