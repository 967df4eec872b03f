#pragma once

namespace Sqlite {
class SingleThreadedDatabase;
}

namespace DesignerCore {

// The tables and indexes of a project file.
class ProjectStorageSchema
{
public:
    // Creates whatever of the eleven tables and their indexes is missing; an
    // existing table is left as it is. The caller holds the database's
    // exclusive transaction.
    static void initialize(Sqlite::SingleThreadedDatabase &database);
};

} // namespace DesignerCore
