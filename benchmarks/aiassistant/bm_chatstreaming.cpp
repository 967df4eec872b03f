// An answer of 20,000 characters of Markdown streamed in 500 chunks into a
// conversation that ChatView shows in an offscreen window, beside turning
// the same growing text into HTML alone. Both run on the GUI thread; the
// ratio printed at the end is what showing the stream costs over the
// Markdown conversion it cannot avoid.

#include <aiassistant/acpagentengine.h>
#include <aiassistant/acpclient.h>
#include <aiassistant/acpprocesstransport.h>
#include <aiassistant/aichatengine.h>
#include <aiassistant/conversationmodel.h>
#include <aiassistant/singleshottimer.h>

#include <utils/theme/theme.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <chrono>
#include <cstdio>
#include <memory>
#include <testsupport/treepaths.h>

using namespace AiAssistant;

namespace {

constexpr int chunkCount = 500;
constexpr int answerLength = 20000;

// A Markdown answer with the usual mix: headings, lists, emphasis, code and
// links, cut into equal chunks.
QStringList chunks(int length = answerLength, int count = chunkCount)
{
    const QString paragraph = QStringLiteral(
        "## Step\n\nThe **Start** button now uses the `primary` colour; see [the guide](https://example.org/guide).\n\n"
        "- first item with *emphasis*\n- second item with `code`\n\n```\nconst x = 1\n```\n\n");
    QString answer;
    while (answer.size() < length)
        answer += paragraph;
    answer.truncate(length);
    QStringList parts;
    const int size = length / count;
    for (int i = 0; i < count; ++i)
        parts.append(answer.mid(i * size, size));
    return parts;
}

const char viewSource[] = R"(
import QtQuick
import ZizIdozivez.AiAssistant

ChatView {
    width: 360
    height: 640
    signInReported: true
}
)";

// The chat view on a real conversation model and chat engine; no agent is
// started.
struct Chat
{
    ConversationModel conversation;
    QtSingleShotTimer timer;
    AcpProcessTransport transport;
    AcpClient client{&transport, "Orvex", "0.6.0"};
    AcpAgentEngine engine{&client, &conversation, &timer, [] { return AgentResolution{}; }, AcpAgentEngineConfig{}};
    AiChatEngine chat{&conversation, &engine,
                      [] { return std::chrono::steady_clock::now().time_since_epoch().count(); }};
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;

    Chat()
    {
        conversation.setAgentName(QStringLiteral("Claude Agent"));
        QQmlComponent component(&qml);
        component.setData(viewSource, QUrl(QStringLiteral("qrc:/benchmark/View.qml")));
        view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("conversation"), QVariant::fromValue<QObject *>(&conversation)},
             {QStringLiteral("chat"), QVariant::fromValue<QObject *>(&chat)}})));
        if (!view) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        window.resize(360, 640);
        view->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
    }
};

// One view for every run: the engine's singletons outlive a first view.
Chat &sharedChat()
{
    static Chat chat;
    return chat;
}

// The shared view, or null with the run marked skipped.
Chat *loadedChat(benchmark::State &state)
{
    Chat &chat = sharedChat();
    if (!chat.view) {
        state.SkipWithError("the chat view did not load");
        return nullptr;
    }
    return &chat;
}

// A new turn of the user's, outside the timing.
void startTurn(Chat &chat, benchmark::State &state)
{
    state.PauseTiming();
    chat.conversation.clear();
    chat.conversation.appendUserText(QStringLiteral("Make the start button blue."));
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void streamIntoChatView(benchmark::State &state)
{
    Chat *loaded = loadedChat(state);
    if (!loaded)
        return;
    Chat &chat = *loaded;
    const QStringList parts = chunks();
    for (auto _ : state) {
        startTurn(chat, state);
        for (const QString &part : parts) {
            chat.conversation.appendChunk(ConversationEntry::Assistant, part);
            // The list lays out and the window renders as the event loop
            // would let them between two chunks.
            QCoreApplication::processEvents();
        }
        chat.conversation.endStreaming();
        state.PauseTiming();
        const bool whole = chat.conversation.rowCount() == 2
                           && chat.conversation.data(chat.conversation.index(1), ConversationModel::MessageRole)
                                      .toString()
                                      .size()
                                  == answerLength;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the answer did not stream into one entry");
            return;
        }
    }
}

// A long answer whose chunks arrive as the agent writes them: many of them
// in one read of its output, taken in one pass of the event loop. The
// argument is the answer's length; a chunk has 50 characters and a read 40
// chunks.
void streamReadsIntoChatView(benchmark::State &state)
{
    Chat *loaded = loadedChat(state);
    if (!loaded)
        return;
    Chat &chat = *loaded;
    const QStringList parts = chunks(int(state.range(0)), int(state.range(0)) / 50);
    constexpr int chunksPerRead = 40;
    for (auto _ : state) {
        startTurn(chat, state);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            chat.conversation.appendChunk(ConversationEntry::Assistant, parts.at(i));
            if ((i + 1) % chunksPerRead == 0)
                QCoreApplication::processEvents();
        }
        chat.conversation.endStreaming();
        QCoreApplication::processEvents();
    }
    state.counters["chunks"] = double(parts.size());
}

void markdownAlone(benchmark::State &state)
{
    ConversationModel conversation;
    const QStringList parts = chunks();
    for (auto _ : state) {
        QString text;
        for (const QString &part : parts) {
            text += part;
            benchmark::DoNotOptimize(conversation.markdownAsHtmlWithoutImages(text));
        }
    }
}

BENCHMARK(streamIntoChatView)->Unit(benchmark::kMillisecond);
BENCHMARK(markdownAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(streamReadsIntoChatView)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings settings(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("chat view stream / markdown alone", "streamIntoChatView", "markdownAlone");
    return reporter.exitCode();
}
