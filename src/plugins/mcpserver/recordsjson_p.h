#pragma once

// The JSON forms of the tool records that reflection cannot tell: ids as
// plain integers, enumerations as names and the "op" tag of a change.
// Only for .cpp files: it pulls in the JSON library.

#include "records.h"

#include <glaze/glaze.hpp>

#include <stdexcept>
#include <string>

#define MCP_ID_AS_INTEGER(Type) \
    template<> \
    struct glz::meta<Mcp::Type> \
    { \
        static constexpr auto value = &Mcp::Type::value; \
    };

MCP_ID_AS_INTEGER(NodeId)
MCP_ID_AS_INTEGER(PageId)
MCP_ID_AS_INTEGER(ObjectId)
MCP_ID_AS_INTEGER(AssetId)

#undef MCP_ID_AS_INTEGER

template<>
struct glz::meta<Mcp::CreateKind>
{
    using enum Mcp::CreateKind;
    static constexpr auto value = enumerate(object, frame, exported_only_component, component);
};

template<>
struct glz::meta<Mcp::CreateChildKind>
{
    using enum Mcp::CreateChildKind;
    static constexpr auto value = enumerate(object, frame);
};

template<>
struct glz::meta<Mcp::NodeTraits>
{
    using enum Mcp::NodeTraits;
    static constexpr auto value = enumerate(none, frame, exported_only_component, component, object,
                                            page, page_group);
};

template<>
struct glz::meta<Mcp::Change>
{
    static constexpr std::string_view tag = "op";
    static constexpr auto ids = Mcp::changeOperationNames;
};

namespace Mcp {

// Control characters are written as escapes: by default the library puts
// other bytes in their place, which no strict reader takes and a lenient one
// reads as another text.
struct WriteOptions : glz::opts
{
    bool escape_control_characters = true;
};

// Writes the record's JSON into out, replacing what it held.
template<typename Record>
void writeJson(const Record &record, std::string &out)
{
    if (const glz::error_ctx error = glz::write<WriteOptions{}>(record, out))
        throw std::runtime_error("write_json error: " + glz::format_error(error));
}

} // namespace Mcp
