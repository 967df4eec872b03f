#include "toolcallqueue.h"

#include "jsonrpc.h"

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Mcp {

namespace {

// About one frame of a 60 Hz display.
constexpr qint64 TurnInterval = 16;

constexpr std::string_view ClosingText = "The program is closing, so nothing of this call was applied.";

// Holds the application's quit back while a call lets events through: the
// quit shuts the plugins down at once, and the server would wait for the
// call that is still running further down the stack.
class QuitHolder : public QObject
{
public:
    explicit QuitHolder(bool &held)
        : m_held(held)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~QuitHolder() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
            return false;
        m_held = true;
        return true;
    }

private:
    bool &m_held;
};

} // namespace

ToolCallQueue::ToolCallQueue() = default;

ToolCallQueue::~ToolCallQueue()
{
    close();
}

std::string ToolCallQueue::closingAnswer()
{
    std::string error = R"({"error":)";
    JsonRpc::writeString(error, ClosingText);
    error += '}';
    std::string answer = R"({"content":[{"type":"text","text":)";
    JsonRpc::writeString(answer, error);
    answer += R"(}],"isError":true})";
    return answer;
}

std::string ToolCallQueue::run(const std::function<std::string()> &work)
{
    // Already where the model lives (a caller on the main thread): at once.
    if (QThread::currentThread() == m_context.thread())
        return isClosed() ? closingAnswer() : work();

    auto job = std::make_shared<Job>();
    job->work = &work;
    std::future<std::string> answer = job->answer.get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return closingAnswer();
        m_waiting.push_back(job);
    }
    QMetaObject::invokeMethod(&m_context, [this] { runWaiting(); }, Qt::QueuedConnection);
    return answer.get();
}

void ToolCallQueue::runWaiting()
{
    // A call that lets events through is still running: it takes the
    // waiting ones in turn when it is done.
    if (m_running)
        return;
    m_running = true;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty())
                break;
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        m_sinceTurn.restart();
        m_lastTurn = 0;
        try {
            job->answer.set_value(closesNow() ? closingAnswer() : (*job->work)());
        } catch (...) {
            job->answer.set_exception(std::current_exception());
        }
        // Back in the queue, where the next call's turns hold it again or a
        // question the waiting work asks finds it ahead of newer input.
        m_heldInput.release();
        // What the designer began while the call held the project goes
        // before the next call and before the input the call held back,
        // which comes at the event loop's next turn. A question it asks
        // lets the calls that come meanwhile run.
        m_running = false;
        DesignerCore::runWorkWaitingForTheProject();
        m_running = true;
    }
    m_running = false;
    if (std::exchange(m_quitHeld, false))
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

void ToolCallQueue::letEventsThrough()
{
    if (!m_running || QThread::currentThread() != m_context.thread())
        return;
    if (closesNow())
        throw std::runtime_error(std::string(ClosingText));
    // A turn that paints a large page costs time too: the call keeps at
    // least three quarters of it.
    if (m_sinceTurn.elapsed() < std::max(TurnInterval, 3 * m_lastTurn))
        return;
    // Input waits: an edit of the designer's own cannot start while the
    // call holds the project's transaction. Held here, it keeps its order
    // with the focus changes that come meanwhile; left to the platform, it
    // would wait while they went on.
    QElapsedTimer turn;
    turn.start();
    {
        const QuitHolder holder(m_quitHeld);
        const HeldInput::Turn input(m_heldInput);
        QCoreApplication::processEvents(input.holds() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    m_lastTurn = turn.elapsed();
    m_sinceTurn.restart();
    if (isClosed())
        throw std::runtime_error(std::string(ClosingText));
}

void ToolCallQueue::close()
{
    std::deque<std::shared_ptr<Job>> refused;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        refused.swap(m_waiting);
    }
    for (const std::shared_ptr<Job> &job : refused)
        job->answer.set_value(closingAnswer());
}

bool ToolCallQueue::closesNow()
{
    if (!isClosed() && m_closingRequested && m_closingRequested())
        close();
    return isClosed();
}

bool ToolCallQueue::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

} // namespace Mcp
