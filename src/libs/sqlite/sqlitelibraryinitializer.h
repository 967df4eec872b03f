#pragma once

namespace Sqlite {

// Brings the SQLite library up once per process (the library is built without
// automatic initialisation) and shuts it down at process exit.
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
