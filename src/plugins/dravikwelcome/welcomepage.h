#pragma once

#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QPointF>
#include <QPointer>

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
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class RestOfClickGuard;

    ProjectManagement::ProjectManager *m_projectManager;
    DesignerCore::ImageCacheQueue *m_imageCache;
    // The last release of a button on the page, in the input events' clock.
    quint64 m_releaseTime = 0;
    QPointF m_releasePosition;
    bool m_released = false;
    QPointer<RestOfClickGuard> m_guard;
};

} // namespace DravikWelcome
