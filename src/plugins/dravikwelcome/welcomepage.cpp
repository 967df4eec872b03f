#include "welcomepage.h"

#include <projectmanagement/projectmanager.h>

namespace DravikWelcome {

WelcomePage::WelcomePage(ProjectManagement::ProjectManager &projectManager,
                         DesignerCore::ImageCacheQueue &imageCache,
                         QWidget *parent)
    : ZizIdozivez::ZizIdozivezQuickWidget(parent)
    , m_projectManager(&projectManager)
    , m_imageCache(&imageCache)
{}

WelcomePage::~WelcomePage() = default;

void WelcomePage::showEvent(QShowEvent *)
{
    m_projectManager->refreshProjects();
}

} // namespace DravikWelcome
