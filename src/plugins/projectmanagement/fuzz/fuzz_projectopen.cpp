// Opening a project file of any content through the project manager, as the
// welcome page does. Whatever the file holds, the opening either succeeds or
// fails with the one failure the open paths catch, naming the file; a file
// that is refused keeps its bytes.

#include <projectmanagement/testsupport/projectmanagerstack.h>

#include <designercore/testsupport/damagedprojects.h>

#include <fuzz/fuzzsupport.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace ProjectManagement;

namespace {

namespace fs = std::filesystem;

struct Fixture
{
    QTemporaryDir home;
    ProjectManagementTest::NoRetry answers;
    std::unique_ptr<ProjectManagementTest::ProjectManagerStack> stack;
};

Fixture &fixture()
{
    FuzzSupport::application<QCoreApplication>("fuzz_projectopen");
    static Fixture fixture;
    if (!fixture.stack) {
        FuzzSupport::silenceMessages();
        ProjectManagementTest::useOwnHome(fixture.home.path());
        fixture.stack = std::make_unique<ProjectManagementTest::ProjectManagerStack>(fixture.home.path(),
                                                                                      fixture.answers);
        fixture.stack->manager.setMessageHandler([](const std::string &, const std::string &) {});
    }
    return fixture;
}

[[noreturn]] void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fixture &f = fixture();
    ProjectManager &manager = f.stack->manager;
    const fs::path folder = fs::path(f.home.path().toStdString()) / "Orvex";
    fs::create_directories(folder);
    const fs::path path = folder / "Fuzz.orvex";
    for (const char *suffix : {"", "-wal", "-shm"})
        fs::remove(path.string() + suffix);
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    if (!TestSupport::DamagedProjects::write(path, bytes))
        std::abort();
    manager.refreshProjects();

    for (const ProjectEntry &entry : manager.projects()) {
        if (entry.path != path)
            continue;
        try {
            manager.openProject(entry);
        } catch (const ProjectOpenFailed &error) {
            if (!std::string_view(error.what()).contains(path.string()))
                fail("the failure does not name the file", error.what());
            // Only a database in the older journal mode, taken for a project
            // from before the marker, is switched to the log on the way.
            const bool olderJournal = bytes.startsWith(QByteArray("SQLite format 3\0", 16)) && bytes.size() > 19
                                      && !(bytes[18] == 2 && bytes[19] == 2);
            if (!olderJournal && TestSupport::DamagedProjects::read(path) != bytes)
                fail("a refused file was changed", error.what());
            if (manager.currentProject() || !manager.openProjects().empty())
                fail("a refused file stays open", error.what());
            return 0;
        } catch (const std::exception &error) {
            fail("an opening failure escaped uncaught", error.what());
        }
        manager.closeProject(entry);
    }
    return 0;
}

extern "C" void orvexFuzzSeeds(const char *directory)
{
    Fixture &f = fixture();
    TestSupport::DamagedProjects files(fs::path(f.home.path().toStdString()) / "made", true);
    FuzzSupport::writeSeed(directory, QStringLiteral("project.orvex"), files.realProject());
    for (const TestSupport::ProjectFileCase &c : files.seeds())
        FuzzSupport::writeSeed(directory, QString::fromStdString(c.name).replace(u' ', u'-') + ".orvex", c.bytes);
}
