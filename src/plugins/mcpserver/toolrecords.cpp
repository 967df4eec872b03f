#include "toolrecords.h"

#include "jsonrpc.h"

#include <glaze/glaze.hpp>

#include <QString>
#include <QUtf8StringView>

namespace Mcp {

// Outside the anonymous namespace: clang cannot reflect the members of a
// record of internal linkage through glaze.
inline namespace ToolResultRecords {
struct ErrorMember
{
    std::optional<std::string> error;
};
} // namespace ToolResultRecords

namespace {

void writeHint(std::string &out, bool &first, std::string_view name, std::optional<bool> value)
{
    if (!value)
        return;
    if (!first)
        out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
    out += *value ? "true" : "false";
}

void writeOptionalMember(std::string &out, std::string_view name, const std::optional<std::string> &value)
{
    if (!value)
        return;
    out += ",\"";
    out += name;
    out += "\":";
    JsonRpc::writeString(out, *value);
}

} // namespace

void writeToolAnnotations(std::string &out, const ToolAnnotations &annotations)
{
    out += '{';
    bool first = true;
    writeHint(out, first, "readOnlyHint", annotations.readOnlyHint);
    writeHint(out, first, "destructiveHint", annotations.destructiveHint);
    writeHint(out, first, "idempotentHint", annotations.idempotentHint);
    writeHint(out, first, "openWorldHint", annotations.openWorldHint);
    out += '}';
}

void writeToolDescriptor(std::string &out, const ToolDescriptor &descriptor)
{
    out += R"({"name":)";
    JsonRpc::writeString(out, descriptor.name);
    out += R"(,"title":)";
    JsonRpc::writeString(out, descriptor.title);
    out += R"(,"description":)";
    JsonRpc::writeString(out, descriptor.description);
    out += R"(,"inputSchema":)";
    out += descriptor.inputSchema;
    out += R"(,"outputSchema":)";
    out += descriptor.outputSchema;
    out += R"(,"annotations":)";
    writeToolAnnotations(out, descriptor.annotations);
    out += '}';
}

void writeContentItem(std::string &out, const ContentItem &item)
{
    out += R"({"type":)";
    JsonRpc::writeString(out, item.type);
    writeOptionalMember(out, "text", item.text);
    writeOptionalMember(out, "data", item.data);
    writeOptionalMember(out, "mimeType", item.mimeType);
    out += '}';
}

void makeValidUtf8(std::string &text)
{
    const QUtf8StringView view(text.data(), qsizetype(text.size()));
    if (!view.isValidUtf8())
        text = QString::fromUtf8(view).toStdString();
}

std::string writeToolError(std::string_view message)
{
    std::string out = R"({"error":)";
    // A message can quote what a client sent, bytes that are no UTF-8
    // among it; written as they are, the answer would not read as JSON
    // and the error would pass for a result.
    std::string text(message);
    makeValidUtf8(text);
    JsonRpc::writeString(out, text);
    out += '}';
    return out;
}

bool isToolError(std::string_view text) noexcept
{
    try {
        ErrorMember member;
        if (glz::read<glz::opts{.error_on_unknown_keys = false}>(member, text))
            return false;
        return member.error.has_value();
    } catch (...) {
        return false;
    }
}

} // namespace Mcp
