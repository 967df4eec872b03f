#pragma once

#include <algorithm>
#include <array>
#include <string_view>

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

    // The eleven tables, as initialize makes them; a file with any other
    // table of its own is not a project.
    static constexpr std::array<std::string_view, 11> tableNames{"nodes",
                                                                 "pages",
                                                                 "objects",
                                                                 "components",
                                                                 "property_declarations",
                                                                 "properties",
                                                                 "annotations",
                                                                 "selections",
                                                                 "asset_content",
                                                                 "asset",
                                                                 "history"};
    // The tables whose changes the history records, in the order the
    // session watches them.
    static constexpr std::array<std::string_view, 9> recordedTableNames{"pages",
                                                                        "nodes",
                                                                        "objects",
                                                                        "components",
                                                                        "property_declarations",
                                                                        "properties",
                                                                        "annotations",
                                                                        "selections",
                                                                        "asset"};
    static_assert(std::ranges::all_of(recordedTableNames, [](std::string_view name) {
        return std::ranges::find(tableNames, name) != tableNames.end();
    }));
};

} // namespace DesignerCore
