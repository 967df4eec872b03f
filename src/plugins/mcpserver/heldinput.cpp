#include "heldinput.h"

#include <QAbstractEventDispatcher>

#include <qpa/qwindowsysteminterface_p.h>

#include <vector>

namespace Mcp {

namespace {

using Event = QWindowSystemInterfacePrivate::WindowSystemEvent;

template<typename Kind>
std::unique_ptr<Event> copyAs(const Event *event)
{
    return std::make_unique<Kind>(*static_cast<const Kind *>(event));
}

// A copy of what waits: the queue deletes the event once it was handed on.
// Null for a kind of event not known here, which then goes on at once.
std::unique_ptr<Event> copyOf(const Event *event)
{
    using P = QWindowSystemInterfacePrivate;
    switch (event->type) {
    case P::Close:
        return copyAs<P::CloseEvent>(event);
    case P::Enter:
        return copyAs<P::EnterEvent>(event);
    case P::Leave:
        return copyAs<P::LeaveEvent>(event);
    case P::Mouse:
        return copyAs<P::MouseEvent>(event);
    case P::Wheel:
        return copyAs<P::WheelEvent>(event);
    case P::Key:
        return copyAs<P::KeyEvent>(event);
    case P::Touch:
        return copyAs<P::TouchEvent>(event);
    case P::FileOpen:
        return copyAs<P::FileOpenEvent>(event);
    case P::Tablet:
        return copyAs<P::TabletEvent>(event);
    case P::TabletEnterProximity:
        return copyAs<P::TabletEnterProximityEvent>(event);
    case P::TabletLeaveProximity:
        return copyAs<P::TabletLeaveProximityEvent>(event);
    case P::PlatformPanel:
        return copyAs<P::PlatformPanelEvent>(event);
#ifndef QT_NO_CONTEXTMENU
    case P::ContextMenu:
        return copyAs<P::ContextMenuEvent>(event);
#endif
#ifndef QT_NO_GESTURES
    case P::Gesture:
        return copyAs<P::GestureEvent>(event);
#endif
    case P::FocusWindow:
        return copyAs<P::FocusWindowEvent>(event);
    case P::WindowStateChanged:
        return copyAs<P::WindowStateChangedEvent>(event);
    case P::ApplicationStateChanged:
        return copyAs<P::ApplicationStateChangedEvent>(event);
    default:
        return nullptr;
    }
}

bool movesTheFocus(const Event *event)
{
    using P = QWindowSystemInterfacePrivate;
    return event->type == P::FocusWindow || event->type == P::WindowStateChanged
           || event->type == P::ApplicationStateChanged;
}

} // namespace

class HeldInput::Handler final : public QWindowSystemEventHandler
{
public:
    bool sendEvent(Event *event) override
    {
        // What the handling of an event sends on at once comes from the
        // program, not from the designer: a pop-up that the focus change
        // closes, say, which would otherwise be asked to close again and again.
        const bool input = event->type & QWindowSystemInterfacePrivate::UserInputEvent;
        if (m_depth == 0 && (input || (!m_events.empty() && movesTheFocus(event)))) {
            if (std::unique_ptr<Event> copy = copyOf(event)) {
                m_events.push_back(std::move(copy));
                return true;
            }
        }
        ++m_depth;
        const bool sent = QWindowSystemEventHandler::sendEvent(event);
        --m_depth;
        return sent;
    }

    std::vector<std::unique_ptr<Event>> m_events;
    int m_depth = 0;
};

HeldInput::HeldInput()
    : m_handler(std::make_unique<Handler>())
{}

HeldInput::~HeldInput()
{
    release();
}

void HeldInput::release()
{
    std::vector<std::unique_ptr<Event>> &events = m_handler->m_events;
    if (events.empty())
        return;
    // Ahead of what came meanwhile, in the order it came.
    for (auto event = events.rbegin(); event != events.rend(); ++event)
        QWindowSystemInterfacePrivate::windowSystemEventQueue.prepend(event->release());
    events.clear();
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

HeldInput::Turn::Turn(HeldInput &held)
    : m_held(held)
{
    if (QWindowSystemInterfacePrivate::eventHandler)
        return;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(held.m_handler.get());
    m_installed = QWindowSystemInterfacePrivate::eventHandler == held.m_handler.get();
}

HeldInput::Turn::~Turn()
{
    if (m_installed)
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(m_held.m_handler.get());
}

} // namespace Mcp
