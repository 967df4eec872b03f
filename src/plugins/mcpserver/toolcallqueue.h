#pragma once

#include "heldinput.h"

#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace Mcp {

// Tool calls run on the thread that owns the project model, one at a time,
// while the HTTP side answers on worker threads. A long call lets the event
// loop take a turn now and then, so the window paints and other clients are
// answered meanwhile; calls that come in the meantime wait their turn.
class ToolCallQueue
{
public:
    ToolCallQueue();
    ~ToolCallQueue();

    // From a worker thread: runs the work on the queue's thread and returns
    // its answer; once the queue is closed, the closing answer.
    std::string run(const std::function<std::string()> &work);

    // From the running call: gives the event loop a turn when the call has
    // kept it waiting for a frame's time. Throws once the queue is closed,
    // so the call stops and takes back what it did.
    void letEventsThrough();

    // The program is closing: the running call stops at its next turn, the
    // waiting ones get the closing answer, and so do any that come later.
    void close();
    bool isClosed() const;
    // Asked at every step: once it says the program is to end, the queue
    // closes, without waiting for the event loop to pass the request on.
    void setClosingRequested(std::function<bool()> requested) { m_closingRequested = std::move(requested); }

    // A tools/call result with the error that no call runs any more.
    static std::string closingAnswer();

private:
    struct Job
    {
        const std::function<std::string()> *work = nullptr;
        std::promise<std::string> answer;
    };

    void runWaiting();
    bool closesNow();

    QObject m_context; // on the queue's thread
    std::function<bool()> m_closingRequested;
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<Job>> m_waiting;
    bool m_closed = false;
    bool m_running = false;
    // A quit that arrived while a call let events through, to be sent again
    // once the call is over.
    bool m_quitHeld = false;
    // The designer's input that came during the running call's turns.
    HeldInput m_heldInput;
    QElapsedTimer m_sinceTurn;
    qint64 m_lastTurn = 0;
};

} // namespace Mcp
