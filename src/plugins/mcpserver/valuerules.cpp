/*
 * Refuses values and names by throwing std::runtime_error with a message meant for the agent. The
 * number checks ask DesignerCore, which hands back a refusal text or nothing, while texts are
 * measured and searched here byte by byte. A check that returns has accepted the value and changed
 * nothing, so callers have to run it before they write.
 */
#include "valuerules.h"

#include <designercore/model/valueranges.h>
#include <systemstorage/systemstorage.h>

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <format>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Mcp {

namespace {

DesignerCore::PropertyDeclarationId declarationId(std::uint32_t declaration)
{
    return DesignerCore::PropertyDeclarationId{static_cast<int>(declaration)};
}

// A text as a message shows it: quoted, cut after a few dozen bytes.
std::string quoted(std::string_view text)
{
    constexpr std::size_t Shown = 64;
    // With a two-byte character at bytes 63 and 64, text[64] is a continuation byte, so shown
    // drops to 63; the lead byte there ends the loop and the character is left out whole.
    std::size_t shown = std::min(Shown, text.size());
    // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
        --shown;
    std::string out = "'";
    // A raw NUL would end the message early for a reader of what(), so it is spelled as a
    // backslash and a zero.
    for (char c : text.substr(0, shown)) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    out += text.size() > shown ? "...'" : "'";
    return out;
}

void checkText(std::string_view name, std::string_view text, std::size_t longest)
{
    // Counts bytes, not characters: 1024 bytes pass as a display name, but 600 two-byte characters
    // make 1200 and are refused.
    if (text.size() > longest) {
        throw std::runtime_error(std::format(
            "Cannot set '{}' to a text of {} bytes: it takes at most {} bytes", name, text.size(), longest));
    }
    if (text.contains('\0')) {
        throw std::runtime_error(std::format(
            "Cannot set '{}' to {}: it takes a text without NUL characters", name, quoted(text)));
    }
}

} // namespace

void checkNumberValue(std::uint32_t declaration, std::string_view name, double given, bool isInt)
{
    if (auto refusal = DesignerCore::numberRefusal(declarationId(declaration), name, given, isInt))
        throw std::runtime_error(*refusal);
}

void checkNumberListValue(std::uint32_t declaration, std::string_view name, std::span<const double> numbers)
{
    if (auto refusal = DesignerCore::numberListRefusal(declarationId(declaration), name, numbers))
        throw std::runtime_error(*refusal);
}

void checkTextValue(std::string_view name, std::string_view text)
{
    checkText(name, text, LongestText);
}

void checkColorValue(std::string_view name, std::string_view text)
{
    // The length is tested first, so an overlong text is refused without being converted or
    // parsed.
    if (text.size() > LongestDisplayName || !QColor::fromString(QString::fromUtf8(text.data(), text.size())).isValid()) {
        throw std::runtime_error(std::format("Cannot set '{}' to {}: it takes a colour such as '#ff0000', "
                                             "'#80ff0000' (alpha first) or a colour name such as 'red'",
                                             name,
                                             quoted(text)));
    }
}

void checkDisplayName(std::string_view displayName)
{
    checkText("displayName", displayName, LongestDisplayName);
}

} // namespace Mcp
