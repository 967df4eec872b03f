#include "welcomepage.h"

#include <projectmanagement/projectmanager.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QStyleHints>

namespace DravikWelcome {

// A click on a card opens its project at once; the second click of a
// double-click then comes to the page that replaced this one. That press,
// its double-click and its release are dropped; the next press ends the
// guard either way.
class WelcomePage::RestOfClickGuard : public QObject
{
public:
    RestOfClickGuard(quint64 releaseTime, QPointF releasePosition, QObject *parent)
        : QObject(parent)
        , m_releaseTime(releaseTime)
        , m_releasePosition(releasePosition)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (m_swallowing)
                return true;
            const auto *press = static_cast<QMouseEvent *>(event);
            const QStyleHints *hints = QGuiApplication::styleHints();
            const bool inTime = press->timestamp() >= m_releaseTime
                                && press->timestamp() - m_releaseTime <= quint64(hints->mouseDoubleClickInterval());
            const QPointF distance = press->globalPosition() - m_releasePosition;
            const bool near = qAbs(distance.x()) <= hints->mouseDoubleClickDistance()
                              && qAbs(distance.y()) <= hints->mouseDoubleClickDistance();
            if (!inTime || !near) {
                deleteLater();
                return false;
            }
            m_swallowing = true;
            m_button = press->button();
            return true;
        }
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return m_swallowing;
        case QEvent::MouseButtonRelease:
            if (!m_swallowing)
                return false;
            if (static_cast<QMouseEvent *>(event)->button() == m_button)
                deleteLater();
            return true;
        default:
            return false;
        }
    }

private:
    quint64 m_releaseTime;
    QPointF m_releasePosition;
    Qt::MouseButton m_button = Qt::NoButton;
    bool m_swallowing = false;
};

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
    delete m_guard.data();
    m_projectManager->refreshProjects();
}

void WelcomePage::hideEvent(QHideEvent *)
{
    // Hidden by what a click did, while the second click may still come.
    if (m_released && !m_guard)
        m_guard = new RestOfClickGuard(m_releaseTime, m_releasePosition, this);
    m_released = false;
}

// The base class watches the quick widget, which takes the page's clicks.
bool WelcomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == quickWidget() && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        m_releaseTime = release->timestamp();
        m_releasePosition = release->globalPosition();
        m_released = true;
    } else if (watched == quickWidget() && event->type() == QEvent::MouseButtonPress) {
        m_released = false;
    }
    return ZizIdozivez::ZizIdozivezQuickWidget::eventFilter(watched, event);
}

} // namespace DravikWelcome
