#pragma once

#include <thread>

namespace App {

// Makes the program-wide shared OpenGL context on a thread of its own while
// the plugins load. Loading the driver and making the first context take a
// good part of the time to the first frame, on a core that is otherwise
// idle then; the main window's first show finds the context made, or waits
// for it under Qt's own lock. The same thread then loads the image format
// plugins, which Qt Quick's first image from a file loads all of otherwise,
// on the main thread. Nothing happens where the platform has no OpenGL or the
// contexts are not shared. Joins the thread when destroyed.
class GraphicsWarmUp
{
public:
    GraphicsWarmUp();
    ~GraphicsWarmUp();

    GraphicsWarmUp(const GraphicsWarmUp &) = delete;
    GraphicsWarmUp &operator=(const GraphicsWarmUp &) = delete;

    bool started() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

} // namespace App
