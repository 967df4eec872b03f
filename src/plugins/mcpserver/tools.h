#pragma once

// The designer tools and what they share. Internal to the plugin.

#include "commands.h"
#include "records.h"

#include <QByteArray>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

class MissingParameterError : public std::runtime_error
{
public:
    MissingParameterError(std::string name, std::string reason)
        : std::runtime_error(reason)
        , m_name(std::move(name))
    {}
    const std::string &name() const noexcept { return m_name; }

private:
    std::string m_name;
};

class InvalidParameterError : public std::runtime_error
{
public:
    InvalidParameterError(std::string name, std::string reason)
        : std::runtime_error(reason)
        , m_name(std::move(name))
    {}
    const std::string &name() const noexcept { return m_name; }

private:
    std::string m_name;
};

namespace DesignerCore {
class ProjectStorageInterface;
}

namespace Mcp {

// Arguments that do not read as the tool's parameter record; the text
// begins "read_json error: ".
class ParameterReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view RequiredReason = "It is required.";

// The sentence an agent reads for a failure: the storage's failures, whose
// own texts only name their class, say what happened and what to do; any
// other failure keeps its text.
std::string failureText(const std::exception &error);

std::string missingParameterText(std::string_view name, std::string_view reason);
std::string invalidParameterText(std::string_view name, std::string_view reason);

// Reads a tool's parameter record by the shared rule; throws
// MissingParameterError or ParameterReadError.
template<typename Record>
Record readParameters(std::string_view arguments);

// The open project's storage; throws when the model has none.
DesignerCore::ProjectStorageInterface &projectStorage(Commands &commands);

// "a frame", "an object", ...; "a node of an unknown kind" for anything else.
std::string_view nodeKindPhrase(int kind) noexcept;

// 31 MiB: the most an asset change may carry, in both the check and the
// schema's text.
inline constexpr qsizetype AssetContentLimit = 32505856;

// The bytes of an asset change, checked to be a PNG, JPEG, SVG or WebP image
// of the declared type within the limit; throws std::runtime_error with the
// text to report.
QByteArray readAssetContent(const AssetContent &content, std::string_view mimeType, std::string_view mimeSubtype);

// How many built-in property declarations the tools may edit.
std::size_t editablePropertyCount();

ToolResult getPages(Commands &commands, std::string_view arguments);
ToolResult getActivePage(Commands &commands, std::string_view arguments);
ToolResult getSelection(Commands &commands, std::string_view arguments);
ToolResult getNode(Commands &commands, std::string_view arguments);
ToolResult listAssets(Commands &commands, std::string_view arguments);
ToolResult createPage(Commands &commands, std::string_view arguments);
ToolResult applyChanges(Commands &commands, std::string_view arguments);
ToolResult getInstanceImage(Commands &commands, std::string_view arguments);
ToolResult getAssetImage(Commands &commands, std::string_view arguments);

} // namespace Mcp
