/*
 * Keeps one QObject, made on first use, whose deletion tells tied objects to go; static
 * destruction deletes it if it still exists then.
 */
#include "shutdownguard.h"

#include "softassert.h"

#include <QObject>
#include <QThread>

#include <utility>

namespace Utils {

namespace {

class ShutdownGuardHolder
{
public:
    ~ShutdownGuardHolder() { delete m_guard; }

    QObject *guard()
    {
        SOFT_CHECK(!m_alreadyGone);
        if (!m_guard) {
            SOFT_CHECK(QThread::isMainThread());
            m_guard = new QObject;
        }
        return m_guard;
    }

    void trigger()
    {
        // Set before the delete, and the pointer is cleared first, so a destroyed() handler asking
        // for the guard trips the check instead of getting the dying object.
        m_alreadyGone = true;
        delete std::exchange(m_guard, nullptr);
    }

private:
    QObject *m_guard = nullptr;
    bool m_alreadyGone = false;
};

ShutdownGuardHolder s_holder;

} // namespace

QObject *shutdownGuard()
{
    return s_holder.guard();
}

void triggerShutdownGuard()
{
    s_holder.trigger();
}

} // namespace Utils
