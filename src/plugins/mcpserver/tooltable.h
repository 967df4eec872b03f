#pragma once

#include "schema.h"
#include "toolrecords.h"

#include <span>
#include <string>
#include <string_view>

namespace Mcp {

class Commands;
struct ToolResult;

using ToolFunction = ToolResult (*)(Commands &commands, std::string_view arguments);

// One row of the tool table: constant data. The only place a tool's name is
// spelled; listing and calling both read it here.
struct ToolDefinition
{
    std::string_view name;
    std::string_view title;
    std::string_view description;
    SchemaFunction inputSchema;
    SchemaFunction outputSchema;
    ToolAnnotations annotations;
    ToolFunction run;
    // Runs while no project is open.
    bool projectLevel = false;
    // Listed when only release tools are wanted.
    bool releaseTool = true;
    // Takes ids the client read before, so they must come from the open
    // project.
    bool takesReadIds = false;
};

// The nine designer tools, in the order tools/list shows them.
std::span<const ToolDefinition> toolDefinitions();

// The table's row of the tool, or null.
const ToolDefinition *findTool(std::string_view name);

// Tools listed when only release tools are wanted.
bool isReleaseTool(std::string_view name);

// The JSON array text of the tool descriptors, without white space. The
// schemas are generated on every call.
std::string listTools(bool onlyReleaseTools);

} // namespace Mcp
