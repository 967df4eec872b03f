#include "recordsjson_p.h"
#include "tools.h"

#include <algorithm>
#include <format>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace Mcp {

namespace {

// The text of the string that starts at json[at] (a quote), with its
// escapes read; at is left past its closing quote.
std::string memberName(std::string_view json, std::size_t &at)
{
    const std::size_t start = at++;
    bool escaped = false;
    while (at < json.size() && json[at] != '"') {
        escaped = escaped || json[at] == '\\';
        at += json[at] == '\\' ? 2 : 1;
    }
    const std::string_view quoted = json.substr(start, std::min(at + 1, json.size()) - start);
    ++at;
    std::string name;
    if (!escaped)
        name = quoted.substr(1, quoted.size() >= 2 ? quoted.size() - 2 : 0);
    else if (glz::read_json(name, quoted))
        name = quoted;
    return name;
}

// The first member name that one object of the document holds twice. A
// reader keeps one of the two without a word, so the call would do what
// the client did not mean. A "properties" object is a list of property
// writes applied in order, where a name may come again. Text that does not
// read as JSON is left to the record reader, which names what it met.
std::optional<std::string> repeatedMember(std::string_view json)
{
    struct Level
    {
        bool object = false;
        bool expectsName = false;
        bool writes = false;
        std::string lastName;
        std::unordered_set<std::string> names;
    };
    std::vector<Level> levels;
    const auto opensWrites = [&] {
        return !levels.empty() && levels.back().object && !levels.back().writes && levels.back().lastName == "properties";
    };
    for (std::size_t at = 0; at < json.size();) {
        switch (json[at]) {
        case '{':
            levels.push_back({true, true, opensWrites(), {}, {}});
            break;
        case '[':
            levels.push_back({});
            break;
        case '}':
        case ']':
            if (!levels.empty())
                levels.pop_back();
            break;
        case ',':
            if (!levels.empty() && levels.back().object)
                levels.back().expectsName = true;
            break;
        case '"': {
            const bool isName = !levels.empty() && levels.back().object && levels.back().expectsName;
            std::string name = memberName(json, at);
            if (isName) {
                Level &level = levels.back();
                level.expectsName = false;
                if (!level.writes && !level.names.insert(name).second)
                    return name;
                level.lastName = std::move(name);
            }
            continue;
        }
        default:
            break;
        }
        ++at;
    }
    return std::nullopt;
}

// The name of the unknown member the reader stopped at: it reports the
// position of the name's first character.
std::string unknownMember(std::string_view json, std::size_t location)
{
    if (location == 0 || location > json.size() || json[location - 1] != '"')
        return {};
    std::size_t at = location - 1;
    return memberName(json, at);
}

} // namespace

template<typename Record>
std::optional<RecordReadError> readRecord(std::string_view json, Record &record)
{
    if (auto repeated = repeatedMember(json))
        return RecordReadError{{}, std::format("the member '{}' is given twice", *repeated)};
    constexpr glz::opts Options{.error_on_unknown_keys = true, .error_on_missing_keys = true};
    const glz::error_ctx error = glz::read<Options>(record, json);
    if (!error)
        return std::nullopt;
    if (error.ec == glz::error_code::missing_key && !error.custom_error_message.empty())
        return RecordReadError{std::string(error.custom_error_message), {}};
    if (error.ec == glz::error_code::unknown_key) {
        const std::string name = unknownMember(json, error.count);
        return RecordReadError{{},
                               std::format("{} is no member this tool takes: see its input schema",
                                           name.empty() ? std::string("a member") : "'" + name + "'")};
    }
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
