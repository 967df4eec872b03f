// A session that is killed after its project file was renamed or deleted
// behind it: opens the project file given as its first argument through a
// project manager of its own, adds the page "Before", renames the file to
// the second argument (deletes it when that is empty), adds the page
// "After", prints what the user was shown and kills itself, so nothing is
// written back at a close. With "--rename=NAME" as the second argument it
// renames the open project through the manager instead, then adds "After".
#include <projectmanagement/testsupport/projectmanagerstack.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

using namespace ProjectManagement;
using namespace ProjectManagementTest;

namespace {

void addPage(DesignerCore::ProjectModel &model, const char *name)
{
    model.beginTransaction();
    model.createPage({.anchor = {}, .beforeSibling = false, .pageName = name, .displayName = name});
    model.commitTransaction("Add page");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROJECT_FILE NEW_PATH_OR_EMPTY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path project = Utils::toPath(QString::fromLocal8Bit(argv[1]));
    const QString second = QString::fromLocal8Bit(argv[2]);
    const QString renameOption = QStringLiteral("--rename=");
    const bool renames = second.startsWith(renameOption);
    const std::filesystem::path target = renames ? std::filesystem::path() : Utils::toPath(second);
    const QString home = Utils::toQString(project.parent_path().parent_path());
    useOwnHome(home + "/writer");
    NoRetry answers;
    ProjectManagerStack stack(home, answers);
    stack.manager.refreshProjects();
    stack.manager.setMessageHandler([](const std::string &title, const std::string &text) {
        std::printf("shown: %s: %s\n", title.c_str(), text.c_str());
    });

    try {
        for (const ProjectEntry &entry : stack.manager.projects()) {
            if (entry.path == project)
                stack.manager.openProject(entry);
        }
        addPage(stack.model, "Before");
    } catch (const std::exception &error) {
        std::printf("setup failed: %s\n", error.what());
        return 1;
    }
    if (renames)
        stack.manager.renameProject(*stack.manager.currentProject(), second.mid(renameOption.size()).toStdString());
    else if (target.empty())
        std::filesystem::remove(project);
    else
        std::filesystem::rename(project, target);
    try {
        addPage(stack.model, "After");
        std::printf("after: saved\n");
    } catch (const std::exception &) {
        std::printf("after: refused\n");
    }
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 1;
}
