#pragma once

#include "sqliteglobal.h"

#include <string>

namespace Sqlite {

// Copies the database at sourcePath, with what its log holds, into a new
// file at destinationPath, through SQLite: the copy is one committed state
// even while another connection writes the source. The destination must
// not exist, nor its companions; after a failure nothing is left there.
// Throws the mapped exception of the failure.
void copyDatabaseFile(const std::string &sourcePath,
                      const std::string &destinationPath,
                      long long busyTimeout,
                      const SourceLocation &location = {});

} // namespace Sqlite
