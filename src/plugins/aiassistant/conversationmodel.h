#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

namespace AiAssistant {

struct ConversationAnswer
{
    QString answerId;
    QString name;
    QString kind;
};

struct ConversationEntry
{
    enum Kind { User, Assistant, Thought, Tool, Notice, Connection, Failure, Question };
    enum ToolCallState { Started, Done, Failed, NeverFinished };

    int kind = User;
    QString message;
    QString agentName;
    QString openQuestionId;
    QString toolCallId;
    QString retryQuestion;
    QList<ConversationAnswer> answers;
    int toolCallState = Started;
};

// The chat as the panel shows it: one row per entry. Streamed chunks of one
// kind grow the same entry until anything else is appended.
class ConversationModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        MessageRole = Qt::UserRole + 1,
        OpenQuestionIdRole,
        AnswersRole,
        KindRole,
        KindLabelRole,
        ToolCallStateLabelRole,
        RetryQuestionRole,
    };

    explicit ConversationModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString questionForAnswer(int row) const;
    Q_INVOKABLE QString markdownAsHtmlWithoutImages(const QString &markdown) const;
    // A plain text an agent wrote as the chat shows it wrapped at words or
    // anywhere: its long words breakable, as Qt lays such a word out in time
    // growing with its square.
    Q_INVOKABLE QString plainTextAsWrapped(const QString &text) const;

    void appendEntry(ConversationEntry entry);
    void appendUserText(const QString &text);
    void appendAssistantText(const QString &text);
    void appendNotice(const QString &text);
    void appendFailure(const QString &text, const QString &retryQuestion);
    void appendChunk(int kind, const QString &text);
    void answerQuestion(const QString &questionId, const QString &text);
    void clearRetryQuestions();
    void clear();
    void setAgentName(const QString &name);
    QString agentName() const { return m_agentName; }

    const QList<ConversationEntry> &entries() const { return m_entries; }
    // The latest row of a tool call, -1 when the agent never announced it.
    int toolCallRow(const QString &toolCallId) const { return m_toolCallRows.value(toolCallId, -1); }
    int streamingRow() const { return m_streamingRow; }
    void endStreaming() { m_streamingRow = -1; }
    // In-place changes by the engine; each reports the row.
    void setEntryMessage(int row, const QString &message);
    void setToolCallState(int row, int state);
    void moveRowToEnd(int row);

private:
    void reportGrowth();
    void indexRows();

    QList<ConversationEntry> m_entries;
    // An agent may announce any number of tool calls and update each, or
    // calls it never announced, and ask any number of questions at once:
    // each update and answer finds its row in one look.
    QHash<QString, int> m_toolCallRows;
    QHash<QString, int> m_openQuestionRows;
    // Each question asked clears the retry offers, and a session's history
    // comes back as thousands of questions in a row.
    int m_retryOffers = 0;
    QString m_agentName;
    int m_streamingRow = -1;
    // The streaming row grew since it was last reported: each report costs a
    // view's delegate its update, so the chunks of one turn of the event loop
    // (one read of the agent's output) are one report.
    int m_grownRow = -1;
    QTimer m_growthReport;
};

} // namespace AiAssistant
