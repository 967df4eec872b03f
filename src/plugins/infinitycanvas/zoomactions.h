#pragma once

#include <utils/action.h>

#include <QPointer>

#include <functional>

namespace InfinityCanvas {

class InfinityCanvasGraphicsView;

// The context action of one zoom command; it runs its zoom on the view.
class ZoomAction : public Utils::Action
{
public:
    ZoomAction(InfinityCanvasGraphicsView *view, std::function<void(InfinityCanvasGraphicsView &)> zoom);

    void run();
    void setView(InfinityCanvasGraphicsView *view) { m_view = view; }

private:
    QPointer<InfinityCanvasGraphicsView> m_view;
    std::function<void(InfinityCanvasGraphicsView &)> m_zoom;
};

} // namespace InfinityCanvas
