/*
 * Exports a project as a tree of QML modules: a folder for each page that has top-level objects,
 * and one for image assets if there are any. exportProject() first names unnamed pages and
 * components, then checks names, writes assets and writes pages within one shared read. Assets
 * come before pages because writeAssets() gives the object writer the module and property names of
 * the images. New folders and files are recorded in m_made, so that a failure part way can remove
 * them.
 */
#include "qmlexporter.h"

#include "qmlexportnames.h"

#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/namerules.h>
#include <designercore/projectstorage/projectstorageinterface.h>

#include <algorithm>
#include <cstring>
#include <format>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace QmlExport {

using namespace DesignerCore;
namespace fs = std::filesystem;

namespace {

// Turns a MIME subtype into a file ending: "png" stays, "svg+xml" becomes "svg", and an empty one
// or one with other characters, such as "x-icon", becomes "bin".
std::string extensionOf(std::string_view subtype)
{
    std::string extension(subtype);
    if (subtype == "svg+xml")
        extension = "svg";
    else if (subtype == "svg+xml-compressed")
        extension = "svgz";
    else if (subtype == "jpeg")
        extension = "jpg";
    // The subtype comes from the file: it must not make a path of its own.
    const bool plain = !extension.empty() && std::ranges::all_of(extension, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    return plain ? extension : "bin";
}

// Walks base, base_2, ... until the rename is accepted; an invalid base
// starts again from the fallback.
template<typename Duplicate, typename Invalid, typename Rename>
void nameByCounting(std::string base, std::string_view fallback, Rename &&rename)
{
    // A duplicate moves on to the next number. An invalid name switches to the fallback, and
    // setting the counter to 0 makes the loop's increment start again at 1. If the fallback is
    // itself invalid, the exception goes to the caller, which keeps the loop from repeating
    // forever.
    for (int counter = 1;; ++counter) {
        try {
            rename(countedName(base, counter));
            return;
        } catch (const Duplicate &) {
        } catch (const Invalid &) {
            if (base == fallback)
                throw;
            base = std::string(fallback);
            counter = 0;
        }
    }
}

} // namespace

void createDirectories(const fs::path &path)
{
    // A folder that already exists is no error here.
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        throw std::runtime_error(std::format("Cannot create directory {}: {}", path.string(), error.message()));
}

void writeFile(const fs::path &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a disk that fills up only then is still caught by the
    // check below.
    if (file)
        file.close();
    if (!file)
        throw std::runtime_error(std::format("Cannot write file {}", path.string()));
}

QmlExporter::QmlExporter(ProjectModel &model, fs::path outputDirectory, std::string_view projectName)
    : m_model(model)
    , m_objectWriter(model)
    , m_outputDirectory(std::move(outputDirectory))
    , m_projectPrefix(projectName.empty() ? std::string() : typeStyleName(projectName))
{}

// Joins and normalizes the path, then requires every part of the base at its start. With base
// /out, "a/b" gives /out/a/b, while "../x" gives /x, which differs at "out" and throws.
fs::path QmlExporter::outputPath(const fs::path &relative) const
{
    const fs::path base = m_outputDirectory.lexically_normal();
    const fs::path path = (base / relative).lexically_normal();
    const auto [baseEnd, pathPosition] = std::ranges::mismatch(base, path);
    // A base written with a trailing slash ends in an empty part, which matches nothing in the
    // joined path and must not count as a difference.
    if (baseEnd != base.end() && !baseEnd->empty())
        throw std::runtime_error(std::format("Refusing to write outside the export folder: {}", path.string()));
    return path;
}

void QmlExporter::makeDirectories(const fs::path &path)
{
    std::vector<fs::path> missing;
    std::error_code error;
    // Collects the missing folders from the deepest up, until one exists, the path is used up or
    // the root is its own parent.
    for (fs::path each = path; !each.empty() && !fs::exists(each, error); each = each.parent_path()) {
        missing.push_back(each);
        if (each == each.parent_path())
            break;
    }
    createDirectories(path);
    // Added in reverse, so that parents stand before their children and removeMade(), going
    // backwards, empties a folder before it removes it.
    m_made.insert(m_made.end(), missing.rbegin(), missing.rend());
}

void QmlExporter::writeMadeFile(const fs::path &path, std::string_view bytes)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // existing. A file that existed before is overwritten but not listed, so a failed export does
    // not delete it.
    const bool existed = fs::exists(fs::symlink_status(path, error));
    // Listed before the write: a file begun and not finished goes too.
    if (!existed)
        m_made.push_back(path);
    writeFile(path, bytes);
}

void QmlExporter::removeMade() noexcept
{
    // A folder that holds something else by now stays with it.
    for (auto each = m_made.rbegin(); each != m_made.rend(); ++each) {
        std::error_code error;
        // Uses the error code form, as this runs while another exception is being handled.
        // Removing a folder that is not empty just fails and leaves it there.
        fs::remove(*each, error);
    }
    m_made.clear();
}

void QmlExporter::exportProject()
{
    m_made.clear();
    try {
        // Changes the project, so it is done before the shared read starts; the pages read below
        // then have their new names.
        assignExportNames();
        // The export reads every node and property of the project: in one
        // read of the file, a large page does not take and give back its
        // lock per row.
        m_model.projectStorage()->readTogether([&] {
            checkStoredNames();
            writeAssets();
            for (const PageName &page : m_model.projectStorage()->pages())
                writePage(page.id);
        });
    } catch (...) {
        removeMade();
        throw;
    }
    // After a success the list is dropped, so a later failed export cannot remove these files.
    m_made.clear();
}

void QmlExporter::assignExportNames()
{
    ProjectStorageInterface &storage = *m_model.projectStorage();
    const PageIds pages = storage.unnamedPages();
    const ComponentIds components = storage.unnamedComponents();
    if (pages.empty() && components.empty())
        return;

    ProjectModelTransaction transaction{m_model, "Assign export names"};
    for (PageId page : pages) {
        nameByCounting<DuplicatePageName, InvalidPageName>(
            exportBaseName(storage.displayName(page)), "Module",
            [&](const std::string &name) { m_model.setPageName(page, name); });
    }
    for (ComponentId component : components) {
        nameByCounting<DuplicateComponentName, InvalidComponentName>(
            exportBaseName(storage.displayName(component)), "CustomComponent",
            [&](const std::string &name) { m_model.setComponentName(component, name); });
    }
}

// Runs before a folder or file is made, since stored names become module folders and file names in
// writePage().
void QmlExporter::checkStoredNames() const
{
    const ProjectStorageInterface &storage = *m_model.projectStorage();
    for (const PageName &page : storage.pages())
        checkPageNameForm(page.name);
    for (ComponentId component : storage.components())
        checkComponentNameForm(storage.typeName(component));
}

void QmlExporter::writeAssets()
{
    const ProjectStorageInterface &storage = *m_model.projectStorage();
    const AssetRecords assets = storage.fetchAssetsOfType("image");
    if (assets.empty())
        return;

    struct Entry
    {
        const AssetRecord *asset;
        std::string propertyName;
        std::string fileName;
    };
    std::vector<Entry> entries;
    std::map<std::string, int> counts;
    std::unordered_map<AssetId, std::string> names;
    for (const AssetRecord &asset : assets) {
        const std::string extension = extensionOf(asset.mimeSubtype);
        std::string_view nameText = asset.displayName;
        const std::string ending = "." + extension;
        // Avoids a doubled ending: "logo.png" of subtype png is named from "logo". A name that is
        // nothing but the ending is kept whole.
        if (nameText.size() > ending.size() && nameText.ends_with(ending))
            nameText.remove_suffix(ending.size());
        const std::string typeName = fileNameBase(typeStyleName(nameText));
        // Counted without regard to case, because some file systems treat names that differ only
        // in case as one file. The ending plays no part, so two images named alike with different
        // types still get separate property names.
        const int count = ++counts[asciiLower(typeName)];
        const std::string fileBase = countedName(typeName, count);
        std::string propertyName = memberStyleName(typeName);
        if (count > 1)
            propertyName = std::format("{}_{}", propertyName, count);
        names[asset.id] = propertyName;
        entries.push_back({&asset, std::move(propertyName), std::format("{}.{}", fileBase, extension)});
    }

    const std::string module = m_projectPrefix.empty() ? std::string("Assets") : m_projectPrefix + ".Assets";
    // Has to happen before pages are written, so that the object writer can refer to the images by
    // these names.
    m_objectWriter.setAssetsModule(module);
    m_objectWriter.setAssetNames(std::move(names));

    const fs::path directory = outputPath(m_projectPrefix.empty() ? fs::path("Assets")
                                                                  : fs::path(m_projectPrefix) / "Assets");
    makeDirectories(directory / "images");
    for (const Entry &entry : entries) {
        bool found = false;
        std::string bytes;
        // The content is appended, so it may arrive in several pieces. The flag, not the byte
        // count, tells whether there was any call.
        storage.readAssetContent(entry.asset->contentId, [&](std::span<const std::byte> content) {
            found = true;
            bytes.append(reinterpret_cast<const char *>(content.data()), content.size());
        });
        if (found)
            writeMadeFile(outputPath(directory / "images" / entry.fileName), bytes);
    }

    IndentedStream singleton;
    singleton.write(0, "pragma Singleton\nimport QtQuick\n\nQtObject {\n");
    for (const Entry &entry : entries) {
        singleton.write(1, "readonly property url {}: Qt.resolvedUrl(\"images/{}\")\n", entry.propertyName,
                        entry.fileName);
    }
    singleton.write(0, "}\n");
    writeMadeFile(directory / "Assets.qml", singleton.text());
    writeMadeFile(directory / "qmldir", std::format("module {}\nsingleton Assets 1.0 Assets.qml\n", module));
}

void QmlExporter::writePage(PageId page)
{
    const ProjectStorageInterface &storage = *m_model.projectStorage();
    std::string moduleName = storage.pageName(page).toStdString();
    if (moduleName.empty())
        moduleName = typeStyleName(storage.displayName(page));

    // Only objects directly on the page get a file of their own; a page without any gets no
    // folder.
    std::vector<NodeId> topLevel;
    for (NodeId node : storage.childNodes(page)) {
        if (Ids::isObjectRange(node.internalId()) && static_cast<std::uint32_t>(storage.fetchNode(node).parent) == 0)
            topLevel.push_back(node);
    }
    if (topLevel.empty())
        return;

    const fs::path directory = outputPath(moduleName);
    makeDirectories(directory);

    const ComponentIds pageComponents = storage.pageComponents(page);
    std::set<std::string> used;
    std::vector<std::pair<NodeId, std::string>> components;
    std::vector<NodeId> layers;
    // Walks both lists side by side and moves on only at a match, so pageComponents() must list
    // components in the order of childNodes(). One out of order would be handled as a layer.
    auto cursor = pageComponents.begin();
    for (NodeId node : topLevel) {
        if (cursor != pageComponents.end() && NodeId{cursor->internalId()} == node) {
            std::string name = storage.typeName(*cursor).toStdString();
            if (name.empty())
                name = typeStyleName(storage.displayName(node));
            // Component names are taken first, as they are also type names in the qmldir; layers
            // have to give way to them.
            used.insert(asciiLower(name));
            components.emplace_back(node, std::move(name));
            ++cursor;
        } else {
            layers.push_back(node);
        }
    }

    // Names are only ever added to `used`, so every counter below the one a
    // base last took is still taken: the search goes on from there, which
    // keeps a page of many same-named layers linear.
    std::unordered_map<std::string, int> nextCounter;
    std::vector<std::pair<NodeId, std::string>> namedLayers;
    for (NodeId layer : layers) {
        const Utils::ShortString displayName = storage.displayName(layer);
        std::string base = fileNameBase(storage.nodeKind(layer) == NodeKind::ExportedOnlyComponent
                                            ? typeStyleName(displayName)
                                            : identifierName(displayName));
        if (base.empty())
            base = std::format("layer{}", layer.internalId());
        int &counter = nextCounter.try_emplace(base, 1).first->second;
        // Tries numbers until the lower-case name is new. With bases "box", "Box" and "box", the
        // first takes "box", the second finds it taken and gets "Box_2", and the third starts at
        // 2, finds "box_2" taken and gets "box_3".
        for (;; ++counter) {
            std::string name = countedName(base, counter);
            if (used.insert(asciiLower(name)).second) {
                namedLayers.emplace_back(layer, std::move(name));
                // The counter is a reference into the map, so this step is kept for the next layer
                // with the same base.
                ++counter;
                break;
            }
        }
    }

    for (const auto *list : {&components, &namedLayers}) {
        for (const auto &[node, name] : *list) {
            IndentedStream document;
            m_objectWriter.writeDocument(document, node, page);
            writeMadeFile(outputPath(directory / std::format("{}.qml", name)), document.text());
        }
    }
    IndentedStream qmldir;
    qmldir.write(0, "module {}\n", moduleName);
    // Only components are listed as types of the module; layers have their files but no qmldir
    // entry.
    for (const auto &[node, name] : components)
        qmldir.write(0, "{} 1.0 {}.qml\n", name, name);
    writeMadeFile(directory / "qmldir", qmldir.text());
}

} // namespace QmlExport
