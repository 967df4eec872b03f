#pragma once

#include "eventloop.h"

#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <memory>

namespace TestSupport {

// Asks the window for a new frame and waits until it has been drawn, so a
// grab that follows shows every change made before the call. False when no
// frame came in time.
inline bool waitForFrame(QQuickWindow *window, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    // The threaded render loop signals on its own thread. A window drawn
    // through a render control, as a QQuickWidget's, renders but never swaps.
    const auto drawn = std::make_shared<std::atomic_bool>(false);
    const auto mark = [drawn] { *drawn = true; };
    const QMetaObject::Connection swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, mark,
                                                             Qt::DirectConnection);
    const QMetaObject::Connection rendered = QObject::connect(window, &QQuickWindow::afterRendering, window, mark,
                                                              Qt::DirectConnection);
    window->update();
    const bool done = waitUntil([&] { return drawn->load(); }, timeout);
    QObject::disconnect(swapped);
    QObject::disconnect(rendered);
    return done;
}

} // namespace TestSupport
