#include "tools.h"

#include "records.h"
#include "tooltable.h"

#include <designercore/projectmodel/projectmodel.h>
#include <posthog/telemetry.h>

#include <format>

namespace Mcp {

namespace {

std::string callResult(const ToolResult &result, bool failed)
{
    std::string out = R"({"content":[)";
    ContentItem item;
    item.type = "text";
    item.text = result.json;
    writeContentItem(out, item);
    for (const ContentItem &extra : result.content) {
        out += ',';
        writeContentItem(out, extra);
    }
    out += ']';
    if (failed) {
        out += R"(,"isError":true})";
    } else {
        out += R"(,"structuredContent":)";
        out += result.json;
        out += '}';
    }
    return out;
}

void reportCall(std::string_view name, bool failed)
{
    ToolCallEvent event;
    event.tool_name = std::string(name);
    event.is_error = failed;
    Telemetry::trackEvent(u"mcp_tool_called", writeRecord(event));
}

ToolResult runTool(ToolFunction tool, Commands &commands, std::string_view arguments)
{
    try {
        return tool(commands, arguments);
    } catch (const MissingParameterError &error) {
        return {writeToolError(missingParameterText(error.name(), error.what())), {}};
    } catch (const InvalidParameterError &error) {
        return {writeToolError(invalidParameterText(error.name(), error.what())), {}};
    } catch (const ParameterReadError &error) {
        return {writeToolError(std::format("Cannot read the tool parameters: {}", error.what())), {}};
    } catch (const std::exception &error) {
        return {writeToolError(error.what()), {}};
    }
}

} // namespace

DesignerCore::ProjectModel &Commands::projectModel() const
{
    if (!m_projectModel)
        throw std::logic_error("no project model is available");
    return *m_projectModel;
}

std::string missingParameterText(std::string_view name, std::string_view reason)
{
    return std::format("Missing parameter '{}': {}", name, reason);
}

std::string invalidParameterText(std::string_view name, std::string_view reason)
{
    return std::format("Invalid parameter '{}': {}", name, reason);
}

std::string_view nodeKindPhrase(int kind) noexcept
{
    switch (kind) {
    case 1:
        return "a frame";
    case 2:
        return "an exported-only component";
    case 3:
        return "a component";
    case 4:
        return "an object";
    case 5:
        return "a page";
    case 6:
        return "a page group";
    default:
        return "a node of an unknown kind";
    }
}

std::string callTool(Commands &commands, std::string_view name, std::string_view arguments)
{
    const ToolDefinition *entry = findTool(name);
    if (!entry) {
        reportCall("unknown", true);
        return callResult({writeToolError(std::format("Tool not found: '{}'", name)), {}}, true);
    }

    ToolResult result;
    if (!entry->projectLevel && (!commands.projectAccess() || !commands.projectAccess()->isProjectOpen()))
        result.json = writeToolError("No project is open. Ask the user to open a project first.");
    else
        result = runTool(entry->run, commands, arguments);

    const bool failed = isToolError(result.json);
    if (failed)
        result.content.clear();
    reportCall(name, failed);
    return callResult(result, failed);
}

} // namespace Mcp
