#include "recordsjson_p.h"
#include "tools.h"

#include <stdexcept>

namespace Mcp {

template<typename Record>
std::optional<RecordReadError> readRecord(std::string_view json, Record &record)
{
    constexpr glz::opts Options{.error_on_unknown_keys = false, .error_on_missing_keys = true};
    const glz::error_ctx error = glz::read<Options>(record, json);
    if (!error)
        return std::nullopt;
    if (error.ec == glz::error_code::missing_key && !error.custom_error_message.empty())
        return RecordReadError{std::string(error.custom_error_message), {}};
    return RecordReadError{{}, glz::format_error(error, json)};
}

template<typename Record>
std::string writeRecord(const Record &record)
{
    std::string out;
    writeJson(record, out);
    return out;
}

template<typename Record>
Record readParameters(std::string_view arguments)
{
    Record record;
    if (auto error = readRecord(arguments, record)) {
        if (!error->missingMember.empty())
            throw MissingParameterError(error->missingMember, std::string(RequiredReason));
        throw ParameterReadError("read_json error: " + error->description);
    }
    return record;
}

template GetNodeParams readParameters<GetNodeParams>(std::string_view);
template CreatePageParams readParameters<CreatePageParams>(std::string_view);
template NodeIdParams readParameters<NodeIdParams>(std::string_view);
template ListAssetsParams readParameters<ListAssetsParams>(std::string_view);
template AssetIdParams readParameters<AssetIdParams>(std::string_view);

#define MCP_RECORD(Type) \
    template std::optional<RecordReadError> readRecord<Type>(std::string_view, Type &); \
    template std::string writeRecord<Type>(const Type &);

MCP_RECORD(EmptyParams)
MCP_RECORD(GetNodeParams)
MCP_RECORD(CreatePageParams)
MCP_RECORD(ApplyChangesParams)
MCP_RECORD(NodeIdParams)
MCP_RECORD(ListAssetsParams)
MCP_RECORD(AssetIdParams)
MCP_RECORD(PagesResult)
MCP_RECORD(NodeResult)
MCP_RECORD(CreatePageSuccess)
MCP_RECORD(ActivePageResult)
MCP_RECORD(SelectionResult)
MCP_RECORD(ApplySuccess)
MCP_RECORD(InstanceImageResult)
MCP_RECORD(AssetsResult)
MCP_RECORD(AssetImageResult)
MCP_RECORD(ToolCallEvent)

#undef MCP_RECORD

} // namespace Mcp
