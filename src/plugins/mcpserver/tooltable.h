#pragma once

#include "schema.h"
#include "toolrecords.h"

#include <span>
#include <string>
#include <string_view>

namespace Mcp {

// One row of the tool table: constant data.
struct ToolDefinition
{
    std::string_view name;
    std::string_view title;
    std::string_view description;
    SchemaFunction inputSchema;
    SchemaFunction outputSchema;
    ToolAnnotations annotations;
};

// The nine designer tools, in the order tools/list shows them.
std::span<const ToolDefinition> toolDefinitions();

// Tools listed when only release tools are wanted.
bool isReleaseTool(std::string_view name);

// The JSON array text of the tool descriptors, without white space. The
// schemas are generated on every call.
std::string listTools(bool onlyReleaseTools);

} // namespace Mcp
