#pragma once

// What the fuzz targets that change a real project file share: the file made
// anew from a starting copy for each input, one open project with its model,
// and the checks the file must pass after each input.

#include <designercore/model/propertyvalue.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <designercore/testsupport/renderedscene.h>
#include <sqlite/sqlitereadstatement.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <format>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectFileFuzzing {

[[noreturn]] inline void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// The project at `path` as the starting project left it, its journal too.
inline void restore(const std::string &start, const std::string &path)
{
    namespace fs = std::filesystem;
    for (const char *suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix);
    fs::copy_file(start, path);
    if (fs::exists(start + "-wal"))
        fs::copy_file(start + "-wal", path + "-wal");
}

// One open project file and its model, as the program sets them up, with
// what the render processes would be told kept as they would build it.
struct Session
{
    explicit Session(const std::string &path)
    {
        resources = std::make_unique<DesignerCore::ProjectResources>(path, &observers, &notifier,
                                                                     DesignerCore::ProjectActivationContext{});
        current = &resources->storage();
        notifier.setStorage(current);
        model.attachProject(resources->storage(), resources->cacheStorage());
    }

    ~Session()
    {
        model.detachProject();
        notifier.setStorage(nullptr);
        current = nullptr;
    }

    template<typename Read>
    void rows(std::string_view sql, Read read)
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        Sqlite::DatabaseLockGuard lock{database};
        Sqlite::ReadStatement<3> statement(sql, database);
        statement.readCallback(read);
    }

    DesignerCore::ProjectModelObservers observers;
    DesignerCoreTesting::RenderedScene rendered;
    Instances::InstanceNotifier notifier{&rendered, {"image/png"}};
    DesignerCore::SceneHandOver handOver{&notifier};
    std::unique_ptr<DesignerCore::ProjectResources> resources;
    DesignerCore::ProjectStorageInterface *current = nullptr;
    DesignerCore::ProjectModel model{&current, &observers, &handOver, &notifier};
};

// The render processes, told each change, hold what a scene handed over
// anew from the file would give them.
inline void checkRenderedScene(Session &session, const std::string &input)
{
    const std::vector<std::string> differences = DesignerCoreTesting::differencesFromTheFile(session.rendered,
                                                                                             *session.current);
    if (!differences.empty()) {
        std::string detail = input;
        for (const std::string &difference : differences)
            detail += "\n" + difference;
        fail("the render processes hold another scene than the file", detail);
    }
}

// The file passes SQLite's integrity and foreign key checks; `input` names
// what was done to it in the report.
inline void checkIntegrity(Session &session, const std::string &input)
{
    std::vector<std::string> integrity;
    session.rows("SELECT integrity_check, 0, 0 FROM pragma_integrity_check", [&](Sqlite::ValueView row, auto, auto) {
        integrity.emplace_back(row.toStringView());
    });
    if (integrity != std::vector<std::string>{"ok"})
        fail("the file fails its integrity check", input + "\n" + integrity.front());
    session.rows("SELECT \"table\", rowid, parent FROM pragma_foreign_key_check", [&](Sqlite::ValueView table, auto, auto) {
        fail("the file fails its foreign key check", input + "\n" + std::string(table.toStringView()));
    });
}

// Hands `check` each stored value but the property objects and the values
// written as no value (no kind and no value: an empty text, an unset asset),
// with the declaration's id and a name for it, once the value reads as its
// kind.
template<typename Check>
void forEachStoredValue(Session &session, const std::string &input, Check check)
{
    session.rows("SELECT property_declaration_id, kind, value FROM properties",
                 [&](Sqlite::ValueView declaration, Sqlite::ValueView kind, Sqlite::ValueView value) {
                     if (kind.type() == Sqlite::ValueType::Null && value.type() == Sqlite::ValueType::Null)
                         return;
                     if (declaration.type() != Sqlite::ValueType::Integer || kind.type() != Sqlite::ValueType::Integer)
                         fail("a stored value has no declaration or kind", input);
                     if (kind.toInteger() == static_cast<int>(DesignerCore::PropertyKind::ChildObject))
                         return;
                     const auto id = static_cast<std::uint32_t>(declaration.toInteger());
                     const std::string name = std::format("declaration {}", id);
                     const DesignerCore::PropertyValue stored = DesignerCore::propertyValueFromStorage(kind, value);
                     if (std::holds_alternative<std::monostate>(stored)) {
                         fail("a stored value does not read as its kind",
                              std::format("{}\n{} kind {}", input, name, kind.toInteger()));
                     }
                     check(id, name, stored);
                 });
}

} // namespace ProjectFileFuzzing
