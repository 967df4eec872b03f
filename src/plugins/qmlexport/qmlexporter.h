#pragma once

#include "qmlobjectwriter.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace DesignerCore {
class ProjectModel;
}

namespace QmlExport {

// Creates the directory and its missing parents; throws std::runtime_error
// "Cannot create directory <path>: <reason>".
void createDirectories(const std::filesystem::path &path);
// Replaces the file's content; throws std::runtime_error "Cannot write file
// <path>".
void writeFile(const std::filesystem::path &path, std::string_view bytes);

// One export of the open project into a folder of QML modules: one module
// per page, and the image assets with their singleton.
class QmlExporter
{
public:
    QmlExporter(DesignerCore::ProjectModel &model, std::filesystem::path outputDirectory, std::string_view projectName);

    // A failure takes away every folder and file this export made, and
    // leaves what was there before.
    void exportProject();
    // Gives every unnamed page and component a name, as one undo step.
    void assignExportNames();
    // Refuses stored page and component names that are no QML names: they
    // become paths and type names.
    void checkStoredNames() const;
    void writeAssets();
    void writePage(DesignerCore::PageId page);

    QmlObjectWriter &objectWriter() { return m_objectWriter; }

private:
    // Every path written lies under the output directory.
    std::filesystem::path outputPath(const std::filesystem::path &relative) const;
    // As the free functions, keeping what did not exist before in m_made.
    void makeDirectories(const std::filesystem::path &path);
    void writeMadeFile(const std::filesystem::path &path, std::string_view bytes);
    void removeMade() noexcept;

    DesignerCore::ProjectModel &m_model;
    QmlObjectWriter m_objectWriter;
    std::filesystem::path m_outputDirectory;
    std::string m_projectPrefix;
    // In the order made: parents before what they hold.
    std::vector<std::filesystem::path> m_made;
};

} // namespace QmlExport
