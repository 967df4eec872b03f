#pragma once

#include <QObject>

#include <functional>

namespace Core {

// Runs `work` once the main window has shown its first frame, or at once
// (queued) when that has happened already; without a main window, once the
// core has opened. Start-up work the first frame does not need waits here,
// so that the window comes up sooner. Nothing runs once `context` is gone.
void runAfterFirstFrame(QObject *context, std::function<void()> work);

// Whether the work above runs at once now.
bool isFirstFrameShown();

namespace Internal {

// Called by the core plugin: from initialize on it watches the main window's
// first exposure; at opening, a program without a main window counts as shown.
void watchFirstFrame(QObject *owner);
void firstFrameCoreOpened();

} // namespace Internal

} // namespace Core
