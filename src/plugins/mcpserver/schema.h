#pragma once

#include <string>

namespace Mcp {

using SchemaFunction = std::string (*)();

// The JSON Schema document of a tool's parameter or result record, as
// compact text. Instantiated for the records of the tools only.
template<typename Record>
std::string jsonSchema();

} // namespace Mcp
