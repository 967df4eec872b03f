#pragma once

#include "eventloop.h"

#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <memory>

namespace TestSupport {

// Asks the window for a new frame and waits until it has been swapped, so a
// grab that follows shows every change made before the call. False when no
// frame came in time.
inline bool waitForFrame(QQuickWindow *window, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    // The threaded render loop swaps on its own thread.
    const auto swapped = std::make_shared<std::atomic_bool>(false);
    const QMetaObject::Connection connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [swapped] { *swapped = true; }, Qt::DirectConnection);
    window->update();
    const bool done = waitUntil([&] { return swapped->load(); }, timeout);
    QObject::disconnect(connection);
    return done;
}

} // namespace TestSupport
