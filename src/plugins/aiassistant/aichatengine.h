/*
 * Declares the object the panel binds to, which observes the agent engine and forwards the user's
 * actions to it. Its properties are read-only and share three signals: one for what follows from
 * the engine's state, one for the settings and one for the elapsed time. A new property has to
 * name the signal that is emitted when its value changes, or its bindings go stale.
 */
#pragma once

#include "acpagentengine.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>

namespace AiAssistant {

class ConversationModel;

// What the panel sees as `chat`: the engine's state as bindable properties
// and the user's actions.
class AiChatEngine final : public QObject, public AcpAgentEngineObserver
{
    Q_OBJECT
    Q_INTERFACES(AiAssistant::AcpAgentEngineObserver)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY busyChanged)
    Q_PROPERTY(bool canChooseSettings READ canChooseSettings NOTIFY busyChanged)
    Q_PROPERTY(bool canStop READ canStop NOTIFY busyChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY busyChanged)
    Q_PROPERTY(bool canReconnectTools READ canReconnectTools NOTIFY busyChanged)
    Q_PROPERTY(QVariantList modelChoices READ modelChoices NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList effortChoices READ effortChoices NOTIFY settingsChanged)
    Q_PROPERTY(QString chosenSettings READ chosenSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString thinkingTime READ thinkingTime NOTIFY thinkingTimeChanged)

public:
    using Clock = std::function<qint64()>;

    // The clock gives nanoseconds and must be set, since calling an empty std::function throws.
    AiChatEngine(ConversationModel *conversation, AcpAgentEngine *engine, Clock clock, QObject *parent = nullptr);
    ~AiChatEngine() override;

    AcpAgentEngine *engine() const { return m_engine; }

    bool busy() const;
    bool canAsk() const;
    bool canChooseSettings() const;
    bool canStop() const;
    bool thinking() const;
    bool canReconnectTools() const;
    QVariantList modelChoices() const;
    QVariantList effortChoices() const;
    QString chosenSettings() const;
    QString thinkingTime() const;

    // Returns false, with the conversation left as it is, when the question is blank or cannot be
    // taken now.
    Q_INVOKABLE bool ask(const QString &question);
    Q_INVOKABLE void askAgain(const QString &question);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void answerOpenQuestion(const QString &questionId, const QString &answerId);
    Q_INVOKABLE void startNewConversation();
    Q_INVOKABLE void reconnectTools();
    Q_INVOKABLE void chooseSetting(const QString &configId, const QString &value);
    Q_INVOKABLE void copyToClipboard(const QString &text) const;

    void onStateChanged() override;
    void onSettingsChanged() override;

signals:
    void busyChanged();
    void settingsChanged();
    void thinkingTimeChanged();

private:
    bool mayQueue() const;
    QList<AcpConfigOption> optionsInEffect() const;

    // Both pointers are borrowed; neither object is deleted here.
    ConversationModel *m_conversation;
    AcpAgentEngine *m_engine;
    Clock m_clock;
    // Counts only while m_thinkingRunning is set; earlier stretches of the same answer are in
    // m_thinkingTotal.
    qint64 m_thinkingStart = 0;
    bool m_thinkingRunning = false;
    qint64 m_thinkingTotal = 0;
    QTimer m_timer;
};

} // namespace AiAssistant
