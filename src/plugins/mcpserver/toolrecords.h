#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Mcp {

// Behaviour hints of a tool; an unset hint is left out of its JSON.
struct ToolAnnotations
{
    std::optional<bool> readOnlyHint;
    std::optional<bool> destructiveHint;
    std::optional<bool> idempotentHint;
    std::optional<bool> openWorldHint;
};

// One listed tool. The schemas are JSON texts, inserted as they are.
struct ToolDescriptor
{
    std::string name;
    std::string title;
    std::string description;
    std::string inputSchema;
    std::string outputSchema;
    ToolAnnotations annotations;
};

// One content block of a tools/call answer.
struct ContentItem
{
    std::string type;
    std::optional<std::string> text;
    std::optional<std::string> data;
    std::optional<std::string> mimeType;
};

void writeToolAnnotations(std::string &out, const ToolAnnotations &annotations);
void writeToolDescriptor(std::string &out, const ToolDescriptor &descriptor);
void writeContentItem(std::string &out, const ContentItem &item);

// Bytes that are no UTF-8 become U+FFFD. In a JSON text they can only
// stand inside strings, so the text stays JSON.
void makeValidUtf8(std::string &text);
// {"error":<message>}: what a failing tool returns in place of its result.
std::string writeToolError(std::string_view message);
// True when the text is an object whose "error" member is a string.
bool isToolError(std::string_view text) noexcept;

} // namespace Mcp
