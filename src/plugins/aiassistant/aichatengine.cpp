/*
 * Turns the agent engine's state into values the panel can bind to and passes the user's actions
 * on to that engine. The engine calls back through onStateChanged() and onSettingsChanged(), which
 * become signals, and the getters then work out their values afresh. Only the thinking time is
 * kept here, as a finished total plus the start of the running stretch. The engine and the
 * conversation are borrowed, and the engine must outlive this object, whose destructor still calls
 * it.
 */
#include "aichatengine.h"

#include "aiassistantlogging.h"
#include "conversationmodel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace AiAssistant {

namespace {

// A matching category wins over a matching id wherever the two stand in the list. The result
// points into the list, so the caller must keep that list alive and unchanged.
const AcpConfigOption *pickOption(const QList<AcpConfigOption> &options, const char *category, const char *id)
{
    for (const AcpConfigOption &option : options) {
        if (option.category == QLatin1String(category))
            return &option;
    }
    for (const AcpConfigOption &option : options) {
        if (option.id == QLatin1String(id))
            return &option;
    }
    return nullptr;
}

QString currentName(const AcpConfigOption *option)
{
    if (!option)
        return {};
    for (const AcpConfigOptionValue &value : option->options) {
        if (value.value == option->currentValue)
            return value.name;
    }
    return {};
}

} // namespace

AiChatEngine::AiChatEngine(ConversationModel *conversation, AcpAgentEngine *engine, Clock clock, QObject *parent)
    : QObject(parent)
    , m_conversation(conversation)
    , m_engine(engine)
    , m_clock(std::move(clock))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &AiChatEngine::thinkingTimeChanged);
    m_engine->setObserver(this);
}

AiChatEngine::~AiChatEngine()
{
    m_engine->setObserver(nullptr);
    m_timer.stop();
}

bool AiChatEngine::mayQueue() const
{
    return m_engine->state() == AcpAgentEngine::Connecting && m_engine->warmUp();
}

bool AiChatEngine::busy() const
{
    return m_engine->state() != AcpAgentEngine::Idle;
}

bool AiChatEngine::canAsk() const
{
    return m_engine->state() == AcpAgentEngine::Idle || mayQueue();
}

bool AiChatEngine::canChooseSettings() const
{
    // Settings stay open while a refresh is pending, as optionsInEffect() then has the saved ones
    // to show.
    return m_engine->state() == AcpAgentEngine::Idle
           || (m_engine->state() == AcpAgentEngine::Connecting && m_engine->refreshPending());
}

bool AiChatEngine::canStop() const
{
    return m_engine->state() == AcpAgentEngine::Answering;
}

bool AiChatEngine::thinking() const
{
    return m_engine->state() == AcpAgentEngine::Answering && !m_engine->hasOpenQuestions();
}

bool AiChatEngine::canReconnectTools() const
{
    return m_engine->canReconnectTools();
}

QList<AcpConfigOption> AiChatEngine::optionsInEffect() const
{
    if (!(m_engine->state() == AcpAgentEngine::Connecting && m_engine->refreshPending()))
        return m_engine->configOptions();
    // Until the refresh is through, the saved options stand in, with the saved choices laid over
    // their current values: an option at "fast" with "deep" saved under its id reads "deep".
    QList<AcpConfigOption> options = m_engine->savedConfigOptions();
    const auto choices = m_engine->savedChoices();
    for (AcpConfigOption &option : options) {
        if (choices.contains(option.id))
            option.currentValue = choices.value(option.id);
    }
    return options;
}

static QVariantList choicesOf(const AcpConfigOption *option, bool claude, bool isModel)
{
    QVariantList list;
    if (!option)
        return list;
    static const QStringList otherModels{"Opus 5", "Sonnet 5", "Fable 5.1", "Fable 5", "Opus 4.8", "Sonnet 4.6", "Haiku 4.5"};
    for (const AcpConfigOptionValue &value : option->options) {
        // If a value left out here is the current one, no entry of the list is marked as chosen,
        // though chosenSettings() still shows its name.
        if (claude && (value.value == QLatin1String("default") || (!isModel && value.value == QLatin1String("max"))))
            continue;
        QVariantMap map{{"configId", option->id},
                        {"value", value.value},
                        {"name", value.name},
                        {"chosen", value.value == option->currentValue}};
        // Matched by the exact display name; a model not in the list above gets the empty group.
        if (claude && isModel)
            map.insert("group", otherModels.contains(value.name) ? QStringLiteral("Other Models") : QString());
        list.append(map);
    }
    return list;
}

QVariantList AiChatEngine::modelChoices() const
{
    // Held in a local because pickOption() returns a pointer into it.
    const auto options = optionsInEffect();
    return choicesOf(pickOption(options, "model", "model"), m_engine->agentId() == QLatin1String("claude-code"), true);
}

QVariantList AiChatEngine::effortChoices() const
{
    const auto options = optionsInEffect();
    return choicesOf(pickOption(options, "thought_level", "effort"), m_engine->agentId() == QLatin1String("claude-code"),
                     false);
}

QString AiChatEngine::chosenSettings() const
{
    const auto options = optionsInEffect();
    QStringList names{currentName(pickOption(options, "model", "model")),
                      currentName(pickOption(options, "thought_level", "effort"))};
    // A missing option or an unknown current value gives an empty name; dropping it keeps a
    // separator from standing alone at either end.
    names.removeAll(QString());
    return names.join(QStringLiteral(" \u00b7 "));
}

QString AiChatEngine::thinkingTime() const
{
    qint64 total = m_thinkingTotal;
    if (m_thinkingRunning)
        total += m_clock() - m_thinkingStart;
    // The clock counts nanoseconds: 125,000,000,000 makes 125 seconds, shown as 2m 5s.
    const qint64 seconds = total / 1000000000;
    if (seconds < 60)
        return tr("for %1s").arg(seconds);
    return tr("for %1m %2s").arg(seconds / 60).arg(seconds % 60);
}

void AiChatEngine::onStateChanged()
{
    if (thinking()) {
        // The stretch is already being timed, and a new start here would lose what has run so far.
        if (m_thinkingRunning) {
            m_timer.start();
            emit busyChanged();
            emit thinkingTimeChanged();
            return;
        }
        m_thinkingStart = m_clock();
        m_thinkingRunning = true;
    } else {
        if (m_thinkingRunning) {
            m_thinkingTotal += m_clock() - m_thinkingStart;
            m_thinkingRunning = false;
        }
        // An open question stops the count but keeps the total, as the state is still Answering:
        // 20 s of thinking, a 30 s wait and 5 s more show 25 s. Any other state sets it back to
        // zero.
        if (m_engine->state() != AcpAgentEngine::Answering)
            m_thinkingTotal = 0;
    }
    if (thinking())
        m_timer.start();
    else
        m_timer.stop();
    emit busyChanged();
    emit thinkingTimeChanged();
}

void AiChatEngine::onSettingsChanged()
{
    emit settingsChanged();
}

bool AiChatEngine::ask(const QString &question)
{
    if (!canAsk() || question.trimmed().isEmpty())
        return false;
    // The question gets its row before the engine can add rows for the answer; this call also
    // clears the retry offers.
    m_conversation->appendUserText(question);
    m_engine->ask(question);
    return true;
}

void AiChatEngine::askAgain(const QString &question)
{
    if (!canAsk() || question.trimmed().isEmpty())
        return;
    // Unlike ask(), this adds no user row, so the retry offers have to be cleared directly.
    m_conversation->clearRetryQuestions();
    m_engine->ask(question);
}

void AiChatEngine::stop()
{
    m_engine->stop();
}

void AiChatEngine::answerOpenQuestion(const QString &questionId, const QString &answerId)
{
    m_engine->answerOpenQuestion(questionId, answerId);
}

void AiChatEngine::startNewConversation()
{
    m_engine->startNewConversation();
}

void AiChatEngine::reconnectTools()
{
    m_engine->reconnectTools();
}

void AiChatEngine::chooseSetting(const QString &configId, const QString &value)
{
    m_engine->chooseSetting(configId, value);
}

void AiChatEngine::copyToClipboard(const QString &text) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

} // namespace AiAssistant
