/*
 * Runs a tool by name and wraps its outcome, good or bad, in the JSON result of an MCP tool call.
 * callTool looks the tool up, checks that a project is open and that the session's ids belong to
 * it, and then runs the tool through runTool, which turns exceptions into error JSON. That JSON is
 * made valid UTF-8, judged as failed or not, reported to telemetry and wrapped by callResult.
 * Commands remembers for each session which project its last successful call saw, and the check of
 * the ids rests on that. failureText words database errors so that an agent knows what to tell the
 * user.
 */
#include "tools.h"

#include "jsonrpc.h"
#include "records.h"
#include "tooltable.h"

#include <designercore/projectmodel/projectmodel.h>
#include <posthog/telemetry.h>
#include <sqlite/sqliteexception.h>

#include <format>

namespace Mcp {

namespace {

std::string callResult(const ToolResult &result, bool failed)
{
    // The answer holds the result twice, escaped as the text item (written
    // as writeContentItem would, without copying the text) and as it is.
    std::string out;
    // Room for the plain copy and an escaped one up to half as long again, plus the frame: 1000
    // bytes of JSON reserve 2628.
    out.reserve(result.json.size() * 5 / 2 + 128);
    out = R"({"content":[{"type":"text","text":)";
    JsonRpc::writeString(out, result.json);
    out += '}';
    for (const ContentItem &extra : result.content) {
        out += ',';
        writeContentItem(out, extra);
    }
    out += ']';
    // A failed call carries its JSON only as text; structuredContent is left for successes.
    if (failed) {
        out += R"(,"isError":true})";
    } else {
        out += R"(,"structuredContent":)";
        // Goes in unescaped, so result.json must itself be valid JSON or the whole answer is not.
        out += result.json;
        out += '}';
    }
    return out;
}

// Sends only the tool's name and whether it failed, not the arguments or the result.
void reportCall(std::string_view name, bool failed)
{
    ToolCallEvent event;
    event.tool_name = std::string(name);
    event.is_error = failed;
    Telemetry::trackEvent(u"mcp_tool_called", writeRecord(event));
}

ToolResult runTool(ToolFunction tool, Commands &commands, std::string_view arguments)
{
    // Handlers are tried in order, so the general one must stay last, or it would take the
    // parameter errors derived from std::exception and lose their wording.
    try {
        return tool(commands, arguments);
    } catch (const MissingParameterError &error) {
        return {writeToolError(missingParameterText(error.name(), error.what())), {}};
    } catch (const InvalidParameterError &error) {
        return {writeToolError(invalidParameterText(error.name(), error.what())), {}};
    } catch (const ParameterReadError &error) {
        return {writeToolError(std::format("Cannot read the tool parameters: {}", error.what())), {}};
    } catch (const std::exception &error) {
        return {writeToolError(failureText(error)), {}};
    }
}

template<typename Failure>
bool is(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null on a mismatch, where the reference form would
    // throw.
    return dynamic_cast<const Failure *>(&error) != nullptr;
}

} // namespace

std::string failureText(const std::exception &error)
{
    // Other exceptions speak for themselves: the queue's "The program is closing" error, thrown
    // while a tool lets events through, reaches the client in its own words.
    if (!is<Sqlite::Exception>(error))
        return error.what();
    // Ends each of the database texts below, so it is true only while a tool that throws leaves
    // the file as it was.
    constexpr std::string_view Kept = "Nothing of this call was saved.";
    const auto *withMessage = dynamic_cast<const Sqlite::ExceptionWithMessage *>(&error);
    const std::string_view message = withMessage ? std::string_view(withMessage->message()) : std::string_view();
    // Before the moved case: the class is one of its kinds.
    if (is<Sqlite::DatabaseChangedByAnotherProgram>(error)) {
        // The class does not tell the cases apart, so the message does. "cut short" is looked for
        // first and wins over "log"; a message with neither gives "written over".
        const std::string_view what = message.contains("cut short") ? "project file was cut short"
                                      : message.contains("log")     ? "project file's log was deleted"
                                                                    : "project file was written over";
        return std::format("The {} by another program while it is open, so no change can be saved to it. {} Ask the "
                           "user to close the project and open it again.",
                           what,
                           Kept);
    }
    if (is<Sqlite::CannotWriteToMovedDatabase>(error)) {
        return std::format("The project file was moved, renamed or deleted while it is open, so no change can be "
                           "saved to it. {} Ask the user to reopen the project or save it again.",
                           Kept);
    }
    if (is<Sqlite::CannotWriteToReadOnlyConnection>(error)) {
        return std::format("The project file is read-only, so no change can be saved to it. {} Ask the user to make "
                           "the file writable or to save the project somewhere else.",
                           Kept);
    }
    // The type alone does not say that the disk is full, so the message must; other errors of this
    // type fall through to the last text.
    if (is<Sqlite::UnknowError>(error) && message.contains("full")) {
        return std::format("The disk holding the project file is full. {} Ask the user to free disk space, then try "
                           "again.",
                           Kept);
    }
    if (is<Sqlite::InputOutputError>(error)) {
        return std::format("The project file could not be written or read: the disk or its file system refused it "
                           "(it may be read-only, full or failing). {} Ask the user to check the disk and to save "
                           "the project somewhere writable.",
                           Kept);
    }
    if (is<Sqlite::DatabaseExceedsMaximumFileSize>(error) || is<Sqlite::TooBig>(error)) {
        return std::format("The project file would grow past what it can hold. {} Make the call smaller, with fewer "
                           "or smaller changes.",
                           Kept);
    }
    if (is<Sqlite::DatabaseIsBusy>(error) || is<Sqlite::StatementIsBusy>(error)
        || is<Sqlite::ConnectionIsLocked>(error) || is<Sqlite::DeadLock>(error)) {
        return std::format("The project file is locked by another program for the moment. {} Try again shortly.", Kept);
    }
    if (is<Sqlite::DatabaseIsCorrupt>(error) || is<Sqlite::NotADatabase>(error)) {
        return std::format("The project file is damaged. {} Ask the user to restore the project from a copy.", Kept);
    }
    // Any other database error keeps its detail: the message if there is one, otherwise what().
    return std::format("The project file could not be changed ({}). {}", message.empty() ? error.what() : message, Kept);
}

DesignerCore::ProjectModel &Commands::projectModel() const
{
    // Thrown inside a tool, this ends up in runTool's last handler and becomes an error answer.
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

// The article is part of the phrase, so it fits into a sentence as it is. The views refer to
// literals and stay valid.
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

ProjectIdentity Commands::projectReadBy(std::string_view session) const
{
    const auto found = m_projectsRead.find(session);
    // An empty identity stands for a session with no successful call on a project yet; callTool
    // then skips its comparison.
    return found == m_projectsRead.end() ? ProjectIdentity{} : found->second;
}

void Commands::noteProjectRead(std::string_view session, ProjectIdentity project)
{
    // Overwrites the earlier entry, so a session has one project at a time. The key is copied
    // because the view may not outlive the call.
    m_projectsRead.insert_or_assign(std::string(session), std::move(project));
}

std::string callTool(Commands &commands, std::string_view name, std::string_view arguments, std::string_view session)
{
    const ToolDefinition *entry = findTool(name);
    if (!entry) {
        // Reported under a fixed name, so text a client made up does not reach telemetry.
        reportCall("unknown", true);
        return callResult({writeToolError(std::format("Tool not found: '{}'", name)), {}}, true);
    }

    ToolResult result;
    // Taken before the tool runs; the same value is compared below and noted afterwards.
    const ProjectIdentity project = commands.projectAccess() ? commands.projectAccess()->currentProject()
                                                             : ProjectIdentity{};
    const ProjectIdentity read = commands.projectReadBy(session);
    // Project-level tools pass without an open project. The null check comes first because
    // isProjectOpen is called through that pointer.
    if (!entry->projectLevel && (!commands.projectAccess() || !commands.projectAccess()->isProjectOpen())) {
        // Both refusals skip the tool and only set the JSON, so they share the clean-up, report
        // and wrapping below.
        result.json = writeToolError("No project is open. Ask the user to open a project first.");
    } else if (entry->takesReadIds && !read.isEmpty() && !project.isEmpty() && read != project) {
        result.json = writeToolError(std::format(
            "The project changed: the ids of this session were read from the project '{}' ({}), but the open "
            "project is now '{}' ({}). Nothing was applied. Read the open project again (get_pages, get_node) "
            "and use the ids it gives.",
            read.name,
            read.path,
            project.name,
            project.path));
    } else {
        result = runTool(entry->run, commands, arguments);
    }

    // Texts read from a file that another program wrote can hold bytes that
    // are no UTF-8; passed on, the answer would not read as JSON.
    makeValidUtf8(result.json);
    // Judged by the JSON, not by an exception, so an error a tool returns by itself counts as
    // well.
    const bool failed = isToolError(result.json);
    // A failed call leaves the note alone. If a session read project A and B is now open, calls
    // that take read ids are refused until another kind of call succeeds and notes B.
    if (!failed && !project.isEmpty())
        commands.noteProjectRead(session, project);
    // An error answer carries the error text alone.
    if (failed)
        result.content.clear();
    reportCall(name, failed);
    std::string answer = callResult(result, failed);
    // Must follow callResult, which still reads the JSON that is moved away here.
    commands.keepJsonBuffer(std::move(result.json));
    return answer;
}

} // namespace Mcp
