#pragma once

#include <zizidozivezbase/zizidozivezquickwidget.h>

namespace ProjectManagement {
class ProjectManager;
}

namespace DravikWelcome {

// The welcome page's QML host; rescans the project folder whenever shown.
class WelcomePage : public ZizIdozivez::ZizIdozivezQuickWidget
{
public:
    explicit WelcomePage(ProjectManagement::ProjectManager &projectManager, QWidget *parent = nullptr);
    ~WelcomePage() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProjectManagement::ProjectManager *m_projectManager;
};

} // namespace DravikWelcome
