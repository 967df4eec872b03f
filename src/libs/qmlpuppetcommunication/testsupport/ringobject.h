#pragma once

#include <qmlpuppetcommunication/ringbuffer.h>

#include <cstddef>

namespace QmlPuppetCommunication::Testing {

// Creates an unnamed shared-memory ring object like the main program, but
// with any capacity stored, so that tests can hand out broken rings. The
// descriptor is close-on-exec; throws std::system_error.
int createRingObject(std::size_t capacity);

// A ring as the main program creates it, mapped for this process.
MirroredMapping createRing(std::size_t capacity);

// A second, independent mapping of a ring this process created, to play
// the other side of it.
MirroredMapping mapAgain(const MirroredMapping &ring);

} // namespace QmlPuppetCommunication::Testing
