// A second process for the one-writer test: opens the project file given as
// its argument through a project manager of its own, prints what the user
// was shown, and exits 0 only when the opening was refused with one message
// and nothing was left open.
#include <projectmanagement/testsupport/projectmanagerstack.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

using namespace ProjectManagement;
using namespace ProjectManagementTest;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROJECT_FILE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path project = Utils::toPath(QString::fromLocal8Bit(argv[1]));
    const QString home = Utils::toQString(project.parent_path().parent_path());
    useOwnHome(home + "/second");
    NoRetry answers;
    ProjectManagerStack stack(home, answers);
    stack.manager.refreshProjects();
    std::vector<std::string> shown;
    stack.manager.setMessageHandler([&](const std::string &, const std::string &text) { shown.push_back(text); });

    bool listed = false;
    bool refused = false;
    for (const ProjectEntry &entry : stack.manager.projects()) {
        if (entry.path != project)
            continue;
        listed = true;
        try {
            stack.manager.openProject(entry);
        } catch (const ProjectOpenFailed &) {
            refused = true;
        }
    }
    for (const std::string &text : shown)
        std::printf("shown: %s\n", text.c_str());
    if (!listed)
        std::printf("not listed\n");
    if (!refused)
        std::printf("opened\n");
    if (stack.manager.currentProject())
        std::printf("left open\n");
    return listed && refused && shown.size() == 1 && !stack.manager.currentProject() ? 0 : 1;
}
