/*
 * Keeps the chat as a flat list of entries and tells the views of its changes. New rows go in
 * through appendEntry(), which also records where tool calls and open questions sit and ends the
 * streaming row. Streamed text comes through appendChunk(), which grows the streaming entry at
 * once but reports it later, by a zero timer and reportGrowth(). The other changes call
 * reportGrowth() before their own signals, except clear(), which drops the waiting report because
 * its row is going away.
 */
#include "conversationmodel.h"

#include <qmlpuppetcommunication/localfiles.h>

#include <QTextDocument>

#include <utility>

namespace AiAssistant {

namespace {

QString kindText(int kind)
{
    // Indexed in the order of ConversationEntry::Kind, so 3 is Tool and reads "tool". A new kind
    // needs its text at the same place and a higher bound below.
    static const char *const texts[] = {"user", "assistant", "thought", "tool", "notice", "connection", "failure", "question"};
    return kind >= 0 && kind < 8 ? QString::fromLatin1(texts[kind]) : QString();
}

QString kindLabel(int kind)
{
    switch (kind) {
    case ConversationEntry::User: return ConversationModel::tr("You");
    case ConversationEntry::Assistant: return ConversationModel::tr("Assistant");
    case ConversationEntry::Thought: return ConversationModel::tr("Assistant, thinking");
    case ConversationEntry::Tool: return ConversationModel::tr("Assistant, using a tool");
    case ConversationEntry::Notice:
    case ConversationEntry::Connection: return ConversationModel::tr("Notice, shown to you only");
    case ConversationEntry::Failure: return ConversationModel::tr("Failure, shown to you only");
    case ConversationEntry::Question: return ConversationModel::tr("Question, shown to you only");
    }
    return {};
}

QString toolCallStateLabel(int state)
{
    switch (state) {
    case ConversationEntry::Started: return ConversationModel::tr("started");
    case ConversationEntry::Done: return ConversationModel::tr("done");
    case ConversationEntry::Failed: return ConversationModel::tr("failed");
    case ConversationEntry::NeverFinished: return ConversationModel::tr("never finished");
    }
    return {};
}

} // namespace

ConversationModel::ConversationModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_growthReport.setSingleShot(true);
    // With a zero interval the report waits only until control is back in the event loop.
    m_growthReport.setInterval(0);
    connect(&m_growthReport, &QTimer::timeout, this, &ConversationModel::reportGrowth);
}

// Before any other change, so that views hear of changes in their order.
void ConversationModel::reportGrowth()
{
    m_growthReport.stop();
    // Taken and reset before the signal, so a view that calls back into the model cannot have the
    // same growth reported twice.
    const int row = std::exchange(m_grownRow, -1);
    if (row >= 0 && row < m_entries.size())
        emit dataChanged(index(row), index(row), {MessageRole});
}

int ConversationModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ConversationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const ConversationEntry &entry = m_entries.at(index.row());
    switch (role) {
    case MessageRole: return entry.message;
    case OpenQuestionIdRole: return entry.openQuestionId;
    case AnswersRole: {
        QVariantList answers;
        // The buttons wrap their names, as the question its text.
        for (const ConversationAnswer &answer : entry.answers) {
            answers.append(QVariantMap{{"answerId", answer.answerId},
                                       {"name", plainTextAsWrapped(answer.name)},
                                       {"kind", answer.kind}});
        }
        return answers;
    }
    case KindRole: return kindText(entry.kind);
    case KindLabelRole:
        // appendEntry() puts the agent's name on answers and thoughts; an entry without one falls
        // back to the general label of its kind.
        if (!entry.agentName.isEmpty())
            return entry.kind == ConversationEntry::Thought ? tr("%1, thinking").arg(entry.agentName) : entry.agentName;
        return kindLabel(entry.kind);
    // An entry of any kind has a state, Started unless set, so this label tells something only on
    // tool rows.
    case ToolCallStateLabelRole: return toolCallStateLabel(entry.toolCallState);
    case RetryQuestionRole: return entry.retryQuestion;
    }
    return QString();
}

QHash<int, QByteArray> ConversationModel::roleNames() const
{
    return {{MessageRole, "message"},
            {OpenQuestionIdRole, "openQuestionId"},
            {AnswersRole, "answers"},
            {KindRole, "kind"},
            {KindLabelRole, "kindLabel"},
            {ToolCallStateLabelRole, "toolCallStateLabel"},
            {RetryQuestionRole, "retryQuestion"}};
}

QString ConversationModel::questionForAnswer(int row) const
{
    if (row < 0 || row >= m_entries.size() || m_entries.at(row).kind != ConversationEntry::Assistant)
        return {};
    // Walks up past thoughts, tools and notices to the nearest user row: with User 0, Thought 1,
    // Tool 2 and Assistant 3, row 3 gives the message of row 0.
    for (int i = row - 1; i >= 0; --i) {
        if (m_entries.at(i).kind == ConversationEntry::User)
            return m_entries.at(i).message;
    }
    return {};
}

QString ConversationModel::markdownAsHtmlWithoutImages(const QString &markdown) const
{
    // The chat never loads what an answer points at: images become their
    // alternative text. Lists an answer nests deep (a line of 8,000 dashes)
    // took the chat 35 s to lay out on the program's own thread, and the chat
    // wraps at words or anywhere, where Qt lays a long word out in time
    // growing with its square.
    return QmlPuppetCommunication::withLongWordsBreakable(
        QmlPuppetCommunication::markdownAsShown(
            markdown,
            QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML), true),
        true);
}

QString ConversationModel::plainTextAsWrapped(const QString &text) const
{
    return QmlPuppetCommunication::withLongWordsBreakable(text, false);
}

void ConversationModel::appendEntry(ConversationEntry entry)
{
    reportGrowth();
    // Any new row ends the streaming one; appendChunk() sets it again after its own append.
    m_streamingRow = -1;
    if (entry.kind == ConversationEntry::Assistant || entry.kind == ConversationEntry::Thought)
        entry.agentName = m_agentName;
    const int row = int(m_entries.size());
    // The row is the list's size before the append. Inserting replaces an earlier row under the
    // same id, so the map leads to the latest.
    if (!entry.toolCallId.isEmpty())
        m_toolCallRows.insert(entry.toolCallId, row);
    if (!entry.openQuestionId.isEmpty())
        m_openQuestionRows.insert(entry.openQuestionId, row);
    // Counted so that clearRetryQuestions() can return without a walk through the list when there
    // is nothing to clear.
    if (!entry.retryQuestion.isEmpty())
        ++m_retryOffers;
    beginInsertRows({}, row, row);
    m_entries.append(std::move(entry));
    endInsertRows();
}

void ConversationModel::appendUserText(const QString &text)
{
    clearRetryQuestions();
    appendEntry({ConversationEntry::User, text});
}

void ConversationModel::appendAssistantText(const QString &text)
{
    appendEntry({ConversationEntry::Assistant, text});
}

void ConversationModel::appendNotice(const QString &text)
{
    appendEntry({ConversationEntry::Notice, text});
}

void ConversationModel::appendFailure(const QString &text, const QString &retryQuestion)
{
    ConversationEntry entry{ConversationEntry::Failure, text};
    entry.retryQuestion = retryQuestion;
    appendEntry(std::move(entry));
}

void ConversationModel::appendChunk(int kind, const QString &text)
{
    // Only a chunk of the same kind grows the row. data() gives the longer text at once; just the
    // signal waits.
    if (m_streamingRow != -1 && m_entries.at(m_streamingRow).kind == kind) {
        m_entries[m_streamingRow].message += text;
        if (m_grownRow != m_streamingRow) {
            reportGrowth();
            m_grownRow = m_streamingRow;
        }
        if (!m_growthReport.isActive())
            m_growthReport.start();
        return;
    }
    qsizetype firstVisible = 0;
    while (firstVisible < text.size() && text.at(firstVisible).isSpace())
        ++firstVisible;
    // White space alone opens no row. The streaming row stays as it was, so a later chunk of its
    // kind can still grow it.
    if (firstVisible == text.size())
        return;
    // The new entry starts with the line that holds the first visible character, keeping its
    // indent, which has meaning in Markdown. For "\n\n  code" that character is at 4 and the last
    // line feed before it at 1, so "  code" is kept.
    const qsizetype lineFeed = text.lastIndexOf(QLatin1Char('\n'), firstVisible);
    appendEntry({kind, lineFeed < 0 ? text : text.mid(lineFeed + 1)});
    m_streamingRow = int(m_entries.size()) - 1;
}

void ConversationModel::answerQuestion(const QString &questionId, const QString &text)
{
    if (questionId.isEmpty())
        return;
    const auto found = m_openQuestionRows.constFind(questionId);
    if (found == m_openQuestionRows.cend())
        return;
    const int row = *found;
    // With the id gone, a second answer to the same question finds nothing. The row was copied
    // first because erasing ends the iterator.
    m_openQuestionRows.erase(found);
    reportGrowth();
    m_entries[row].message = text;
    m_entries[row].openQuestionId.clear();
    emit dataChanged(index(row), index(row));
}

void ConversationModel::clearRetryQuestions()
{
    if (m_retryOffers == 0)
        return;
    m_retryOffers = 0;
    reportGrowth();
    for (int row = 0; row < m_entries.size(); ++row) {
        if (!m_entries.at(row).retryQuestion.isEmpty()) {
            m_entries[row].retryQuestion.clear();
            emit dataChanged(index(row), index(row));
        }
    }
}

void ConversationModel::clear()
{
    // A report still waiting would name a row that is gone or that holds another entry by then.
    m_growthReport.stop();
    m_grownRow = -1;
    m_streamingRow = -1;
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    m_toolCallRows.clear();
    m_openQuestionRows.clear();
    m_retryOffers = 0;
    endResetModel();
}

void ConversationModel::setAgentName(const QString &name)
{
    m_agentName = name;
}

// The row is not checked, here or in setToolCallState(). toolCallRow() gives -1 for an unknown
// call, so a caller must test its result first.
void ConversationModel::setEntryMessage(int row, const QString &message)
{
    reportGrowth();
    m_entries[row].message = message;
    emit dataChanged(index(row), index(row));
}

void ConversationModel::setToolCallState(int row, int state)
{
    reportGrowth();
    m_entries[row].toolCallState = state;
    emit dataChanged(index(row), index(row));
}

void ConversationModel::moveRowToEnd(int row)
{
    const int last = int(m_entries.size()) - 1;
    if (row < 0 || row >= last)
        return;
    reportGrowth();
    // Qt counts the destination as the rows stand before the move: to bring row 1 of 5 to the end
    // it is 5, while QList::move() takes the final index, 4. A row that is last already has
    // returned above, as beginMoveRows() refuses a move onto itself.
    beginMoveRows({}, row, row, {}, last + 1);
    m_entries.move(row, last);
    // The rows behind the moved one all shift by one, so both maps are rebuilt before the views
    // hear that the move is done.
    indexRows();
    endMoveRows();
}

void ConversationModel::indexRows()
{
    m_toolCallRows.clear();
    m_openQuestionRows.clear();
    // Going up the list lets the last row of a repeated id win, as in appendEntry().
    for (int row = 0; row < m_entries.size(); ++row) {
        const ConversationEntry &entry = m_entries.at(row);
        if (!entry.toolCallId.isEmpty())
            m_toolCallRows.insert(entry.toolCallId, row);
        if (!entry.openQuestionId.isEmpty())
            m_openQuestionRows.insert(entry.openQuestionId, row);
    }
}

} // namespace AiAssistant
