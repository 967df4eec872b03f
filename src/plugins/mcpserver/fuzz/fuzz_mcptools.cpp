// The designer tools as an agent calls them, over a real project file. An
// input is a sequence of calls, one a line: "<tool> <arguments JSON>". In the
// arguments "@<k>" stands for the k-th id of this run (the ids of the
// starting project first, then each one a call created); a k past those is
// the id that many steps ahead of the last one handed out, so a change can
// name an object it or a later change makes.
//
// A line "undo" or "redo" is the designer's step between two calls.
//
// After each call the program has answered with a tools/call result, the
// file passes its integrity and foreign key checks, every stored value and
// name keeps to the rules the tools check values by, and the render
// processes, told each change, hold the scene the file now gives them.

#include <mcpserver/commands.h>
#include <mcpserver/valuerules.h>

#include <designercore/fuzz/projectfilefuzzing.h>
#include <designercore/model/propertyvalue.h>
#include <designercore/projectmodel/projectmodel.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <fuzz/fuzzsupport.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <format>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace DC = DesignerCore;

// The type behind the frame, the inner shape and the loose shape of the starting project, so
// makeStart cannot finish unless the tools accept this name.
constexpr std::string_view Rectangle = "QtQuick.Shapes.DesignHelpers.RectangleShape";
// More calls than this only make a run slower, not deeper.
constexpr int MostCalls = 24;
// A call that takes longer has not answered: the watchdog stops the run.
constexpr auto AnswerTime = std::chrono::seconds(20);

using ProjectFileFuzzing::fail;

// Answers the tools' questions about the project manager with one fixed, open project. projects()
// and openProject() keep the base class's empty answers, so no call can switch the run to another
// file. Session fills in the identity.
class OpenProject : public Mcp::ProjectAccess
{
public:
    bool isProjectOpen() const override { return true; }
    Mcp::ProjectIdentity currentProject() const override { return project; }
    Mcp::ProjectIdentity project;
};

// One open project file, its model and the tools over it, as the plugin
// sets them up in the program.
struct Session : ProjectFileFuzzing::Session
{
    // The base class opens the file and brings the model. The identity is then derived from the
    // path: a file named Project.orvex gets the name "Project", and the path is what makes
    // ProjectIdentity::isEmpty() false.
    explicit Session(const std::string &path)
        : ProjectFileFuzzing::Session(path)
    {
        access.project = {path, fs::path(path).stem().string()};
    }

    // Declared before commands, which keeps a plain pointer to it: members are built in this order
    // and destroyed in reverse, so the pointer stays valid for the whole life of commands. The
    // model belongs to the base class and exists even earlier.
    OpenProject access;
    // No workspace switch is passed, so workspaceModeSwitch() returns null in these runs.
    Mcp::Commands commands{&access, &model};
};

// Stops the process when a call does not come back.
class Watchdog
{
public:
    // The thread starts polling at once, possibly before this constructor has returned. That works
    // because m_thread is the last member, so the mutex, the time and the flag it reads are
    // already built.
    Watchdog()
        : m_thread([this](std::stop_token stop) { watch(stop); })
    {}

    // Starts the clock for one call or step. There is a single slot, so begin and end must come in
    // pairs and cannot nest: a second begin would replace the first text and time.
    void begin(std::string call)
    {
        std::lock_guard lock(m_mutex);
        m_call = std::move(call);
        m_since = std::chrono::steady_clock::now();
        m_busy = true;
    }

    // Clears the busy flag alone. The old text and time stay behind, but watch() looks at them
    // just while the flag is set.
    void end()
    {
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }

private:
    // Polls instead of waiting for a signal, so a stuck call is noticed at the first poll after
    // AnswerTime, roughly 20 to 20.2 seconds after begin(). Destruction may likewise wait out one
    // sleep before the loop sees the stop request.
    void watch(std::stop_token stop)
    {
        while (!stop.stop_requested()) {
            // Sleeps before taking the lock. With the two lines swapped, begin() and end() would
            // block for up to 200 ms on each call.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard lock(m_mutex);
            // The call runs on the main thread, which is the one that is stuck, so the failure is
            // raised from this thread. The lock is still held here, which keeps m_call steady
            // while it is reported.
            if (m_busy && std::chrono::steady_clock::now() - m_since > AnswerTime)
                fail("the program did not answer", m_call);
        }
    }

    // Guards m_call, m_since and m_busy, which the calling thread writes and the polling thread
    // reads.
    std::mutex m_mutex;
    std::string m_call;
    std::chrono::steady_clock::time_point m_since;
    bool m_busy = false;
    // Must remain the last member. It is then destroyed first, and a jthread's destructor requests
    // a stop and joins, so the thread has ended before the mutex and the strings go away.
    std::jthread m_thread;
};

// What outlives a single input: the finished starting project in start, which serves as the
// template, and path, the working copy that each input overwrites and changes.
struct Fixture
{
    // Has to come first, because the initializers of start and path ask it for their file names.
    // Its destructor removes the directory with both files.
    QTemporaryDir home;
    std::string start = home.filePath("Start.orvex").toStdString();
    std::string path = home.filePath("Project.orvex").toStdString();
    // Filled by makeStart as its last step. While it is empty, fixture() takes the starting
    // project as not made yet.
    std::vector<long long> startIds;
    Watchdog watchdog;
};

// Checks the outer shape that successes and tool errors share: a JSON object whose "content" is an
// array with at least one item. Text that does not parse gives an empty object, so the lookups are
// harmless and the parse error decides. The call is passed along for the failure message.
QJsonObject answerOf(const std::string &call, const std::string &answer)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(answer), &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !object["content"].isArray() || object["content"].toArray().isEmpty())
        fail("the answer is no tools/call result", call + "\n" + answer);
    return object;
}

// The result is JSON inside JSON: the first content item carries it as a string, which needs a
// second parse. Text that is not a JSON object gives an empty object, in which collectIds finds
// nothing. The item at index 0 exists because answerOf refused an empty array.
QJsonObject resultOf(const QJsonObject &answer)
{
    const QString text = answer["content"].toArray().at(0).toObject()["text"].toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The ids a successful call handed out, in order.
void collectIds(const QJsonObject &answer, std::vector<long long> &ids)
{
    // A failed call adds nothing, so later "@<k>" numbers count what successful calls reported and
    // do not shift with refused ones.
    if (answer["isError"].toBool())
        return;
    const QJsonObject result = resultOf(answer);
    // The keys are looked up whichever tool answered, so any result that carries one of them
    // extends the list, and an id reported twice takes two places. The order pageId, created,
    // assets fixes the numbering: after the five starting ids, a result with pageId 7 and created
    // [8,9] makes @5 7, @6 8 and @7 9.
    if (result.contains("pageId"))
        ids.push_back(result["pageId"].toInteger());
    // A missing key reads as an empty array, so the loop is skipped without a separate check.
    for (const QJsonValue id : result["created"].toArray())
        ids.push_back(id.toInteger());
    for (const QJsonValue asset : result["assets"].toArray())
        ids.push_back(asset.toObject()["assetId"].toInteger());
}

// Plain text substitution that knows nothing of JSON, so an "@1" inside a quoted name is replaced
// too. With the ids 10, 11 and 12, "@1" becomes 11, "@3" becomes 12 + (3 - 3 + 1) = 13 and "@4"
// becomes 14. The list must not be empty, since a number past its end is counted from the last id;
// callers start from the five ids of the starting project.
std::string withIds(std::string_view arguments, const std::vector<long long> &ids)
{
    std::string out;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        // An '@' at the end of the text, or before anything but a digit, is copied as it is. The
        // length is tested before the next character is read.
        if (arguments[at] != '@' || at + 1 >= arguments.size() || arguments[at + 1] < '0' || arguments[at + 1] > '9') {
            out += arguments[at];
            continue;
        }
        std::size_t index = 0;
        // Stops taking digits once the number reaches 1000, so a long run of digits cannot
        // overflow it: "@12345" is read as 1234 and the 5 stays behind as ordinary text. Each step
        // moves at to the digit it used, and the outer loop then goes on after the last one.
        while (at + 1 < arguments.size() && arguments[at + 1] >= '0' && arguments[at + 1] <= '9' && index < 1000)
            index = index * 10 + std::size_t(arguments[++at] - '0');
        // The unsigned subtraction cannot wrap, because this branch is taken only when index is at
        // least ids.size().
        const long long id = index < ids.size() ? ids[index]
                                                : ids.back() + static_cast<long long>(index - ids.size() + 1);
        out += std::to_string(id);
    }
    return out;
}

// Runs after refused calls and failed steps as well as successful ones, since those must leave a
// sound file too. The text in call serves purely to tell in a failure what led there.
void checkFile(Session &session, const std::string &call)
{
    ProjectFileFuzzing::checkIntegrity(session, call);
    ProjectFileFuzzing::checkRenderedScene(session, call);

    // The value rules report a breach by throwing. This wrapper turns that into a failure naming
    // the call and the value, so a check added below has to go through it to be reported the same
    // way.
    const auto checked = [&](std::string_view what, auto check) {
        try {
            check();
        } catch (const std::exception &error) {
            fail("a stored value breaks the value rules", std::format("{}\n{}: {}", call, what, error.what()));
        }
    };
    // Visits what is stored in the file rather than what the call sent, so values that came from
    // defaults, undo or redo are held to the same rules as the ones a client names.
    ProjectFileFuzzing::forEachStoredValue(session, call, [&](std::uint32_t declaration, const std::string &name,
                                                              const DC::PropertyValue &stored) {
        checked(name, [&] {
            // The stored type picks the rule. An integer is widened to double to share the number
            // check, with the last argument telling the two apart. A value of none of these four
            // types passes here without a check.
            if (const auto *number = std::get_if<double>(&stored))
                Mcp::checkNumberValue(declaration, name, *number, false);
            else if (const auto *integer = std::get_if<long long>(&stored))
                Mcp::checkNumberValue(declaration, name, double(*integer), true);
            else if (const auto *text = std::get_if<Utils::ShortString>(&stored))
                Mcp::checkTextValue(name, std::string_view(*text));
            else if (const auto *numbers = std::get_if<QList<double>>(&stored))
                Mcp::checkNumberListValue(declaration, name, *numbers);
        });
    });
    // The callback takes three columns, which is why the queries below select a constant 0 as the
    // third. The order is fixed as well: name first, then the id that goes into the failure
    // message.
    const auto names = [&](std::string_view sql) {
        session.rows(sql, [&](Sqlite::ValueView name, Sqlite::ValueView id, auto) {
            // A null name means that none was stored, which is allowed; the name rule is for text.
            if (name.type() == Sqlite::ValueType::Null)
                return;
            checked(std::format("the name of {}", id.toInteger()), [&] { Mcp::checkDisplayName(name.toStringView()); });
        });
    };
    names("SELECT display_name, id, 0 FROM nodes");
    names("SELECT name, id, 0 FROM pages");
    names("SELECT display_name, id, 0 FROM asset");
}

// One tool call from start to end: time it, run it, check the answer's shape, note the new ids,
// then check the file. ids is extended in place, which is how a later line can name what this one
// created.
std::string call(Fixture &f, Session &session, std::string_view tool, const std::string &arguments,
                 std::vector<long long> &ids)
{
    // The same form as an input line, but with the real ids already filled in. The watchdog and
    // each check use it to name the call.
    const std::string text = std::string(tool) + " " + arguments;
    f.watchdog.begin(text);
    std::string answer;
    try {
        // The fixed session name makes all calls of a run one client session. Commands is built
        // anew for each input, so its record of the project that session read starts out empty.
        answer = Mcp::callTool(session.commands, tool, arguments, "fuzz");
    } catch (const std::exception &error) {
        // callTool reports a tool's failure inside its answer, so an exception that gets out
        // counts as a finding and not as a refused call.
        fail("a call threw instead of answering", text + "\n" + error.what());
    }
    // Ends the timing before the checks, so time spent examining the file does not count against
    // the tool.
    f.watchdog.end();
    collectIds(answerOf(text, answer), ids);
    checkFile(session, text);
    return answer;
}

// The designer's undo or redo between two calls; one that fails is told the
// designer, as the program does, and leaves the file as sound as a call.
void designerStep(Fixture &f, Session &session, const std::string &step)
{
    // Leaves the id list alone: after an undo, "@<k>" still stands for the object that was taken
    // back. Calls on ids that no longer exist are thus part of what a run covers.
    f.watchdog.begin(step);
    try {
        // Anything but "undo" is a redo here; the caller passes no other text than these two.
        if (step == "undo")
            session.model.undo();
        else
            session.model.redo();
    } catch (const std::exception &) {
    }
    // Reached after a failed step too, because the exception ends in the handler above. Otherwise
    // the watchdog would go on counting and stop a run that is not stuck.
    f.watchdog.end();
    checkFile(session, step);
}

// The starting project, made through the tools: @0 a page, @1 a frame on
// it holding @2 a shape and @3 a text, and @4 a shape beside the frame.
void makeStart(Fixture &f)
{
    // Works directly on the template file. The session is local, so it is gone before any input
    // restores a copy from that file.
    Session session(f.start);
    std::vector<long long> ids;
    call(f, session, "create_page", R"({"displayName":"Home"})", ids);
    // parent is a position in ids, not an id: 0 is the page and 1 the frame. at() throws if an
    // earlier step handed out nothing, instead of building on a wrong parent.
    const auto create = [&](std::string_view type, std::string_view name, std::size_t parent, std::string_view kind,
                            std::string_view properties) {
        // Doubled braces are literal ones to std::format, single pairs are placeholders.
        // properties goes in as finished JSON, so it has to be a complete object, at least "{}".
        call(f, session, "apply_changes",
             std::format(R"({{"changes":[{{"op":"create_object","typeName":"{}","displayName":"{}","parentId":{},)"
                         R"("kind":"{}","properties":{}}}]}})",
                         type, name, ids.at(parent), kind, properties),
             ids);
    };
    create(Rectangle, "Frame", 0, "frame", R"({"width":200,"height":100})");
    create(Rectangle, "Inner", 1, "object", R"({"width":40})");
    create("QtQuick.Text", "Label", 1, "object", R"({"text":"Hi"})");
    create(Rectangle, "Loose", 0, "object", "{}");
    // One page and four objects, one id each. A refused step, or one that reported an extra id,
    // would shift the numbers that the seeds rely on.
    if (ids.size() != 5)
        fail("the starting project was not made", std::to_string(ids.size()));
    // Set last, so fixture() cannot take a half-made project for a finished one.
    f.startIds = ids;
}

// Builds everything on the first call and returns the same object afterwards, so each entry point
// may call it without caring which came first.
Fixture &fixture()
{
    // QGuiApplication keeps references to argc and argv for its whole life, so these are static
    // and not locals.
    static int argc = 1;
    static char name[] = "mcptools";
    static char *argv[] = {name, nullptr};
    // Initialised before the application below, and the order matters: Qt picks its platform
    // plugin while the application is constructed, so setting the variable later would have no
    // effect.
    static bool platform = [] {
        // A platform chosen by whoever starts the program is kept; without one, no display is
        // needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Dropped even when the caller's shell has it set, so runs do not differ with the
        // environment they start in.
        qunsetenv("ALLOW_ALL_MCP_TYPES");
        return true;
    }();
    static QGuiApplication application(argc, argv);
    // Constructed after the application and therefore destroyed before it.
    static Fixture fixture;
    if (fixture.startIds.empty()) {
        (void) platform;
        FuzzSupport::silenceMessages();
        // Has to precede makeStart, which opens the first database of the process.
        Sqlite::LibraryInitializer::initialize();
        makeStart(fixture);
    }
    return fixture;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Makes the starting project before the first input, so a failure in it is not blamed on an
    // input.
    fixture();
    return 0;
}

// Each input begins from the same file and the same ids, so a finding depends on its own lines and
// not on the inputs before it. Nothing but a failed check ends a run as a finding; lines the tools
// refuse are ordinary.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fixture &f = fixture();
    // Must come before the session opens the file. The session of the previous input was local to
    // that call and no longer exists.
    ProjectFileFuzzing::restore(f.start, f.path);

    Session session(f.path);
    // A copy, because calls append to it; the starting ids in the fixture must stay as they are
    // for the next input.
    std::vector<long long> ids = f.startIds;
    int calls = 0;
    for (const QByteArray &line : FuzzSupport::bytesOf(data, size).split('\n')) {
        // The whole line has to match. "undo " with a trailing space goes on as a call of a tool
        // named "undo" with empty arguments.
        if (line == "undo" || line == "redo") {
            // Steps and tool calls share one count: 24 of them run, and the next one ends the
            // input.
            if (++calls > MostCalls)
                break;
            designerStep(f, session, line.toStdString());
            continue;
        }
        const qsizetype space = line.indexOf(' ');
        // Skips lines with no space, or with one at the very start, before they are counted. A
        // tool without parameters therefore still needs arguments on its line, as in "get_pages
        // {}".
        if (line.isEmpty() || space <= 0)
            continue;
        if (++calls > MostCalls)
            break;
        const std::string tool = line.left(space).toStdString();
        // The ids are filled in before the call runs, so a line sees what earlier lines created.
        // An object made by this same line can be named just by its predicted id: with five ids
        // known, "@5" becomes the last id plus 1.
        call(f, session, tool, withIds(std::string_view(line).substr(space + 1), ids), ids);
    }
    return 0;
}

// The call shapes of the tools' tests.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    fixture();
    const std::string r(Rectangle);
    // Gives one bare change without the surrounding call, so that several can be joined by commas
    // into one. parent is text, usually an "@<k>" that stays unresolved in the seed until withIds
    // replaces it in a run.
    const auto rect = [&](std::string_view parent, std::string_view name, std::string_view properties = "{}",
                          std::string_view kind = "object") {
        return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"{}","parentId":{},"kind":"{}","properties":{}}})",
                           r, name, parent, kind, properties);
    };
    // Wraps the changes into one call and ends the line, which is what separates calls. apply(a +
    // "," + b) is thus a single call with two changes, while apply(a) + apply(b) makes two calls
    // with the file checks in between.
    const auto apply = [](const std::string &changes) { return "apply_changes {\"changes\":[" + changes + "]}\n"; };
    // value is inserted as raw JSON: a string has to bring its own quotes, and numbers such as
    // 1.0000001 or 1e300 reach the tool exactly as spelled.
    const auto set = [&](std::string_view object, std::string_view name, std::string_view value) {
        return apply(std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})", object, name, value));
    };
    // @0 page, @1 frame, @2 shape and @3 text in it, @4 shape on the page;
    // the first id a run hands out is @5.
    const std::vector<std::pair<QString, std::string>> seeds = {
        {"reads", "get_pages {}\nget_active_page {}\nget_selection {}\nget_node {\"nodeId\":@0,\"maxDepth\":4}\n"
                  "get_node {\"nodeId\":@1,\"maxDepth\":0}\nlist_assets {\"mimeType\":\"image\"}\n"},
        {"create-page", "create_page {\"displayName\":\"Second\"}\n" + apply(rect("@5", "On second")) + "get_pages {}\n"},
        {"page-name-bounds", "create_page {\"displayName\":\"" + std::string(1024, 'n') + "\"}\ncreate_page {\"displayName\":\""
                                 + std::string(1025, 'n') + "\"}\ncreate_page {\"displayName\":\"a\\u0000b\"}\n"
                                 + "create_page {\"displayName\":\"Home\"}\n"},
        {"structure", apply(rect("@0", "Frame", "{}", "frame")) + apply(rect("@5", "First")) + apply(rect("@5", "Second"))
                          + apply(R"({"op":"reparent_node","nodeId":@4,"newParentId":@6})")
                          + apply(R"({"op":"change_to_frame","objectId":@6},{"op":"reparent_node","nodeId":@4,"newParentId":@6},)"
                                  R"({"op":"move_node_before","nodeId":@6,"beforeSibling":@7},)"
                                  R"({"op":"set_display_name","nodeId":@6,"displayName":""})")
                          + apply(R"({"op":"reparent_node","nodeId":@5,"newParentId":@4})")
                          + apply(R"({"op":"remove_node","nodeId":@5})")},
        {"kinds", apply(rect("@0", "Card", "{}", "component")) + apply(rect("@1", "Inner", "{}", "component"))
                      + apply(R"({"op":"change_to_component","objectId":@4,"name":"Card2"})")
                      + apply(R"({"op":"change_to_exported_only_component","objectId":@2})")
                      + apply(R"({"op":"change_to_component","objectId":@0,"name":"Page"})")
                      + apply(R"({"op":"change_to_frame","objectId":@0})")},
        {"before", apply(std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"First","beforeSibling":@2}})", r))
                       + apply(R"({"op":"move_node_before","nodeId":@3,"beforeSibling":@2},{"op":"move_node_before","nodeId":@2,"beforeSibling":@3})")
                       + apply(R"({"op":"move_node_before","nodeId":@2,"beforeSibling":@2})")
                       + apply(R"({"op":"move_node_before","nodeId":@1,"beforeSibling":33554999})")
                       + apply(R"({"op":"move_node_before","nodeId":@4,"beforeSibling":@3})")},
        {"gradient", apply(std::format(R"({{"op":"create_object","typeName":"{}","displayName":"Sky","parentId":@0,"children":[)"
                                       R"({{"typeName":"QtQuick.Shapes.LinearGradient","displayName":"Fill","propertyName":"fillGradient",)"
                                       R"("properties":{{"y2":100}},"children":[)"
                                       R"({{"typeName":"QtQuick.GradientStop","displayName":"Stop","properties":{{"position":0,"color":"#ff00ff00"}}}},)"
                                       R"({{"typeName":"QtQuick.GradientStop","displayName":"Stop","properties":{{"position":1,"color":"red"}}}}]}}]}})",
                                       r))
                         + apply(R"({"op":"create_property_object","typeName":"QtQuick.Shapes.RadialGradient","objectId":@2,"propertyName":"fillGradient","displayName":"Glow"})")
                         + set("@2", "fillGradient", R"({"nodeId":@6})")
                         + apply(R"({"op":"remove_property","objectId":@2,"name":"fillGradient"})")},
        {"property-object", apply(R"({"op":"create_property_object","typeName":"QtQuick.Shapes.LinearGradient","objectId":@4,"propertyName":"fillGradient","displayName":"G"})")
                                + set("@5", "x1", "16777216") + set("@5", "x1", "16777217") + set("@5", "x1", "-16777216")
                                + apply(R"({"op":"reparent_node","nodeId":@5,"newParentId":@1})")},
        {"binding", set("@2", "x", R"({"object":@4,"property":"width"})") + set("@2", "y", R"({"object":@2,"property":"y"})")
                        + set("@2", "width", R"({"object":@9,"property":"width"})") + apply(R"({"op":"remove_node","nodeId":@4})")},
        {"value-bounds", set("@2", "width", "65535") + set("@2", "width", "65536") + set("@2", "width", "-0.0001")
                             + set("@2", "opacity", "1") + set("@2", "opacity", "1.0000001") + set("@2", "rotation", "-65535")
                             + set("@2", "rotation", "1e300") + set("@2", "radius", "1000") + set("@2", "radius", "1001")
                             + set("@2", "strokeWidth", "100") + set("@2", "strokeWidth", "-5")
                             + set("@2", "dashPattern", "[4,2]") + set("@2", "dashPattern", "[4,-2]")
                             + set("@2", "dashPattern", "[16777216,16777217]") + set("@2", "dashPattern", "[]")
                             + set("@2", "fillColor", R"("transparent")") + set("@2", "fillColor", R"("banana")")
                             + set("@2", "visible", "1") + set("@2", "visible", "false")},
        {"text-bounds", set("@3", "font.pixelSize", "1") + set("@3", "font.pixelSize", "0") + set("@3", "font.pixelSize", "1000.9")
                            + set("@3", "font.pixelSize", "1001") + set("@3", "font.weight", "-3.7")
                            + set("@3", "font.letterSpacing", "-50") + set("@3", "font.wordSpacing", "200.5")
                            + set("@3", "lineHeight", "500") + set("@3", "text", R"("a\u0000b")")
                            + set("@3", "text", "\"" + std::string(4096, 'a') + "\"")
                            + set("@3", "horizontalAlignment", R"("AlignHCenter")") + set("@3", "wrapMode", R"("WordWrap")")},
        {"shapes", apply(R"({"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RegularPolygonShape","displayName":"P","parentId":@0})")
                       + apply(R"({"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.StarShape","displayName":"S","parentId":@0})")
                       + set("@5", "sideCount", "1000.5") + set("@5", "sideCount", "2") + set("@6", "pointCount", "3")
                       + set("@6", "ratio", "1.5") + set("@6", "cornerRadius", "1000")},
        {"create-bounds", apply(rect("@0", "Bad", R"({"opacity":7})")) + apply(rect("@0", "Twice", R"({"width":1,"width":2})"))
                              + apply(rect("@0", "a\\u0000b")) + apply(rect("@0", std::string(1025, 'd')))
                              + apply(rect("@0", "Bad", R"({"zzz":1,"aaa":1})")) + apply(rect("@2", "In a leaf"))},
        {"forward-references", apply(rect("@0", "A", "{}", "frame") + "," + rect("@5", "B")) + apply(rect("@6", "C"))
                                   + apply(R"({"op":"reparent_node","nodeId":@1,"newParentId":@9})")
                                   + apply(R"({"op":"reparent_node","nodeId":@1,"newParentId":@1})")
                                   + apply(R"({"op":"reparent_node","nodeId":@1,"newParentId":@2})")
                                   + apply(R"({"op":"move_node_before","nodeId":@7,"beforeSibling":@8})")},
        {"read-failures", "apply_changes {}\napply_changes {\"changes\":{}}\n"
                          "apply_changes {\"changes\":[{\"op\":\"Remove_node\",\"nodeId\":1}]}\n"
                          "apply_changes {\"changes\":[{\"op\":5,\"nodeId\":1}]}\n"
                          "apply_changes {\"changes\":[{\"op\":\"set_property\",\"typeName\":\"x\",\"objectId\":0,\"name\":\"x\",\"value\":true}]}\n"
                          "apply_changes {\"changes\":[{\"op\":\"set_property\",\"objectId\":@2,\"name\":\"x\",\"value\":null}]}\n"
                          "apply_changes {\"changes\":[{\"op\":\"remove_node\",\"nodeId\":\"5\"}]}\n"
                          "apply_changes {\"changes\":[{\"op\":\"remove_node\",\"nodeId\":0}]}\n"
                          "get_node {\"nodeId\":-1}\nget_node {\"nodeId\":@2,\"maxDepth\":-1}\nno_such_tool {}\n"},
        {"assets", apply(R"({"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Logo","content":"PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHdpZHRoPSI0IiBoZWlnaHQ9IjQiLz4="})")
                       + "list_assets {\"mimeType\":\"image\"}\n" + set("@2", "fillImage", R"({"asset":@5})")
                       + apply(R"({"op":"set_asset_display_name","assetId":@5,"displayName":"Mark"})")
                       + apply(R"({"op":"update_asset","assetId":@5,"content":"PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHdpZHRoPSI4IiBoZWlnaHQ9IjgiLz4="})")
                       + "get_asset_image {\"assetId\":@5}\n" + apply(R"({"op":"remove_asset","assetId":@5})")
                       + apply(R"({"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"A","content":"AAAA"})")},
        {"removals", apply(R"({"op":"remove_property","objectId":@2,"name":"width"})") + apply(R"({"op":"remove_node","nodeId":@1})")
                         + "get_pages {}\n" + apply(R"({"op":"remove_node","nodeId":@0})") + apply(rect("@0", "Gone"))},
        {"instance-image", "get_instance_image {\"nodeId\":@2}\nget_instance_image {\"nodeId\":@0}\n"},
        {"bound-asset",
         apply(R"({"op":"create_object","typeName":"QtQuick.Image","displayName":"Shown","parentId":@0},)"
               R"({"op":"create_object","typeName":"QtQuick.Image","displayName":"Bound","parentId":@0,"properties":{"source":{"object":@5,"property":"source"}}})")
             + apply(R"({"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Logo","content":"PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHdpZHRoPSI0IiBoZWlnaHQ9IjQiLz4="})")
             + set("@5", "source", R"({"asset":@7})")
             + apply(R"({"op":"update_asset","assetId":@7,"content":"PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHdpZHRoPSI4IiBoZWlnaHQ9IjgiLz4="})")
             + "undo\nredo\n"},
        {"designer-steps",
         apply(std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"Under","beforeSibling":@2}})", r))
             + apply(R"({"op":"remove_node","nodeId":@2},{"op":"remove_node","nodeId":@3})") + "undo\nundo\nredo\nredo\nundo\n"
             + apply(R"({"op":"move_node_before","nodeId":@3,"beforeSibling":@5})") + "undo\nredo\n"
             + apply(R"({"op":"change_to_component","objectId":@1,"name":"Card"})")
             + apply(R"({"op":"create_object","typeName":"Page1.Card","displayName":"Copy","parentId":@0})") + "undo\nundo\nredo\n"
             + set("@2", "x", R"({"object":@4,"property":"width"})") + set("@4", "width", "70") + "undo\nundo\nredo\n"},
    };
    // A run reads no further than MostCalls, so a longer seed would have an unused tail. The
    // longest one here, "designer-steps", has 20 lines and fits.
    for (const auto &[name, text] : seeds)
        FuzzSupport::writeSeed(directory, name + ".txt", QByteArray::fromStdString(text));
}
