#include "commands.h"

#include "toolrecords.h"
#include "tooltable.h"

#include <algorithm>
#include <format>

namespace Mcp {

namespace {

std::string callResult(const std::string &resultJson)
{
    const bool failed = isToolError(resultJson);
    std::string out = R"({"content":[)";
    ContentItem item;
    item.type = "text";
    item.text = resultJson;
    writeContentItem(out, item);
    out += ']';
    if (failed) {
        out += R"(,"isError":true})";
    } else {
        out += R"(,"structuredContent":)";
        out += resultJson;
        out += '}';
    }
    return out;
}

} // namespace

std::string callTool(Commands &commands, std::string_view name, std::string_view arguments)
{
    Q_UNUSED(arguments)
    const auto tools = toolDefinitions();
    const bool known = std::ranges::any_of(tools, [&](const ToolDefinition &tool) {
        return tool.name == name;
    });
    if (!known)
        return callResult(writeToolError(std::format("Tool not found: '{}'", name)));
    if (!commands.projectAccess() || !commands.projectAccess()->isProjectOpen())
        return callResult(writeToolError("No project is open. Ask the user to open a project first."));
    return callResult(writeToolError(std::format("The tool '{}' cannot run in this build.", name)));
}

} // namespace Mcp
