#pragma once

// Well-formed UTF-8 as Unicode defines it (no overlong forms, surrogates or
// code points past U+10FFFF), for texts that must be UTF-8 wherever their
// bytes came from: a JSON text is.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Unicode {

// The length of the well-formed sequence at text[at], or, for an ill-formed
// one, minus the length of its longest start that could have begun one (at
// least one byte).
inline std::ptrdiff_t utf8Sequence(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return -std::ptrdiff_t(i);
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf))
            return -std::ptrdiff_t(i);
    }
    return std::ptrdiff_t(length);
}

// Whether the text is well-formed UTF-8, eight ASCII bytes at a time.
inline bool isUtf8(std::string_view text)
{
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & highBits) == 0) {
                i += 8;
                continue;
            }
        }
        const std::ptrdiff_t length = utf8Sequence(text, i);
        if (length < 0)
            return false;
        i += std::size_t(length);
    }
    return true;
}

// The text with each ill-formed sequence replaced by U+FFFD, one for each
// longest start of a sequence, as Unicode recommends.
inline std::string wellFormedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const std::ptrdiff_t length = utf8Sequence(text, i);
        if (length > 0) {
            out.append(text.substr(i, std::size_t(length)));
            i += std::size_t(length);
        } else {
            out += "\xef\xbf\xbd";
            i += std::size_t(-length);
        }
    }
    return out;
}

} // namespace Unicode
