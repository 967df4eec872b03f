// build/bin/orvex on Xvfb with a project open, called over its MCP endpoint
// as an agent calls it: whatever way a call names ids, values, texts and
// members, the program keeps answering, refuses what the rules refuse with
// the file unchanged, and answers in JSON that reads back byte for byte.
// The project file is read with sqlite3 afterwards.

#include "agentprogramtest.h"

#include <designercore/testsupport/reportedvalues.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/imagebytes.h>
#include <testsupport/shaderbytes.h>

#include <QColor>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDirIterator>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <format>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace DesignerCore;

// The text as a JSON string, quotes included.
std::string jsonString(const std::string &value)
{
    return QJsonDocument(QJsonArray{QString::fromStdString(value)})
        .toJson(QJsonDocument::Compact)
        .mid(1)
        .chopped(1)
        .toStdString();
}

constexpr std::string_view Rectangle = "QtQuick.Shapes.DesignHelpers.RectangleShape";

struct ToolAnswer
{
    bool answered = false;
    bool isError = false;
    // Refused before any tool ran: a JSON-RPC error.
    bool rpcError = false;
    QString error;
    QJsonObject result;
    std::string body;
};

class AgentDoor : public McpProgramTest::AgentProgramTest
{
protected:
    void SetUp() override
    {
        AgentProgramTest::SetUp();
        useSession();
    }

    void useSession()
    {
        headers = {authorization, session, "Content-Type: application/json",
                   "Accept: application/json, text/event-stream"};
        ASSERT_TRUE(client.connect(port, 120));
    }

    ToolAnswer call(std::string_view tool, std::string_view arguments)
    {
        ToolAnswer answer;
        const std::string body = std::format(
            R"({{"jsonrpc":"2.0","id":{},"method":"tools/call","params":{{"name":"{}","arguments":{}}}}})",
            ++requestId, tool, arguments);
        const auto reply = client.exchange(httpRequest("POST", "/", port, headers, body));
        if (!reply || reply->status != 200)
            return answer;
        answer.body = reply->body;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body), &parseError);
        // The answer is compact JSON: a raw control byte anywhere is one a
        // strict reader refuses.
        const bool rawControl = std::ranges::any_of(reply->body, [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        });
        EXPECT_FALSE(rawControl) << reply->body;
        EXPECT_EQ(parseError.error, QJsonParseError::NoError) << reply->body;
        const QJsonObject result = document.object()["result"].toObject();
        answer.rpcError = document.object().contains("error");
        answer.answered = !result.isEmpty() || answer.rpcError;
        answer.isError = result["isError"].toBool();
        answer.result = result["structuredContent"].toObject();
        if (answer.isError) {
            // The text item holds the error as JSON of its own.
            const QString text = result["content"].toArray()[0].toObject()["text"].toString();
            answer.error = QJsonDocument::fromJson(text.toUtf8()).object()["error"].toString();
        }
        return answer;
    }

    ToolAnswer apply(const std::string &changes) { return call("apply_changes", "{\"changes\":[" + changes + "]}"); }

    // The Preview button opens the Preview, the program answers with it
    // shown, and it closes again.
    void previewOpensAndTheProgramAnswers(const QString &screenshot)
    {
        program.clickInWindow(TestSupport::WholeProgram::PreviewButton);
        QStringList preview;
        ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                           [&] { return !(preview = program.windows("^QML Preview$")).isEmpty(); }));
        ASSERT_TRUE(client.connect(port, 120));
        EXPECT_TRUE(call("get_pages", "{}").answered);
        program.saveScreen(screenshot, program.geometry(preview.first()));
        program.keyTo(preview.first(), {"Escape"});
        EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                           [&] { return program.windows("^QML Preview$").isEmpty(); }));
    }

    std::string rectangle(std::string_view name, std::string_view properties = "{}", int parent = 0) const
    {
        return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"{}","parentId":{},)"
                           R"("properties":{}}})",
                           Rectangle, name, parent ? parent : page.internalId(), properties);
    }

    // A call of many layers, long enough for the display's events to come
    // while it runs; its step, and the program's log lines of its arrival
    // and of its answer.
    static constexpr int LongCallLayers = 20000;
    std::string longCall(int parent = 0) const
    {
        std::string changes = rectangle("Many", R"({"width":1,"height":1})", parent);
        for (int index = 1; index < LongCallLayers; ++index)
            changes += "," + rectangle("Many", R"({"width":1,"height":1})", parent);
        return changes;
    }
    inline static const std::string callStep = std::format("Apply {} changes", LongCallLayers);
    inline static const QRegularExpression callArrived{"a request arrived with \\d{6,} body bytes"};
    inline static const QRegularExpression callAnswered{"a request was answered with \\d+ body bytes"};

    // The file as the rules see it: its nodes, properties and undo steps.
    QString fileState() const
    {
        return TestSupport::sqliteQuery(file,
                                        "SELECT (SELECT COUNT(*) FROM nodes) || ' ' || (SELECT COUNT(*) FROM "
                                        "properties) || ' ' || (SELECT COUNT(*) FROM history) || ' ' || (SELECT "
                                        "group_concat(id || ':' || value, ',') FROM properties)");
    }

    // The file after the program wrote back what it holds.
    QString settledFileState()
    {
        EXPECT_TRUE(call("get_pages", "{}").answered);
        return fileState();
    }

    // Each case's call, its way, changes and failure, is refused with that
    // failure; the program answers the next call, and the file is as it was.
    template<typename Cases>
    void expectEachRefused(const Cases &cases)
    {
        const QString before = settledFileState();
        for (const auto &entry : cases) {
            const ToolAnswer answer = apply(entry.changes);
            ASSERT_TRUE(answer.answered) << entry.way;
            EXPECT_TRUE(answer.isError) << entry.way;
            EXPECT_EQ(answer.error.toStdString(), entry.failure) << entry.way;
            ASSERT_TRUE(call("get_pages", "{}").answered) << "no answer after " << entry.way;
            EXPECT_EQ(fileState(), before) << entry.way;
        }
    }

    // Whether the information process comes to report the object's
    // property drawn so, as the canvas and the inspector show it.
    bool reportedBecomes(int object, int declaration, const std::string &drawn)
    {
        const QString property = QString::number((qint64(object) << 32) | declaration);
        QString reported;
        const bool became = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            for (const QString &cache : program.cacheFiles()) {
                reported = TestSupport::sqliteQuery(
                    cache, "SELECT value FROM instance_properties WHERE property_id = " + property);
                if (reported == QString::fromStdString(drawn))
                    return true;
            }
            return false;
        });
        EXPECT_TRUE(became) << object << " reported " << reported.toStdString() << ", not " << drawn;
        EXPECT_TRUE(client.connect(port, 120));
        return became;
    }

    // The layer's picture as get_instance_image gives it; null without one.
    QImage picture(int node)
    {
        const ToolAnswer answer = call("get_instance_image", std::format(R"({{"nodeId":{}}})", node));
        const QJsonArray content = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
                                       .object()["result"].toObject()["content"].toArray();
        for (const QJsonValue item : content) {
            if (item["type"].toString() == "image")
                return QImage::fromData(QByteArray::fromBase64(item["data"].toString().toLatin1()), "PNG");
        }
        return {};
    }

    // The colour at a point of the layer's picture, in hundredths of its size.
    std::string colourAt(int node, int x, int y)
    {
        const QImage image = picture(node);
        if (image.isNull())
            return "no picture";
        return image.pixelColor(x * image.width() / 100, y * image.height() / 100).name().toStdString();
    }

    bool becomes(int node, int x, int y, std::string_view colour)
    {
        std::string seen;
        const bool became = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            seen = colourAt(node, x, y);
            return seen == colour;
        });
        EXPECT_TRUE(became) << node << " at " << x << "," << y << " shows " << seen << ", not " << colour;
        return became;
    }

    // A green square made now is drawn: the render processes got through
    // what came before it.
    bool drawsASquareAt(int x)
    {
        const int square = nextObjectId();
        const ToolAnswer made = apply(rectangle(
            "Square", std::format(R"({{"x":{},"width":40,"height":40,"fillColor":"#00ff00","strokeWidth":0}})", x)));
        EXPECT_FALSE(made.isError) << made.error.toStdString();
        return !made.isError && becomes(square, 50, 50, "#00ff00");
    }

    // The walk's seeds: those given, or a run of them to look again at, as
    // ORVEX_WALK_SEEDS=first-last.
    static std::vector<unsigned> walkSeeds(std::initializer_list<unsigned> given)
    {
        const QStringList range = qEnvironmentVariable("ORVEX_WALK_SEEDS").split('-');
        if (range.size() != 2)
            return given;
        std::vector<unsigned> seeds;
        for (unsigned seed = range[0].toUInt(); seed <= range[1].toUInt(); ++seed)
            seeds.push_back(seed);
        return seeds;
    }

    // The ids the query gives of the file.
    std::vector<int> idsOf(const QString &sql) const
    {
        std::vector<int> found;
        for (const QString &id : TestSupport::sqliteQuery(file, sql).split('\n', Qt::SkipEmptyParts))
            found.push_back(id.toInt());
        return found;
    }

    // The changes the walks make, as apply_changes takes them.
    static std::string setChange(int object, std::string_view name, std::string_view value)
    {
        return std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})", object, name, value);
    }
    static std::string removeChange(int object, std::string_view name)
    {
        return std::format(R"({{"op":"remove_property","objectId":{},"name":"{}"}})", object, name);
    }
    static std::string bindChange(int object, std::string_view name, int target, std::string_view property)
    {
        return setChange(object, name, std::format(R"({{"object":{},"property":"{}"}})", target, property));
    }
    static std::string beforeChange(int sibling, std::string_view values)
    {
        return std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"B","beforeSibling":{},)"
                           R"("properties":{}}})",
                           Rectangle, sibling, values);
    }
    static std::string nodeChange(std::string_view op, std::string_view key, int node, std::string_view more = {})
    {
        return std::format(R"({{"op":"{}","{}":{}{}}})", op, key, node, more);
    }

    // The next step of a walk: a call of one to three changes, or an undo or
    // a redo by the keyboard, which mostly follows an undo.
    static std::string nextWalkStep(const std::function<int(int, int)> &pick, const std::vector<std::string> &steps,
                                    bool mayUndo, const std::function<std::string()> &oneChange)
    {
        const bool undone = !steps.empty() && steps.back() == "undo";
        if (undone && pick(0, 3) > 0)
            return pick(0, 2) > 0 ? "redo" : "undo";
        if (mayUndo && pick(0, 4) == 0)
            return "undo";
        std::string changes = oneChange();
        for (int more = pick(0, 3) == 0 ? pick(1, 2) : 0; more > 0; --more)
            changes += "," + oneChange();
        return changes;
    }

    // Takes the step, and adds it to the walk's steps unless it is skipped:
    // the walk never undoes what the project was made with, nor redoes what
    // is not undone. Waits until an undo or a redo has landed in the file.
    void takeWalkStep(const std::string &change, const QString &window, int firstCursor, unsigned seed,
                      std::vector<std::string> &steps)
    {
        const QString before = DesignerCoreTest::historyMark(file);
        // The designer's Select All, Copy and Paste, by the keyboard.
        if (change == "paste") {
            steps.push_back(change);
            pasteByKeys(window, {"ctrl+a", "ctrl+c", "ctrl+v"}, seed, steps);
            return;
        }
        if (change != "undo" && change != "redo") {
            steps.push_back(change);
            const ToolAnswer answer = apply(change);
            ASSERT_TRUE(answer.answered) << "seed " << seed << ": " << change << "\nthe walk:\n" << walkText(steps)
                                         << "the program printed:\n" << programWarnings();
            return;
        }
        const bool undo = change == "undo";
        const qint64 last = before.section('/', 0, 0).toLongLong();
        const qint64 at = before.section('/', 1, 1).toLongLong();
        if (undo ? at <= firstCursor : at >= last)
            return;
        steps.push_back(change);
        ASSERT_TRUE(undoOrRedoByKeyboard(window, undo))
            << "seed " << seed << ": the " << change << " never landed\nthe program printed:\n" << programWarnings();
    }

    // The keys that end in a paste, once it has landed in the file. A plain
    // layer holding layers, as another program may write it, is refused at
    // the paste, which then makes nothing and says so.
    void pasteByKeys(const QString &window, const QStringList &keys, unsigned seed, std::vector<std::string> &steps)
    {
        const QString before = DesignerCoreTest::historyMark(file);
        std::string printed = programWarnings();
        const std::size_t from = printed.size();
        ASSERT_TRUE(program.keyTo(window, keys));
        ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            printed += programWarnings();
            return DesignerCoreTest::historyMark(file) != before
                   || printed.find("Failed to paste objects", from) != std::string::npos;
        })) << "seed " << seed << ": the paste never landed\nthe walk:\n" << walkText(steps)
            << "the program printed:\n" << printed;
        if (DesignerCoreTest::historyMark(file) == before) {
            steps.back() += " (refused)";
            EXPECT_NE(TestSupport::sqliteQuery(file, QString("SELECT count(*) FROM nodes layer JOIN nodes holder ON "
                                                             "layer.parent_node_id = holder.id WHERE "
                                                             "layer.parent_property_id IS NULL AND holder.traits = %1")
                                                         .arg(int(NodeKind::Object)))
                          .trimmed(),
                      "0")
                << "seed " << seed << ": the paste was refused\nthe walk:\n" << walkText(steps)
                << "the program printed:\n" << printed;
        }
    }

    // The designer's undo or redo by the keyboard, once it has landed in the
    // file; false when it never does.
    bool undoOrRedoByKeyboard(const QString &window, bool undo) const
    {
        const QString before = DesignerCoreTest::historyMark(file);
        return program.keyTo(window, {undo ? "ctrl+z" : "ctrl+shift+z"})
               && TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                         [&] { return DesignerCoreTest::historyMark(file) != before; });
    }

    // What the program printed since the last look, but the tools server's
    // note of each request: its warnings, when a walk fails.
    std::string programWarnings()
    {
        std::string warnings;
        for (const QString &line : program.output().split('\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1String("zizidozivez.mcpserver.http:")))
                warnings += line.toStdString() + "\n";
        }
        return warnings;
    }

    static std::string walkText(const std::vector<std::string> &steps)
    {
        std::string walk;
        for (const std::string &taken : steps)
            walk += taken + "\n";
        return walk;
    }

    // Connects and waits until the keys typed before are taken: at the turn
    // that answers the first call and before the next. A long call would hold
    // them back otherwise, and the focus change with them.
    void waitForTheKeys()
    {
        ASSERT_TRUE(client.connect(port, 120));
        EXPECT_TRUE(call("get_pages", "{}").answered);
        EXPECT_TRUE(call("get_pages", "{}").answered);
    }

    // The call on a thread of its own, once the program's log says that it
    // came; answered is set once it has been answered.
    std::thread callWhileWatching(const std::string &changes, ToolAnswer &answer, std::atomic<bool> &answered,
                                  QString &printed, qsizetype from)
    {
        std::thread agent([&, changes] {
            answer = apply(changes);
            answered = true;
        });
        EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            printed += program.output();
            return callArrived.match(printed, from).hasMatch();
        }));
        return agent;
    }

    // A frame at the foot of the layers panel for the calls' layers, so that
    // the rows made after it stay where they are; its id.
    int holderFrame()
    {
        const int holder = nextObjectId();
        const ToolAnswer made = apply(std::format(
            R"({{"op":"create_object","typeName":"{}","displayName":"Holder","parentId":{},)"
            R"("kind":"frame","properties":{{"x":300,"width":10,"height":10}}}})",
            Rectangle, page.internalId()));
        EXPECT_FALSE(made.isError) << made.error.toStdString();
        return holder;
    }

    // Target, a rectangle made right after the holder: its row in the
    // layers panel, the id of its x, and the rectangle made; its id.
    static constexpr QPoint TargetRow{70, 363};
    static constexpr int XDeclaration = 786;
    // The inspector's scrolled fields, on the window's right.
    static constexpr QRect Inspector{1010, 80, 240, 560};
    int makeTarget()
    {
        const int made = nextObjectId();
        EXPECT_FALSE(apply(rectangle("Target", R"({"x":5,"width":40,"height":40,"fillColor":"#336699"})")).isError);
        return made;
    }

    // A value the file holds, as hex.
    QString stored(int node, int declaration) const
    {
        return TestSupport::sqliteQuery(
            file, QString("SELECT hex(value) FROM properties WHERE node_id = %1 AND property_declaration_id = %2")
                      .arg(node)
                      .arg(declaration));
    }

    // Another program's window to turn to, shown: its id, empty without.
    QString otherWindow(QProcess &other)
    {
        other.setProcessEnvironment(program.environment());
        other.start(QCoreApplication::applicationDirPath() + "/testsupport_dragsource",
                    {"400", "800", "text/plain", "x"});
        if (!other.waitForStarted(10000))
            return {};
        return program.xdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "^drag source$"}).trimmed();
    }

    // The id the next object made in the file gets.
    int nextObjectId() const
    {
        const QString largest = TestSupport::sqliteQuery(file, "SELECT MAX(id) FROM objects");
        return largest.isEmpty() ? 0x2000001 : largest.toInt() + 1;
    }

    std::vector<std::string> headers;
    HttpClient client;
    int requestId = 0;
};

// A layer an agent makes before others in a component is drawn beneath them
// in the component's instances too, as the file stacks it: the render
// processes put every new layer on top of its siblings.
TEST_F(AgentDoor, ALayerMadeBeforeOthersInAComponentIsDrawnBeneathThemInItsInstance)
{
    const int card = nextObjectId();
    const int instance = card + 3;
    const auto square = [&](std::string_view op, std::string_view name, int at, int size, std::string_view colour,
                            std::string_view place) {
        return std::format(R"({{"op":"{}","typeName":"{}","displayName":"{}",{},"properties":{{"x":{},"y":{},)"
                           R"("width":{},"height":{},"fillColor":"{}","strokeWidth":0}}}})",
                           op, Rectangle, name, place, at, at, size, size, colour);
    };
    const std::string inCard = std::format(R"("parentId":{})", card);
    const ToolAnswer made = apply(
        std::format(R"({{"op":"create_object","typeName":"{}","displayName":"Card","parentId":{},"kind":"frame",)"
                    R"("properties":{{"width":100,"height":100,"fillColor":"#ffffff","strokeWidth":0}}}},)",
                    Rectangle, page.internalId())
        + square("create_object", "Red", 0, 60, "#ff0000", inCard) + ","
        + square("create_object", "Blue", 20, 60, "#0000ff", inCard)
        + std::format(R"(,{{"op":"change_to_component","objectId":{},"name":"Card"}},)"
                      R"({{"op":"create_object","typeName":"Page1.Card","displayName":"Instance","parentId":{},)"
                      R"("properties":{{"x":300}}}})",
                      card, page.internalId()));
    ASSERT_FALSE(made.isError) << made.error.toStdString();

    ASSERT_TRUE(becomes(instance, 50, 50, "#0000ff"));

    // Green, made before Red, lies beneath both: it shows only where they
    // leave it uncovered.
    const ToolAnswer before = apply(square("create_object_before", "Green", 10, 80, "#00ff00",
                                           std::format(R"("beforeSibling":{})", card + 1)));
    ASSERT_FALSE(before.isError) << before.error.toStdString();
    ASSERT_TRUE(becomes(instance, 85, 85, "#00ff00"));
    for (const int node : {card, instance}) {
        EXPECT_EQ(colourAt(node, 15, 15), "#ff0000") << node;
        EXPECT_EQ(colourAt(node, 50, 50), "#0000ff") << node;
    }
    program.saveScreen("agent-layer-made-before-others-in-a-component.png");

    // Moved to the top, Green covers both.
    const ToolAnswer moved = apply(std::format(R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}})", card + 4, card));
    ASSERT_FALSE(moved.isError) << moved.error.toStdString();
    EXPECT_TRUE(becomes(instance, 50, 50, "#00ff00"));
    EXPECT_EQ(colourAt(instance, 15, 15), "#00ff00");
}

// How many pixels of the two pictures differ by more than the edges of a
// layer drawn on its own and drawn within its component do; -1 when the
// sizes differ.
int differingPixels(const QImage &first, const QImage &second)
{
    if (first.size() != second.size() || first.isNull())
        return -1;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = lineA[x];
            const QRgb q = lineB[x];
            const int apart = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            differing += apart > 48;
        }
    }
    return differing;
}

// A component's instance shows what the component holds after every step of
// a walk of agent calls on the component's layers and the designer's undo
// and redo: layers made in it and in its frames, before others, moved,
// reparented, brought in from the page and taken out to it, made frames and
// removed; numbers, flags and colours written, bound to another layer's, in
// the component or on the page, and removed. The render processes draw the
// instance from a copy of the component's tree of their own, while the
// component's own picture is composed of each layer's. The card clips, so both show the card's bounds.
// The card holds an instance of a second component, whose layers the walk
// changes too.
TEST_F(AgentDoor, AComponentsInstanceShowsWhatTheComponentHoldsAfterEachStepOfAWalk)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    const int card = nextObjectId();
    const auto square = [&](int at, std::string_view colour) {
        return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"S","parentId":{},"properties":)"
                           R"({{"x":{},"y":{},"width":80,"height":80,"fillColor":"{}","strokeWidth":0}}}})",
                           Rectangle, card, at, at, colour);
    };
    const ToolAnswer made = apply(
        std::format(R"({{"op":"create_object","typeName":"{}","displayName":"Card","parentId":{},"kind":"frame",)"
                    R"("properties":{{"width":200,"height":200,"fillColor":"#ffffff","strokeWidth":0,"clip":true}}}},)",
                    Rectangle, page.internalId())
        + square(10, "#ff0000") + "," + square(60, "#00ff00") + "," + square(110, "#0000ff")
        + std::format(R"(,{{"op":"change_to_component","objectId":{},"name":"Card"}},)"
                      R"({{"op":"create_object","typeName":"Page1.Card","displayName":"Instance","parentId":{},)"
                      R"("properties":{{"x":400}}}})",
                      card, page.internalId()));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    const int instance = made.result["created"].toArray().last().toInt();
    ASSERT_EQ(TestSupport::sqliteQuery(file, QString("SELECT COUNT(*) FROM objects WHERE id = %1").arg(instance)), "1");
    // A second component, whose instance the card holds: a change of its
    // layers reaches the card's instance through the copy of that one.
    const int badge = nextObjectId();
    const auto badgeSquare = [&](int at, std::string_view colour) {
        return std::format(R"(,{{"op":"create_object","typeName":"{}","displayName":"S","parentId":{},"properties":)"
                           R"({{"x":{},"y":{},"width":30,"height":30,"fillColor":"{}","strokeWidth":0}}}})",
                           Rectangle, badge, at, at, colour);
    };
    const ToolAnswer held = apply(
        std::format(R"({{"op":"create_object","typeName":"{}","displayName":"Badge","parentId":{},"kind":"frame",)"
                    R"("properties":{{"x":700,"width":60,"height":60,"fillColor":"#808080","strokeWidth":0}}}})",
                    Rectangle, page.internalId())
        + badgeSquare(0, "#ffff00") + badgeSquare(30, "#ff00ff")
        + std::format(R"(,{{"op":"change_to_component","objectId":{},"name":"Badge"}},)"
                      R"({{"op":"create_object","typeName":"Page1.Badge","displayName":"Held","parentId":{},)"
                      R"("properties":{{"x":20,"y":110}}}})",
                      badge, card));
    ASSERT_FALSE(held.isError) << held.error.toStdString();
    const int firstCursor = DesignerCoreTest::historyMark(file).section('/', 1, 1).toInt();

    // The components' layers below them, and the frames among them.
    const QString below = QString("WITH RECURSIVE below(id) AS (SELECT id FROM nodes WHERE parent_node_id IN (%1, %2) "
                                  "AND parent_property_id IS NULL UNION SELECT nodes.id FROM nodes JOIN below ON "
                                  "nodes.parent_node_id = below.id AND nodes.parent_property_id IS NULL) ")
                              .arg(card)
                              .arg(badge);
    static constexpr std::array numbers{"x", "y", "width", "height", "opacity", "z", "rotation"};
    // The card is never hidden, so both always have a picture.
    const auto apart = [&] { return differingPixels(picture(instance), picture(card)); };
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        std::vector<int> layers;
        std::vector<int> frames;
        std::vector<int> outside;
        std::vector<std::string> steps;
        const auto anyLayer = [&] { return layers[std::size_t(pick(0, int(layers.size()) - 1))]; };
        const auto anyOutside = [&] { return outside[std::size_t(pick(0, int(outside.size()) - 1))]; };
        const auto value = [&](std::string_view name) -> std::string {
            if (name == "opacity")
                return std::format("{}", pick(0, 10) / 10.0);
            if (name == "width" || name == "height")
                return std::to_string(pick(20, 140));
            if (name == "z")
                return std::to_string(pick(-3, 3));
            if (name == "rotation")
                return std::to_string(pick(0, 3) * 30);
            return std::to_string(pick(-20, 180));
        };
        const auto someValues = [&] {
            std::string properties = std::format(R"("fillColor":"#{:06x}","strokeWidth":0)", unsigned(random()) & 0xffffff);
            for (const char *name : numbers) {
                if (pick(0, 2) == 0)
                    properties += std::format(",\"{}\":{}", name, value(name));
            }
            if (pick(0, 5) == 0)
                properties += std::format(",\"visible\":{}", pick(0, 1) ? "true" : "false");
            return "{" + properties + "}";
        };
        const auto parent = [&] {
            if (pick(0, 5) == 0)
                return badge;
            return frames.empty() || pick(0, 2) == 0 ? card : frames[std::size_t(pick(0, int(frames.size()) - 1))];
        };
        const auto oneChange = [&]() -> std::string {
            const char *name = numbers[std::size_t(pick(0, int(numbers.size()) - 1))];
            switch (layers.size() < 3 ? 0 : pick(0, 14)) {
            case 0:
            case 1:
                return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"L","parentId":{},"kind":"{}",)"
                                   R"("properties":{}}})",
                                   Rectangle, parent(), pick(0, 3) == 0 ? "frame" : "object", someValues());
            case 2:
                return beforeChange(anyLayer(), someValues());
            case 3:
            case 4:
                return setChange(anyLayer(), name, value(name));
            // Bound to a layer of the component, or to one of the page whose
            // values change too.
            case 5:
                return bindChange(anyLayer(), name, outside.empty() || pick(0, 2) > 0 ? anyLayer() : anyOutside(),
                                  numbers[std::size_t(pick(0, 3))]);
            case 14:
                if (!outside.empty())
                    return std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})", anyOutside(),
                                       name, value(name));
                [[fallthrough]];
            case 6:
                return removeChange(anyLayer(), name);
            case 7:
                return nodeChange("reparent_node", "nodeId", anyLayer(), std::format(R"(,"newParentId":{})", parent()));
            case 8:
                return nodeChange("move_node_before", "nodeId", anyLayer(), std::format(R"(,"beforeSibling":{})", anyLayer()));
            case 9:
                return std::format(R"({{"op":"set_property","objectId":{},"name":"fillColor","value":"#{:06x}"}})",
                                   anyLayer(), unsigned(random()) & 0xffffff);
            case 10:
                return std::format(R"({{"op":"set_property","objectId":{},"name":"visible","value":{}}})", anyLayer(),
                                   pick(0, 1) ? "true" : "false");
            // Layers of the page come into the component and go out to it.
            case 12:
                if (outside.empty())
                    return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"P","parentId":{},)"
                                       R"("properties":{}}})",
                                       Rectangle, page.internalId(), someValues());
                return std::format(R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}})", anyOutside(), parent());
            case 13:
                return std::format(R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}})", anyLayer(),
                                   page.internalId());
            default:
                return pick(0, 2) == 0 ? nodeChange("remove_node", "nodeId", anyLayer())
                                       : nodeChange("change_to_frame", "objectId", anyLayer());
            }
        };
        // The card's instance of the second component stays as it is: the
        // render processes draw an instance's opacity on each of its copies,
        // the canvas on its whole picture (left as it is).
        const QString ownLayers = below
                                  + QString("SELECT below.id FROM below JOIN objects USING(id) WHERE type_id < %1")
                                        .arg(Ids::firstProjectId);
        layers = idsOf(ownLayers);
        for (int index = 0; index < 40; ++index) {
            const std::string change = nextWalkStep(pick, steps, layers.size() >= 3, oneChange);
            const std::size_t taken = steps.size();
            ASSERT_NO_FATAL_FAILURE(takeWalkStep(change, window, firstCursor, seed, steps));
            if (steps.size() == taken)
                continue;
            layers = idsOf(ownLayers);
            // Nor is it a parent the walk chooses: the layers in an instance
            // stack among its component's own in the render processes, and
            // above its picture on the canvas (left as it is).
            frames = idsOf(below
                           + QString("SELECT below.id FROM below JOIN nodes USING(id) JOIN objects USING(id) WHERE "
                                     "traits = %1 AND type_id < %2")
                                 .arg(int(NodeKind::Frame))
                                 .arg(Ids::firstProjectId));
            outside = idsOf(below
                            + QString("SELECT id FROM objects WHERE id NOT IN (SELECT id FROM below) AND id NOT IN "
                                      "(%1, %2, %3)")
                                  .arg(card)
                                  .arg(instance)
                                  .arg(badge));
            // Edges drawn twice differ by a few hundred pixels of the 400 by
            // 400; the smallest layer left out or stacked apart covers 1,600.
            int differing = -1;
            const bool agree = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                differing = apart();
                return differing >= 0 && differing < 600;
            });
            if (!agree) {
                FAIL() << "seed " << seed << ", after step " << steps.size() << ": " << differing
                       << " pixels apart\nthe walk:\n" << walkText(steps) << "the program printed:\n"
                       << programWarnings();
            }
        }
        EXPECT_TRUE(client.connect(port, 120));
    }
}

// An image asset an agent gives new content shows it in every layer that
// shows the asset, and in every layer bound to one of them.
TEST_F(AgentDoor, AnAssetsNewContentShowsInTheLayersBoundToOneShowingIt)
{
    const auto png = [](Qt::GlobalColor colour) {
        return TestSupport::imageFileBytes(QSize(8, 8), colour).toBase64().toStdString();
    };
    const ToolAnswer added = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"Swatch","content":"{}"}})", png(Qt::red)));
    ASSERT_FALSE(added.isError) << added.error.toStdString();
    const int asset = added.result["assets"].toArray()[0].toObject()["assetId"].toInt();
    const int shown = nextObjectId();
    const int bound = shown + 1;
    const auto image = [&](std::string_view name, int x, std::string_view source) {
        return std::format(R"({{"op":"create_object","typeName":"QtQuick.Image","displayName":"{}","parentId":{},)"
                           R"("properties":{{"x":{},"width":50,"height":50,"source":{}}}}})",
                           name, page.internalId(), x, source);
    };
    const ToolAnswer made = apply(image("Shown", 0, std::format(R"({{"asset":{}}})", asset)) + ","
                                  + image("Bound", 100, std::format(R"({{"object":{},"property":"source"}})", shown)));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    ASSERT_TRUE(becomes(bound, 50, 50, "#ff0000"));

    const ToolAnswer updated = apply(
        std::format(R"({{"op":"update_asset","assetId":{},"content":"{}"}})", asset, png(Qt::green)));
    ASSERT_FALSE(updated.isError) << updated.error.toStdString();
    ASSERT_TRUE(becomes(shown, 50, 50, "#00ff00"));
    EXPECT_TRUE(becomes(bound, 50, 50, "#00ff00"));
    program.saveScreen("agent-asset-updated-under-a-binding.png");
}

// A layer longer than the graphics make a texture (16,384 pixels with the
// software rasterizer, passed by 8,192 at twice the size) was not drawn at
// all, and took with it every layer drawn in the same frame: the canvas
// showed nothing of a call's squares made with a long line.
TEST_F(AgentDoor, ALayerLongerThanATextureTakesIsDrawnAndSoAreTheLayersMadeWithIt)
{
    std::string changes;
    for (int square = 0; square < 5; ++square) {
        changes += rectangle("Square", std::format(R"({{"x":{},"y":40,"width":40,"height":40,"fillColor":"#00ff00",)"
                                                   R"("strokeWidth":0}})",
                                                   square * 50)) + ",";
    }
    changes += rectangle("Across", R"({"x":0,"y":0,"width":20000,"height":10,"fillColor":"#ff0000","strokeWidth":0})");
    changes += "," + rectangle("Down", R"({"x":-40,"y":0,"width":10,"height":20000,"fillColor":"#0000ff","strokeWidth":0})");
    const ToolAnswer made = apply(changes);
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    const QJsonArray created = made.result["created"].toArray();
    ASSERT_EQ(created.size(), 7);
    for (qsizetype index = 0; index < created.size(); ++index)
        EXPECT_TRUE(becomes(created[index].toInt(), 50, 50, index < 5 ? "#00ff00" : index == 5 ? "#ff0000" : "#0000ff"));

    // On the canvas, the line across lies at its place and height: a band
    // of red the height of the layer where the page's origin is shown.
    int redRows = 0;
    const bool shown = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
        const QImage screen = program.screen();
        redRows = 0;
        for (int row = 0; row < screen.height(); ++row) {
            int red = 0;
            for (int column = 0; column < screen.width(); ++column)
                red += (screen.pixel(column, row) & 0xFFFFFF) == 0xFF0000;
            redRows += red > 100;
        }
        return redRows >= 6 && redRows <= 10;
    });
    EXPECT_TRUE(shown) << redRows << " rows of the screen show the line";
    program.saveScreen("agent-layer-longer-than-a-texture.png");
}

// A colour removed shows what a layer that never had one shows, whichever
// way it goes: written and removed, bound and removed, the colour bound to
// removed, bound to one left unset, a write undone where none was, a
// removal redone, and a gradient's stops. Qt keeps a colour as a value of
// its own members, and the render processes put back none of them, so the
// canvas kept showing the removed colour.
TEST_F(AgentDoor, ARemovedColourShowsTheDefaultWhicheverWayItGoes)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    const int first = nextObjectId();
    const auto square = [&](std::string_view name, int column, std::string_view fill) {
        return rectangle(name, std::format(R"({{"x":{},"width":50,"height":50,"strokeWidth":0{}}})", column * 60,
                                           fill.empty() ? "" : std::format(R"(,"fillColor":"{}")", fill)));
    };
    const auto gradient = [&](int holder, std::string_view colour) {
        const std::string stopColour = colour.empty() ? "" : std::format(R"(,"color":"{}")", colour);
        return std::format(R"({{"op":"create_property_object","typeName":"QtQuick.Shapes.LinearGradient",)"
                           R"("displayName":"G","objectId":{},"propertyName":"fillGradient",)"
                           R"("properties":{{"x1":0,"y1":0,"x2":50,"y2":0}},"children":[)"
                           R"({{"typeName":"QtQuick.GradientStop","displayName":"S0","properties":{{"position":0{}}}}},)"
                           R"({{"typeName":"QtQuick.GradientStop","displayName":"S1","properties":{{"position":1{}}}}}]}})",
                           holder, stopColour, stopColour);
    };
    const int reference = first, plain = first + 1, bound = first + 2, source = first + 3, follower = first + 4,
              removedSource = first + 5, chained = first + 6, undone = first + 7, redone = first + 8,
              graded = first + 9, gradedReference = first + 13;
    const ToolAnswer made = apply(square("Reference", 0, "") + "," + square("Plain", 1, "#ff0000") + ","
                                  + square("Bound", 2, "#ff0000") + "," + square("Source", 3, "#00ff00") + ","
                                  + square("Follower", 4, "#ff0000") + "," + square("Removed source", 5, "#0000ff")
                                  + "," + square("Chained", 6, "#ff00ff") + "," + square("Undone", 7, "") + ","
                                  + square("Redone", 8, "#ff0000") + "," + square("Graded", 9, "") + ","
                                  + gradient(graded, "#ff0000") + "," + square("Graded reference", 10, "") + ","
                                  + gradient(gradedReference, ""));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    ASSERT_EQ(TestSupport::sqliteQuery(file, QString("SELECT id FROM nodes WHERE display_name = 'Graded reference'")),
              QString::number(gradedReference));
    ASSERT_TRUE(call("apply_changes", "{\"changes\":[" + bindChange(bound, "fillColor", source, "fillColor") + ","
                                          + bindChange(follower, "fillColor", removedSource, "fillColor") + "]}")
                    .answered);
    ASSERT_TRUE(becomes(follower, 50, 50, "#0000ff"));
    ASSERT_TRUE(becomes(plain, 50, 50, "#ff0000"));
    // What a layer that never had a colour shows, and one whose stops never had one.
    std::string unset;
    std::string unsetStops;
    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
        unset = colourAt(reference, 50, 50);
        unsetStops = colourAt(gradedReference, 50, 50);
        return unset != "no picture" && unsetStops != "no picture";
    }));
    ASSERT_NE(unset, "#ff0000");
    ASSERT_NE(unsetStops, "#ff0000");

    // Each step, and the colour the layer shows after it.
    using Steps = std::vector<std::pair<std::string, std::string>>;
    const struct
    {
        const char *way;
        int shown;
        std::string before;
        Steps steps;
    } cases[] = {
        {"written and removed", plain, "#ff0000", {{removeChange(plain, "fillColor"), unset}}},
        {"bound and removed", bound, "#00ff00", {{removeChange(bound, "fillColor"), unset}}},
        {"the colour bound to removed", follower, "#0000ff", {{removeChange(removedSource, "fillColor"), unset}}},
        {"bound to one left unset", chained, "#ff00ff",
         {{bindChange(chained, "fillColor", reference, "fillColor"), unset}}},
        {"a write undone where none was", undone, unset,
         {{setChange(undone, "fillColor", "\"#00ffff\""), "#00ffff"}, {"undo", unset}}},
        {"a removal redone", redone, "#ff0000",
         {{removeChange(redone, "fillColor"), unset}, {"undo", "#ff0000"}, {"redo", unset}}},
        {"a gradient's stops", graded, "#ff0000",
         {{removeChange(graded + 2, "color") + "," + removeChange(graded + 3, "color"), unsetStops}}},
    };
    for (const auto &entry : cases) {
        ASSERT_TRUE(becomes(entry.shown, 50, 50, entry.before)) << entry.way;
        for (const auto &[step, shows] : entry.steps) {
            if (step == "undo" || step == "redo") {
                ASSERT_TRUE(undoOrRedoByKeyboard(window, step == "undo")) << entry.way << ": " << step;
            } else {
                const ToolAnswer answer = apply(step);
                ASSERT_TRUE(answer.answered && !answer.isError) << entry.way << ": " << answer.error.toStdString();
            }
            EXPECT_TRUE(becomes(entry.shown, 50, 50, shows)) << entry.way << ": " << step;
        }
    }
    program.saveScreen("agent-colours-removed.png");
}

// What the render processes report of each layer's values, as the canvas
// and the inspector show them, is what the file holds after every step of
// a walk of agent calls and the designer's undo and redo: numbers, flags,
// colours and texts written, bound to another layer's, written over a
// binding and removed; anchor lines bound to another layer's line and
// removed (an anchored layer keeps the place and the size the file gives
// it); rectangles and texts made on the page and in frames,
// before others, moved, put in other frames, made frames and removed. Each
// walk follows its own seed, so a failure repeats; a step the rules refuse
// leaves the file as it was.
TEST_F(AgentDoor, EveryValueTheRenderProcessesReportIsTheFilesAfterEachStepOfAWalk)
{
    const QString cache = program.cacheOf(file);
    ASSERT_FALSE(cache.isEmpty());
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    // A rectangle of no values of its own, which the walk leaves alone: what
    // it reports is what a value left unset is reported as.
    const int reference = nextObjectId();
    const ToolAnswer made = apply(rectangle("Reference"));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    const int firstCursor = DesignerCoreTest::historyMark(file).section('/', 1, 1).toInt();

    static constexpr std::array numbers{"x", "y", "width", "height", "opacity", "z", "rotation"};
    static constexpr std::array anchors{"anchors.left", "anchors.top", "anchors.right", "anchors.bottom"};
    static constexpr std::array lines{"left", "top", "right", "bottom"};
    QList<int> written{int(BuiltinIds::Property::Item::visible)};
    const std::uint32_t item = SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Item");
    for (const char *name : numbers)
        written << int(SystemStorage::propertyDeclarationId(item, name));
    written << int(SystemStorage::propertyDeclarationId(
        SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape"), "fillColor"));
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        std::vector<int> layers;
        std::vector<int> frames;
        std::vector<std::string> steps;
        const auto anyLayer = [&] { return layers[std::size_t(pick(0, int(layers.size()) - 1))]; };
        const auto value = [&](std::string_view name) -> std::string {
            if (name == "opacity")
                return std::format("{}", pick(0, 100) / 100.0);
            if (name == "width" || name == "height")
                return std::to_string(pick(1, 300));
            if (name == "z")
                return std::to_string(pick(-3, 3));
            if (name == "rotation")
                return std::to_string(pick(-180, 180));
            return std::to_string(pick(-200, 400));
        };
        const auto someValues = [&] {
            std::string properties;
            for (const char *name : numbers) {
                if (pick(0, 2) == 0)
                    properties += std::format("{}\"{}\":{}", properties.empty() ? "" : ",", name, value(name));
            }
            if (pick(0, 4) == 0)
                properties += std::format("{}\"visible\":{}", properties.empty() ? "" : ",", pick(0, 1) ? "true" : "false");
            return "{" + properties + "}";
        };
        const auto parent = [&] {
            return frames.empty() || pick(0, 2) == 0 ? int(page.internalId())
                                                     : frames[std::size_t(pick(0, int(frames.size()) - 1))];
        };
        const auto colour = [&] { return std::format("\"#{:08x}\"", unsigned(random())); };
        const auto create = [&](bool frame) {
            if (!frame && pick(0, 4) == 0) {
                std::string values = someValues();
                values.insert(1, std::format(R"("text":"T{}","color":{}{})", pick(0, 99), colour(),
                                             values.size() > 2 ? "," : ""));
                return std::format(R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"T","parentId":{},)"
                                   R"("properties":{}}})",
                                   parent(), values);
            }
            return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"L","parentId":{},"kind":"{}",)"
                               R"("properties":{}}})",
                               Rectangle, parent(), frame ? "frame" : "object", someValues());
        };
        const auto oneChange = [&]() -> std::string {
            const char *name = numbers[std::size_t(pick(0, int(numbers.size()) - 1))];
            switch (layers.size() < 4 ? 0 : pick(0, 11)) {
            case 0:
            case 1:
                return create(pick(0, 3) == 0);
            case 2:
                return beforeChange(anyLayer(), someValues());
            case 3:
            case 4:
                return setChange(anyLayer(), name, value(name));
            case 5:
            case 6:
                if (pick(0, 3) == 0)
                    return bindChange(anyLayer(), "fillColor", anyLayer(), "fillColor");
                // An anchor line bound to another layer's line.
                if (pick(0, 3) == 0)
                    return bindChange(anyLayer(), anchors[std::size_t(pick(0, 3))], anyLayer(),
                                      lines[std::size_t(pick(0, 3))]);
                return bindChange(anyLayer(), name, anyLayer(), numbers[std::size_t(pick(0, 3))]);
            case 7: {
                const int which = pick(0, 5);
                return removeChange(anyLayer(), which == 0   ? "fillColor"
                                                : which == 1 ? anchors[std::size_t(pick(0, 3))]
                                                             : name);
            }
            case 8:
                return nodeChange("reparent_node", "nodeId", anyLayer(), std::format(R"(,"newParentId":{})", parent()));
            case 9:
                return nodeChange("move_node_before", "nodeId", anyLayer(), std::format(R"(,"beforeSibling":{})", anyLayer()));
            case 10:
                return std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})", anyLayer(),
                                   pick(0, 1) ? "fillColor" : "color", colour());
            default:
                return pick(0, 2) == 0 ? nodeChange("remove_node", "nodeId", anyLayer())
                                       : nodeChange("change_to_frame", "objectId", anyLayer());
            }
        };
        for (int index = 0; index < 60; ++index) {
            // Now and then the designer copies the whole page and pastes it,
            // bindings and anchors among the copies and to the layers left
            // behind included; each paste doubles the page, so only while it
            // is small.
            const bool mayPaste = layers.size() >= 4 && layers.size() <= 200;
            const std::string change = mayPaste && pick(0, 14) == 0
                                           ? "paste"
                                           : nextWalkStep(pick, steps, layers.size() >= 4, oneChange);
            const std::size_t taken = steps.size();
            ASSERT_NO_FATAL_FAILURE(takeWalkStep(change, window, firstCursor, seed, steps));
            if (steps.size() == taken)
                continue;
            // The layers the file holds now: removes and undos take some away
            // and bring some back.
            layers = idsOf(QString("SELECT id FROM objects WHERE id <> %1").arg(reference));
            frames = idsOf(QString("SELECT id FROM nodes WHERE traits = %1").arg(int(NodeKind::Frame)));
            QString apart;
            const bool agree = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                apart = DesignerCoreTest::reportedValuesApartFromTheFile(file, cache, reference, written);
                return apart.isEmpty();
            });
            if (!agree) {
                FAIL() << "seed " << seed << ", after step " << steps.size() << ":\n"
                       << apart.toStdString() << "\nthe walk:\n" << walkText(steps) << "the program printed:\n"
                       << programWarnings();
            }
            // The server lets a connection go after 15 idle seconds, which
            // the render processes may take to report a paste's layers.
            EXPECT_TRUE(client.connect(port, 120));
        }
        EXPECT_TRUE(client.connect(port, 120));
    }
}

// Another program that reads the project's cache (a viewer of SQLite files,
// a backup) holds the file's read lock for as long as it likes, one that
// writes it (such a viewer with an edit not yet saved) its write lock, and
// one that rewrites it (a VACUUM, a large edit spilled into the file) its
// exclusive lock, which keeps every reader out. Each
// way a report comes meanwhile (a value an agent writes, a layer it makes,
// the designer's undo and redo, a layer removed) is answered and drawn while
// it holds on; once it lets go, the cache holds what the render processes
// reported, a layer made meanwhile included; and the program quits, and
// opens the project again, while both hold on. The program waited for the
// read lock at the first write, answering nothing until the other program
// let go; it waited three seconds for the write lock at every report, then
// lost it, so that nothing made meanwhile was drawn or reached the cache;
// and it waited three seconds at every read of an exclusively held cache,
// then refused the layer being made ("The project file is locked by another
// program").
TEST_F(AgentDoor, AnotherProgramReadingOrWritingTheCacheHoldsNothingBack)
{
    const QString cache = program.cacheOf(file);
    ASSERT_FALSE(cache.isEmpty());
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    const QList<int> written{
        int(SystemStorage::propertyDeclarationId(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Item"),
                                                 "opacity")),
        int(SystemStorage::propertyDeclarationId(
            SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape"),
            "fillColor"))};
    for (const char *begin : {"BEGIN", "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        const int reference = nextObjectId();
        ASSERT_FALSE(apply(rectangle("Reference")).isError) << begin;
        const int layer = nextObjectId();
        ASSERT_FALSE(apply(rectangle("Layer", R"({"width":50,"height":50,"strokeWidth":0,"fillColor":"#ff0000"})"))
                         .isError);
        const int gone = nextObjectId();
        ASSERT_FALSE(apply(rectangle("Gone", R"({"y":60,"width":50,"height":50,"fillColor":"#ff00ff"})")).isError);
        const auto agreed = [&] {
            QString apart;
            const bool agree = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                apart = DesignerCoreTest::reportedValuesApartFromTheFile(file, cache, reference, written);
                return apart.isEmpty();
            });
            EXPECT_TRUE(agree) << begin << ": " << apart.toStdString();
            return agree;
        };
        ASSERT_TRUE(becomes(layer, 50, 50, "#ff0000")) << begin;
        ASSERT_TRUE(becomes(gone, 50, 50, "#ff00ff")) << begin;
        ASSERT_TRUE(agreed());
        const std::string defaultColour = colourAt(reference, 50, 50);

        QProcess other;
        ASSERT_TRUE(TestSupport::sqliteHold(other, cache, begin)) << begin;
        const int made = nextObjectId();
        const int kept = made + 1;
        const auto make = [&](std::string_view name) {
            return apply(rectangle(name, R"({"x":60,"width":50,"height":50,"strokeWidth":0,"fillColor":"#0000ff"})"))
                .answered;
        };
        const struct
        {
            const char *way;
            std::function<bool()> step;
            int shown;
            std::string colour;
        } ways[] = {
            {"a value an agent writes", [&] { return apply(setChange(layer, "fillColor", "\"#00ff00\"")).answered; },
             layer, "#00ff00"},
            {"a layer an agent makes", [&] { return make("Made"); }, made, "#0000ff"},
            {"the designer's undo",
             [&] { return undoOrRedoByKeyboard(window, true) && undoOrRedoByKeyboard(window, true); }, layer,
             "#ff0000"},
            {"the designer's redo", [&] { return undoOrRedoByKeyboard(window, false); }, layer, "#00ff00"},
            {"a value an agent removes", [&] { return apply(removeChange(layer, "fillColor")).answered; }, layer,
             defaultColour},
            {"a layer an agent removes", [&] { return apply(nodeChange("remove_node", "nodeId", gone)).answered; },
             gone, "no picture"},
            {"a layer an agent makes to keep", [&] { return make("Kept"); }, kept, "#0000ff"},
        };
        for (const auto &entry : ways) {
            ASSERT_TRUE(entry.step()) << begin << ": " << entry.way;
            EXPECT_TRUE(becomes(entry.shown, 50, 50, entry.colour)) << begin << ": " << entry.way;
        }
        // The other program held on throughout.
        EXPECT_EQ(other.state(), QProcess::Running) << begin;
        ASSERT_TRUE(apply(setChange(layer, "opacity", "0.5")).answered);
        ASSERT_TRUE(TestSupport::sqliteLetGo(other)) << begin;
        ASSERT_TRUE(agreed());
        EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                           [&] { return program.reported(QString::number(kept)); }))
            << begin;
    }

    QProcess reader;
    QProcess writer;
    ASSERT_TRUE(TestSupport::sqliteHold(reader, cache, "BEGIN"));
    ASSERT_TRUE(TestSupport::sqliteHold(writer, cache, "BEGIN IMMEDIATE"));
    ASSERT_FALSE(apply(rectangle("Last", R"({"x":120,"width":50,"height":50,"fillColor":"#00ffff"})")).isError);
    ASSERT_TRUE(call("get_pages", "{}").answered);
    EXPECT_TRUE(program.pressQuit());
    ASSERT_TRUE(program.ended(McpProgramTest::Timeout));

    // Opened while the other programs hold on, the project is drawn anew.
    ASSERT_TRUE(startAndOpen(QDeadlineTimer(3 * McpProgramTest::Timeout)));
    EXPECT_EQ(reader.state(), QProcess::Running);
    EXPECT_EQ(writer.state(), QProcess::Running);
    EXPECT_TRUE(TestSupport::sqliteLetGo(writer));
    EXPECT_TRUE(TestSupport::sqliteLetGo(reader));
}

// A file another program (a file manager) drops on the canvas or on the
// assets panel while an agent's call runs: the call lets the display's
// events through between its changes, and a drop from elsewhere is one of
// them. The drop waits for the call, and is imported as a step of its own
// once the call has answered; the call is neither held nor taken back. The
// import ran inside the call, found the project busy, and opened "Import
// Failed" there: the call stayed unanswered until the designer closed the
// box, and the file was not imported. The program's log tells whether the
// drop came while the call ran; one that came before or after it is tried
// again.
TEST_F(AgentDoor, AFileDroppedFromAnotherProgramWhileACallRunsIsImportedOnceItEnds)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    // A picture of its own for each way, so that no drop meets one the
    // project holds already (which asks the designer first).
    const auto writePicture = [&](const QString &name, const char *colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(colour));
        return image.save(files.filePath(name + ".png")) ? files.filePath(name + ".png") : QString();
    };
    const QString history = "SELECT group_concat(description, '|') FROM (SELECT description FROM history ORDER BY id)";
    const auto count = [&](const QString &sql) { return TestSupport::sqliteQuery(file, sql).toInt(); };
    // A call long enough for the drop to come while it runs.
    const std::string changes = longCall();
    const QRegularExpression dropTaken("received XdndDrop");

    // The canvas's empty lower right, and the assets panel below its title.
    const struct
    {
        const char *where;
        QPoint onto;
        const char *step;
        const char *colour;
    } cases[] = {
        {"the canvas", {820, 600}, "Drop images", "#3366cc"},
        {"the assets panel", {120, 600}, "Import assets", "#cc6633"},
    };
    int calls = 0;
    int drops = 0;
    int canvasDrops = 0;
    for (const auto &entry : cases) {
        bool whileRunning = false;
        for (int attempt = 0; attempt < 3 && !whileRunning; ++attempt) {
            const QString picture = writePicture(QString("dropped%1").arg(drops), entry.colour);
            ASSERT_FALSE(picture.isEmpty());
            // The other program's window, below the main window.
            QProcess source;
            source.setProcessEnvironment(program.environment());
            source.start(QCoreApplication::applicationDirPath() + "/testsupport_dragsource",
                         {"400", "800", "--urls", picture});
            ASSERT_TRUE(source.waitForStarted(10000)) << entry.where;
            ASSERT_TRUE(program.xdotool({"search", "--sync", "--onlyvisible", "--name", "^drag source$"}))
                << entry.where;
            // Pressed in it, carried over the place and held there.
            const QPoint from(480, 830);
            QStringList carry{"mousemove", "480", "830", "mousedown", "1", "sleep", "0.3"};
            for (int step = 1; step <= 10; ++step) {
                const QPoint point = from + (entry.onto - from) * step / 10;
                carry << "mousemove" << QString::number(point.x() + step % 2) << QString::number(point.y())
                      << "sleep" << "0.1";
            }
            carry << "mousemove" << QString::number(entry.onto.x()) << QString::number(entry.onto.y()) << "sleep"
                  << "0.3";
            ASSERT_TRUE(program.xdotool(carry)) << entry.where;

            ASSERT_TRUE(client.connect(port, 120));
            QString printed = program.output();
            const qsizetype before = printed.size();
            ToolAnswer answer;
            std::atomic<bool> answered = false;
            // Let go once the call has come.
            std::thread agent = callWhileWatching(changes, answer, answered, printed, before);
            program.xdotool({"mouseup", "1"});
            // The call answers by itself; a box the import opened inside it
            // is closed, so that it can.
            bool boxShown = false;
            TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                if (answered)
                    return true;
                const QStringList boxes = program.windows("^Import Failed$");
                if (!boxes.isEmpty()) {
                    boxShown = true;
                    program.keyToWindow(boxes.first(), "Return");
                }
                return false;
            });
            agent.join();
            ++calls;
            ++drops;
            EXPECT_FALSE(boxShown) << entry.where << ": the import opened \"Import Failed\" inside the call";
            ASSERT_TRUE(answer.answered) << entry.where;
            EXPECT_FALSE(answer.isError) << entry.where << ": " << answer.error.toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM nodes WHERE display_name = 'Many'"), calls * LongCallLayers)
                << entry.where;

            // The drop is a step of its own, after the call's when it came
            // while the call ran.
            std::string steps;
            const bool landed = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                printed += program.output();
                steps = TestSupport::sqliteQuery(file, history).toStdString();
                return steps.ends_with(callStep + "|" + entry.step) || steps.ends_with(std::string(entry.step) + "|" + callStep);
            });
            const qsizetype arrived = printed.indexOf(callArrived, before);
            const qsizetype taken = printed.indexOf(dropTaken, before);
            const qsizetype over = printed.indexOf(callAnswered, std::max<qsizetype>(arrived, 0));
            whileRunning = arrived >= 0 && taken > arrived && over > taken;
            EXPECT_TRUE(landed) << entry.where << ": " << steps << "\n" << programWarnings();
            if (whileRunning) {
                EXPECT_TRUE(steps.ends_with(callStep + "|" + entry.step)) << entry.where << ": " << steps;
            }
            if (std::string_view(entry.step) == "Drop images")
                ++canvasDrops;
            source.terminate();
            source.waitForFinished(10000);
        }
        EXPECT_TRUE(whileRunning) << entry.where << ": no drop came while the call ran";
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM asset WHERE display_name LIKE 'dropped%'"), drops) << "an asset from each drop";
    EXPECT_EQ(count("SELECT COUNT(*) FROM nodes WHERE display_name LIKE 'dropped%'"), canvasDrops)
        << "each drop on the canvas placed the picture";
    EXPECT_TRUE(client.connect(port, 120));
    EXPECT_TRUE(call("get_pages", "{}").answered);
}

// A value typed into the inspector is written when its field loses the
// focus, and the focus goes when the designer turns to another window:
// while an agent's call runs, that comes as one of the display's events the
// call lets through. The value is written once the call has answered, as a
// step of its own, by each of the inspector's ways to write: a layer's
// property and its fill's colour. It was refused ("another change to the
// project is still in progress") and the typed value lost. A focus change
// that came before the call took the project, or keys the program had not
// read when the call began (it holds the designer's input back while it
// runs), are tried again.
TEST_F(AgentDoor, AValueTypedBeforeTheFocusGoesElsewhereWhileACallRunsIsWrittenAfterIt)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    // The rows: Target first, then Second.
    const int holder = holderFrame();
    // Second's fill is a gradient of two stops.
    const int second = nextObjectId();
    ASSERT_FALSE(apply(rectangle("Second", R"({"x":60,"width":40,"height":40,"fillColor":"#336699"})")).isError);
    ASSERT_FALSE(
        apply(std::format(R"({{"op":"create_property_object","typeName":"QtQuick.Shapes.LinearGradient",)"
                          R"("displayName":"G","objectId":{},"propertyName":"fillGradient",)"
                          R"("properties":{{"x1":0,"y1":0,"x2":40,"y2":0}},"children":[)"
                          R"({{"typeName":"QtQuick.GradientStop","displayName":"First stop",)"
                          R"("properties":{{"position":0,"color":"#ff0000"}}}},)"
                          R"({{"typeName":"QtQuick.GradientStop","displayName":"Last stop",)"
                          R"("properties":{{"position":1,"color":"#0000ff"}}}}]}})",
                          second))
            .isError);
    const int firstStop =
        TestSupport::sqliteQuery(file, "SELECT id FROM nodes WHERE display_name = 'First stop'").toInt();
    const int target = makeTarget();
    const ToolAnswer added = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"Swatch","content":"{}"}})",
        TestSupport::imageFileBytes(QSize(8, 8), Qt::red).toBase64().toStdString()));
    ASSERT_FALSE(added.isError) << added.error.toStdString();
    const int asset = added.result["assets"].toArray()[0].toObject()["assetId"].toInt();
    const QPoint targetRow = TargetRow;
    // Its row in the layers panel selects it.
    program.click(targetRow);
    QProcess other;
    const QString otherWindow = this->otherWindow(other);
    ASSERT_FALSE(otherWindow.isEmpty());

    const int x = XDeclaration;
    const int fill = int(SystemStorage::propertyDeclarationId(
        SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape"), "fillColor"));
    const int stopColor = int(SystemStorage::propertyDeclarationId(
        SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "GradientStop"), "color"));
    const auto name = [&](const char *table, int id) {
        return TestSupport::sqliteQuery(file, QString("SELECT display_name FROM %1 WHERE id = %2").arg(table).arg(id));
    };
    const auto storedNumber = [](const QString &typed) {
        return QString::number(typed.toDouble(), 'f', 1).toLatin1().toHex().toUpper();
    };
    // A colour is stored with each channel twice over.
    const auto storedColour = [](const QString &hex) {
        QString channels;
        for (int index = 0; index < 6; index += 2)
            channels += hex.mid(index, 2).repeated(2);
        return "01000000FFFF" + channels + "00000000";
    };
    const QString history = "SELECT group_concat(description, '|') FROM (SELECT description FROM history ORDER BY id)";
    const std::string changes = longCall(holder);
    const QString refused = "another change to the project is still in progress";
    const QString waits = "a write waits until another writer's change has ended";
    // The fill's pop-up, opened from the swatch beside the fill, shows
    // Second's stops; its place in the canvas's lower right is light without.
    const QPoint fillSwatch{1029, 486}, firstStopColour{873, 666};
    // The swatch shows the fill: Target's colour, or Second's gradient from
    // red to blue (red and blue at once in its middle).
    const auto swatchShows = [&](QRgb colour) {
        return [&, colour] { return (program.pixel(fillSwatch.x(), fillSwatch.y()) & 0xFFFFFF) == colour; };
    };
    // A field of the inspector has taken the click: its border, lighter
    // with the focus, a dozen pixels above the click.
    const auto focusedAt = [&](QPoint at) {
        return [&, at] {
            for (int y = at.y() - 14; y <= at.y() - 9; ++y) {
                if ((program.pixel(1050, y) & 0xFFFFFF) == 0x666666)
                    return true;
            }
            return false;
        };
    };
    // The field's upper edge stands where its click expects it: a flick the
    // wheel started, caught still for a moment on a busy machine, leaves it
    // a few points off, and a click then stops it there.
    const auto fieldAt = [&](QPoint at) {
        return [&, at] {
            for (int y = at.y() - 13; y <= at.y() - 11; ++y) {
                const QRgb edge = program.pixel(1050, y) & 0xFFFFFF;
                if ((program.pixel(1050, y - 1) & 0xFFFFFF) == 0x262626 && (edge == 0x171717 || edge == 0x666666))
                    return true;
            }
            return false;
        };
    };
    const auto swatchShowsTheGradient = [&] {
        const QRgb shown = program.pixel(fillSwatch.x(), fillSwatch.y());
        return qRed(shown) > 0x40 && qBlue(shown) > 0x40 && qGreen(shown) < 0x20;
    };
    const auto openStops = [&] {
        const auto shown = [&] { return qGray(program.pixel(794, 627)) < 100; };
        // Shown and standing still: a click while the inspector still moves
        // only stops it, and the pop-up, which closes when the window loses
        // the focus, still shows while it fades.
        QImage last;
        EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            const QImage now = program.screen().copy(QRect(760, 560, 240, 130));
            if (shown() && now == std::exchange(last, now))
                return true;
            if (!shown()) {
                program.click(fillSwatch);
                TestSupport::pollUntil(QDeadlineTimer(10000), shown);
                last = {};
            }
            return false;
        }));
        program.click(firstStopColour);
    };
    const auto rename = [&](QPoint row) {
        return [&, row] {
            program.click(row);
            program.key({"F2"});
        };
    };
    const auto asIs = [](const QString &typed) { return typed; };
    // The asset's row in the assets panel; the name field, open, shows its
    // dark ground and its border at the row's right.
    const QPoint assetRow{85, 539};
    const auto fieldOpen = [&] {
        return qGray(program.pixel(240, assetRow.y())) < 30 && qGray(program.pixel(245, assetRow.y())) > 80;
    };
    // Each way a field writes at its focus loss: a name typed into the
    // assets panel (first, while the calls are quick: its field writes a
    // turn of the event loop after the focus went), a layer's property, the
    // fill's colour, a value written to several selected layers, a gradient
    // stop's colour, and a name typed into the layers or the pages panel.
    const struct
    {
        const char *field;
        // What selects the layers, once.
        std::function<void()> select;
        QPoint at;
        // What opens the field, when a click on it does not.
        std::function<void()> open;
        // Wheel steps down (or up, below zero) the inspector before the
        // field shows, and what the inspector then shows, where it matters.
        int scroll;
        std::function<bool()> placed;
        // Whether the field took the click, where the screen shows it: a
        // click that comes while the inspector still moves only stops it,
        // and a program busy with the call before paints too few frames to
        // tell.
        std::function<bool()> focused;
        std::function<QString(int)> typed;
        std::function<QString()> now;
        std::function<QString(const QString &)> kept;
        const char *step;
    } cases[] = {
        {"an asset's name", {}, assetRow, [&] {
             program.xdotool({"mousemove", "85", "539", "click", "--repeat", "2", "--delay", "80", "1"});
             // The field opens once the double click has been handled.
             EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), fieldOpen));
         },
         0, {}, {}, [](int attempt) { return QStringList{"Red", "Crimson", "Scarlet"}[attempt]; },
         [&] { return name("asset", asset); }, asIs, "Rename asset"},
        {"X", {}, {1076, 258}, {}, 0, {}, focusedAt({1076, 258}), [](int attempt) { return QString::number(101 + attempt); },
         [&] { return stored(target, x); }, storedNumber, "Set property"},
        {"the fill's colour", {}, {1071, 486}, {}, 10,
         [&] { return swatchShows(0x336699)() && fieldAt({1071, 486})(); }, focusedAt({1071, 486}),
         [](int attempt) { return QStringList{"AA5500", "11CC22", "4477EE"}[attempt]; },
         [&] { return stored(target, fill); }, storedColour, "set fill color"},
        {"X of two selected layers", [&] {
             program.click(targetRow);
             program.key({"shift+Down"});
         },
         {1076, 258}, {}, -10, fieldAt({1076, 258}), focusedAt({1076, 258}),
         [](int attempt) { return QString::number(201 + attempt); },
         [&] { return stored(target, x) + " " + stored(second, x); },
         [&](const QString &typed) { return storedNumber(typed) + " " + storedNumber(typed); },
         "set multiple property x"},
        {"a gradient stop's colour", [&] {
             program.click(targetRow);
             program.key({"Down"});
         },
         firstStopColour, openStops, 10, swatchShowsTheGradient, {},
         [](int attempt) { return QStringList{"22AA66", "CC3311", "5533DD"}[attempt]; },
         [&] { return stored(firstStop, stopColor); }, storedColour, "update gradient stop"},
        {"a layer's name", {}, targetRow, rename(targetRow), 0, {}, {},
         [](int attempt) { return QStringList{"Renamed", "Named again", "Named once more"}[attempt]; },
         [&] { return name("nodes", target); }, asIs, "Rename node"},
        {"a page's name", {}, {55, 176}, rename({55, 176}), 0, {}, {},
         [](int attempt) { return QStringList{"Drafts", "Sketches", "Studies"}[attempt]; },
         [&] { return name("nodes", int(page.internalId())); }, asIs, "Rename page"},
    };
    for (const auto &entry : cases) {
        if (entry.select) {
            ASSERT_TRUE(program.focus(window));
            entry.select();
        }
        if (entry.scroll != 0) {
            QStringList wheel{"mousemove", "1100", "500"};
            for (int step = 0; step < std::abs(entry.scroll); ++step)
                wheel << "click" << (entry.scroll > 0 ? "5" : "4");
            ASSERT_TRUE(program.focus(window));
            const QImage unscrolled = program.screen().copy(Inspector);
            program.xdotool(wheel);
            // Once the inspector moved and stands still with the field shown:
            // a click while it still scrolls only stops it, and leaves it
            // elsewhere. A program still busy with the call before shows a
            // still inspector too, and takes the wheel later.
            // A wheel that came before the inspector showed the selection
            // was lost: once it stands still elsewhere for a while, again.
            QImage last;
            int stillTurns = 0;
            ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                const QImage shown = program.screen().copy(Inspector);
                const bool still = shown == std::exchange(last, shown);
                if (still && shown != unscrolled && (!entry.placed || entry.placed()))
                    return true;
                stillTurns = still ? stillTurns + 1 : 0;
                if (stillTurns >= 20) {
                    program.xdotool(wheel);
                    stillTurns = 0;
                }
                return false;
            })) << entry.field;
        }
        program.saveScreen(QString("agent-focus-%1.png").arg(QString(entry.field).replace(' ', '-').remove('\'')));
        // The field takes the focus from the one before it.
        program.click(entry.at);
        bool whileRunning = false;
        std::string tries;
        for (int attempt = 0; attempt < 3 && !whileRunning; ++attempt) {
            const QString typed = entry.typed(attempt);
            ASSERT_TRUE(program.focus(window)) << entry.field;
            if (entry.open)
                entry.open();
            else
                program.click(entry.at);
            if (entry.focused) {
                EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                    if (entry.focused())
                        return true;
                    program.click(entry.at);
                    return TestSupport::pollUntil(QDeadlineTimer(3000), entry.focused);
                })) << entry.field;
            }
            program.key({"ctrl+a"});
            program.type(typed);
            waitForTheKeys();

            QString printed = program.output();
            const qsizetype before = printed.size();
            ToolAnswer answer;
            std::thread agent([&] { answer = apply(changes); });
            EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                printed += program.output();
                return callArrived.match(printed, before).hasMatch();
            })) << entry.field;
            program.xdotool({"windowfocus", otherWindow});
            agent.join();
            ASSERT_TRUE(answer.answered && !answer.isError) << entry.field << ": " << answer.error.toStdString();

            const QString expected = entry.kept(typed);
            const bool written = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                printed += program.output();
                return entry.now() == expected || printed.indexOf(refused, before) >= 0;
            });
            ASSERT_LT(printed.indexOf(refused, before), 0)
                << entry.field << ": typed " << typed.toStdString() << ", refused:\n"
                << printed.mid(before).toStdString();
            const std::string steps = TestSupport::sqliteQuery(file, history).toStdString();
            // The focus went while the call ran only where the write met it.
            const bool waited = printed.indexOf(waits, before) >= 0;
            whileRunning = written && waited && !steps.ends_with(callStep);
            if (!whileRunning) {
                tries += std::format("typed {}, stored {}, {}; {}\n", typed.toStdString(), entry.now().toStdString(),
                                     waited ? "waited for the call" : "written before or after it", steps);
            }
            if (whileRunning) {
                EXPECT_NE(steps.find(callStep + "|" + entry.step), std::string::npos) << entry.field << ": " << steps;
            }
        }
        EXPECT_TRUE(whileRunning) << entry.field << ": no focus change came while the call ran\n" << tries;
    }
    other.terminate();
    other.waitForFinished(10000);
}

// Keys typed while a call runs wait for its end, and so does a change of the
// focus that came after them. Taken at once, the focus change ended the
// field's edit while the keys still waited, and they then found no field:
// what the designer typed was lost.
TEST_F(AgentDoor, KeysTypedWhileACallRunsGoBeforeTheFocusChangeThatCameAfterThem)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    const int holder = holderFrame();
    const int target = makeTarget();
    program.click(TargetRow);
    QProcess other;
    const QString otherWindow = this->otherWindow(other);
    ASSERT_FALSE(otherWindow.isEmpty());

    const QPoint xField{1076, 258};
    const auto storedNumber = [](int typed) { return QString::number(typed, 'f', 1).toLatin1().toHex().toUpper(); };
    const std::string changes = longCall(holder);
    const QString lastStep = "SELECT description FROM history ORDER BY id DESC LIMIT 1";
    // Where the canvas shows Target's left edge, on a row through it: the
    // page's left edge lies its x (5) before.
    const auto shownAt = [&] {
        const QImage shown = program.screen();
        for (int x = 262; x < 985; ++x) {
            if ((shown.pixel(x, 386) & 0xFFFFFF) == 0x336699)
                return x;
        }
        return -1;
    };
    int pageLeft = -1;
    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
        pageLeft = shownAt() - 5;
        return pageLeft >= 0;
    }));
    // Typed while the call runs, or before it, the keys then taken before
    // it starts (the write at the focus change waits for the call).
    for (const bool typedFirst : {false, true}) {
        bool duringTheCall = false;
        std::string tries;
        for (int attempt = 0; attempt < 3 && !duringTheCall; ++attempt) {
            const int typed = (typedFirst ? 151 : 301) + attempt;
            ASSERT_TRUE(program.focus(window));
            program.click(xField);
            if (typedFirst) {
                program.key({"ctrl+a"});
                program.type(QString::number(typed));
            }
            waitForTheKeys();

            QString printed = program.output();
            ToolAnswer answer;
            std::atomic<bool> answered = false;
            std::thread agent = callWhileWatching(changes, answer, answered, printed, printed.size());
            if (!typedFirst) {
                program.key({"ctrl+a"});
                program.type(QString::number(typed));
            }
            program.xdotool({"windowfocus", otherWindow});
            duringTheCall = !answered;
            agent.join();
            ASSERT_TRUE(answer.answered && !answer.isError) << answer.error.toStdString();
            if (!duringTheCall) {
                tries += std::format("typed {}: the call had ended when the focus went\n", typed);
                continue;
            }
            // Written once the call is over, after its step.
            EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                               [&] { return stored(target, XDeclaration) == storedNumber(typed); }))
                << "typed " << typed << ", stored " << stored(target, XDeclaration).toStdString();
            EXPECT_TRUE(TestSupport::sqliteQuery(file, lastStep).startsWith("Set property"))
                << TestSupport::sqliteQuery(file, lastStep).toStdString();
            // And the canvas shows it there.
            EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                               [&] { return std::abs(shownAt() - (pageLeft + typed)) <= 1; }))
                << "shown at " << shownAt() - pageLeft;
        }
        EXPECT_TRUE(duringTheCall) << tries;
    }
    other.terminate();
    other.waitForFinished(10000);
}

// A write that waited for an agent's call lands before the keys and clicks
// the call held back: those came after it. Taken after them, the value typed
// first overwrote the one typed again, an undo pressed meanwhile took the
// call's step back instead of the write, and a quit could end the program
// before the write.
TEST_F(AgentDoor, AWriteThatWaitsForACallLandsBeforeTheInputTheCallHeldBack)
{
    QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    const int holder = holderFrame();
    const int target = makeTarget();
    const QPoint targetRow = TargetRow;
    program.click(targetRow);
    QProcess other;
    const QString otherWindow = this->otherWindow(other);
    ASSERT_FALSE(otherWindow.isEmpty());

    const auto storedX = [&] { return stored(target, XDeclaration); };
    const auto storedNumber = [](int typed) { return QString::number(typed, 'f', 1).toLatin1().toHex().toUpper(); };
    const auto held = [&] {
        return TestSupport::sqliteQuery(file, "SELECT COUNT(*) FROM nodes WHERE display_name = 'Many'").toInt();
    };
    // A layer's property names its step by the property.
    const QString history = "SELECT group_concat(description, '|') FROM (SELECT CASE WHEN description LIKE "
                            "'Set property %' THEN 'Set property' ELSE description END AS description FROM history "
                            "ORDER BY id)";
    const std::string changes = longCall(holder);
    const QString waits = "a write waits until another writer's change has ended";
    const QPoint xField{1076, 258};
    int calls = 0;
    int typed = 100;
    // What the designer does once back in the window while the call still
    // runs, and whether the file then holds what that comes to. Without the
    // order kept, which came first depended on where the call ended between
    // two turns of the event loop: so the value typed again comes three
    // times. The quit starts the program again, and the undo comes once, at
    // the start: each attempt adds the call's layers, and on a page that
    // large a call, whose turns paint the page, gives the event loop too few
    // of them for the focus to go while it runs (at the end, on a loaded
    // machine, the undo came after the call in each of its attempts).
    const struct
    {
        const char *input;
        int times;
        std::function<void()> heldBack;
        std::function<bool(const std::string &steps)> done;
        std::function<bool(const QString &before)> expected;
    } cases[] = {
        // The undo, pressed in the layers panel, takes back the write; the
        // call's layers stay.
        {"an undo", 1, [&] {
             program.click(targetRow);
             program.key({"ctrl+z"});
         },
         [&](const std::string &steps) {
             const QString mark = DesignerCoreTest::historyMark(file);
             const bool undone = mark.section('/', 0, 0) != mark.section('/', 1, 1);
             return held() < calls * LongCallLayers || (steps.ends_with(callStep + "|Set property") && undone);
         },
         [&](const QString &before) { return held() == calls * LongCallLayers && storedX() == before; }},
        // The program ends with the value in the file.
        {"a quit", 1, [&] { program.key({"ctrl+q"}); }, [&](const std::string &) { return program.ended(0); },
         [&](const QString &) { return storedX() == storedNumber(typed); }},
        {"the value typed again", 3,
         [&] {
             program.click(xField);
             program.key({"ctrl+a"});
             program.type("150");
             program.key({"Return"});
         },
         [&](const std::string &steps) { return steps.ends_with(callStep + "|Set property|Set property"); },
         [&](const QString &) { return storedX() == storedNumber(150); }},
    };
    for (const auto &entry : cases) {
        int times = 0;
        std::string tries;
        for (int attempt = 0; attempt < 3 * entry.times && times < entry.times; ++attempt) {
            ++typed;
            const QString before = storedX();
            ASSERT_TRUE(program.focus(window)) << entry.input;
            program.click(targetRow);
            // Once the inspector stands still with the layer's fields: a click
            // before lands on none.
            QImage last;
            ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                const QImage shown = program.screen().copy(QRect(xField - QPoint(120, 150), QSize(240, 300)));
                return shown == std::exchange(last, shown);
            })) << entry.input;
            program.click(xField);
            program.key({"ctrl+a"});
            program.type(QString::number(typed));
            waitForTheKeys();

            QString printed = program.output();
            const qsizetype start = printed.size();
            ToolAnswer answer;
            std::atomic<bool> answered = false;
            std::thread agent = callWhileWatching(changes, answer, answered, printed, start);
            program.xdotool({"windowfocus", otherWindow});
            // Once the write waits, back to the program's window.
            const bool waited = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                printed += program.output();
                return printed.indexOf(waits, start) >= 0 || answered;
            }) && printed.indexOf(waits, start) >= 0;
            bool heldBack = false;
            if (waited && program.focus(window)) {
                entry.heldBack();
                heldBack = !answered;
            }
            agent.join();
            ASSERT_TRUE(answer.answered && !answer.isError) << entry.input << ": " << answer.error.toStdString();
            ++calls;
            std::string steps;
            EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                steps = TestSupport::sqliteQuery(file, history).toStdString();
                return !heldBack || entry.done(steps);
            })) << entry.input << ": " << steps;
            const bool ended = program.ended(0);
            if (waited && heldBack) {
                ++times;
                EXPECT_TRUE(entry.expected(before))
                    << entry.input << ": typed " << typed << " while the call ran, stored " << storedX().toStdString()
                    << " (before " << before.toStdString() << "), " << held() << " layers of "
                    << calls * LongCallLayers << " calls' left; " << steps << "\n"
                    << (printed + program.output()).mid(start).toStdString();
            } else {
                tries += std::format("{}, {}\n", waited ? "waited" : "no wait", heldBack ? "held back" : "too late");
            }
            if (ended) {
                startAgain();
                useSession();
                window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
                ASSERT_FALSE(window.isEmpty());
            }
            // The next attempt starts from what the file holds now.
            ASSERT_TRUE(client.connect(port, 120));
            EXPECT_TRUE(call("get_pages", "{}").answered);
        }
        EXPECT_EQ(times, entry.times) << entry.input << ": not all while the call ran\n" << tries;
    }
    other.terminate();
    other.waitForFinished(10000);
}

// Another program that reads the project file while an agent edits it holds
// back the write of the log into the file after a pause of the edits, which
// then stops halfway: the edits after it go into the file as before. Taken
// for another program's write, the file's change refused every edit after
// it ("the file was changed by another program").
TEST_F(AgentDoor, AnotherProgramReadingTheProjectFileHoldsNoEditBack)
{
    const int layer = nextObjectId();
    ASSERT_FALSE(apply(rectangle("Layer", R"({"width":50,"height":50,"strokeWidth":0,"fillColor":"#ff0000"})")).isError);
    ASSERT_TRUE(becomes(layer, 50, 50, "#ff0000"));
    const auto written = [&] {
        std::error_code error;
        return std::pair(std::filesystem::file_size(file.toStdString(), error),
                         std::filesystem::last_write_time(file.toStdString(), error));
    };
    const auto before = written();
    // The edit's log is written into the file a second after it, with the
    // other program reading by then.
    ASSERT_FALSE(apply(setChange(layer, "fillColor", "\"#00ff00\"")).isError);
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(QStringLiteral("sqlite3"), {file});
    reader.write("BEGIN; SELECT 'held', count(*) FROM nodes;\n");
    ASSERT_TRUE(reader.waitForStarted());
    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
        reader.waitForReadyRead(100);
        return reader.peek(4096).contains("held");
    }));
    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] { return written() != before; }));

    for (const char *colour : {"#0000ff", "#ffff00"}) {
        const QString mark = DesignerCoreTest::historyMark(file);
        const ToolAnswer answer = apply(setChange(layer, "fillColor", std::format("\"{}\"", colour)));
        ASSERT_TRUE(answer.answered) << colour;
        EXPECT_FALSE(answer.isError) << colour << ": " << answer.error.toStdString();
        EXPECT_NE(DesignerCoreTest::historyMark(file), mark) << colour;
        EXPECT_TRUE(becomes(layer, 50, 50, colour));
    }
    EXPECT_EQ(reader.state(), QProcess::Running);
    reader.write("COMMIT;\n");
    reader.closeWriteChannel();
    EXPECT_TRUE(reader.waitForFinished(McpProgramTest::Timeout));
    const ToolAnswer after = apply(setChange(layer, "fillColor", "\"#ff00ff\""));
    EXPECT_FALSE(after.isError) << after.error.toStdString();
    EXPECT_TRUE(becomes(layer, 50, 50, "#ff00ff"));
}

// Ids a call names that do not exist before the change that names them, the
// id the new object is about to get among them, are refused; the program
// answers the next call, and the file holds nothing of the refused one.
TEST_F(AgentDoor, IdsThatNameWhatTheCallIsWritingAreRefusedAndTheProgramAnswers)
{
    const int next = nextObjectId();
    const int pageId = page.internalId();
    const struct
    {
        std::string changes;
        std::string failure;
    } cases[] = {
        {std::format(R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"T","parentId":{}}})", next),
         std::format("Cannot create 'QtQuick.Text': parent Node({}) does not exist", next)},
        {rectangle("Self", "{}", next), std::format("parent Node({}) does not exist", next)},
        {rectangle("First") + "," + rectangle("Second", "{}", next + 2),
         std::format("parent Node({}) does not exist", next + 2)},
        {std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"B","beforeSibling":{}}})",
                     Rectangle, next),
         "does not refer to an existing node"},
        {std::format(R"({{"op":"create_property_object","typeName":"QtQuick.Shapes.LinearGradient",)"
                     R"("displayName":"G","objectId":{},"propertyName":"fillGradient"}})",
                     next),
         "fillGradient"},
        {rectangle("Bound", std::format(R"({{"width":{{"object":{},"property":"height"}}}})", next)),
         std::format("Cannot bind 'width' to property 'height' of Object({}): no such object exists", next)},
        {std::format(R"({},{},{{"op":"reparent_node","nodeId":{},"newParentId":{}}},)"
                     R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}})",
                     std::format(R"({{"op":"create_object","typeName":"{}","displayName":"A","parentId":{},"kind":"frame"}})",
                                 Rectangle, pageId),
                     std::format(R"({{"op":"create_object","typeName":"{}","displayName":"B","parentId":{},"kind":"frame"}})",
                                 Rectangle, pageId),
                     next + 1, next, next, next + 1),
         "cycle"},
        {std::format(R"({},{{"op":"reparent_node","nodeId":{},"newParentId":{}}})",
                     std::format(R"({{"op":"create_object","typeName":"{}","displayName":"A","parentId":{},"kind":"frame"}})",
                                 Rectangle, pageId),
                     next, next),
         "cycle"},
    };
    const QString before = settledFileState();
    for (const auto &entry : cases) {
        const ToolAnswer answer = apply(entry.changes);
        ASSERT_TRUE(answer.answered) << entry.changes;
        EXPECT_TRUE(answer.isError) << entry.changes;
        EXPECT_TRUE(answer.error.contains(QString::fromStdString(entry.failure)))
            << entry.changes << "\n" << answer.error.toStdString();
        const ToolAnswer pages = call("get_pages", "{}");
        ASSERT_TRUE(pages.answered) << "no answer after " << entry.changes;
        EXPECT_EQ(fileState(), before) << entry.changes;
    }

    // A parent made by an earlier change of the same call is there.
    const ToolAnswer made = apply(std::format(R"({{"op":"create_object","typeName":"{}","displayName":"F",)"
                                              R"("parentId":{},"kind":"frame"}},{})",
                                              Rectangle, pageId, rectangle("Inside", "{}", next)));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    EXPECT_EQ(TestSupport::sqliteQuery(file, QString("SELECT parent_id >> 32 FROM nodes WHERE display_name='Inside'")),
              QString::number(next));
}

// Layers nested one in the next, as an agent may ask in one call: past the
// deepest level the call is refused where it would pass it, by a create or
// by a move of a frame whose child would go past it, and nothing of it
// stays; within it, the same chain is made. Without the level's check a
// chain of 20,000 kept the program busy for minutes.
TEST_F(AgentDoor, NoCallNestsLayersPastTheDeepestLevel)
{
    static constexpr int Deepest = 100;
    const int next = nextObjectId();
    // Frames each inside the one before, the first on the page (level 1):
    // the n-th is at level n + 1.
    const auto chain = [&](int frames) {
        std::string changes;
        for (int index = 0; index < frames; ++index) {
            changes += std::format(R"({}{{"op":"create_object","typeName":"{}","displayName":"F{}","parentId":{},)"
                                   R"("kind":"frame"}})",
                                   index ? "," : "", Rectangle, index, index ? next + index - 1 : page.internalId());
        }
        return changes;
    };
    const auto refusal = [](int change, int changes, std::string_view op, int parent) {
        return std::format("Change {} of {} ('{}') failed: placing under Node({}) would nest layers deeper than {} levels",
                           change, changes, op, parent, Deepest);
    };
    const int moved = next + Deepest - 2;
    const struct
    {
        const char *way;
        std::string changes;
        std::string failure;
    } cases[] = {
        {"a chain of creates", chain(150), refusal(Deepest, 150, "create_object", next + Deepest - 2)},
        {"a frame with a child moved under the chain's last",
         chain(Deepest - 2) + ","
             + std::format(R"({{"op":"create_object","typeName":"{}","displayName":"M","parentId":{},"kind":"frame",)"
                           R"("children":[{{"typeName":"{}","displayName":"C"}}]}},)"
                           R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}})",
                           Rectangle, page.internalId(), Rectangle, moved, moved - 1),
         refusal(Deepest, Deepest, "reparent_node", moved - 1)},
    };
    expectEachRefused(cases);

    const ToolAnswer made = apply(chain(Deepest - 1));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    EXPECT_EQ(TestSupport::sqliteQuery(file, QString("SELECT COUNT(*) FROM nodes WHERE display_name LIKE 'F%'")),
              QString::number(Deepest - 1));
}

// Components each based on the one before, as an agent may ask in one call:
// an instance of the last made a component, and again. Past the deepest
// number of bases the call is refused where it would pass it, and nothing
// of it stays; within it, the chain is made. Without the bound, a chain of
// 2,000 kept the program busy for 20 s, each component slower than the one
// before.
TEST_F(AgentDoor, NoCallBuildsAComponentOnMoreComponentsThanTheDeepest)
{
    static constexpr int Deepest = 100;
    const int next = nextObjectId();
    // C0 is a component of a rectangle, each after it made of an instance of
    // the one before: the n-th is built on n + 1 components.
    const auto chain = [&](int components) {
        std::string changes = rectangle("C0") + std::format(R"(,{{"op":"change_to_component","objectId":{},"name":"C0"}})", next);
        for (int index = 1; index < components; ++index) {
            changes += std::format(R"(,{{"op":"create_object","typeName":"Page1.C{}","displayName":"C{}","parentId":{}}},)"
                                   R"({{"op":"change_to_component","objectId":{},"name":"C{}"}})",
                                   index - 1, index, page.internalId(), next + index, index);
        }
        return changes;
    };
    const struct
    {
        const char *way;
        std::string changes;
        std::string failure;
    } cases[] = {
        {"a chain of components", chain(150),
         std::format("Change {} of 300 ('change_to_component') failed: basing a component on Type({}) would build it "
                     "on more than {} components, one on the next",
                     2 * Deepest + 2, next + Deepest - 1, Deepest)},
    };
    expectEachRefused(cases);

    const ToolAnswer made = apply(chain(Deepest));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    EXPECT_EQ(TestSupport::sqliteQuery(file, "SELECT COUNT(*) FROM nodes WHERE traits=3"), QString::number(Deepest));
}

// Rectangles each bound to the one before, as an agent may ask in one call:
// past the longest chain of bindings the call is refused where it would
// pass it, by a create or by a binding set onto the chain's end, and
// nothing of it stays; within it, the chain is made. Without the bound, a
// chain of 4,000 kept the program busy for 26 s, each binding slower than
// the one before.
TEST_F(AgentDoor, NoCallMakesAChainOfBindingsPastTheLongest)
{
    static constexpr int Longest = 100;
    const int next = nextObjectId();
    // R0 holds the width; each after it is bound to the one before, so the
    // n-th ends a chain of n links.
    const auto chain = [&](int links) {
        std::string changes = rectangle("R0", R"({"width":20})");
        for (int index = 1; index <= links; ++index) {
            changes += "," + rectangle(std::format("R{}", index),
                                       std::format(R"({{"width":{{"object":{},"property":"width"}}}})", next + index - 1));
        }
        return changes;
    };
    const auto refusal = [](int change, int changes, std::string_view op, int property, int target) {
        return std::format("Change {} of {} ('{}') failed: Cannot bind 'width' of Object({}) to 'width' of Object({}): "
                           "the chain of bindings would be longer than {} links",
                           change, changes, op, property, target, Longest);
    };
    const int loose = next + Longest + 1;
    const struct
    {
        const char *way;
        std::string changes;
        std::string failure;
    } cases[] = {
        {"a chain of creates", chain(150), refusal(Longest + 2, 151, "create_object", next + Longest + 1, next + Longest)},
        {"a binding set onto the chain's end",
         chain(Longest) + "," + rectangle("Loose")
             + std::format(R"(,{{"op":"set_property","objectId":{},"name":"width","value":{{"object":{},"property":"width"}}}})",
                           loose, next + Longest),
         refusal(Longest + 3, Longest + 3, "set_property", loose, next + Longest)},
    };
    expectEachRefused(cases);

    const ToolAnswer made = apply(chain(Longest));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    EXPECT_EQ(TestSupport::sqliteQuery(file, "SELECT COUNT(*) FROM properties WHERE kind=4"), QString::number(Longest));
}

TEST_F(AgentDoor, TextsReadBackAsWrittenAndValuesTextsListsAndMembersKeepTheirRules)
{
    // Texts: every control character, marks that change how text reads,
    // astral characters; written by set_property and by a create.
    std::vector<std::string> texts = {"\u0001\u001b[31m\u202eevil\r\n\u0007", "\u007f\u2028\u2029", "a\u200f\u061c\u2066b",
                                      "\U0001F600\U0001D11E", "\"\\/\b\f"};
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    texts.push_back(controls);
    const int text = [&] {
        const ToolAnswer made = apply(std::format(
            R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"T","parentId":{}}})", page.internalId()));
        EXPECT_FALSE(made.isError) << made.error.toStdString();
        return made.result["created"].toArray()[0].toInt();
    }();
    for (const std::string &value : texts) {
        const ToolAnswer set = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"text","value":{}}})",
                                                 text, jsonString(value)));
        ASSERT_FALSE(set.isError) << set.error.toStdString();
        const ToolAnswer node = call("get_node", std::format(R"({{"nodeId":{}}})", text));
        EXPECT_EQ(node.result["tree"].toObject()["properties"].toObject()["text"].toString().toStdString(), value)
            << node.body;

        const ToolAnswer made = apply(std::format(
            R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":{},"parentId":{},"properties":{{"text":{}}}}})",
            jsonString(value), page.internalId(), jsonString(value)));
        ASSERT_FALSE(made.isError) << made.error.toStdString();
        const int created = made.result["created"].toArray()[0].toInt();
        const ToolAnswer pageNode = call("get_node", std::format(R"({{"nodeId":{},"maxDepth":2}})", page.internalId()));
        bool found = false;
        for (const QJsonValue child : pageNode.result["tree"].toObject()["children"].toArray()) {
            if (child.toObject()["id"].toInt() != created)
                continue;
            found = true;
            EXPECT_EQ(child.toObject()["displayName"].toString().toStdString(), value);
            EXPECT_EQ(child.toObject()["properties"].toObject()["text"].toString().toStdString(), value);
        }
        EXPECT_TRUE(found) << pageNode.body;
    }
    // A lone surrogate is no text.
    const ToolAnswer lone = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"text","value":"\ud800"}})", text));
    EXPECT_TRUE(lone.answered && (lone.isError || lone.rpcError)) << lone.body;

    // Values: refused written directly, through a create and through a
    // binding to a property that holds them, naming property and range.
    const int holder = apply(rectangle("Holder", R"({"x":-65535,"y":65535})")).result["created"].toArray()[0].toInt();
    const int shape = apply(rectangle("Shape")).result["created"].toArray()[0].toInt();
    ASSERT_NE(holder, 0);
    const struct
    {
        std::string property;
        std::string value;
        std::string boundTo; // the holder's property, holding -65535 (x) or 65535 (y)
        std::string range;
    } values[] = {
        {"width", "-65535", "x", "it takes a number from 0 to 65535"},
        {"height", "65536", "", "it takes a number from 0 to 65535"},
        {"opacity", "65535", "y", "it takes a number from 0 to 1"},
        {"x", "70000", "", "it takes a number from -65535 to 65535"},
        {"radius", "65535", "y", "it takes a whole number from 0 to 1000"},
        {"strokeWidth", "-65535", "x", "it takes a number from 0 to 100"},
    };
    QString before = settledFileState();
    for (const auto &entry : values) {
        const std::string refusal = std::format("Cannot set '{}' to {}: {}", entry.property, entry.value, entry.range);
        const ToolAnswer direct = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})",
                                                    shape, entry.property, entry.value));
        EXPECT_TRUE(direct.error.contains(QString::fromStdString(refusal))) << direct.error.toStdString();
        const ToolAnswer created = apply(rectangle("C", std::format(R"({{"{}":{}}})", entry.property, entry.value)));
        EXPECT_TRUE(created.error.contains(QString::fromStdString(refusal))) << created.error.toStdString();
        if (!entry.boundTo.empty()) {
            const std::string binding = std::format(R"({{"object":{},"property":"{}"}})", holder, entry.boundTo);
            const ToolAnswer bound = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})",
                                                       shape, entry.property, binding));
            EXPECT_TRUE(bound.error.contains(QString::fromStdString(refusal))) << bound.error.toStdString();
            const ToolAnswer boundCreate = apply(rectangle("B", std::format(R"({{"{}":{}}})", entry.property, binding)));
            EXPECT_TRUE(boundCreate.error.contains(QString::fromStdString(refusal))) << boundCreate.error.toStdString();
        }
    }

    EXPECT_EQ(settledFileState(), before);

    // A value written to what a property is bound to reaches that property:
    // it must be one the bound property takes, down the whole chain.
    const int source = apply(rectangle("Source", R"({"x":100})")).result["created"].toArray()[0].toInt();
    const int middle = apply(rectangle("Middle", std::format(R"({{"x":{{"object":{},"property":"x"}}}})", source)))
                           .result["created"]
                           .toArray()[0]
                           .toInt();
    const int last = apply(rectangle("Last", std::format(R"({{"width":{{"object":{},"property":"x"}}}})", middle)))
                         .result["created"]
                         .toArray()[0]
                         .toInt();
    ASSERT_NE(last, 0);
    const QString bound = settledFileState();
    const ToolAnswer through = apply(
        std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":-100}})", source));
    EXPECT_EQ(through.error.toStdString(),
              std::format("Change 1 of 1 ('set_property') failed: Cannot set 'x' of Object({}): 'width' of Object({}) "
                          "is bound to it. Cannot set 'width' to -100: it takes a number from 0 to 65535",
                          source, last));
    EXPECT_FALSE(apply(std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":200}})", source)).isError);
    EXPECT_NE(settledFileState(), bound);

    // Texts and lists have bounds; members no tool has, or given twice, are
    // no call at all.
    const std::string longName(5242880, 'A');
    const std::string manyNumbers = [] {
        std::string list = "[1";
        for (int i = 1; i < 500000; ++i)
            list += ",1";
        return list + "]";
    }();
    const struct
    {
        std::string arguments;
        std::string failure;
    } refused[] = {
        {std::format(R"({{"changes":[{{"op":"change_to_component","objectId":{},"name":"{}"}}]}})", shape, longName),
         "a component name takes at most 1024 bytes"},
        {std::format(R"({{"changes":[{{"op":"set_property","objectId":{},"name":"dashPattern","value":{}}}]}})", shape,
                     manyNumbers),
         "Cannot set 'dashPattern' to a list of 500000 numbers: it takes at most 256 numbers"},
        {std::format(R"({{"changes":[{{"op":"change_to_component","objectId":{},"name":"Bad\u0000Name"}}]}})", shape),
         "but 'Bad\\x00Name' does not"},
        {std::format(R"({{"changes":[{{"op":"set_display_name","nodeId":{},"displayName":"N"}}],"dryRun":true}})", shape),
         "'dryRun' is no member this tool takes"},
        {std::format(R"({{"changes":[],"changes":[{{"op":"set_display_name","nodeId":{},"displayName":"N"}}]}})", shape),
         "the member 'changes' is given twice"},
        {std::format(R"({{"changes":[{{"op":"set_display_name","nodeId":{},"displayName":"N","displayName":"M"}}]}})",
                     shape),
         "the member 'displayName' is given twice"},
    };
    before = settledFileState();
    for (const auto &entry : refused) {
        const ToolAnswer answer = call("apply_changes", entry.arguments);
        ASSERT_TRUE(answer.answered) << entry.failure;
        EXPECT_TRUE(answer.error.contains(QString::fromStdString(entry.failure))) << answer.error.left(300).toStdString();
    }
    EXPECT_EQ(settledFileState(), before);
}

// Writes to the file as another program does, with the sqlite3 shell.
bool sqliteWrite(const QString &file, const QString &sql)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {file, sql});
    return sqlite.waitForFinished(McpProgramTest::Timeout) && sqlite.exitStatus() == QProcess::NormalExit
           && sqlite.exitCode() == 0;
}

// A file that another program wrote with a parent cycle and a node that is
// its own parent, and a cycle and a self-parent it writes while the file
// is open.
class CycleDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const TypeId rectangle = storage.typeId(storage.moduleId("QtQuick.Shapes.DesignHelpers"), "RectangleShape");
        const auto make = [&](std::string_view name, std::uint32_t kind, bool withChild) {
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.kind = kind;
            request.placement = Placement::under(page);
            request.displayName = Utils::ShortString(name);
            if (withChild)
                request.children = {ChildCreationRequest{.typeId = rectangle, .displayName = "Child"}};
            const ObjectId object = model.createObjects(request);
            return std::pair(object.internalId(),
                             withChild ? storage.childNodes(object).front().internalId() : 0);
        };
        std::tie(card, title) = make("Card", 1, true);
        self = make("Self", 4, false).first;
        std::tie(loop, inner) = make("Loop", 1, true);
        later = make("Later", 4, false).first;
    }

    void changeFileBeforeStart() override
    {
        ASSERT_TRUE(sqliteWrite(file, QString("UPDATE nodes SET parent_id = %1 << 32 WHERE id = %2; "
                                              "UPDATE nodes SET parent_id = %3 << 32 WHERE id = %3")
                                          .arg(title)
                                          .arg(card)
                                          .arg(self)));
    }

    // Every read and an edit of each node answered, in JSON, with no node
    // twice in a tree.
    void expectAnswered(const std::vector<int> &nodes)
    {
        ASSERT_TRUE(call("get_pages", "{}").answered);
        std::vector<int> roots{page.internalId()};
        roots.insert(roots.end(), nodes.begin(), nodes.end());
        for (int node : roots) {
            for (int depth : {0, 2}) {
                const ToolAnswer tree = call("get_node", std::format(R"({{"nodeId":{},"maxDepth":{}}})", node, depth));
                ASSERT_TRUE(tree.answered) << node;
                EXPECT_FALSE(tree.isError) << tree.error.toStdString();
                std::vector<int> met;
                const std::function<void(const QJsonObject &)> visit = [&](const QJsonObject &entry) {
                    met.push_back(entry["id"].toInt());
                    for (const QJsonValue child : entry["children"].toArray())
                        visit(child.toObject());
                };
                visit(tree.result["tree"].toObject());
                std::ranges::sort(met);
                EXPECT_EQ(std::ranges::adjacent_find(met), met.end()) << tree.body;
            }
        }
        for (int node : nodes) {
            const ToolAnswer set = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":5}})", node));
            EXPECT_TRUE(set.answered && !set.isError) << node << " " << set.error.toStdString();
            EXPECT_TRUE(apply(rectangle("Under", "{}", node)).answered) << node;
        }
        ASSERT_TRUE(call("get_pages", "{}").answered);
    }

    int card = 0;
    int title = 0;
    int self = 0;
    int loop = 0;
    int inner = 0;
    int later = 0;
};

TEST_F(CycleDoor, ParentCyclesInTheFileOrWrittenUnderneathLeaveEveryCallAnswered)
{
    expectAnswered({card, title, self});
    // The edits reached the file.
    EXPECT_EQ(TestSupport::sqliteQuery(file, QString("SELECT COUNT(*) FROM properties WHERE node_id IN (%1, %2, %3) "
                                                     "AND value = 5")
                                                 .arg(card)
                                                 .arg(title)
                                                 .arg(self)),
              "3");

    // Rows changed and inserted underneath the open file.
    const int inserted = nextObjectId() + 1000;
    ASSERT_TRUE(sqliteWrite(file, QString("UPDATE nodes SET parent_id = %1 << 32 WHERE id = %2; "
                                          "UPDATE nodes SET parent_id = %3 << 32 WHERE id = %3; "
                                          "INSERT INTO nodes(id, parent_id, order_index, traits, display_name) "
                                          "VALUES(%4, %4 << 32, 0, 4, 'Inserted'); "
                                          "INSERT INTO objects(id, type_id) SELECT %4, type_id FROM objects "
                                          "WHERE id = %3")
                                      .arg(inner)
                                      .arg(loop)
                                      .arg(later)
                                      .arg(inserted)));
    expectAnswered({loop, inner, later, inserted});
    program.saveScreen("agent-parent-cycles.png");
}


// A file that another program wrote with sqlite3, holding rows that the
// program's own writes refuse: values out of range or of the wrong type,
// binding cycles, bindings to what does not exist or to a value out of
// range, and a chain of bindings 100,000 links long.
struct ForeignRows
{
    const char *name;
    // The rows written, with {a}, {b}, {c} the three rectangles' object ids
    // and {width}, {height}, {x}, {opacity} their declarations.
    std::string sql;
    // A write of the odd row that the rules refuse, with the refusal, and
    // one that repairs it.
    std::string property;
    std::string refused;
    std::string refusal;
    std::string repair;
    // What get_node shows for the odd row: a number as the nearest one in
    // range, another value as stored; empty for a binding to anything.
    std::string shown;
    // What the information process reports for it, as the canvas and the
    // inspector show it; empty when not checked.
    std::string drawn = {};
};

std::ostream &operator<<(std::ostream &stream, const ForeignRows &rows)
{
    return stream << rows.name;
}

constexpr int ChainLinks = 100000;

class ForeignFileDoor : public AgentDoor, public ::testing::WithParamInterface<ForeignRows>
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const TypeId type = BuiltinIds::Type::RectangleShape;
        const auto make = [&](std::string_view name) {
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(page);
            request.displayName = Utils::ShortString(name);
            const ObjectId object = model.createObjects(request);
            for (auto [property, value] : {std::pair{"x", 40.0}, {"y", 40.0}, {"width", 120.0}, {"height", 80.0}})
                model.setProperty(PropertyId{object, storage.propertyDeclarationId(type, property)}, value);
            return object;
        };
        a = make("A").internalId();
        b = make("B").internalId();
        c = make("C").internalId();
        for (std::string_view name : {"width", "height", "x", "opacity"})
            declarations[std::string(name)] = storage.propertyDeclarationId(type, name).internalId();
        // The chain runs through every number property of the type, over
        // as many objects as it takes.
        for (PropertyDeclarationId declaration : storage.allPropertyDeclarationIds(type)) {
            const auto record = storage.fetchPropertyDeclaration(declaration);
            // Not through scale or rotation: 3,000 layers scaled to the end
            // value would make a picture slow to draw, whatever its bindings.
            const bool drawnLarger = record && (record->name == "scale" || record->name == "rotation");
            if (record && record->propertyTypeId == BuiltinIds::Type::Double && !(record->traits & 1) && !drawnLarger)
                numberDeclarations.push_back(declaration.internalId());
        }
        if (std::string_view(GetParam().name) == "DeepChain") {
            const int objects = (ChainLinks + int(numberDeclarations.size())) / int(numberDeclarations.size());
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(page);
            request.displayName = "Links";
            request.kind = 1;
            for (int index = 0; index < objects; ++index)
                request.children.push_back(ChildCreationRequest{.typeId = type, .displayName = "Link"});
            chainFrame = model.createObjects(request);
            links = storage.childNodes(chainFrame).size();
        }
        // The inspector shows the odd layer; the preview shows the chain.
        const NodeId selected[] = {chainFrame.isValid() ? chainFrame : NodeId{a}};
        model.replaceSelection(page, selected);
    }

    std::string filled(std::string text) const
    {
        const std::pair<std::string, int> names[] = {{"{a}", a},
                                                     {"{b}", b},
                                                     {"{c}", c},
                                                     {"{width}", declarations.at("width")},
                                                     {"{height}", declarations.at("height")},
                                                     {"{x}", declarations.at("x")},
                                                     {"{opacity}", declarations.at("opacity")}};
        for (const auto &[name, value] : names) {
            for (std::size_t at; (at = text.find(name)) != std::string::npos;)
                text.replace(at, name.size(), std::to_string(value));
        }
        return text;
    }

    void changeFileBeforeStart() override
    {
        std::string sql = filled(GetParam().sql);
        if (std::string_view(GetParam().name) == "DeepChain") {
            // Link i is property i of the chain, taken in order of object
            // and declaration among the links; A's width is bound to the
            // first, each to the next, and the last to C's x.
            std::string declarationList;
            for (std::size_t index = 0; index < numberDeclarations.size(); ++index)
                declarationList += std::format("{}({}, {})", index ? "," : "", index, numberDeclarations[index]);
            sql = std::format(
                "CREATE TEMP TABLE d(i, declaration); INSERT INTO d VALUES {0};"
                "CREATE TEMP TABLE o AS SELECT row_number() OVER (ORDER BY id) - 1 AS i, id FROM nodes "
                "WHERE display_name = 'Link';"
                "CREATE TEMP TABLE chain AS SELECT o.i * {1} + d.i AS link, (o.id << 32) | d.declaration AS property, "
                "o.id AS node, d.declaration AS declaration FROM o, d WHERE o.i * {1} + d.i <= {2};"
                "INSERT OR REPLACE INTO properties(id, node_id, property_declaration_id, kind, value) "
                "SELECT this.property, this.node, this.declaration, 4, next.property FROM chain this "
                "JOIN chain next ON next.link = this.link + 1;"
                "INSERT OR REPLACE INTO properties(id, node_id, property_declaration_id, kind, value) "
                "SELECT property, node, declaration, 4, ({5} << 32) | {6} FROM chain WHERE link = {2};"
                "INSERT OR REPLACE INTO properties(id, node_id, property_declaration_id, kind, value) "
                "SELECT ({3} << 32) | {4}, {3}, {4}, 4, property FROM chain WHERE link = 0;",
                declarationList, numberDeclarations.size(), ChainLinks, a, declarations.at("width"), c,
                declarations.at("x"));
        }
        ASSERT_TRUE(sqliteWrite(file, QString::fromStdString(sql)));
        written = fileState();
    }

    std::string setProperty(int object, const std::string &name, const std::string &value) const
    {
        return std::format(R"({{"op":"set_property","objectId":{},"name":"{}","value":{}}})", object, name, value);
    }

    int a = 0;
    int b = 0;
    int c = 0;
    std::map<std::string, int> declarations;
    std::vector<std::uint32_t> numberDeclarations;
    std::size_t links = 0;
    NodeId chainFrame;
    QString written;
};

// The program opens the file and leaves it as it is; every read is answered
// in JSON and shows what the file holds; the render processes stay, the
// export ends; a write that touches the odd row is checked as any other,
// and one that repairs it is taken.
TEST_P(ForeignFileDoor, OpensAnswersAndChecksTheNextWrite)
{
    const ForeignRows &rows = GetParam();
    const QList<qint64> renderProcesses = program.renderProcesses();
    EXPECT_EQ(renderProcesses.size(), 2);

    const auto listed = client.exchange(httpRequest(
        "POST", "/", port, headers, std::format(R"({{"jsonrpc":"2.0","id":{},"method":"tools/list"}})", ++requestId)));
    ASSERT_TRUE(listed && listed->status == 200);
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(listed->body)).object()["result"].toObject().contains("tools"));
    ASSERT_TRUE(call("get_pages", "{}").answered);
    for (int node : {page.internalId(), a, b, c}) {
        const ToolAnswer tree = call("get_node", std::format(R"({{"nodeId":{},"maxDepth":1}})", node));
        ASSERT_TRUE(tree.answered) << node;
        EXPECT_FALSE(tree.isError) << tree.error.toStdString();
    }
    const ToolAnswer odd = call("get_node", std::format(R"({{"nodeId":{},"maxDepth":0}})", a));
    const QJsonValue shown = odd.result["tree"].toObject()["properties"].toObject()[QString::fromStdString(rows.property)];
    if (rows.shown.empty()) {
        EXPECT_TRUE(shown.toObject().contains("object")) << odd.body.substr(0, 2000);
    } else {
        EXPECT_EQ(QJsonDocument(QJsonArray{shown}).toJson(QJsonDocument::Compact).toStdString(),
                  filled("[" + rows.shown + "]"))
            << odd.body.substr(0, 2000);
    }
    EXPECT_TRUE(call("get_instance_image", std::format(R"({{"nodeId":{}}})", a)).answered);
    // What the information process reports for a's property, as the canvas
    // and the inspector show it.
    const auto reportedBecomes = [&](const std::string &drawn) {
        return AgentDoor::reportedBecomes(a, declarations.at(rows.property), drawn);
    };
    if (!rows.drawn.empty()) {
        ASSERT_TRUE(reportedBecomes(rows.drawn));
    }

    // Nothing written behind the designer's back.
    EXPECT_EQ(settledFileState(), written);

    // The export writes its files and the program answers after it.
    const QString exported = home.filePath("export");
    ASSERT_TRUE(QDir().mkpath(exported));
    const QString title = QStringLiteral("Export to QML \u2014 Select Output Directory");
    ASSERT_TRUE(program.openFromMainMenu(title, 5));
    ASSERT_TRUE(program.chooseInFileDialog(title, exported));
    EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
        QDirIterator files(exported, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext();
    }));
    // The wait may outlast the endpoint's patience with an idle connection.
    ASSERT_TRUE(client.connect(port, 120));
    ASSERT_TRUE(call("get_pages", "{}").answered);
    program.saveScreen(QStringLiteral("agent-foreign-%1.png").arg(rows.name));

    // So does the preview, which runs the exported bindings in the program.
    previewOpensAndTheProgramAnswers(QStringLiteral("agent-foreign-%1-preview.png").arg(rows.name));
    ASSERT_TRUE(client.connect(port, 120));

    // The next write is checked as any other; a repair is taken.
    const ToolAnswer refused = apply(setProperty(a, rows.property, filled(rows.refused)));
    ASSERT_TRUE(refused.answered);
    EXPECT_TRUE(refused.error.contains(QString::fromStdString(filled(rows.refusal)))) << refused.error.toStdString();
    EXPECT_EQ(settledFileState(), written);
    const ToolAnswer repaired = apply(setProperty(a, rows.property, filled(rows.repair)));
    EXPECT_FALSE(repaired.isError) << repaired.error.toStdString();
    const ToolAnswer after = call("get_node", std::format(R"({{"nodeId":{},"maxDepth":0}})", a));
    const QJsonValue now = after.result["tree"].toObject()["properties"].toObject()[QString::fromStdString(rows.property)];
    EXPECT_EQ(QJsonDocument(QJsonArray{now}).toJson(QJsonDocument::Compact).toStdString(), filled("[" + rows.repair + "]"));

    if (std::string_view(rows.name) == "DeepChain") {
        // A write at the chain's end walks every link bound to it; a
        // binding to its head walks the chain down to the value.
        const QString chain = settledFileState();
        const ToolAnswer far = apply(setProperty(c, "x", "-5"));
        ASSERT_TRUE(far.answered);
        EXPECT_TRUE(far.error.contains("is bound to it")) << far.error.toStdString();
        EXPECT_EQ(settledFileState(), chain);
        const ToolAnswer bound = apply(setProperty(b, "width", std::format(R"({{"object":{},"property":"width"}})", a)));
        EXPECT_FALSE(bound.isError) << bound.error.toStdString();
        EXPECT_EQ(TestSupport::sqliteQuery(
                      file, QString("SELECT value FROM properties WHERE id = (%1 << 32) | %2").arg(b).arg(declarations.at("width"))),
                  QString::number((qint64(a) << 32) | declarations.at("width")));
    }

    if (std::string_view(rows.name) == "BoundWidth") {
        // A binding an agent writes, and a write at its chain's end, reach
        // the canvas as the value at that end.
        const ToolAnswer bound = apply(setProperty(a, "width", std::format(R"({{"object":{},"property":"width"}})", b)));
        EXPECT_FALSE(bound.isError) << bound.error.toStdString();
        EXPECT_TRUE(reportedBecomes("150.0"));
        const ToolAnswer end = apply(setProperty(b, "width", "170"));
        EXPECT_FALSE(end.isError) << end.error.toStdString();
        EXPECT_TRUE(reportedBecomes("170.0"));
    }

    EXPECT_EQ(program.renderProcesses(), renderProcesses);
}

std::string storedValue(std::string_view declaration, std::string_view kind, std::string_view value)
{
    return std::format("INSERT OR REPLACE INTO properties(id, node_id, property_declaration_id, kind, value) "
                       "VALUES(({{a}} << 32) | {{{0}}}, {{a}}, {{{0}}}, {1}, {2});",
                       declaration, kind, value);
}

std::string binding(std::string_view from, std::string_view fromDeclaration, std::string_view to, std::string_view toDeclaration)
{
    return std::format("INSERT OR REPLACE INTO properties(id, node_id, property_declaration_id, kind, value) "
                       "VALUES(({{{0}}} << 32) | {{{1}}}, {{{0}}}, {{{1}}}, 4, ({{{2}}} << 32) | {3});",
                       from, fromDeclaration, to, toDeclaration);
}

const std::string WidthRefusal = "Cannot set 'width' to -5: it takes a number from 0 to 65535";

INSTANTIATE_TEST_SUITE_P(
    Files,
    ForeignFileDoor,
    ::testing::Values(
        ForeignRows{"NegativeWidth", storedValue("width", "2", "-100"), "width", "-5", WidthRefusal, "100", "0", "0.0"},
        ForeignRows{"OpacitySeven", storedValue("opacity", "2", "7") + binding("b", "opacity", "a", "{opacity}"),
                    "opacity", "8", "Cannot set 'opacity' to 8: it takes a number from 0 to 1", "0.5", "1", "1.0"},
        ForeignRows{"HugeWidth", storedValue("width", "2", "1e300"), "width", "-5", WidthRefusal, "100", "65535",
                    "65535.0"},
        ForeignRows{"InfiniteWidth", storedValue("width", "2", "9e999"), "width", "-5", WidthRefusal, "100", "65535"},
        ForeignRows{"NaNText", storedValue("width", "2", "'NaN'"), "width", "-5", WidthRefusal, "100", "null"},
        ForeignRows{"InfinityText", storedValue("width", "2", "'Infinity'"), "width", "-5", WidthRefusal, "100", "null"},
        ForeignRows{"BananaWidth", storedValue("width", "3", "'banana'"), "width", "-5", WidthRefusal, "100",
                    R"("banana")"},
        ForeignRows{"BindingPair", binding("a", "width", "b", "{width}") + binding("b", "width", "a", "{width}"), "width",
                    "-5", WidthRefusal, "100", R"({"object":{b},"property":"width"})"},
        ForeignRows{"BoundToItself", binding("a", "width", "a", "{width}"), "width", "-5", WidthRefusal, "100",
                    R"({"object":{a},"property":"width"})"},
        ForeignRows{"LongerCycle",
                    binding("a", "width", "b", "{height}") + binding("b", "height", "c", "{width}")
                        + binding("c", "width", "a", "{width}"),
                    "width", "-5", WidthRefusal, "100", R"({"object":{b},"property":"height"})"},
        ForeignRows{"BoundToMissingObject",
                    "UPDATE properties SET kind = 4, value = (987654 << 32) | {width} WHERE id = ({a} << 32) | {width};",
                    "width", "-5", WidthRefusal, "100", R"({"object":987654,"property":"width"})"},
        ForeignRows{"BoundToMissingProperty", binding("a", "width", "b", "2000000"), "width", "-5", WidthRefusal, "100",
                    R"({"object":{b},"property":""})"},
        ForeignRows{"BoundToValueOutOfRange",
                    "UPDATE properties SET value = -500 WHERE id = ({b} << 32) | {x};" + binding("a", "width", "b", "{x}"),
                    "width", "-5", WidthRefusal, "100", R"({"object":{b},"property":"x"})"},
        ForeignRows{"BoundWidth",
                    "UPDATE properties SET value = 150 WHERE id = ({b} << 32) | {width};" + binding("a", "width", "b", "{width}"),
                    "width", "-5", WidthRefusal, "100", R"({"object":{b},"property":"width"})", "150.0"},
        ForeignRows{"DeepChain", "", "width", "-5", WidthRefusal, "100", ""}),
    [](const ::testing::TestParamInfo<ForeignRows> &info) { return std::string(info.param.name); });

} // namespace

// A file another program wrote with 8,000 frames each inside the one before.
// The program opens it with the frame at the deepest level shown without
// what lies below it, answers every call, and keeps the file as it is.
// Drawn whole, the chain kept the program busy and growing for minutes.
class DeepFileDoor : public AgentDoor
{
protected:
    static constexpr int Frames = 8000;

    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        ObjectCreationRequest request;
        request.typeId = BuiltinIds::Type::RectangleShape;
        request.placement = Placement::under(page);
        request.displayName = "Root";
        request.kind = 1;
        for (int index = 1; index < Frames; ++index)
            request.children.push_back(ChildCreationRequest{.typeId = request.typeId, .isFrame = true, .displayName = "Link"});
        root = model.createObjects(request).internalId();
        width = storage.propertyDeclarationId(request.typeId, "width").internalId();
    }

    void changeFileBeforeStart() override
    {
        ASSERT_TRUE(sqliteWrite(file, QString("UPDATE nodes SET parent_id = (id - 1) << 32 WHERE id > %1").arg(root + 1)));
    }

    // The frame at the given level; the page is at level 1, the root at 2.
    int frameAt(int level) const { return root + level - 2; }

    // The children get_node lists.
    std::vector<int> childrenOf(int node)
    {
        const ToolAnswer answer = call("get_node", std::format(R"({{"nodeId":{},"maxDepth":2}})", node));
        EXPECT_TRUE(answer.answered) << node;
        std::vector<int> children;
        for (const QJsonValue child : answer.result["tree"].toObject()["children"].toArray())
            children.push_back(child.toObject()["id"].toInt());
        return children;
    }

    static constexpr int Deepest = 100;
    int root = 0;
    int width = 0;
};

TEST_F(DeepFileDoor, AFileNestingLayersPastTheDeepestLevelOpensCutThere)
{
    const QString before = fileState();
    EXPECT_EQ(childrenOf(frameAt(Deepest - 1)), std::vector<int>{frameAt(Deepest)});
    EXPECT_EQ(childrenOf(frameAt(Deepest)), std::vector<int>{});
    log += program.output();
    EXPECT_TRUE(log.contains(QString("its layers are nested deeper than %1 levels").arg(Deepest))) << log.toStdString();

    // Nothing goes below the cut either.
    const ToolAnswer below = apply(rectangle("Below", "{}", frameAt(Deepest)));
    EXPECT_TRUE(below.isError);
    EXPECT_TRUE(below.error.contains("would nest layers deeper than 100 levels")) << below.error.toStdString();
    EXPECT_EQ(settledFileState(), before);
}

// Frames an agent moves up out of the cut show what they hold as far as the
// file now nests it: listed, drawn, and able to take new layers.
TEST_F(DeepFileDoor, FramesMovedUpOutOfTheCutShowWhatTheyHold)
{
    const auto moveOntoThePage = [&](int node) {
        const ToolAnswer moved = apply(
            std::format(R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}})", node, page.internalId()));
        EXPECT_FALSE(moved.isError) << moved.error.toStdString();
    };
    const auto drawnAtWidth = [&](int node, int value) {
        const ToolAnswer set = apply(
            std::format(R"({{"op":"set_property","objectId":{},"name":"width","value":{}}})", node, value));
        EXPECT_FALSE(set.isError) << set.error.toStdString();
        return reportedBecomes(node, width, std::format("{}.0", value));
    };

    // The frame at the deepest level, and one far below it.
    moveOntoThePage(frameAt(Deepest));
    moveOntoThePage(frameAt(4000));
    for (const int top : {frameAt(Deepest), frameAt(4000)}) {
        // Now at level 2: the frames below it down to level 100 show.
        const int deepest = top + Deepest - 2;
        EXPECT_EQ(childrenOf(top), std::vector<int>{top + 1}) << top;
        EXPECT_EQ(childrenOf(deepest - 1), std::vector<int>{deepest}) << top;
        EXPECT_EQ(childrenOf(deepest), std::vector<int>{}) << top;
        EXPECT_TRUE(drawnAtWidth(top + 1, 37)) << top;
        EXPECT_TRUE(drawnAtWidth(deepest, 38)) << top;
    }

    const int made = nextObjectId();
    const ToolAnswer inside = apply(rectangle("Inside", R"({"width":39})", frameAt(Deepest)));
    EXPECT_FALSE(inside.isError) << inside.error.toStdString();
    EXPECT_EQ(childrenOf(frameAt(Deepest)), (std::vector<int>{frameAt(Deepest) + 1, made}));
    EXPECT_TRUE(reportedBecomes(made, width, "39.0"));
    program.saveScreen("agent-frames-moved-up-out-of-the-cut.png");
}

// A project another program wrote holds an SVG of a few hundred bytes that
// draws a billion squares, shown by an image layer. Decoding it held the
// program for some twenty minutes at get_asset_image, and the render
// processes at every start, until they were given up. So did an SVG of a few
// kilobytes whose filter blurs the whole drawing a thousand times, and one
// that masks the whole drawing twenty thousand times, and one of forty
// pictures of 4000 by 4000 that kept gigabytes.
class MultiplyingSvgDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const QByteArray bytes = TestSupport::multiplyingSvg(9, 10);
        multiplying = model.addAsset({"image", "svg+xml", std::as_bytes(std::span(bytes.constData(), bytes.size())),
                                      "Multiplying"});
        const QByteArray png = TestSupport::imageFileBytes(QSize(8, 8), Qt::blue);
        picture = model.addAsset({"image", "png", std::as_bytes(std::span(png.constData(), png.size())), "Picture"});
        // As another program writes a compressed SVG, which Qt reads as one.
        const QByteArray compressedBytes = TestSupport::gzipped(bytes);
        compressed = model.addAsset({"image", "svg+xml-compressed",
                                     std::as_bytes(std::span(compressedBytes.constData(), compressedBytes.size())),
                                     "Compressed"});
        // A picture in it names a FIFO, which Qt would open and wait on.
        fifo = QFile::encodeName(folder.filePath("pipe"));
        if (::mkfifo(fifo.constData(), 0600) != 0)
            throw std::runtime_error("no FIFO");
        linkingBytes = TestSupport::picturingSvg(fifo);
        linking = model.addAsset({"image", "svg+xml",
                                  std::as_bytes(std::span(linkingBytes.constData(), linkingBytes.size())), "Linking"});
        filteringBytes = TestSupport::filteringSvg(1000, QSize(2000, 2000));
        filtering = model.addAsset({"image", "svg+xml",
                                    std::as_bytes(std::span(filteringBytes.constData(), filteringBytes.size())),
                                    "Filtering"});
        const QByteArray maskingBytes = TestSupport::maskingSvg(20000, QSize(2000, 2000));
        masking = model.addAsset({"image", "svg+xml",
                                  std::as_bytes(std::span(maskingBytes.constData(), maskingBytes.size())), "Masking"});
        const QByteArray picturingBytes = TestSupport::picturesSvg(TestSupport::pictureAddress(QSize(4000, 4000)), 40);
        picturing = model.addAsset({"image", "svg+xml",
                                    std::as_bytes(std::span(picturingBytes.constData(), picturingBytes.size())),
                                    "Picturing"});
        const TypeId image = storage.typeId(storage.moduleId("QtQuick"), "Image");
        for (const auto &[asset, id] :
             {std::pair{multiplying, &shown}, {compressed, &shownCompressed}, {linking, &shownLinking},
              {filtering, &shownFiltering}, {masking, &shownMasking}, {picturing, &shownPicturing}}) {
            ObjectCreationRequest request;
            request.typeId = image;
            request.placement = Placement::under(page);
            request.displayName = "Shown";
            const ObjectId object = model.createObjects(request);
            for (auto [property, value] : {std::pair{"width", 50.0}, {"height", 50.0}})
                model.setProperty(PropertyId{object, storage.propertyDeclarationId(image, property)}, value);
            model.setProperty(PropertyId{object, storage.propertyDeclarationId(image, "source")}, asset);
            *id = object.internalId();
        }
    }

    QTemporaryDir folder;
    QByteArray fifo;
    QByteArray linkingBytes;
    QByteArray filteringBytes;
    AssetId multiplying;
    AssetId compressed;
    AssetId linking;
    AssetId filtering;
    AssetId masking;
    AssetId picturing;
    AssetId picture;
    int shown = 0;
    int shownCompressed = 0;
    int shownLinking = 0;
    int shownFiltering = 0;
    int shownMasking = 0;
    int shownPicturing = 0;
};

TEST_F(MultiplyingSvgDoor, AnSvgDrawingPastTheLimitIsRefusedOrShownMissingAndEveryCallIsAnswered)
{
    const QList<qint64> renderProcesses = program.renderProcesses();
    for (const AssetId asset : {multiplying, compressed, linking, filtering, masking, picturing}) {
        const ToolAnswer asked = call("get_asset_image", std::format(R"({{"assetId":{}}})", asset.internalId()));
        ASSERT_TRUE(asked.answered);
        EXPECT_FALSE(asked.isError) << asked.error.toStdString();
        EXPECT_FALSE(asked.result["hasImage"].toBool()) << asked.body;
    }

    const std::string content = TestSupport::multiplyingSvg(9, 10).toBase64().toStdString();
    const std::string refusal = "The asset content is an SVG image that draws more than 1000000 elements once its "
                                "uses and references are followed";
    const ToolAnswer added = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Again","content":"{}"}})",
        content));
    EXPECT_TRUE(added.isError);
    EXPECT_TRUE(added.error.toStdString().ends_with(refusal)) << added.error.toStdString();
    const ToolAnswer updated = apply(
        std::format(R"({{"op":"update_asset","assetId":{},"content":"{}"}})", picture.internalId(), content));
    EXPECT_TRUE(updated.isError);
    EXPECT_TRUE(updated.error.toStdString().ends_with(refusal)) << updated.error.toStdString();
    const ToolAnswer filtered = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Filtered","content":"{}"}})",
        filteringBytes.toBase64().toStdString()));
    EXPECT_TRUE(filtered.isError);
    EXPECT_TRUE(filtered.error.toStdString().ends_with(refusal)) << filtered.error.toStdString();
    const ToolAnswer linked = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Linked","content":"{}"}})",
        linkingBytes.toBase64().toStdString()));
    EXPECT_TRUE(linked.isError);
    EXPECT_TRUE(linked.error.toStdString().ends_with(std::format(
        "The asset content is an SVG image that links the file '{}', which is not a regular file", fifo.toStdString())))
        << linked.error.toStdString();

    // A drawing styled by a style sheet, as drawing programs write it, is
    // taken and drawn.
    const ToolAnswer styled = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Styled","content":"{}"}})",
        TestSupport::styledSvg(2000).toBase64().toStdString()));
    ASSERT_FALSE(styled.isError) << styled.error.toStdString();
    const int styledLayer = nextObjectId();
    ASSERT_FALSE(apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Image","displayName":"Styled",)"
                                   R"("parentId":{},"properties":{{"x":200,"width":120,"height":80,)"
                                   R"("source":{{"asset":{}}}}}}})",
                                   page.internalId(),
                                   styled.result["assets"].toArray()[0].toObject()["assetId"].toInt()))
                     .isError);
    EXPECT_TRUE(becomes(styledLayer, 50, 50, "#ff0000"));
    // So are drop shadows as drawing programs write them.
    const ToolAnswer shadowed = apply(std::format(
        R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"svg+xml","displayName":"Shadowed","content":"{}"}})",
        TestSupport::shadowedSvg(12).toBase64().toStdString()));
    ASSERT_FALSE(shadowed.isError) << shadowed.error.toStdString();
    const int shadowedAsset = shadowed.result["assets"].toArray()[0].toObject()["assetId"].toInt();
    const int shadowedLayer = nextObjectId();
    ASSERT_FALSE(apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Image","displayName":"Shadowed",)"
                                   R"("parentId":{},"properties":{{"x":340,"width":120,"height":80,)"
                                   R"("source":{{"asset":{}}}}}}})",
                                   page.internalId(), shadowedAsset))
                     .isError);
    EXPECT_TRUE(becomes(shadowedLayer, 50, 50, "#ff0000"));
    const ToolAnswer shadowedImage = call("get_asset_image", std::format(R"({{"assetId":{}}})", shadowedAsset));
    EXPECT_TRUE(shadowedImage.answered && shadowedImage.result["hasImage"].toBool()) << shadowedImage.body;

    // The render processes draw on beside the layer, which shows nothing.
    EXPECT_TRUE(drawsASquareAt(100));
    EXPECT_EQ(colourAt(shown, 50, 50), "#000000");
    EXPECT_EQ(colourAt(shownCompressed, 50, 50), "#000000");
    EXPECT_EQ(colourAt(shownLinking, 50, 50), "#000000");
    EXPECT_EQ(colourAt(shownFiltering, 50, 50), "#000000");
    EXPECT_EQ(colourAt(shownMasking, 50, 50), "#000000");
    EXPECT_EQ(colourAt(shownPicturing, 50, 50), "#000000");
    EXPECT_EQ(program.renderProcesses(), renderProcesses);
    program.saveScreen("agent-multiplying-svg.png");
}

// A project another program wrote gives an asset a type that is markup
// naming a FIFO. The assets panel shows an asset's type, and showing it as
// markup opened the FIFO on the program's own thread and waited for good.
class ForeignTypeDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &) override
    {
        // The panel shows the type in capitals: letters written as %XX stay.
        QByteArray address = "FILE://";
        for (const char c : QFile::encodeName(folder.filePath("pipe")))
            address += c == '/' ? QByteArray("/") : "%" + QByteArray::number(uchar(c), 16).toUpper();
        type = "<IMG SRC=\"" + address.toStdString() + "\">";
        const QByteArray png = TestSupport::imageFileBytes(QSize(8, 8), Qt::blue);
        model.addAsset({"image", type, std::as_bytes(std::span(png.constData(), png.size())), "Foreign"});
    }

    QTemporaryDir folder;
    TestSupport::FifoStandIn fifo{QFile::encodeName(folder.filePath("pipe")).toStdString()};
    std::string type;
};

TEST_F(ForeignTypeDoor, AnAssetTypeWrittenAsMarkupShowsAsWrittenAndTheProgramAnswers)
{
    ASSERT_TRUE(fifo.created());
    const ToolAnswer listed = call("list_assets", R"({"mimeType":"image"})");
    ASSERT_TRUE(listed.answered);
    EXPECT_EQ(listed.result["assets"].toArray()[0].toObject()["mimeSubtype"].toString().toStdString(), type)
        << listed.body;
    program.saveScreen("agent-foreign-asset-type.png");
    EXPECT_FALSE(fifo.done()) << "the program waited on the FIFO";
}

// A project another program wrote binds loaders' sources to texts that name
// QML of its author's, in the file and beside it: a binding the program's
// own writer refuses. The render processes got the texts as the sources and
// ran that QML, which may do anything the program may. They now draw the
// loaders empty, and the file keeps it all.
class DesignCodeDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const QByteArray code = "import QtQuick\nRectangle { anchors.fill: parent; color: \"red\" }\n";
        const QString path = folder.filePath("Design.qml");
        if (!TestSupport::writeFile(path, code))
            throw std::runtime_error("no QML file");
        sources = {QUrl::fromLocalFile(path).toString().toStdString(),
                   "data:text/plain," + QUrl::toPercentEncoding(QString::fromUtf8(code)).toStdString()};
        const TypeId loader = storage.typeId(storage.moduleId("QtQuick"), "Loader");
        const TypeId repeater = storage.typeId(storage.moduleId("QtQuick"), "Repeater");
        const auto make = [&](TypeId type, std::string_view name) {
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(page);
            request.displayName = Utils::ShortString(name);
            return model.createObjects(request);
        };
        for (const std::string &source : sources) {
            // A model takes any value, and the loader's source is bound to it.
            const ObjectId holder = make(repeater, "Holder");
            const PropertyId held{holder, storage.propertyDeclarationId(repeater, "model")};
            model.setProperty(held, Utils::ShortString(source));
            const ObjectId object = make(loader, "Loader");
            for (auto [property, value] : {std::pair{"width", 50.0}, {"height", 50.0}})
                model.setProperty(PropertyId{object, storage.propertyDeclarationId(loader, property)}, value);
            bindings.push_back({PropertyId{object, storage.propertyDeclarationId(loader, "source")}, held});
            holders.push_back(holder.internalId());
            loaders.push_back(object.internalId());
        }
    }

    // The model takes no such binding; another program writes it.
    void changeFileBeforeStart() override
    {
        std::string sql;
        for (const auto &[bound, to] : bindings)
            sql += std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                               "VALUES ({}, {}, {}, 4, {});",
                               bound.internalId(), bound.highPart(), bound.declarationId().internalId(),
                               to.internalId());
        ASSERT_TRUE(sqliteWrite(file, QString::fromStdString(sql)));
    }

    QTemporaryDir folder;
    std::vector<std::string> sources;
    std::vector<std::pair<PropertyId, PropertyId>> bindings;
    std::vector<int> holders;
    std::vector<int> loaders;
};

TEST_F(DesignCodeDoor, QmlTheFileNamesDoesNotRunAndTheFileKeepsIt)
{
    const QList<qint64> renderProcesses = program.renderProcesses();
    // Drawn after the loaders: their pictures have come.
    EXPECT_TRUE(drawsASquareAt(100));
    for (std::size_t index = 0; index < loaders.size(); ++index) {
        SCOPED_TRACE(sources[index].substr(0, 40));
        EXPECT_NE(colourAt(loaders[index], 50, 50), "#ff0000");
        const ToolAnswer node = call("get_node", std::format(R"({{"nodeId":{}}})", loaders[index]));
        const QJsonObject source = node.result["tree"].toObject()["properties"].toObject()["source"].toObject();
        EXPECT_EQ(source["property"].toString(), "model") << node.body;
        EXPECT_EQ(source["object"].toInt(), holders[index]) << node.body;
    }
    // The holders keep the sources as written.
    for (std::size_t index = 0; index < loaders.size(); ++index) {
        const ToolAnswer held = call("get_node", std::format(R"({{"nodeId":{}}})", holders[index]));
        EXPECT_EQ(held.result["tree"].toObject()["properties"].toObject()["model"].toString().toStdString(),
                  sources[index])
            << held.body;
    }
    EXPECT_EQ(program.renderProcesses(), renderProcesses);
    program.saveScreen("agent-design-code.png");
}

// A project another program wrote gives shader effects shaders of its
// author's as texts, one that fills with red and one that holds whatever
// draws it for good, and a grid Qt dies of. The open leaves such a text
// unset for the canvas, but the export writes it as the file holds it, and
// the Preview, which draws in the program itself, ran both: the program
// froze for good. The grid ended the render processes, and the program in
// the Preview. No such shader runs now, and the grid is drawn bounded; the
// file keeps their addresses and the grid's resolution.
class DesignShaderDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const TypeId item = storage.typeId(storage.moduleId("QtQuick"), "Item");
        const TypeId effect = storage.typeId(storage.moduleId("QtQuick"), "ShaderEffect");
        const auto make = [&](TypeId type, Placement placement, double x) {
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = placement;
            request.displayName = Utils::ShortString(type == item ? "Frame" : "Effect");
            request.kind = type == item ? 1 : 0;
            const ObjectId made = model.createObjects(request);
            for (auto [property, value] : {std::pair{"x", x}, {"width", 50.0}, {"height", 50.0}})
                model.setProperty(PropertyId{made, storage.propertyDeclarationId(type, property)}, value);
            return made;
        };
        // The Preview shows the page's first layer.
        const ObjectId holder = make(item, Placement::under(page), 0);
        model.setProperty(PropertyId{holder, storage.propertyDeclarationId(item, "width")}, 150.0);
        for (const bool spins : {false, true}) {
            const QString path = folder.filePath(spins ? "spin.frag.qsb" : "red.frag.qsb");
            if (!TestSupport::writeFile(path, TestSupport::fragmentShaderBytes(spins)))
                throw std::runtime_error("no shader file");
            const ObjectId made = make(effect, Placement::under(holder), spins ? 50 : 0);
            shaders.push_back({PropertyId{made, storage.propertyDeclarationId(effect, "fragmentShader")},
                               QUrl::fromLocalFile(path).toString().toStdString()});
        }
        // A grid Qt makes 3.6 billion points of, for each drawing.
        const TypeId grid = storage.typeId(storage.moduleId("QtQuick"), "GridMesh");
        ObjectCreationRequest request;
        request.typeId = grid;
        request.placement = Placement::inProperty(
            PropertyId{make(effect, Placement::under(holder), 100), storage.propertyDeclarationId(effect, "mesh")});
        mesh = model.createObjects(request);
        model.setProperty(PropertyId{mesh, storage.propertyDeclarationId(grid, "resolution")}, QSizeF(60000, 60000));
    }

    // The model keeps no text in an address; another program writes it.
    void changeFileBeforeStart() override
    {
        std::string sql;
        for (const auto &[shader, address] : shaders)
            sql += std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                               "VALUES ({}, {}, {}, 3, '{}');",
                               shader.internalId(), shader.highPart(), shader.declarationId().internalId(), address);
        ASSERT_TRUE(sqliteWrite(file, QString::fromStdString(sql)));
        meshRow = gridRow();
        ASSERT_FALSE(meshRow.isEmpty());
    }

    QString gridRow() const
    {
        return TestSupport::sqliteQuery(file, QString("SELECT kind, hex(value) FROM properties WHERE node_id = %1")
                                                  .arg(mesh.internalId()));
    }

    QTemporaryDir folder;
    std::vector<std::pair<PropertyId, std::string>> shaders;
    ObjectId mesh;
    QString meshRow;
};

TEST_F(DesignShaderDoor, NoShaderTheFileNamesRunsAndItsHugeGridIsDrawnBounded)
{
    const QList<qint64> renderProcesses = program.renderProcesses();
    // Drawn after the effects.
    EXPECT_TRUE(drawsASquareAt(200));
    EXPECT_NE(colourAt(int(shaders.front().first.highPart()), 50, 50), "#ff0000");
    for (const auto &[shader, address] : shaders) {
        const ToolAnswer node = call("get_node", std::format(R"({{"nodeId":{}}})", shader.highPart()));
        EXPECT_EQ(node.result["tree"].toObject()["properties"].toObject()["fragmentShader"].toString().toStdString(),
                  address)
            << node.body;
    }
    EXPECT_EQ(gridRow(), meshRow);
    EXPECT_EQ(program.renderProcesses(), renderProcesses);

    previewOpensAndTheProgramAnswers("agent-design-shader-preview.png");
}

// A repeater's count in a file written elsewhere: the Preview built every
// copy on the program's own thread, more than the machine holds. It tells
// the designer instead, the program answers, and the file keeps the count.
class CopiesDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const TypeId item = storage.typeId(storage.moduleId("QtQuick"), "Item");
        const TypeId repeater = storage.typeId(storage.moduleId("QtQuick"), "Repeater");
        const auto make = [&](TypeId type, NodeId parent, std::uint32_t kind) {
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(parent);
            request.displayName = "Copies";
            request.kind = kind;
            const ObjectId made = model.createObjects(request);
            for (auto [property, value] : {std::pair{"width", 50.0}, {"height", 50.0}})
                model.setProperty(PropertyId{made, storage.propertyDeclarationId(type, property)}, value);
            return made;
        };
        const ObjectId copies = make(repeater, make(item, page, 1), 1);
        count = PropertyId{copies, storage.propertyDeclarationId(repeater, "model")};
        model.setProperty(count, 100000000.0);
        make(item, copies, 0);
    }

    QString countRow() const
    {
        return TestSupport::sqliteQuery(file, QString("SELECT kind, value FROM properties WHERE id = %1")
                                                  .arg(count.internalId()));
    }

    PropertyId count;
};

TEST_F(CopiesDoor, APreviewOfMoreCopiesThanTheMachineHoldsIsRefusedWithAMessage)
{
    const QString row = countRow();
    ASSERT_EQ(row, "2|100000000.0");
    program.clickInWindow(TestSupport::WholeProgram::PreviewButton);
    QStringList warning;
    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                       [&] { return !(warning = program.windows("^Preview QML$")).isEmpty(); }));
    const QRect area = program.waitDrawn(warning.first(), QDeadlineTimer(McpProgramTest::Timeout))
                           .value_or(program.geometry(warning.first()));
    program.saveScreen("agent-copies-preview-refused.png", area);
    EXPECT_TRUE(program.windows("^QML Preview$").isEmpty());
    ASSERT_TRUE(client.connect(port, 120));
    EXPECT_TRUE(call("get_pages", "{}").answered);
    program.keyTo(warning.first(), {"Return"});
    EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                       [&] { return program.windows("^Preview QML$").isEmpty(); }));
    EXPECT_TRUE(drawsASquareAt(200));
    EXPECT_EQ(countRow(), row);
}

// Texts Qt lays out for minutes: a rich text of tables each in the one
// before and a markdown text whose picture draws a billion squares, as a
// file written elsewhere holds them (the agents leave a text's format as it
// is), an agent's text of lists each in the one before, an agent's text for
// the rich one that changes format 50,000 times in a line, and an agent's
// word of 500,000 letters in a text box that wraps at words or anywhere.
// Each held the render processes, so nothing made after it was drawn, and
// the Preview of the rich one held the program. The texts are drawn, the
// Preview shows, and the file keeps the texts as written.
class NestedTablesDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        for (int table = 0; table < 30; ++table)
            nested += "<table border=1><tr><td>";
        nested += "deep words";
        // Its picture, which a data address holds, draws a billion squares.
        markdown = "A *markdown* text ![a picture](data:image/svg+xml;base64,"
                   + TestSupport::multiplyingSvg(9, 10).toBase64().toStdString() + ")";
        label = makeText(model, storage, nested, "RichText");
        markdownLabel = makeText(model, storage, markdown, "MarkdownText");
        // A narrow text box the designer made, wrapped at words or anywhere.
        wrappedLabel = makeText(model, storage, "short", "PlainText");
        const TypeId text = storage.typeId(storage.moduleId("QtQuick"), "Text");
        model.setProperty(PropertyId{wrappedLabel, storage.propertyDeclarationId(text, "width")}, 20.0);
        const PropertyId wrapMode{wrappedLabel, storage.propertyDeclarationId(text, "wrapMode")};
        const TypeId wraps = storage.fetchPropertyDeclaration(wrapMode.declarationId())->propertyTypeId;
        for (const std::uint64_t id : SystemStorage::type(wraps.internalId()).enumeratorIds) {
            if (SystemStorage::enumeratorName(id) == "Wrap")
                model.setProperty(wrapMode, EnumeratorId::create((long long) id));
        }
    }

    ObjectId makeText(ProjectModel &model, ProjectStorage &storage, const std::string &value, std::string_view formatName)
    {
        const TypeId text = storage.typeId(storage.moduleId("QtQuick"), "Text");
        ObjectCreationRequest request;
        request.typeId = text;
        request.placement = Placement::under(page);
        request.displayName = "Text";
        const ObjectId made = model.createObjects(request);
        model.setProperty(PropertyId{made, storage.propertyDeclarationId(text, "text")}, value);
        const PropertyId format{made, storage.propertyDeclarationId(text, "textFormat")};
        const TypeId formats = storage.fetchPropertyDeclaration(format.declarationId())->propertyTypeId;
        for (const std::uint64_t id : SystemStorage::type(formats.internalId()).enumeratorIds) {
            if (SystemStorage::enumeratorName(id) == formatName)
                model.setProperty(format, EnumeratorId::create((long long) id));
        }
        return made;
    }

    std::string nested;
    std::string markdown;
    ObjectId label;
    ObjectId markdownLabel;
    ObjectId wrappedLabel;
};

TEST_F(NestedTablesDoor, TextsQtWouldLayOutForMinutesAreDrawnPreviewedAndKeptAsWritten)
{
    const QList<qint64> renderProcesses = program.renderProcesses();
    EXPECT_TRUE(drawsASquareAt(400));
    std::string lists;
    for (int list = 0; list < 20000; ++list)
        lists += "<ul><li>";
    lists += "deep words";
    const int made = nextObjectId();
    const ToolAnswer answer = apply(std::format(
        R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"Text","parentId":{},)"
        R"("properties":{{"x":600,"text":{}}}}})",
        page.internalId(), jsonString(lists)));
    ASSERT_FALSE(answer.isError) << answer.error.toStdString();
    EXPECT_TRUE(drawsASquareAt(800));
    // The rich text's own, changing format in one line as often as the
    // agents' bound lets it.
    std::string runs;
    for (int run = 0; run < 50000; ++run)
        runs += "<i>a</i>b";
    const ToolAnswer set = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"text","value":{}}})",
                                             label.internalId(), jsonString(runs)));
    ASSERT_FALSE(set.isError) << set.error.toStdString();
    EXPECT_TRUE(drawsASquareAt(1000));
    // A long word into the designer's wrapped text box: Qt looks for its end
    // again for each line.
    const std::string word(500000, 'a');
    const ToolAnswer into = apply(std::format(R"({{"op":"set_property","objectId":{},"name":"text","value":{}}})",
                                              wrappedLabel.internalId(), jsonString(word)));
    ASSERT_FALSE(into.isError) << into.error.toStdString();
    EXPECT_TRUE(drawsASquareAt(1200));
    for (const auto &[id, text] : {std::pair{int(label.internalId()), runs},
                                   {made, lists},
                                   {int(markdownLabel.internalId()), markdown},
                                   {int(wrappedLabel.internalId()), word}}) {
        const ToolAnswer node = call("get_node", std::format(R"({{"nodeId":{}}})", id));
        EXPECT_EQ(node.result["tree"].toObject()["properties"].toObject()["text"].toString().toStdString(), text)
            << node.body.substr(0, 200);
    }
    EXPECT_EQ(program.renderProcesses(), renderProcesses);

    previewOpensAndTheProgramAnswers("agent-nested-tables-preview.png");
}

// A text's markup may name a FIFO as its picture (an agent's text, a file
// from elsewhere): the render processes would open it and wait for good, and
// nothing made after it was ever drawn. The text is drawn without that
// picture, a local picture beside it shows, and the file keeps the text.
TEST_F(AgentDoor, ATextWhosePictureNamesAFifoIsDrawnWithoutItAndKeptAsWritten)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString red = folder.filePath("red.png");
    ASSERT_TRUE(TestSupport::writeFile(red, TestSupport::imageFileBytes(QSize(50, 50), Qt::red)));
    const QList<qint64> renderProcesses = program.renderProcesses();
    const std::string waiting = "<b>x</b><img src=\"" + QUrl::fromLocalFile(fifo).toString().toStdString() + "\">";
    const std::string local = "<img src=\"" + QUrl::fromLocalFile(red).toString().toStdString()
                              + "\" width=\"50\" height=\"50\">";
    const int first = nextObjectId();
    const auto text = [&](int x, const std::string &value) {
        return std::format(R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"Text","parentId":{},)"
                           R"("properties":{{"x":{},"width":60,"height":60,"text":{}}}}})",
                           page.internalId(), x, jsonString(value));
    };
    const ToolAnswer made = apply(text(0, waiting) + "," + text(100, local));
    ASSERT_FALSE(made.isError) << made.error.toStdString();
    EXPECT_TRUE(drawsASquareAt(200));
    EXPECT_TRUE(becomes(first + 1, 30, 30, "#ff0000"));
    const ToolAnswer node = call("get_node", std::format(R"({{"nodeId":{}}})", first));
    EXPECT_EQ(node.result["tree"].toObject()["properties"].toObject()["text"].toString().toStdString(), waiting)
        << node.body;
    EXPECT_EQ(program.renderProcesses(), renderProcesses);
}

// Names of a megabyte, as a file written elsewhere may hold them, on layers
// (one hidden), a component and an asset: the panels and the canvas measure
// and draw each name at every paint, which held the program for seconds at
// each change of a page of such layers. The program answers, draws what is
// made after them, and keeps the names whole.
class LongNamesDoor : public AgentDoor
{
protected:
    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        const TypeId rectangle = storage.typeId(storage.moduleId("QtQuick"), "Rectangle");
        for (int i = 0; i < 3; ++i) {
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.placement = Placement::under(page);
            names.push_back("Layer " + std::string(1 << 20, char('a' + i)));
            request.displayName = names.back();
            const ObjectId made = model.createObjects(request);
            layers.push_back(made);
            const auto set = [&](std::string_view name, const auto &value) {
                model.setProperty(PropertyId{made, storage.propertyDeclarationId(rectangle, name)}, value);
            };
            set("x", 100.0 + i * 120);
            set("width", 100.0);
            set("height", 100.0);
            set("visible", i != 1);
        }
        ObjectCreationRequest request;
        request.typeId = rectangle;
        request.placement = Placement::under(page);
        names.push_back("Component " + std::string(1 << 20, 'c'));
        request.displayName = names.back();
        model.createComponent(request);
        const QByteArray png = TestSupport::imageFileBytes(QSize(20, 20), Qt::red);
        names.push_back("Asset " + std::string(1 << 20, 'z'));
        NewAsset asset;
        asset.mimeType = "image";
        asset.mimeSubtype = "png";
        asset.displayName = names.back();
        asset.content = std::as_bytes(std::span(png.constData(), std::size_t(png.size())));
        model.addAsset(asset);
    }

    std::vector<std::string> names;
    std::vector<ObjectId> layers;
};

TEST_F(LongNamesDoor, NamesOfAMegabyteFromAFileAreShownByTheirStartAndKeptWhole)
{
    EXPECT_TRUE(drawsASquareAt(500));
    program.saveScreen("agent-long-names.png");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const ToolAnswer node = call("get_node", std::format(R"({{"nodeId":{}}})", layers[i].internalId()));
        EXPECT_TRUE(node.result["tree"].toObject()["displayName"].toString().toStdString() == names[i])
            << node.body.substr(0, 200);
    }
    EXPECT_EQ(TestSupport::sqliteQuery(file, "SELECT group_concat(length(display_name)) FROM asset"),
              QString::number(names.back().size()));
}

// A selected layer whose gradient has many stops, each way they come.
class ManyStopsDoor : public AgentDoor
{
protected:
    static constexpr int Stops = 4000;
    // Each made by a change of its own, as an agent may.
    static constexpr int Added = 2000;

    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        ObjectCreationRequest request;
        request.typeId = BuiltinIds::Type::RectangleShape;
        request.placement = Placement::under(page);
        request.displayName = "Sky";
        sky = model.createObjects(request);
        const auto declaration = [&](TypeId type, std::string_view name) {
            return storage.propertyDeclarationId(type, name);
        };
        model.setProperty(PropertyId{sky, declaration(request.typeId, "width")}, 200.0);
        model.setProperty(PropertyId{sky, declaration(request.typeId, "height")}, 200.0);
        skyGradient = DesignerCoreTest::linearGradientOf(model, storage, sky, Stops, [](int index) {
            return QColor(index % 2 ? Qt::red : Qt::blue);
        });
        const NodeId selected[] = {sky};
        model.replaceSelection(page, selected);
    }

    int stopsInTheFile() const
    {
        return TestSupport::sqliteQuery(file, QString("SELECT COUNT(*) FROM nodes WHERE parent_id >> 32 = %1")
                                                  .arg(skyGradient.internalId()))
            .toInt();
    }

    // The stops of the gradients of pasted copies of the layer.
    int pastedStops() const
    {
        return TestSupport::sqliteQuery(
                   file, QString("SELECT COUNT(*) FROM nodes stop JOIN nodes gradient ON stop.parent_id >> 32 = "
                                 "gradient.id JOIN nodes layer ON gradient.parent_id >> 32 = layer.id WHERE "
                                 "layer.display_name LIKE 'Sky%' AND layer.id != %1")
                             .arg(sky.internalId()))
            .toInt();
    }

    ObjectId sky;
    ObjectId skyGradient;
};

// The inspector shows the selected layer's paint: it read the stops of its
// gradient and built views of each at each selection and, for each stop a
// call changed or made, all of them again, in time growing with the square
// of their number; an agent's call held the program for minutes. Each way
// leaves the program answering, the layers made after it drawn and every
// stop in the file; the paste copies them all.
TEST_F(ManyStopsDoor, AGradientOfManyStopsOnTheSelectedLayerLeavesTheProgramAnswering)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    const int gradient = skyGradient.internalId();
    std::string recolour;
    std::string add;
    for (int index = 0; index < Stops; ++index)
        recolour += (index ? "," : "") + setChange(gradient + 1 + index, "color", "\"#00ff00\"");
    for (int index = 0; index < Added; ++index) {
        add += std::format(R"({}{{"op":"create_object","typeName":"QtQuick.GradientStop","displayName":"S",)"
                           R"("parentId":{},"properties":{{"position":{},"color":"#ffff00"}}}})",
                           index ? "," : "", gradient, (index + 0.5) / Added);
    }
    // Each way, its steps (a call's changes, or the designer's keys), the
    // stops the file holds after it and whether a square is drawn after it
    // (the undo takes back the adding call, the redo brings it back, the
    // paste copies the layer; no square follows an undo, whose ids the next
    // layer does not take again).
    const struct
    {
        const char *way;
        std::vector<std::string> steps;
        int stops;
        bool drawn;
    } ways[] = {
        {"the file, selected at the open", {}, Stops, true},
        {"an agent recolouring every stop", {recolour}, Stops, true},
        {"an agent adding more, each on its own", {add}, Stops + Added, false},
        {"the designer's undo", {"undo"}, Stops, false},
        {"the designer's redo", {"redo"}, Stops + Added, false},
        {"the designer's second undo", {"undo"}, Stops, false},
        {"the designer's copy and paste", {"ctrl+c", "ctrl+v"}, Stops, true},
    };
    int column = 0;
    for (const auto &entry : ways) {
        for (const std::string &step : entry.steps) {
            if (step == "undo" || step == "redo") {
                ASSERT_TRUE(undoOrRedoByKeyboard(window, step == "undo")) << entry.way;
            } else if (step.starts_with("ctrl+")) {
                ASSERT_TRUE(program.keyTo(window, {QString::fromStdString(step)})) << entry.way;
            } else {
                const ToolAnswer answer = apply(step);
                ASSERT_TRUE(answer.answered && !answer.isError) << entry.way << ": " << answer.error.toStdString();
            }
        }
        // The keys reach the program apart from the calls: the paste is
        // waited for.
        if (std::ranges::contains(entry.steps, "ctrl+v")) {
            EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                               [&] { return pastedStops() == Stops; }))
                << pastedStops();
        }
        ASSERT_TRUE(call("get_pages", "{}").answered) << entry.way;
        EXPECT_EQ(stopsInTheFile(), entry.stops) << entry.way;
        if (entry.drawn) {
            EXPECT_TRUE(drawsASquareAt(300 + 50 * column++)) << entry.way;
        }
    }
    program.saveScreen("agent-many-stops.png");
}

namespace {

// A file of many pages: the layers' menu lists the other pages to move the
// selection to, and filled that list again, entry by entry, at each change
// of the selection, seconds for each click with a few thousand pages; the
// menu then made an entry for each page when it opened, and took each away
// when it closed, for seconds more, growing faster than the pages.
class ManyPagesDoor : public AgentDoor
{
protected:
    static constexpr int Pages = 10000;

    void fillProject(ProjectModel &model, ProjectStorage &) override
    {
        for (int index = 0; index < Pages; ++index) {
            model.createPage(PageCreationRequest{NodeId{}, false, std::format("Page{:04}", index + 2),
                                                 std::format("Page {:04}", index + 2)});
        }
        aardvark = model.createPage(PageCreationRequest{NodeId{}, false, "Aardvark", "Aardvark"});
        ObjectCreationRequest request;
        request.typeId = BuiltinIds::Type::RectangleShape;
        request.placement = Placement::under(page);
        request.displayName = "Box";
        box = model.createObjects(request);
        model.setActivePage(page);
        const NodeId selected[] = {box};
        model.replaceSelection(page, selected);
    }

    int pageOfBox() const
    {
        return TestSupport::sqliteQuery(file, QString("SELECT parent_id >> 32 FROM nodes WHERE id = %1")
                                                  .arg(box.internalId()))
            .toInt();
    }

    PageId aardvark;
    ObjectId box;
};

// The designer's clicks leave the program answering; the menu, opened on
// the layer's row, lists the other pages by name, and its first entry moves
// the layer there.
TEST_F(ManyPagesDoor, TheLayersMenuListsEveryOtherPageAndMovesTheLayer)
{
    const QString window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
    ASSERT_FALSE(window.isEmpty());
    for (int round = 0; round < 3; ++round) {
        for (const char *key : {"Escape", "ctrl+a"}) {
            ASSERT_TRUE(program.keyTo(window, {key}));
            ASSERT_TRUE(call("get_pages", "{}").answered) << key;
        }
    }
    ASSERT_NE(pageOfBox(), aardvark.internalId());
    // The layers panel's first row: Rename, Copy, Paste, then the pages.
    const QPoint row = program.origin() + QPoint(66, 363);
    const TestSupport::WholeProgram::Popup menu = program.openMenu(row, false, 4, McpProgramTest::Timeout, 3);
    ASSERT_GE(menu.lines.size(), 3) << program.describeWindows().toStdString();
    // Read again at a brightness a greyed entry (Paste) reaches.
    const QRect area = menu.geometry;
    const QList<int> lines = TestSupport::textLines(
        program.screen(), QRect(QPoint(area.left() + 8, area.top() + 4), QPoint(area.left() + 119, area.bottom() - 4)),
        90);
    ASSERT_GE(lines.size(), 4);
    const TestSupport::WholeProgram::Popup pages = program.openMenu({area.left() + 40, lines[3]}, true, 1);
    ASSERT_FALSE(pages.lines.isEmpty()) << program.describeWindows().toStdString();
    EXPECT_LE(pages.geometry.bottom(), program.screen().height());
    program.saveScreen("agent-many-pages-menu.png");
    program.click({pages.geometry.left() + 40, pages.lines.first()});
    EXPECT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                       [&] { return pageOfBox() == aardvark.internalId(); }))
        << pageOfBox();
    EXPECT_TRUE(call("get_pages", "{}").answered);
}

} // namespace

namespace {

// Two pages, each with a square of its own colour at its lower left that
// no step touches: where it shows on the screen tells where the page's
// origin is, and at what scale. It is locked, so that the designer's Select
// All leaves it out, and above every other layer.
class TwoPagesDoor : public AgentDoor
{
protected:
    static constexpr QRgb ReferenceColour = qRgb(0x12, 0x34, 0x56);
    static constexpr int ReferenceSize = 40;
    static constexpr QPoint ReferenceAt{-330, 230};

    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        second = model.createPage(PageCreationRequest{NodeId{}, false, "Page2", "Page 2"});
        for (const PageId on : {page, second}) {
            ObjectCreationRequest request;
            request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
            request.placement = Placement::under(on);
            request.displayName = Utils::ShortString("Reference");
            const ObjectId made = model.createObjects(request);
            const std::pair<std::string_view, QVariant> values[] = {
                {"x", ReferenceAt.x()}, {"y", ReferenceAt.y()}, {"width", ReferenceSize}, {"height", ReferenceSize},
                {"radius", 0},          {"strokeWidth", 0},     {"fillColor", QColor(ReferenceColour)},
                {"z", 100}};
            for (const auto &[name, value] : values)
                model.writeProperty(PropertyId{made, storage.propertyDeclarationId(storage.objectType(made), name)}, value);
            const NodeId locked[] = {made};
            model.lockNodes(on, locked);
            references.push_back(made.internalId());
        }
        model.setActivePage(page);
    }

    int activePage() const
    {
        return TestSupport::sqliteQuery(file, QString("SELECT node_id FROM selections WHERE selection_id = %1")
                                                  .arg(qint64(SelectionKind::ActivePage) << 32))
            .toInt();
    }

    // A page's row in the pages panel.
    QPoint pageRow(int row) const { return program.origin() + QPoint(60, 176 + 24 * row); }

    struct Layer
    {
        int id = 0;
        // The layers it is drawn in, the top one first.
        std::vector<int> parents;
        double order = 0;
        // Its own x, y, width and height, in its parent.
        QRectF bounds;
        double z = 0;
        double rotation = 0;
        double scale = 1;
        double opacity = 1;
        bool clip = false;
        bool visible = true;
        bool frame = false;
        std::optional<QRgb> colour;
        // Its stroke, drawn inside its edge, and its corners' radius; none
        // of them known where the file leaves them to the type.
        std::optional<double> strokeWidth;
        std::optional<QRgb> strokeColour;
        std::optional<double> radius;
        // Its x or y is bound to another layer's.
        bool placeBound = false;
        // From its parents: from its own rectangle to the page, its scale
        // there, the rectangles its clipping parents keep it in, whether it
        // is drawn at all and how opaque: Qt draws each layer with the
        // product of its own opacity and its parents', over what lies
        // beneath it.
        QTransform toPage;
        double pageScale = 1;
        struct Clip
        {
            QTransform fromPage;
            QRectF rectangle;
            double pageScale = 1;
        };
        std::vector<Clip> clips;
        bool drawn = true;
        double shownOpacity = 1;

        // The top layer it is drawn in: itself for a top layer.
        int top() const { return parents.empty() ? id : parents.front(); }
        QRectF own() const { return QRectF(QPointF(), bounds.size()); }
        QRectF onPage() const { return toPage.mapRect(own()); }
        bool plain() const { return rotation == 0 && scale == 1; }
    };

    // The page's layers as the file gives them, frames' layers within their
    // frames, a binding read down its chain to the value at its end, in the
    // order they are drawn.
    std::vector<Layer> layersOf(int onPage) const
    {
        const QString read = TestSupport::sqliteQuery(
            file, QString("WITH RECURSIVE tree(id, parent, ord, traits, depth) AS (SELECT id, 0, order_index, traits, 0"
                          "  FROM nodes WHERE parent_node_id = %1 AND parent_property_id IS NULL"
                          "  AND id IN (SELECT id FROM objects) UNION ALL SELECT n.id, tree.id, n.order_index, n.traits,"
                          "  tree.depth + 1 FROM nodes n JOIN tree"
                          "  ON n.parent_node_id = tree.id WHERE n.parent_property_id IS NULL"
                          "  AND n.id IN (SELECT id FROM objects) AND tree.depth < 50), "
                          "chain(start, kind, value, depth) AS (SELECT p.id, p.kind, p.value, 0 FROM properties p"
                          "  WHERE p.node_id IN (SELECT id FROM tree) UNION ALL SELECT chain.start, p.kind, p.value,"
                          "  chain.depth + 1 FROM chain JOIN properties p ON p.id = chain.value"
                          "  WHERE chain.kind = %2 AND chain.depth < 100) "
                          "SELECT 'n ' || id || ' ' || parent || ' ' || ord || ' ' || traits FROM tree UNION ALL SELECT 'p ' ||"
                          "  (start >> 32) || ' ' || (start & 4294967295) || ' ' || CASE WHEN typeof(value) = 'blob'"
                          "  THEN hex(value) ELSE value END FROM chain WHERE kind <> %2 UNION ALL SELECT 'b ' || node_id"
                          "  FROM properties WHERE node_id IN (SELECT id FROM tree) AND kind = %2"
                          "  AND (id & 4294967295) IN (%3, %4)")
                      .arg(onPage)
                      .arg(int(PropertyKind::Binding))
                      .arg(declarations.x)
                      .arg(declarations.y));
        std::map<int, Layer> layers;
        std::map<int, std::vector<int>> children;
        std::map<int, std::map<int, QString>> values;
        std::set<int> bound;
        for (const QString &line : read.split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(' ');
            if (parts.value(0) == "n") {
                Layer &layer = layers[parts.value(1).toInt()];
                layer.id = parts.value(1).toInt();
                layer.order = parts.value(3).toDouble();
                layer.frame = parts.value(4).toInt() == int(NodeKind::Frame);
                children[parts.value(2).toInt()].push_back(layer.id);
            } else if (parts.value(0) == "b") {
                bound.insert(parts.value(1).toInt());
            } else if (parts.size() >= 4) {
                values[parts[1].toInt()][parts[2].toInt()] = parts[3];
            }
        }
        for (auto &[id, layer] : layers) {
            const std::map<int, QString> &of = values[id];
            // A number past its range, as another program may write it,
            // shows as the nearest one in it.
            const auto number = [&](int declaration, double otherwise, double low = -65535, double high = 65535) {
                const auto found = of.find(declaration);
                return found == of.end() ? otherwise : std::clamp(found->second.toDouble(), low, high);
            };
            layer.bounds = QRectF(number(declarations.x, 0), number(declarations.y, 0),
                                  number(declarations.width, 0, 0), number(declarations.height, 0, 0));
            layer.z = number(declarations.z, 0);
            layer.rotation = number(declarations.rotation, 0);
            layer.scale = number(declarations.scale, 1, -16777216, 16777216);
            layer.opacity = number(declarations.opacity, 1, 0, 1);
            layer.clip = number(declarations.clip, 0) != 0;
            layer.placeBound = bound.contains(id);
            layer.visible = number(declarations.visible, 1) != 0;
            const auto colourOf = [&](int declaration) -> std::optional<QRgb> {
                const auto found = of.find(declaration);
                if (found == of.end())
                    return std::nullopt;
                const QByteArray bytes = QByteArray::fromHex(found->second.toLatin1());
                if (const auto colour = colorFromBlob(std::as_bytes(std::span(bytes.constData(), bytes.size()))))
                    return colour->rgb();
                return std::nullopt;
            };
            layer.colour = colourOf(declarations.fillColor);
            layer.strokeColour = colourOf(declarations.strokeColor);
            if (of.contains(declarations.strokeWidth))
                layer.strokeWidth = number(declarations.strokeWidth, 0);
            if (of.contains(declarations.radius))
                layer.radius = number(declarations.radius, 0);
        }
        // By z, then by order, then, for siblings of one order, as the file
        // lists them.
        const auto drawnBefore = [&](int a, int b) {
            return std::tuple(layers[a].z, layers[a].order, a) < std::tuple(layers[b].z, layers[b].order, b);
        };
        // Each layer's own layers over it, by z and then by order; placed,
        // turned and scaled about its middle as Qt does.
        std::vector<Layer> drawn;
        const std::function<void(int, const Layer *)> draw = [&](int id, const Layer *parent) {
            Layer layer = layers[id];
            const QPointF middle = layer.own().center();
            QTransform own;
            own.translate(layer.bounds.x(), layer.bounds.y());
            own.translate(middle.x(), middle.y());
            own.rotate(layer.rotation);
            own.scale(layer.scale, layer.scale);
            own.translate(-middle.x(), -middle.y());
            layer.toPage = parent ? own * parent->toPage : own;
            layer.pageScale = (parent ? parent->pageScale : 1) * std::abs(layer.scale);
            if (parent) {
                layer.parents = parent->parents;
                layer.parents.push_back(parent->id);
            }
            layer.clips = parent ? parent->clips : std::vector<Layer::Clip>{};
            if (parent && parent->clip)
                layer.clips.push_back({parent->toPage.inverted(), parent->own(), parent->pageScale});
            layer.drawn = (!parent || parent->drawn) && layer.visible && layer.opacity > 0 && layer.scale != 0;
            layer.shownOpacity = (parent ? parent->shownOpacity : 1) * layer.opacity;
            std::vector<int> within = children[id];
            std::ranges::sort(within, drawnBefore);
            // Those of a negative z go beneath it, as Qt Quick draws them.
            const auto above = std::ranges::find_if(within, [&](int child) { return layers[child].z >= 0; });
            for (auto child = within.begin(); child != above; ++child)
                draw(*child, &layer);
            drawn.push_back(layer);
            for (auto child = above; child != within.end(); ++child)
                draw(*child, &layer);
        };
        std::vector<int> tops = children[0];
        std::ranges::sort(tops, drawnBefore);
        for (const int top : tops)
            draw(top, nullptr);
        return drawn;
    }

    // The page's selected layers.
    std::vector<Layer> selectedOf(const std::vector<Layer> &layers, int onPage) const
    {
        std::vector<Layer> selected;
        const QString selection = TestSupport::sqliteQuery(
            file, QString("SELECT node_id FROM selections WHERE selection_id = %1")
                      .arg((qint64(SelectionKind::Nodes) << 32) | onPage));
        for (const QString &id : selection.split('\n', Qt::SkipEmptyParts)) {
            for (const Layer &layer : layers) {
                if (layer.id == id.toInt())
                    selected.push_back(layer);
            }
        }
        return selected;
    }
    // The bounds of the page's selected layers together, in the page.
    QRectF selectionBounds(const std::vector<Layer> &layers, int onPage) const
    {
        QRectF bounds;
        for (const Layer &layer : selectedOf(layers, onPage))
            bounds |= layer.onPage();
        return bounds;
    }
    // Qt's union leaves out a box of no size (a layer scaled to nothing, or
    // of no width and height), which the selection's frames may take in or
    // not: the bounds both ways.
    static std::vector<QRectF> boundsBothWays(const std::vector<QRectF> &boxes)
    {
        QRectF united;
        std::optional<QRectF> spanned;
        for (const QRectF &box : boxes) {
            // Within rounding of no size, as a layer scaled to nothing
            // in a turned one comes out.
            if (box.width() > 1e-6 || box.height() > 1e-6)
                united |= box;
            spanned = spanned ? QRectF(QPointF(std::min(spanned->left(), box.left()), std::min(spanned->top(), box.top())),
                                       QPointF(std::max(spanned->right(), box.right()),
                                               std::max(spanned->bottom(), box.bottom())))
                              : box;
        }
        std::vector<QRectF> both{united};
        if (spanned && *spanned != united)
            both.push_back(*spanned);
        return both;
    }

    // Where the page's origin shows on the screen, and at what scale.
    struct View
    {
        QPointF origin;
        double scale = 1;
    };
    // The canvas, right of the tool bar.
    QRect canvasArea() const { return QRect(program.origin() + QPoint(340, 80), program.origin() + QPoint(980, 650)); }
    std::optional<View> viewOn(const QImage &screen) const
    {
        const QRect canvas = canvasArea();
        // Rows and columns of the square's colour: a stray point of it, which
        // the antialiased edges of other colours may blend, is no square.
        std::map<int, int> rows;
        std::map<int, int> columns;
        for (int y = canvas.top() - 10; y <= canvas.bottom(); ++y) {
            for (int x = canvas.left() - 80; x <= canvas.right(); ++x) {
                if (TestSupport::sameColourOnScreen(screen.pixel(x, y), ReferenceColour)) {
                    ++rows[y];
                    ++columns[x];
                }
            }
        }
        const auto spanOf = [](const std::map<int, int> &lines) {
            std::optional<std::pair<int, int>> span;
            for (const auto &[at, count] : lines) {
                if (count >= 10)
                    span = std::pair(span ? span->first : at, at);
            }
            return span;
        };
        const auto across = spanOf(columns);
        const auto down = spanOf(rows);
        if (!across || !down)
            return std::nullopt;
        QRect reference(QPoint(across->first, down->first), QPoint(across->second, down->second));
        if (reference.width() < 10)
            return std::nullopt;
        // What covers the square's top or bottom rows (the selection's size
        // label beneath it), or a side's columns, leaves fewer than ten of
        // its points there, but some: the square's other edge is whole, and
        // the square is as high as it is wide.
        const int side = std::max(reference.width(), reference.height());
        if (reference.height() < side - 3) {
            if (rows.contains(down->first - 1))
                reference.setTop(down->second - side + 1);
            else if (rows.contains(down->second + 1))
                reference.setBottom(down->first + side - 1);
        } else if (reference.width() < side - 3) {
            if (columns.contains(across->first - 1))
                reference.setLeft(across->second - side + 1);
            else if (columns.contains(across->second + 1))
                reference.setRight(across->first + side - 1);
        }
        // A selection's outline covers a row or a column of the square's
        // edge: its middle tells where it is, and the canvas shows the walk's
        // pages at their own size.
        const double scale = std::abs(reference.width() - ReferenceSize) <= 3 ? 1.0
                                                                              : reference.width() / double(ReferenceSize);
        return View{QRectF(reference).center()
                        - (QPointF(ReferenceAt) + QPointF(ReferenceSize, ReferenceSize) / 2) * scale,
                    scale};
    }

    // Whether a point of the page lies within `margin` of the page of an
    // edge of the layer or of a parent that clips it, where antialiasing and
    // outlines leave the colour open; and whether the layer shows there.
    static bool nearAnEdge(QPointF inPage, const QRectF &rectangle, const QTransform &fromPage, double margin)
    {
        const QPointF at = fromPage.map(inPage);
        // All of a layer thinner than two margins lies near its edges.
        const QRectF inner = rectangle.adjusted(margin, margin, -margin, -margin);
        return rectangle.adjusted(-margin, -margin, margin, margin).contains(at) && !(inner.isValid() && inner.contains(at));
    }
    static bool nearAnEdge(QPointF inPage, const Layer &layer, double margin)
    {
        if (nearAnEdge(inPage, layer.own(), layer.toPage.inverted(), margin / layer.pageScale))
            return true;
        return std::ranges::any_of(layer.clips, [&](const Layer::Clip &clip) {
            return nearAnEdge(inPage, clip.rectangle, clip.fromPage, margin / clip.pageScale);
        });
    }
    // The colour the layer shows at a point of it: its stroke's within the
    // stroke's width of its edge, its fill's further in. The corners, which
    // its radius rounds and its stroke's joins cut, and the stroke's inner
    // edge, where antialiasing leaves the colour open, are ambiguous; a
    // stroke wider than half the layer leaves all of it open.
    struct Shown
    {
        bool ambiguous = false;
        std::optional<QRgb> colour;
    };
    static Shown shownAt(QPointF inPage, const Layer &layer, double margin)
    {
        if (!layer.strokeWidth || !layer.radius)
            return {};
        const QPointF at = layer.toPage.inverted().map(inPage);
        const QRectF own = layer.own();
        const double stroke = std::max(0.0, *layer.strokeWidth);
        const double radius = std::min(std::max(0.0, *layer.radius), std::min(own.width(), own.height()) / 2);
        const double corner = std::max(radius, stroke) + margin / layer.pageScale;
        const bool nearX = at.x() < own.left() + corner || at.x() > own.right() - corner;
        const bool nearY = at.y() < own.top() + corner || at.y() > own.bottom() - corner;
        if ((radius > 0 || stroke > 0) && nearX && nearY)
            return {true, std::nullopt};
        if (stroke <= 0)
            return {false, layer.colour};
        const QRectF inner = own.adjusted(stroke, stroke, -stroke, -stroke);
        if (!inner.isValid())
            return {};
        if (nearAnEdge(inPage, inner, layer.toPage.inverted(), 3 / layer.pageScale))
            return {true, std::nullopt};
        return {false, inner.contains(at) ? layer.colour : layer.strokeColour};
    }
    static QRgb blended(QRgb over, QRgb under, double opacity)
    {
        const auto channel = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
        return qRgb(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
                    channel(qBlue(over), qBlue(under)));
    }
    static bool showsAt(QPointF inPage, const Layer &layer)
    {
        return layer.drawn && layer.own().contains(layer.toPage.inverted().map(inPage))
               && std::ranges::all_of(layer.clips, [&](const Layer::Clip &clip) {
                      return clip.rectangle.contains(clip.fromPage.map(inPage));
                  });
    }

    // Where the file's page shows on the screen against what it shows: a
    // line for each kind of difference, empty when they agree. Points near
    // an edge (antialiasing, the selection's outline and handles), a rounded
    // corner or a stroke's inner edge are left out, and so are those whose
    // colour the file leaves to the type; a translucent layer's is blended
    // over what lies beneath.
    QString screenApartFromTheFile(QRgb background) const
    {
        const int onPage = activePage();
        const QImage screen = program.screen();
        const QRect canvas = canvasArea();
        const std::optional<View> view = viewOn(screen);
        if (!view)
            return "the page's reference square is not on the screen";
        const auto [origin, scale] = *view;
        const std::vector<Layer> layers = layersOf(onPage);
        const std::vector<Layer> selectedLayers = selectedOf(layers, onPage);
        std::vector<QRectF> selectedBoxes;
        for (const Layer &layer : selectedLayers)
            selectedBoxes.push_back(layer.onPage());
        const std::vector<QRectF> selectedFrames = boundsBothWays(selectedBoxes);
        // The selection's size, written under it, and the handles at the
        // corners and the middles of the edges of each selected layer.
        // Frames get no size: it is written under the other layers.
        std::vector<QRectF> sizedBoxes;
        for (const Layer &layer : selectedLayers) {
            if (!layer.frame)
                sizedBoxes.push_back(layer.onPage());
        }
        std::vector<QRectF> sizeLabels;
        for (const QRectF &sized : boundsBothWays(sizedBoxes)) {
            const QRectF shownSized(origin + sized.topLeft() * scale, sized.size() * scale);
            if (!sizedBoxes.empty())
                sizeLabels.emplace_back(shownSized.center().x() - 100, shownSized.bottom(), 200, 30);
        }
        std::vector<QPointF> handles;
        // The handles and the outline of several layers frame those that
        // can be moved, without their parents among them.
        std::vector<QRectF> movable;
        std::set<int> selectedIds;
        for (const Layer &layer : selectedLayers)
            selectedIds.insert(layer.id);
        for (const Layer &layer : selectedLayers) {
            if (std::ranges::none_of(layer.parents, [&](int parent) { return selectedIds.contains(parent); }))
                movable.push_back(layer.onPage());
        }
        std::vector<QRectF> frames = selectedFrames;
        std::ranges::copy(boundsBothWays(movable), std::back_inserter(frames));
        for (const QRectF &frame : frames) {
            for (const QPointF corner :
                 {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(),
                  (frame.topLeft() + frame.topRight()) / 2, (frame.topLeft() + frame.bottomLeft()) / 2,
                  (frame.bottomRight() + frame.topRight()) / 2, (frame.bottomRight() + frame.bottomLeft()) / 2})
                handles.push_back(origin + corner * scale);
        }
        // A frame's name, above the top left corner of its box on the page.
        std::vector<QRectF> names;
        for (const Layer &layer : selectedLayers) {
            names.emplace_back(origin + layer.onPage().topLeft() * scale + QPointF(-6, -26), QSizeF(70, 26));
            const QRectF own = layer.own();
            for (const QPointF corner : {own.topLeft(), own.topRight(), own.bottomLeft(), own.bottomRight(),
                                         (own.topLeft() + own.topRight()) / 2, (own.topLeft() + own.bottomLeft()) / 2,
                                         (own.bottomRight() + own.topRight()) / 2,
                                         (own.bottomRight() + own.bottomLeft()) / 2})
                handles.push_back(origin + layer.toPage.map(corner) * scale);
        }
        int compared = 0;
        // How many points differ so, and the first of them.
        std::map<std::string, std::pair<int, QPoint>> apart;
        for (int y = canvas.top(); y <= canvas.bottom(); y += 5) {
            for (int x = canvas.left(); x <= canvas.right(); x += 5) {
                const QPointF at(x, y);
                const QPointF inScene = (at - origin) / scale;
                if (!selectedLayers.empty()
                    && (std::ranges::any_of(frames,
                                            [&](const QRectF &frame) {
                                                return nearAnEdge(inScene, frame, QTransform(), 7 / scale);
                                            })
                        || std::ranges::any_of(sizeLabels, [&](const QRectF &label) { return label.contains(at); })
                        || std::ranges::any_of(names, [&](const QRectF &name) { return name.contains(at); })
                        || std::ranges::any_of(handles, [&](QPointF handle) {
                               return QLineF(handle, at).length() < 16;
                           })))
                    continue;
                std::optional<QRgb> expected = background;
                int expectedLayer = 0;
                bool translucent = false;
                bool ambiguous = false;
                for (const Layer &layer : layers) {
                    // A layer scaled to nothing, or within one, shows nowhere.
                    if (!layer.toPage.isInvertible())
                        continue;
                    if (nearAnEdge(inScene, layer, 7 / scale)) {
                        ambiguous = true;
                        break;
                    }
                    if (showsAt(inScene, layer)) {
                        const Shown shown = shownAt(inScene, layer, 7 / scale);
                        if (shown.ambiguous) {
                            ambiguous = true;
                            break;
                        }
                        if (layer.shownOpacity >= 1) {
                            expected = shown.colour;
                        } else {
                            // Blended over what lies beneath, which rounds
                            // at each layer.
                            translucent = true;
                            expected = shown.colour && expected
                                           ? std::optional(blended(*shown.colour, *expected, layer.shownOpacity))
                                           : std::nullopt;
                        }
                        expectedLayer = layer.id;
                    }
                }
                if (ambiguous || !expected)
                    continue;
                ++compared;
                const QRgb seen = screen.pixel(x, y);
                const auto near = [&](int a, int b) { return std::abs(a - b) <= (translucent ? 4 : 1); };
                if (!near(qRed(seen), qRed(*expected)) || !near(qGreen(seen), qGreen(*expected))
                    || !near(qBlue(seen), qBlue(*expected))) {
                    auto &[count, first] = apart[std::format(
                        "{} where the file shows {} ({}{})", QColor(seen).name().toStdString(),
                        QColor(*expected).name().toStdString(),
                        expectedLayer ? std::to_string(expectedLayer) : "the canvas", translucent ? ", blended" : "")];
                    if (count++ == 0)
                        first = at.toPoint() - program.origin();
                }
            }
        }
        QString text;
        for (const auto &[what, seen] : apart) {
            text += QString("%1 points: %2, the first at %3, %4 in the window\n")
                        .arg(seen.first)
                        .arg(QString::fromStdString(what))
                        .arg(seen.second.x())
                        .arg(seen.second.y());
        }
        if (!text.isEmpty()) {
            QStringList selection;
            for (const Layer &layer : selectedLayers)
                selection.append(QString::number(layer.id));
            text += QString("of %1 compared, on page %2, whose origin shows at %3, %4, with %5 selected; its layers, "
                            "as drawn:\n")
                        .arg(compared)
                        .arg(onPage)
                        .arg(origin.x())
                        .arg(origin.y())
                        .arg(selection.isEmpty() ? QString("none") : selection.join(", "));
            for (const QRectF &frame : frames) {
                text += QString("the selection's handles frame %1, %2 to %3, %4 on the page\n")
                            .arg(frame.left())
                            .arg(frame.top())
                            .arg(frame.right())
                            .arg(frame.bottom());
            }
            for (const Layer &layer : layers) {
                const QString stroke = layer.strokeWidth && *layer.strokeWidth > 0
                                           ? QString(", stroke %1 %2").arg(*layer.strokeWidth).arg(
                                                 layer.strokeColour ? QColor(*layer.strokeColour).name()
                                                                    : QString("of its type"))
                                           : QString();
                const QString radius = layer.radius && *layer.radius > 0 ? QString(", radius %1").arg(*layer.radius)
                                                                         : QString();
                text += QString("%1 in %2 at %3, %4 size %5 x %6 z %7 order %14%8%9%10%11%12 %13%15%16\n")
                            .arg(layer.id)
                            .arg(layer.top())
                            .arg(layer.bounds.x())
                            .arg(layer.bounds.y())
                            .arg(layer.bounds.width())
                            .arg(layer.bounds.height())
                            .arg(layer.z)
                            .arg(layer.visible ? "" : " hidden")
                            .arg(layer.rotation ? QString(" turned %1").arg(layer.rotation) : QString())
                            .arg(layer.scale != 1 ? QString(" scaled %1").arg(layer.scale) : QString())
                            .arg(layer.opacity != 1 ? QString(" opacity %1").arg(layer.opacity) : QString())
                            .arg(QString(layer.clip ? " clips" : "") + (layer.frame ? " frame" : ""))
                            .arg(layer.colour ? QColor(*layer.colour).name() : QString("of its type"))
                            .arg(layer.order)
                            .arg(stroke, radius);
            }
            for (const QRectF &label : sizeLabels)
                text += QString("the size may be written at %1, %2 in the window\n")
                            .arg(label.x() - program.origin().x())
                            .arg(label.y() - program.origin().y());
        }
        return text;
    }

    // The difference once the screen has come to agree with the file, or at
    // the end of the wait; empty when they agree.
    QString screenApartOnceSettled(QRgb background) const
    {
        QString apart;
        TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            apart = screenApartFromTheFile(background);
            return apart.isEmpty();
        });
        return apart;
    }

    // Waits for the program's window and moves the pointer off the canvas;
    // the canvas's own colour, beside the reference square.
    QRgb shownCanvas()
    {
        window = program.mainWindow(QDeadlineTimer(McpProgramTest::Timeout));
        pointerAway();
        return program.screen().pixel(program.origin() + QPoint(315, 560));
    }

    // The pointer off the canvas, where no layer shows its hover outline.
    QPoint away() const { return program.origin() + QPoint(1100, 400); }
    void pointerAway() const
    {
        program.xdotool({"mousemove", QString::number(away().x()), QString::number(away().y())});
    }

    void SetUp() override
    {
        // Before the file is written: a rewrite of it names them.
        const std::uint32_t item = SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Item");
        declarations.x = int(SystemStorage::propertyDeclarationId(item, "x"));
        declarations.y = int(SystemStorage::propertyDeclarationId(item, "y"));
        declarations.width = int(SystemStorage::propertyDeclarationId(item, "width"));
        declarations.height = int(SystemStorage::propertyDeclarationId(item, "height"));
        declarations.z = int(SystemStorage::propertyDeclarationId(item, "z"));
        declarations.visible = int(BuiltinIds::Property::Item::visible);
        declarations.rotation = int(SystemStorage::propertyDeclarationId(item, "rotation"));
        declarations.scale = int(SystemStorage::propertyDeclarationId(item, "scale"));
        declarations.opacity = int(SystemStorage::propertyDeclarationId(item, "opacity"));
        declarations.clip = int(SystemStorage::propertyDeclarationId(item, "clip"));
        const std::uint32_t rectangle = SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes.DesignHelpers"),
                                                              "RectangleShape");
        declarations.fillColor = int(SystemStorage::propertyDeclarationId(rectangle, "fillColor"));
        declarations.strokeColor = int(SystemStorage::propertyDeclarationId(rectangle, "strokeColor"));
        declarations.strokeWidth = int(SystemStorage::propertyDeclarationId(rectangle, "strokeWidth"));
        declarations.radius = int(SystemStorage::propertyDeclarationId(rectangle, "radius"));
        AgentDoor::SetUp();
    }

    // What a walk takes besides layers made, changed, bound, restacked,
    // moved and removed: frames, their layers, clipping, turns, scales and
    // opacity; now and then the designer's Back to Projects and the project
    // opened again from its card; strokes' widths and colours and corners'
    // radii, set and bound; a layer the designer copies and pastes into a
    // frame, into itself or onto the page.
    struct WalkKinds
    {
        bool frames = false;
        bool reopens = false;
        bool strokes = false;
        bool pastesInto = false;
    };

    // Where a click or a drag takes each of the page's top layers, with
    // their ids: its middle, or for a click the first place on a grid over
    // it, where it is the one on top and no other layer's edge nor the
    // selection's handles are near; a drag takes only layers of 60 or more
    // whose x and y are not bound.
    std::vector<std::pair<QPoint, int>> placesToTake(const View &view, bool forAClick = false) const
    {
        const std::vector<Layer> onPage = layersOf(activePage());
        // The selection's handles, which resize and rotate, lie on its edges
        // and beyond its corners.
        const QRectF selected = selectionBounds(onPage, activePage());
        const auto takes = [&](const Layer &layer, QPointF place) {
            // The one on top there, drawn or not.
            const Layer *top = nullptr;
            bool nearOne = false;
            for (const Layer &other : onPage) {
                if (other.onPage().contains(place))
                    top = &other;
                nearOne |= other.drawn && nearAnEdge(place, other, 8);
            }
            nearOne |= !selected.isEmpty() && selected.adjusted(-40, -40, 40, 40).contains(place)
                       && !selected.adjusted(20, 20, -20, -20).contains(place);
            return top && top->id == layer.id && !nearOne
                   && canvasArea().adjusted(60, 60, -60, -60).contains((view.origin + place * view.scale).toPoint());
        };
        std::vector<std::pair<QPoint, int>> places;
        for (const Layer &layer : onPage) {
            if (layer.top() != layer.id || !layer.plain() || !layer.drawn
                || std::ranges::find(references, layer.id) != references.end())
                continue;
            if (!forAClick && (layer.placeBound || layer.bounds.width() < 60 || layer.bounds.height() < 60))
                continue;
            std::vector<QPointF> tried{layer.bounds.center()};
            for (double y = layer.bounds.top() + 10; forAClick && y < layer.bounds.bottom(); y += 10) {
                for (double x = layer.bounds.left() + 10; x < layer.bounds.right(); x += 10)
                    tried.emplace_back(x, y);
            }
            if (const auto place = std::ranges::find_if(tried, [&](QPointF at) { return takes(layer, at); });
                place != tried.end())
                places.emplace_back((view.origin + *place * view.scale).toPoint(), layer.id);
        }
        return places;
    }

    // The walk over two pages, after each step comparing what the canvas
    // shows with the file.
    void walkOverTwoPages(const std::vector<unsigned> &seeds, WalkKinds kinds)
    {
        const bool withFrames = kinds.frames;
        const bool withReopens = kinds.reopens;
        const bool withStrokes = kinds.strokes;
        shownCanvas();
        ASSERT_FALSE(window.isEmpty());
        // The canvas's own colour, beside the reference square, once drawn.
        const QPoint empty = program.origin() + QPoint(315, 560);
        // Sampled until the page is drawn.
        QString apartAtFirst;
        ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
            apartAtFirst = screenApartFromTheFile(program.screen().pixel(empty));
            return apartAtFirst.isEmpty();
        })) << apartAtFirst.toStdString();
        const QRgb background = program.screen().pixel(empty);
        const int firstCursor = DesignerCoreTest::historyMark(file).section('/', 1, 1).toInt();
        const int pages[] = {int(page.internalId()), int(second.internalId())};
        for (const unsigned seed : seeds) {
            std::mt19937 random(seed);
            const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
            std::vector<int> layers;
            std::vector<int> frames;
            std::size_t shown = 0;
            std::vector<std::string> steps;
            const auto anyOf = [&](const auto &values) { return values[std::size_t(pick(0, int(values.size()) - 1))]; };
            const auto anyLayer = [&] { return anyOf(layers); };
            const auto anyPage = [&] { return pages[pick(0, 1)]; };
            const auto colour = [&] { return std::format("\"#{:06x}\"", unsigned(random()) & 0xffffff); };
            const auto value = [&](std::string_view name) -> std::string {
                if (name == "width" || name == "height")
                    return std::to_string(pick(20, 200));
                if (name == "z")
                    return std::to_string(pick(-2, 2));
                return std::to_string(pick(-250, 200));
            };
            static constexpr std::array numbers{"x", "y", "width", "height", "z"};
            // Frames on either page and within frames, layers made within
            // frames and moved into them, and their clipping, turns, scales and
            // opacity.
            const auto frameChange = [&]() -> std::string {
                const auto within = [&] { return std::to_string(pick(-40, 150)); };
                const auto made = [&](std::string_view kind, int parent) {
                    const bool inAFrame = parent != pages[0] && parent != pages[1];
                    return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"{}","parentId":{},{})"
                                       R"("properties":{{"x":{},"y":{},"width":{},"height":{},"radius":0,"strokeWidth":0,)"
                                       R"("fillColor":{}{}}}}})",
                                       Rectangle, kind == "frame" ? "F" : "L", parent,
                                       kind == "frame" ? R"("kind":"frame",)" : "", inAFrame ? within() : value("x"),
                                       inAFrame ? within() : value("y"), pick(20, 200), pick(20, 200), colour(),
                                       kind == "frame" ? std::format(R"(,"clip":{})", pick(0, 1) ? "true" : "false") : "");
                };
                switch (layers.empty() ? 0 : pick(0, frames.empty() ? 1 : 9)) {
                case 0:
                case 1:
                    return made("frame", frames.empty() || pick(0, 2) == 0 ? anyPage() : anyOf(frames));
                case 2:
                case 3:
                    return made("object", anyOf(frames));
                case 4:
                    return nodeChange("reparent_node", "nodeId", anyLayer(), std::format(R"(,"newParentId":{})", anyOf(frames)));
                case 5:
                    return setChange(anyOf(frames), "clip", pick(0, 1) ? "true" : "false");
                case 6: {
                    static constexpr std::array turns{"0", "90", "180", "30", "-45"};
                    return setChange(anyLayer(), "rotation", anyOf(turns));
                }
                case 7:
                    return setChange(anyLayer(), "scale", pick(0, 2) == 0 ? "1" : pick(0, 1) ? "0.5" : "1.5");
                case 8:
                    return setChange(anyLayer(), "opacity", pick(0, 2) == 0 ? "1" : pick(0, 1) ? "0" : "0.5");
                default:
                    return made("object", anyOf(frames));
                }
            };
            static constexpr std::array strokeWidths{"0", "6", "12", "25"};
            static constexpr std::array radii{"0", "8", "30"};
            const auto strokes = [&]() -> std::string {
                if (!withStrokes)
                    return R"("radius":0,"strokeWidth":0,)";
                const std::string width = anyOf(strokeWidths);
                const std::string radius = anyOf(radii);
                return std::format(R"("radius":{},"strokeWidth":{},"strokeColor":{},)", radius, width, colour());
            };
            const auto create = [&] {
                const std::string stroked = strokes();
                return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"L","parentId":{},)"
                                   R"("properties":{{"x":{},"y":{},"width":{},"height":{},{})"
                                   R"("fillColor":{}}}}})",
                                   Rectangle, anyPage(), value("x"), value("y"), value("width"), value("height"),
                                   stroked, colour());
            };
            // A stroke's width and colour and a corners' radius, set or
            // bound to another layer's.
            const auto strokeChange = [&]() -> std::string {
                switch (pick(0, 5)) {
                case 0:
                    return setChange(anyLayer(), "strokeWidth", anyOf(strokeWidths));
                case 1:
                    return setChange(anyLayer(), "strokeColor", colour());
                case 2:
                    return setChange(anyLayer(), "radius", anyOf(radii));
                case 3:
                    return bindChange(anyLayer(), "strokeColor", anyLayer(), pick(0, 1) ? "fillColor" : "strokeColor");
                case 4:
                    return bindChange(anyLayer(), "strokeWidth", anyLayer(), "strokeWidth");
                default:
                    return create();
                }
            };
            const auto oneChange = [&]() -> std::string {
                if (withStrokes && !layers.empty() && pick(0, 2) == 0)
                    return strokeChange();
                if (withFrames && pick(0, 2) == 0)
                    return frameChange();
                const char *name = numbers[std::size_t(pick(0, int(numbers.size()) - 1))];
                switch (layers.size() < 3 ? 0 : pick(0, 11)) {
                case 0:
                case 1:
                case 11:
                    return create();
                case 2:
                case 3:
                    return setChange(anyLayer(), name, value(name));
                case 4:
                    return setChange(anyLayer(), "fillColor", colour());
                case 5:
                    return setChange(anyLayer(), "visible", pick(0, 2) ? "true" : "false");
                case 6: {
                    // Bound to a layer of either page.
                    const int which = pick(0, 2);
                    return bindChange(anyLayer(), which == 0 ? "fillColor" : which == 1 ? "x" : "y", anyLayer(),
                                      which == 0 ? "fillColor" : pick(0, 1) ? "x" : "y");
                }
                case 7:
                    return nodeChange("move_node_before", "nodeId", anyLayer(),
                                      std::format(R"(,"beforeSibling":{})", anyLayer()));
                case 8:
                    return nodeChange("reparent_node", "nodeId", anyLayer(), std::format(R"(,"newParentId":{})", anyPage()));
                default:
                    return nodeChange("remove_node", "nodeId", anyLayer());
                }
            };
            for (int index = 0; index < 80; ++index) {
                const bool mayPaste = shown >= 2 && shown <= 40;
                std::string change;
                if (withReopens && pick(0, 24) == 0)
                    change = "reopen";
                else if (pick(0, 9) == 0)
                    change = "page";
                else if (shown > 0 && pick(0, 9) == 0)
                    change = "drag";
                else if (mayPaste && pick(0, 14) == 0)
                    change = "paste";
                else if (kinds.pastesInto && shown > 0 && pick(0, 7) == 0)
                    change = "paste into";
                else
                    change = nextWalkStep(pick, steps, layers.size() >= 3, oneChange);
                const std::size_t taken = steps.size();
                if (change == "reopen") {
                    // The page then shows what the cache kept of it, until
                    // the render processes have drawn it again.
                    steps.push_back("reopen");
                    program.clickInWindow(TestSupport::WholeProgram::HomeButton);
                    ASSERT_TRUE(program.waitWelcome(QDeadlineTimer(McpProgramTest::Timeout)))
                        << "seed " << seed << ": the welcome page never showed\nthe walk:\n" << walkText(steps);
                    const QPoint card = program.origin() + QPoint(478, 210);
                    program.xdotool({"mousemove", "--sync", QString::number(card.x()), QString::number(card.y()),
                                     "click", "--repeat", "2", "1"});
                    ASSERT_TRUE(program.waitDesign(QDeadlineTimer(McpProgramTest::Timeout)))
                        << "seed " << seed << ": the project never opened again\nthe walk:\n" << walkText(steps);
                    // The canvas takes the keyboard, as after a page change.
                    program.click(empty);
                    pointerAway();
                } else if (change == "page") {
                    // The other page, by its row; then the canvas takes the
                    // keyboard back by a click on an empty place of it.
                    const int to = activePage() == pages[0] ? 1 : 0;
                    steps.push_back(std::format("page {}", pages[to]));
                    program.click(pageRow(to));
                    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout),
                                                       [&] { return activePage() == pages[to]; }))
                        << "seed " << seed << ": the page never changed\nthe walk:\n" << walkText(steps);
                    program.click(empty);
                    pointerAway();
                } else if (change == "paste into") {
                    // The designer's click on a layer and its copy; then a
                    // click on a frame, Escape for the page, or nothing when
                    // the layer is a frame pasted into itself; and the paste.
                    const std::optional<View> view = viewOn(program.screen());
                    ASSERT_TRUE(view);
                    const std::vector<std::pair<QPoint, int>> middles = placesToTake(*view, true);
                    if (middles.empty())
                        continue;
                    const auto framesAmong = [&](const std::vector<std::pair<QPoint, int>> &places) {
                        std::vector<std::pair<QPoint, int>> found;
                        std::ranges::copy_if(places, std::back_inserter(found), [&](const auto &place) {
                            return std::ranges::find(frames, place.second) != frames.end();
                        });
                        return found;
                    };
                    // Onto the page, into a frame, or a frame into itself.
                    const std::vector<std::pair<QPoint, int>> frameMiddles = framesAmong(middles);
                    const int where = frameMiddles.empty() ? 0 : pick(0, 2);
                    const auto [from, source] = anyOf(where == 2 ? frameMiddles : middles);
                    steps.push_back(std::format("copy of {}", source));
                    const auto selects = [&](std::optional<int> layer) {
                        const bool selected = TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                            const std::vector<Layer> now = selectedOf(layersOf(activePage()), activePage());
                            return layer ? now.size() == 1 && now.front().id == *layer : now.empty();
                        });
                        if (!selected)
                            program.saveScreen(QString("canvas-walk-paste-seed-%1.png").arg(seed));
                        return selected;
                    };
                    program.click(from);
                    ASSERT_TRUE(selects(source)) << "seed " << seed << ": the click never selected " << source
                                                 << "\nthe walk:\n" << walkText(steps);
                    ASSERT_TRUE(program.keyTo(window, {"ctrl+c"}));
                    // The frame's place with the copied layer's handles
                    // shown, which a click would take.
                    std::optional<std::pair<QPoint, int>> into;
                    if (where == 1) {
                        if (const auto shownFrames = framesAmong(placesToTake(*view, true)); !shownFrames.empty())
                            into = anyOf(shownFrames);
                    } else if (where == 2) {
                        into = std::pair(from, source);
                    }
                    steps.back() += std::format(" pasted into {}", into ? std::to_string(into->second) : "the page");
                    if (!into) {
                        ASSERT_TRUE(program.keyTo(window, {"Escape"}));
                        ASSERT_TRUE(selects(std::nullopt)) << "seed " << seed << ": the selection stayed\nthe walk:\n"
                                                           << walkText(steps);
                    } else if (into->second != source) {
                        program.click(into->first);
                        ASSERT_TRUE(selects(into->second)) << "seed " << seed << ": the click never selected "
                                                           << into->second << "\nthe walk:\n" << walkText(steps);
                    }
                    pointerAway();
                    ASSERT_NO_FATAL_FAILURE(pasteByKeys(window, {"ctrl+v"}, seed, steps));
                } else if (change == "drag") {
                    // The designer's drag from the middle of a layer shown, of
                    // the one on top there, when neither its x nor its y is bound
                    // and no other layer's edge nor the selection's handles are
                    // near; far enough in both directions that snapping leaves it
                    // moved.
                    const std::optional<View> view = viewOn(program.screen());
                    ASSERT_TRUE(view);
                    const std::vector<std::pair<QPoint, int>> middles = placesToTake(*view);
                    if (middles.empty())
                        continue;
                    const QPoint from = anyOf(middles).first;
                    const auto far = [&] { return (pick(0, 1) ? 1 : -1) * pick(20, 50); };
                    const int across = far();
                    const QPoint by(across, far());
                    steps.push_back(std::format("drag from {}, {} by {}, {}", from.x(), from.y(), by.x(), by.y()));
                    const QString before = DesignerCoreTest::historyMark(file);
                    // The canvas takes at most one move every 30 ms and the
                    // first only starts the drag: the pointer goes in steps.
                    const auto to = [](QPoint at) { return QStringList{QString::number(at.x()), QString::number(at.y())}; };
                    QStringList gesture = QStringList{"mousemove"} + to(from) + QStringList{"mousedown", "1"};
                    for (int part = 1; part <= 6; ++part)
                        gesture += QStringList{"sleep", "0.05", "mousemove"} + to(from + by * part / 6);
                    gesture += QStringList{"sleep", "0.1", "mouseup", "1", "mousemove"} + to(away());
                    program.xdotool(gesture);
                    // On a busy machine the moves may come together and the
                    // drag move nothing; what the screen shows is compared
                    // with the file either way.
                    if (!TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout / 3),
                                                [&] { return DesignerCoreTest::historyMark(file) != before; }))
                        steps.back() += " (nothing moved)";
                } else {
                    ASSERT_NO_FATAL_FAILURE(takeWalkStep(change, window, firstCursor, seed, steps));
                }
                if (steps.size() == taken)
                    continue;
                const auto notReference = [&](const std::vector<int> &ids) {
                    std::vector<int> kept;
                    std::ranges::copy_if(ids, std::back_inserter(kept),
                                         [&](int id) { return std::ranges::find(references, id) == references.end(); });
                    return kept;
                };
                layers = notReference(idsOf("SELECT id FROM objects"));
                frames = idsOf(QString("SELECT id FROM nodes WHERE traits = %1").arg(int(NodeKind::Frame)));
                // The layers on the page shown, within frames too.
                shown = layersOf(activePage()).size() - 1;
                if (const QString apart = screenApartOnceSettled(background); !apart.isEmpty()) {
                    program.saveScreen(QString("canvas-walk-%1seed-%2.png").arg(withFrames ? "frames-" : "").arg(seed));
                    FAIL() << "seed " << seed << ", after step " << steps.size() << ":\n"
                           << apart.toStdString() << "the walk:\n" << walkText(steps) << "the program printed:\n"
                           << programWarnings();
                }
                EXPECT_TRUE(client.connect(port, 120));
            }
        }
    }

    PageId second;
    QString window;
    std::vector<int> references;
    struct
    {
        int x = 0, y = 0, width = 0, height = 0, z = 0, visible = 0, fillColor = 0, rotation = 0, scale = 0, opacity = 0,
            clip = 0, strokeColor = 0, strokeWidth = 0, radius = 0;
    } declarations;
};

// What the canvas shows is what the file holds, point by point, after each
// step of a walk over two pages: agents' calls that make, change, bind,
// restack, remove layers and move them to the other page, on the page shown
// and on the one not shown; the designer's page changes, drags, undo and
// redo, and Select All, Copy and Paste. A redo of a step that made a layer
// and moved one it was made below stacked the made one where the moved one
// had stood, far down the page, on the canvas and in the render processes.
TEST_F(TwoPagesDoor, WhatTheCanvasShowsIsWhatTheFileHoldsAfterEachStepOfAWalkOverTwoPages)
{
    walkOverTwoPages(walkSeeds({1, 2, 3, 4, 5}), {});
}

// The same over frames: layers made within frames and moved into them,
// frames within frames, their clipping, and turns, scales and opacity of
// layers and frames; and now and then the project closed and opened again,
// its page shown from the cache until it is drawn again.
TEST_F(TwoPagesDoor, WhatTheCanvasShowsIsWhatTheFileHoldsAfterEachStepOfAWalkOverFramesOnTwoPages)
{
    walkOverTwoPages(walkSeeds({1, 2, 3, 4, 5}), {.frames = true, .reopens = true});
}

// A seed of that walk alone, in a program of its own: a layer's report moved
// the selection's size label, and Qt left its old picture on the screen.
TEST_F(TwoPagesDoor, TheSizeLabelLeavesNothingWhereItStoodInAWalkOverFrames)
{
    walkOverTwoPages({39}, {.frames = true});
}

// The same with strokes and rounded corners: their widths, colours and radii
// set and bound to other layers', on layers and frames turned and scaled.
TEST_F(TwoPagesDoor, WhatTheCanvasShowsOfStrokesAndCornersIsWhatTheFileHolds)
{
    walkOverTwoPages(walkSeeds({1, 2}), {.frames = true, .reopens = true, .strokes = true});
}

// The same with layers the designer copies and pastes into frames, into
// themselves and onto the page.
TEST_F(TwoPagesDoor, WhatTheCanvasShowsOfLayersPastedIntoFramesIsWhatTheFileHolds)
{
    walkOverTwoPages(walkSeeds({1, 2}), {.frames = true, .pastesInto = true});
}

} // namespace

namespace {

// A layer moved by the end of the chain its y is bound to, a layer of the
// other page whose x an undone call bound to a third, is drawn where the
// redo puts it, and nothing is left where it stood: the canvas moved its
// item, but Qt repainted neither place, so its old picture stayed on the
// screen until something else was drawn over it.
TEST_F(TwoPagesDoor, ALayerARedoMovesThroughItsBindingLeavesNoPictureWhereItStood)
{
    const QRgb background = shownCanvas();
    ASSERT_FALSE(window.isEmpty());
    const int shown = int(second.internalId());
    const auto square = [&](QRect at, std::string_view colour, int on) {
        return rectangle("S",
                         std::format(R"({{"x":{},"y":{},"width":{},"height":{},"radius":0,"strokeWidth":0,)"
                                     R"("fillColor":"{}"}})",
                                     at.x(), at.y(), at.width(), at.height(), colour),
                         on);
    };
    // On the first page the ends of the chain, on the second the bound one
    // and two others, one of which the call removes.
    const int source = nextObjectId();
    const int target = source + 1;
    ASSERT_FALSE(apply(square({-200, -247, 50, 50}, "#ff0000", page.internalId()) + ","
                       + square({100, 164, 50, 50}, "#00ff00", page.internalId()))
                     .isError);
    const int bound = nextObjectId();
    const int other = bound + 1;
    const int removed = bound + 2;
    ASSERT_FALSE(apply(square({-43, 0, 181, 99}, "#6999b8", shown) + "," + square({-43, -232, 101, 176}, "#909e03", shown)
                       + "," + square({196, 125, 78, 144}, "#40f9cf", shown))
                     .isError);
    ASSERT_FALSE(apply(bindChange(bound, "y", source, "x")).isError);
    ASSERT_FALSE(apply(setChange(source, "x", "-247")).isError);
    program.click(pageRow(1));
    ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] { return activePage() == shown; }));
    pointerAway();
    const int firstCursor = DesignerCoreTest::historyMark(file).section('/', 1, 1).toInt();
    const auto agrees = [&](const std::string &when) {
        const QString apart = screenApartOnceSettled(background);
        EXPECT_TRUE(apart.isEmpty()) << when << ":\n" << apart.toStdString();
        return apart.isEmpty();
    };
    ASSERT_TRUE(agrees("before the calls"));
    ASSERT_FALSE(apply(setChange(other, "fillColor", "\"#71834e\"") + "," + bindChange(source, "x", target, "y") + ","
                       + nodeChange("remove_node", "nodeId", removed))
                     .isError);
    ASSERT_TRUE(agrees("the call"));
    ASSERT_FALSE(apply(setChange(other, "fillColor", "\"#da19dc\"")).isError);
    std::vector<std::string> steps;
    for (const char *step : {"undo", "undo", "redo"}) {
        ASSERT_NO_FATAL_FAILURE(takeWalkStep(step, window, firstCursor, 1, steps));
        if (!agrees(step))
            program.saveScreen(QString("canvas-moved-by-binding-%1.png").arg(step));
    }
}

} // namespace

namespace {

// A layer an agent moves into a frame is drawn where the frame puts it, and
// the selection's outline of it goes there too.
TEST_F(TwoPagesDoor, ALayerMovedIntoAFrameShowsWhereTheFramePutsIt)
{
    const QRgb background = shownCanvas();
    ASSERT_FALSE(window.isEmpty());
    for (const bool clips : {true, false}) {
        // The second beside the first.
        const int right = clips ? 0 : 230;
        const int frame = nextObjectId();
        const int layer = frame + 1;
        ASSERT_FALSE(
            apply(std::format(R"({{"op":"create_object","typeName":"{}","displayName":"F","parentId":{},"kind":"frame",)"
                              R"("properties":{{"x":{},"y":-32,"width":98,"height":191,"radius":0,"strokeWidth":0,)"
                              R"("fillColor":"#b6ae16","clip":{}}}}},)",
                              Rectangle, page.internalId(), right - 61, clips)
                  + rectangle("L",
                              std::format(R"({{"x":{},"y":40,"width":80,"height":62,"radius":0,"strokeWidth":0,)"
                                          R"("fillColor":"#62a82c"}})",
                                          right - 178),
                              page.internalId()))
                .isError);
        QString apart = screenApartOnceSettled(background);
        ASSERT_TRUE(apart.isEmpty()) << apart.toStdString();
        if (!clips) {
            const std::optional<View> view = viewOn(program.screen());
            ASSERT_TRUE(view);
            program.click((view->origin + QPointF(right - 138, 71) * view->scale).toPoint());
            ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(McpProgramTest::Timeout), [&] {
                return !selectedOf(layersOf(activePage()), activePage()).empty();
            }));
            pointerAway();
        }
        ASSERT_FALSE(apply(nodeChange("reparent_node", "nodeId", layer, std::format(R"(,"newParentId":{})", frame)))
                         .isError);
        apart = screenApartOnceSettled(background);
        EXPECT_TRUE(apart.isEmpty()) << (clips ? "clipped" : "not clipped") << ":\n" << apart.toStdString();
    }
    // The frame moved and turned, with its layer out past its right edge.
    const int frame = nextObjectId() - 2;
    for (const auto &[name, value] :
         {std::pair{"x", "80"}, {"rotation", "30"}, {"rotation", "-45"}, {"x", "40"}, {"rotation", "90"}, {"rotation", "0"}}) {
        const ToolAnswer set = apply(setChange(frame, name, value));
        ASSERT_FALSE(set.isError) << set.error.toStdString();
        const QString apart = screenApartOnceSettled(background);
        EXPECT_TRUE(apart.isEmpty()) << "the frame's " << name << " set to " << value << ":\n" << apart.toStdString();
    }
    // A small frame turned or grown about its middle, its layer far off
    // it, which then goes where no new place of either covers the old.
    const int small = nextObjectId();
    ASSERT_FALSE(
        apply(std::format(R"({{"op":"create_object","typeName":"{}","displayName":"F","parentId":{},"kind":"frame",)"
                          R"("properties":{{"x":-250,"y":-230,"width":60,"height":60,"radius":0,"strokeWidth":0,)"
                          R"("fillColor":"#b6ae16","clip":false}}}})",
                          Rectangle, page.internalId()))
            .isError);
    ASSERT_FALSE(apply(rectangle("L",
                                 R"({"x":110,"y":100,"width":50,"height":50,"radius":0,"strokeWidth":0,)"
                                 R"("fillColor":"#62a82c","clip":true})",
                                 small))
                     .isError);
    for (const auto &[name, value] : {std::pair{"rotation", "90"}, {"height", "160"}, {"rotation", "0"}}) {
        const ToolAnswer set = apply(setChange(small, name, value));
        ASSERT_FALSE(set.isError) << set.error.toStdString();
        const QString apart = screenApartOnceSettled(background);
        EXPECT_TRUE(apart.isEmpty()) << "the small frame's " << name << " set to " << value << ":\n"
                                     << apart.toStdString();
    }
}

} // namespace

namespace {

// Two pages that another program rewrote with sqlite3 before the open:
// layers held by layers that are no frames, siblings of one order, numbers
// past the ranges the program keeps (shown as the nearest in them), scales
// that mirror a layer or leave nothing of it, turns past a whole one,
// clipping, and hidden and transparent layers.
class ForeignPagesDoor : public TwoPagesDoor
{
protected:
    static constexpr int ForeignLayers = 28;

    // The file's layout follows the walk's first seed.
    virtual unsigned layoutSeed() const { return walkSeeds({1}).front(); }

    void fillProject(ProjectModel &model, ProjectStorage &storage) override
    {
        TwoPagesDoor::fillProject(model, storage);
        std::mt19937 random(layoutSeed());
        for (int index = 0; index < ForeignLayers; ++index) {
            ObjectCreationRequest request;
            request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
            request.placement = Placement::under(index % 4 == 3 ? second : page);
            request.displayName = Utils::ShortString("Foreign");
            const ObjectId made = model.createObjects(request);
            // Each value the rewrite changes is a row of its own.
            const std::pair<std::string_view, QVariant> values[] = {
                {"x", 1},       {"y", 1},        {"width", 50},   {"height", 50},
                {"radius", 0},  {"strokeWidth", 0},
                {"fillColor", QColor(QRgb(random() & 0xffffff))}, {"z", 1},
                {"rotation", 1}, {"scale", 0.9}, {"opacity", 0.9}, {"clip", true}, {"visible", false}};
            for (const auto &[name, value] : values)
                model.writeProperty(PropertyId{made, storage.propertyDeclarationId(storage.objectType(made), name)}, value);
            foreign.emplace_back(made.internalId(), index % 4 == 3);
        }
    }

    void changeFileBeforeStart() override
    {
        std::mt19937 random(layoutSeed());
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const auto oneOf = [&](std::initializer_list<const char *> values) {
            return std::data(values)[pick(0, int(values.size()) - 1)];
        };
        std::string sql;
        std::vector<int> earlier[2];
        for (const auto &[id, onSecond] : foreign) {
            const std::vector<int> &before = earlier[onSecond];
            const int parent = before.empty() || pick(0, 2) == 0
                                   ? int((onSecond ? second : page).internalId())
                                   : before[std::size_t(pick(0, int(before.size()) - 1))];
            const bool top = parent == int(page.internalId()) || parent == int(second.internalId());
            sql += std::format("UPDATE nodes SET parent_id = {} << 32, order_index = {}, traits = {} WHERE id = {};",
                               parent, pick(0, 3), pick(0, 1) ? int(NodeKind::Frame) : int(NodeKind::Object), id);
            const auto place = [&] {
                if (!top && pick(0, 14) == 0)
                    return std::string(oneOf({"-70000", "70000"}));
                return std::to_string(top ? pick(-250, 200) : pick(-40, 150));
            };
            const auto side = [&] {
                return pick(0, 9) == 0 ? std::string(oneOf({"-30", "0"})) : std::to_string(pick(20, 200));
            };
            const std::pair<int, std::string> values[] = {
                {declarations.x, place()},
                {declarations.y, place()},
                {declarations.width, side()},
                {declarations.height, side()},
                {declarations.z, top ? std::to_string(pick(-3, 3)) : oneOf({"-1", "0", "1", "2", "-70000", "70000"})},
                {declarations.rotation, oneOf({"0", "0", "0", "30", "-45", "90", "405", "-720"})},
                {declarations.scale, oneOf({"1", "1", "1", "0.5", "1.5", "-1", "-0.5", "0"})},
                {declarations.opacity, oneOf({"1", "1", "1", "0.5", "0", "1.7", "-0.3"})},
                {declarations.clip, pick(0, 2) == 0 ? "1" : "0"},
                {declarations.visible, pick(0, 7) == 0 ? "0" : "1"}};
            for (const auto &[declaration, value] : values)
                sql += std::format("UPDATE properties SET value = {} WHERE id = ({} << 32) | {};", value, id, declaration);
            earlier[onSecond].push_back(id);
        }
        ASSERT_TRUE(sqliteWrite(file, QString::fromStdString(sql)));
        // Every value the rewrite gives stands in the file.
        ASSERT_EQ(TestSupport::sqliteQuery(file, QString("SELECT count(*) FROM properties WHERE node_id IN (SELECT id "
                                                         "FROM nodes WHERE display_name = 'Foreign') AND "
                                                         "property_declaration_id IN (%1, %2, %3, %4, %5, %6, %7, %8, "
                                                         "%9, %10)")
                                                     .arg(declarations.x)
                                                     .arg(declarations.y)
                                                     .arg(declarations.width)
                                                     .arg(declarations.height)
                                                     .arg(declarations.z)
                                                     .arg(declarations.rotation)
                                                     .arg(declarations.scale)
                                                     .arg(declarations.opacity)
                                                     .arg(declarations.clip)
                                                     .arg(declarations.visible))
                      .trimmed(),
                  QString::number(ForeignLayers * 10));
    }

    // Each layer made, and whether it is on the second page.
    std::vector<std::pair<int, bool>> foreign;
};

// What the canvas shows of such pages is what the file holds: at the open,
// and after each step of the walk over frames on them, reopens and the
// designer's pastes into frames included.
TEST_F(ForeignPagesDoor, WhatTheCanvasShowsOfPagesAnotherProgramWroteIsWhatTheFileHolds)
{
    walkOverTwoPages(walkSeeds({1, 2}), {.frames = true, .reopens = true, .pastesInto = true});
}

// A layer moved or made before one of siblings of one order index goes
// right before it, in the file and on the screen: it went before them all.
TEST_F(ForeignPagesDoor, ALayerPutBeforeOneOfSiblingsOfOneOrderGoesRightBeforeIt)
{
    const QRgb background = shownCanvas();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(screenApartOnceSettled(background).isEmpty());
    const int firstCursor = DesignerCoreTest::historyMark(file).section('/', 1, 1).toInt();
    // The page's layers in the file's order: by order index, then by id.
    const auto order = [&] {
        return idsOf(QString("SELECT id FROM nodes WHERE parent_node_id = %1 AND parent_property_id IS NULL "
                             "ORDER BY order_index, id")
                         .arg(page.internalId()));
    };
    // The siblings of each order index two or more share, by id.
    const auto tiedAt = [&](int atLeast, int skipped) {
        return idsOf(QString("SELECT id FROM nodes WHERE parent_node_id = %1 AND parent_property_id IS NULL AND "
                             "order_index = (SELECT order_index FROM nodes WHERE parent_node_id = %1 AND "
                             "parent_property_id IS NULL GROUP BY order_index HAVING count(*) >= %2 "
                             "ORDER BY order_index LIMIT 1 OFFSET %3) ORDER BY id")
                         .arg(page.internalId())
                         .arg(atLeast)
                         .arg(skipped));
    };
    const auto before = [&](int node, int sibling) {
        const std::vector<int> now = order();
        const auto at = std::ranges::find(now, sibling);
        return at != now.begin() && at != now.end() && *(at - 1) == node;
    };
    // Made before the second of two or more, moved from the end of three or
    // more before the second.
    const std::vector<int> made = tiedAt(2, 0);
    ASSERT_GE(made.size(), 2U);
    const int layer = nextObjectId();
    ASSERT_FALSE(apply(beforeChange(made[1], R"({"x":-100,"y":-100,"width":120,"height":120,"radius":0,)"
                                             R"("strokeWidth":0,"fillColor":"#3d7a52"})"))
                     .isError);
    EXPECT_TRUE(before(layer, made[1]));
    const std::vector<int> moved = tiedAt(3, 0);
    ASSERT_GE(moved.size(), 3U);
    ASSERT_FALSE(apply(nodeChange("move_node_before", "nodeId", moved.back(),
                                  std::format(R"(,"beforeSibling":{})", moved[1])))
                     .isError);
    EXPECT_TRUE(before(moved.back(), moved[1]));
    QString apart = screenApartOnceSettled(background);
    EXPECT_TRUE(apart.isEmpty()) << apart.toStdString();
    // Undone, the siblings stand again in one order, by their ids, on the
    // screen too.
    std::vector<std::string> steps;
    for (int undo = 0; undo < 2; ++undo)
        ASSERT_NO_FATAL_FAILURE(takeWalkStep("undo", window, firstCursor, 0, steps));
    const auto indexesOf = [&](const std::vector<int> &ids) {
        QStringList listed;
        for (const int id : ids)
            listed.append(QString::number(id));
        return TestSupport::sqliteQuery(file, QString("SELECT DISTINCT order_index FROM nodes WHERE id IN (%1)")
                                                  .arg(listed.join(',')))
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    EXPECT_EQ(indexesOf(made), 1);
    EXPECT_EQ(indexesOf(moved), 1);
    apart = screenApartOnceSettled(background);
    EXPECT_TRUE(apart.isEmpty()) << "undone:\n" << apart.toStdString();
}

// A seed of that walk alone, on the file of its own seed: an undo grew a
// turned frame back, which moved its translucent layer off its edge, and Qt
// left the layer's old picture where it stood.
class ForeignPagesOfSeedSixtyDoor : public ForeignPagesDoor
{
protected:
    unsigned layoutSeed() const override { return walkSeeds({60}).front(); }
};

TEST_F(ForeignPagesOfSeedSixtyDoor, AFrameGrownAboutItsMiddleLeavesNothingOfItsLayersWhereTheyStood)
{
    walkOverTwoPages(walkSeeds({60}), {.frames = true, .reopens = true});
}

} // namespace
