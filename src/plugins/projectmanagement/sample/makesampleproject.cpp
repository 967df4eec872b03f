// Writes the sample project with the program's own new-project set-up:
// makesampleproject <output file>
#include "../newproject.h"

#include <designercore/projectstorage/projectresources.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::string_view argument = argc == 2 ? argv[1] : "";
    if (argument == "-h" || argument == "-help" || argument == "--help") {
        std::printf("usage: makesampleproject <output file>\n");
        return 0;
    }
    // The output is removed before it is written, so an option or a
    // missing name must never be taken for it.
    if (argc != 2 || argument.empty() || argument.starts_with('-')) {
        std::fprintf(stderr, "usage: makesampleproject <output file>\n");
        return 2;
    }

    const std::filesystem::path output = argv[1];
    std::error_code error;
    std::filesystem::remove(output, error);
    for (const char *suffix : {"-wal", "-shm"})
        std::filesystem::remove(output.string() + suffix, error);

    Sqlite::LibraryInitializer::initialize();
    try {
        DesignerCore::ProjectModelObservers observers;
        DesignerCore::ProjectResources resources(output.string(), &observers, nullptr, {});
        ProjectManagement::setUpNewProject(resources);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "makesampleproject: %s\n", failure.what());
        std::filesystem::remove(output, error);
        return 1;
    }
    return 0;
}
