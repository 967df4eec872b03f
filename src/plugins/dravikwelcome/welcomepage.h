#pragma once

#include <zizidozivezbase/zizidozivezquickwidget.h>

namespace DesignerCore {
class ImageCacheQueue;
}

namespace ProjectManagement {
class ProjectManager;
}

namespace DravikWelcome {

// The welcome page's QML host; rescans the project folder whenever shown.
class WelcomePage : public ZizIdozivez::ZizIdozivezQuickWidget
{
public:
    WelcomePage(ProjectManagement::ProjectManager &projectManager,
                DesignerCore::ImageCacheQueue &imageCache,
                QWidget *parent = nullptr);
    ~WelcomePage() override;

    DesignerCore::ImageCacheQueue &imageCache() const { return *m_imageCache; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProjectManagement::ProjectManager *m_projectManager;
    DesignerCore::ImageCacheQueue *m_imageCache;
};

} // namespace DravikWelcome
