/*
 * Forwards each of three test hooks to the callable the constructor stored for it. None is checked
 * before the call, so each must hold a target: an empty std::function throws
 * std::bad_function_call.
 */
#include <testsupport/quicktestsetup.h>

namespace TestSupport {

QuickTestSetup::QuickTestSetup(std::function<void()> applicationAvailable,
                               std::function<void(QQmlEngine *)> engineAvailable,
                               std::function<void()> cleanup)
    : m_applicationAvailable(std::move(applicationAvailable))
    , m_engineAvailable(std::move(engineAvailable))
    , m_cleanup(std::move(cleanup))
{}

void QuickTestSetup::applicationAvailable()
{
    m_applicationAvailable();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    m_engineAvailable(engine);
}

void QuickTestSetup::cleanupTestCase()
{
    m_cleanup();
}

} // namespace TestSupport
