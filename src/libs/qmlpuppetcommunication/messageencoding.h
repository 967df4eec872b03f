#pragma once

#include "messages.h"

#include <cstddef>
#include <expected>
#include <span>
#include <string>

// BEVE encoding of message frames. The encoder writes straight into the
// given buffer and needs 256 bytes of head-room beyond every position it
// writes at; the reservation for a frame is therefore
// estimateSize(message) + frameReserve.
namespace QmlPuppetCommunication {

// Bytes ahead of the message record in a frame: the frame's own header (11)
// and the message's alternative header (4).
inline constexpr std::size_t frameHeaderSize = 15;
inline constexpr std::size_t encoderHeadroom = 256;
inline constexpr std::size_t frameReserve = 4 + 267;

struct CodingError
{
    // The encoder's error name, or for decoding its formatted description
    // with the byte index where decoding stopped.
    std::string description;
    std::size_t position = 0;
};

// The exact number of bytes the message's record takes when it starts at
// the given offset from the start of the frame (the offset decides the
// padding of double arrays).
std::size_t estimateSize(const PuppetMessage &message, std::size_t position = frameHeaderSize);

// Writes the frame at the start of the buffer; returns its length.
std::expected<std::size_t, CodingError> encodeFrame(std::uint64_t echo,
                                                    const PuppetMessage &message,
                                                    std::span<char> buffer);
std::expected<std::size_t, CodingError> encodeFrame(const MessageFrame &frame, std::span<char> buffer);
std::expected<MessageFrame, CodingError> decodeFrame(std::span<const char> payload);

// As above, throwing std::runtime_error "write_beve error: " or
// "read_beve error: " followed by the error's description.
std::size_t writeFrame(std::uint64_t echo, const PuppetMessage &message, std::span<char> buffer);
std::size_t writeFrame(const MessageFrame &frame, std::span<char> buffer);
MessageFrame readFrame(std::span<const char> payload);

} // namespace QmlPuppetCommunication
