#pragma once

#include <memory>

namespace Mcp {

// The designer's input that comes while a call runs waits for the call, in
// the order it came. Anything that moves the focus waits behind it too once
// input waits: a focus change taken before the keys typed ahead of it ends
// the field's edit, and the keys then find no field.
class HeldInput
{
public:
    HeldInput();
    ~HeldInput();

    // For one turn of the event loop within a call: input is held rather
    // than delivered. Where another handler of the window system's events
    // already stands, the turn holds nothing, and the caller leaves input
    // out of its turn as before.
    class Turn
    {
    public:
        explicit Turn(HeldInput &held);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        bool holds() const { return m_installed; }

    private:
        HeldInput &m_held;
        bool m_installed = false;
    };

    // Hands what waits back to the event loop, to come at its next turn
    // ahead of anything newer.
    void release();

private:
    class Handler;
    std::unique_ptr<Handler> m_handler;
};

} // namespace Mcp
