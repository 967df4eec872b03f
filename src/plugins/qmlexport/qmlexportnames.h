#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Turns free names into names QML accepts. Every rule works on UTF-8 bytes
// and only knows ASCII letters and digits; each gives a result for any text.
namespace QmlExport {

bool isReservedWord(std::string_view text);
// Module, type and file names; "Unnamed" when nothing usable is left.
std::string typeStyleName(std::string_view text);
// The same with a lower-case first letter; may be empty.
std::string memberStyleName(std::string_view text);
// Object ids and layer file names; may be empty.
std::string identifierName(std::string_view text);
// The base of a page's or component's export name.
std::string exportBaseName(std::string_view text);
// The longest base of a file or folder name the export writes: a file
// system takes names of at most 255 bytes, and the counter and the
// extension find room after such a base.
inline constexpr std::size_t LongestFileNameBase = 200;
// The name cut to LongestFileNameBase bytes (at a character's start).
std::string fileNameBase(std::string name);
// "<identifier>_<node id>", unique through the node id; empty when the
// display name gives no identifier.
std::string objectId(std::int64_t nodeId, std::string_view displayName);
// base, base_2, base_3, ... for the counter 1, 2, 3, ...
std::string countedName(std::string_view base, int counter);
std::string asciiLower(std::string_view text);
// Whether the text is a QML identifier: a letter or underscore, then
// letters, digits and underscores.
bool isIdentifier(std::string_view text);
// A property name or a grouped one (font.pixelSize, border.color):
// identifiers joined by dots, so no stored name carries script into a file.
bool isPropertyPath(std::string_view text);

} // namespace QmlExport
