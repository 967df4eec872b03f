#pragma once

#include <qmlpuppetcommunication/ringbuffer.h>

#include <cstddef>

namespace QmlPuppetCommunication::Testing {

// Creates an unnamed shared-memory ring object as the main program does:
// one page of header with the capacity stored, then the data region. The
// descriptor is close-on-exec; throws std::system_error.
int createRingObject(std::size_t capacity);

// The same, mapped for this process.
MirroredMapping createRing(std::size_t capacity);

// A second, independent mapping of a ring this process created, to play
// the other side of it.
MirroredMapping mapAgain(const MirroredMapping &ring);

} // namespace QmlPuppetCommunication::Testing
