// The body of one POST to the designer tools server as any client may send
// it: a request or a batch, read by the server's JSON-RPC side. The tools
// are stand-ins that check what reaches them: a tool's arguments are one
// well-formed JSON value of any type, which the tool itself reads as its
// parameters, or absent, never text cut out of a broken body.
//
// The answer is nothing or one JSON value: an object for a single request,
// whose id is the request's own when that id was readable, and an object or
// an array of no more answers than the batch had elements for a batch.

#include <mcpserver/jsonrpc.h>

#include <fuzz/fuzzsupport.h>

#include <glaze/glaze.hpp>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "fuzz_jsonrpc: %s: %.2000s\n", what, detail.c_str());
    std::abort();
}

QJsonDocument parsed(std::string_view text, QJsonParseError *error)
{
    return QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), error);
}

const Mcp::JsonRpcServer &server()
{
    static const Mcp::JsonRpcServer instance{
        .listTools = [](bool) { return std::string(R"([{"name":"get_pages","inputSchema":{"type":"object"}}])"); },
        .callTool =
            [](std::string_view name, std::string_view arguments) {
                // Read by the grammar, as the tools read them: Qt's reader
                // also refuses a number past a double's range.
                if (glz::validate_json(arguments))
                    fail("a tool called with arguments that are no JSON value", std::string(arguments));
                std::string result = R"({"content":[{"type":"text","text":)";
                Mcp::JsonRpc::writeString(result, name);
                result += "}]}";
                return result;
            },
        .max_batch_response_size = 4096,
    };
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::application<QCoreApplication>("fuzz_jsonrpc");
    FuzzSupport::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char *>(data), size);
    const std::string answer = Mcp::JsonRpc::call(server(), body);
    if (answer.empty())
        return 0;

    QJsonParseError error;
    const QJsonDocument document = parsed(answer, &error);
    if (error.error != QJsonParseError::NoError)
        fail("an answer that is no JSON", answer);

    QJsonParseError requestError;
    const QJsonDocument request = parsed(body, &requestError);
    if (requestError.error != QJsonParseError::NoError)
        return 0;
    if (request.isArray()) {
        if (document.isArray() && document.array().size() > request.array().size())
            fail("more answers than requests", answer);
        return 0;
    }
    if (!document.isObject())
        fail("a single request answered by no object", answer);
    const QJsonValue id = request.object().value("id");
    const QJsonValue answered = document.object().value("id");
    // An unreadable id is answered as null.
    if (id.isString() && !answered.isNull() && answered != id)
        fail("an answer under another id", answer);
    return 0;
}

extern "C" void orvexFuzzSeeds(const char *directory)
{
    const std::pair<const char *, const char *> seeds[] = {
        {"initialize",
         R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"agent","version":"1.0"}}})"},
        {"initialized", R"({"jsonrpc":"2.0","method":"notifications/initialized"})"},
        {"ping", R"({"jsonrpc":"2.0","id":"p-1","method":"ping"})"},
        {"tools-list", R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{}})"},
        {"tools-call",
         R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_node","arguments":{"id":12,"depth":2},"_meta":{"progressToken":1}}})"},
        {"tools-call-text-arguments",
         R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_node","arguments":"text"}})"},
        {"tools-call-number-past-double",
         R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_node","arguments":{"a":1e999}}})"},
        {"batch",
         R"([{"jsonrpc":"2.0","id":4,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"},{"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"get_pages"}},{"jsonrpc":"2.0","id":6,"method":"nothing"}])"},
        {"wrong",
         R"({"jsonrpc":"1.0","id":-9223372036854775808,"method":"tools/call","params":{"name":7,"arguments":"text"}})"},
    };
    for (const auto &[name, text] : seeds) {
        FuzzSupport::writeSeed(directory, QString::fromLatin1(name), QByteArray(text));
        if (QByteArrayView(name) == "batch")
            FuzzSupport::writeDamagedSeeds(directory, QByteArray(text));
    }
}
