#pragma once

// What the tools let an agent store: the ranges the inspector's fields and
// the render process can show, and the texts a name or a value may be. Every
// tool that writes a value or a name checks it here, so the file, the
// inspector and the canvas agree.

#include <designercore/model/valueranges.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Mcp {

inline constexpr std::size_t LongestDisplayName = 1024;
inline constexpr std::size_t LongestText = 1048576;
using DesignerCore::builtinDeclarations;
using DesignerCore::LongestNumberList;

// Each throws std::runtime_error naming the property, the value and what is
// allowed. declaration is the property's declaration id (0 when unknown);
// isInt says the property stores whole numbers, which are checked as stored.
void checkNumberValue(std::uint32_t declaration, std::string_view name, double given, bool isInt);
void checkNumberListValue(std::uint32_t declaration, std::string_view name, std::span<const double> numbers);
void checkTextValue(std::string_view name, std::string_view text);
void checkColorValue(std::string_view name, std::string_view text);
// The display name of a node, a page or an asset.
void checkDisplayName(std::string_view displayName);

} // namespace Mcp
