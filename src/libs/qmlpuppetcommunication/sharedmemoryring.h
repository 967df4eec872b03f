#pragma once

#include "ringbuffer.h"

#include <cstddef>
#include <string>

namespace QmlPuppetCommunication {

// A fresh name for a shared-memory object: "/q" and 28 lowercase hex digits.
std::string newSharedMemoryName();

// The creating side of a ring: the main program makes both rings of a
// puppet and hands their descriptors to the puppet process.
class SharedMemoryRing
{
public:
    // An unnamed shared-memory object of one header page plus `capacity`
    // bytes, its capacity stored in the header, mapped mirrored. The
    // descriptor is close-on-exec. Throws std::system_error ("shm_open
    // failed", "close-on-exec failed", "segment resize failed", "mapping
    // failed", "reserving the mirrored range failed", "mirrored mapping
    // failed") and std::invalid_argument for a capacity that is not a
    // non-zero multiple of the page size.
    static MirroredMapping create(std::size_t capacity);
};

} // namespace QmlPuppetCommunication
