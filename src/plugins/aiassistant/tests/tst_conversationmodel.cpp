#include <aiassistant/conversationmodel.h>
#include <aiassistant/sessionstore.h>

#include <utils/settings.h>
#include <testsupport/textdocuments.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace AiAssistant;

namespace {

class ConversationModelTest : public testing::Test
{
protected:
    QStringList messages() const
    {
        QStringList texts;
        for (const ConversationEntry &entry : model.entries())
            texts << entry.message;
        return texts;
    }
    QString role(int row, ConversationModel::Role role) const { return model.data(model.index(row), role).toString(); }

    ConversationModel model;
};

TEST_F(ConversationModelTest, ChunksOfOneKindGrowOneEntryUntilSomethingElseComes)
{
    model.setAgentName("Claude Agent");
    model.appendChunk(ConversationEntry::Assistant, "Hello");
    model.appendChunk(ConversationEntry::Assistant, " world");
    model.appendChunk(ConversationEntry::Thought, "hmm");
    model.appendChunk(ConversationEntry::Assistant, "again");
    model.appendNotice("note");
    model.appendChunk(ConversationEntry::Assistant, "after the notice");
    EXPECT_EQ(messages(), QStringList({"Hello world", "hmm", "again", "note", "after the notice"}));
    EXPECT_EQ(role(0, ConversationModel::KindLabelRole), "Claude Agent");
    EXPECT_EQ(role(1, ConversationModel::KindLabelRole), "Claude Agent, thinking");
    EXPECT_EQ(role(3, ConversationModel::KindLabelRole), "Notice, shown to you only");
    EXPECT_EQ(role(1, ConversationModel::KindRole), "thought");
}

// A view lays the whole text out at each report of its growth: the chunks
// of one turn of the event loop are one report, and it comes before the
// report of anything that follows them.
TEST_F(ConversationModelTest, TheChunksOfOneTurnAreOneReportBeforeWhatFollows)
{
    model.appendChunk(ConversationEntry::Assistant, "start");
    QStringList heard;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &first, const QModelIndex &last,
                                                                    const QList<int> &roles) {
        heard << QStringLiteral("changed %1-%2 %3").arg(first.row()).arg(last.row()).arg(roles.value(0));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int) {
        heard << QStringLiteral("inserted %1").arg(first);
    });
    for (int i = 0; i < 10000; ++i)
        model.appendChunk(ConversationEntry::Assistant, " word");
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(messages().first().size(), 5 + 50000) << "the text is there at once";
    QCoreApplication::processEvents();
    const QString grown = QStringLiteral("changed 0-0 %1").arg(ConversationModel::MessageRole);
    EXPECT_EQ(heard, QStringList{grown});

    heard.clear();
    model.appendChunk(ConversationEntry::Assistant, " more");
    model.appendNotice("note");
    model.appendChunk(ConversationEntry::Assistant, "after");
    model.appendChunk(ConversationEntry::Assistant, " it");
    model.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QStringList({grown, "inserted 1", "inserted 2"})) << "nothing after the clear";
}

// A tool call's row is its latest one, and a question's its own, wherever
// moves took the rows.
TEST_F(ConversationModelTest, AToolCallIsFoundAtItsLatestRow)
{
    const auto tool = [&](const QString &id) {
        ConversationEntry entry;
        entry.kind = ConversationEntry::Tool;
        entry.message = id;
        entry.toolCallId = id;
        model.appendEntry(std::move(entry));
    };
    tool("a");
    tool("b");
    tool("a");
    model.appendNotice("note");
    const auto rows = [&] {
        return QList<int>{model.toolCallRow("a"), model.toolCallRow("b"), model.toolCallRow("c"),
                          model.toolCallRow({})};
    };
    EXPECT_EQ(rows(), QList<int>({2, 1, -1, -1}));
    ConversationEntry question;
    question.kind = ConversationEntry::Question;
    question.message = "q";
    question.openQuestionId = "q";
    model.appendEntry(question);
    model.moveRowToEnd(2);
    EXPECT_EQ(rows(), QList<int>({4, 1, -1, -1})) << messages().join(',').toStdString();
    model.moveRowToEnd(0);
    EXPECT_EQ(messages(), QStringList({"b", "note", "q", "a", "a"}));
    EXPECT_EQ(rows(), QList<int>({4, 0, -1, -1}));
    model.answerQuestion("q", "answered");
    model.answerQuestion("q", "again");
    EXPECT_EQ(messages(), QStringList({"b", "note", "answered", "a", "a"}));
    model.clear();
    EXPECT_EQ(rows(), QList<int>({-1, -1, -1, -1}));
    tool("b");
    EXPECT_EQ(rows(), QList<int>({-1, 0, -1, -1}));
}

TEST_F(ConversationModelTest, LeadingBlankLinesGoIndentationStaysBlankChunksAddNothing)
{
    model.appendChunk(ConversationEntry::Thought, "thinking");
    model.appendChunk(ConversationEntry::Assistant, "\n \n");
    ASSERT_EQ(model.rowCount(), 1);
    model.appendChunk(ConversationEntry::Thought, " more");
    EXPECT_EQ(messages(), QStringList({"thinking more"}));
    model.appendChunk(ConversationEntry::Assistant, "\n\n  word");
    EXPECT_EQ(messages().last(), "  word");
}

TEST_F(ConversationModelTest, RolesLabelsAndQuestionForAnswer)
{
    model.appendAssistantText("first answer");
    model.appendUserText("question");
    model.appendAssistantText("answer");
    model.appendFailure("failed", "question");
    EXPECT_EQ(model.questionForAnswer(0), "");
    EXPECT_EQ(model.questionForAnswer(1), "");
    EXPECT_EQ(model.questionForAnswer(2), "question");
    EXPECT_EQ(model.questionForAnswer(9), "");
    EXPECT_EQ(role(1, ConversationModel::KindLabelRole), "You");
    EXPECT_EQ(role(1, ConversationModel::ToolCallStateLabelRole), "started");
    EXPECT_EQ(role(0, ConversationModel::KindLabelRole), "Assistant");
    EXPECT_EQ(role(3, ConversationModel::RetryQuestionRole), "question");
    EXPECT_FALSE(model.data(model.index(9), ConversationModel::MessageRole).isValid());
    EXPECT_EQ(model.roleNames().value(257), "message");
    EXPECT_EQ(model.roleNames().value(263), "retryQuestion");

    model.appendUserText("next");
    EXPECT_EQ(role(3, ConversationModel::RetryQuestionRole), "");

    ConversationEntry question{ConversationEntry::Question, "May the agent use X?"};
    question.openQuestionId = "1";
    question.answers = {{"allow", "Allow", "allow_once"}};
    model.appendEntry(question);
    const QVariantList answers = model.data(model.index(5), ConversationModel::AnswersRole).toList();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().toMap().value("name"), "Allow");
    model.answerQuestion("1", "X was answered with Allow.");
    EXPECT_EQ(role(5, ConversationModel::OpenQuestionIdRole), "");
    EXPECT_EQ(role(5, ConversationModel::MessageRole), "X was answered with Allow.");

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    model.clear();
    EXPECT_EQ(reset.count(), 1);
    // Offers made in an emptied conversation, and after a question cleared
    // the ones before, are cleared by the next question.
    model.appendFailure("failed", "question");
    model.appendUserText("next");
    model.appendFailure("failed again", "next");
    model.appendUserText("third");
    EXPECT_EQ(role(0, ConversationModel::RetryQuestionRole), "");
    EXPECT_EQ(role(2, ConversationModel::RetryQuestionRole), "");
}

TEST_F(ConversationModelTest, MarkdownImagesBecomeTheirAlternativeText)
{
    const QString html = model.markdownAsHtmlWithoutImages(
        "Look: ![a red square](https://example.invalid/x.png) and [a link](https://example.invalid) `code`");
    EXPECT_TRUE(html.contains("a red square"));
    EXPECT_FALSE(html.contains("<img"));
    EXPECT_FALSE(html.contains("x.png"));
    EXPECT_TRUE(html.contains("href=\"https://example.invalid\""));
}

// An answer of lists each in the one before (a line of dashes): the chat
// laid 8,000 of them out in 35 s on the program's own thread. The deepest
// are shown taken apart, each item a line of the list around them, and the
// words stay.
TEST_F(ConversationModelTest, ListsAnAnswerNestsDeepAreShownTakenApart)
{
    QString markdown;
    for (int list = 0; list < 8000; ++list)
        markdown += "- ";
    QTextDocument shown;
    shown.setHtml(model.markdownAsHtmlWithoutImages(markdown + "deep words"));
    EXPECT_EQ(TestSupport::deepestList(shown), 32);
    EXPECT_TRUE(shown.toPlainText().contains("deep words"));
}

// Qt's reader of markdown adds each item of a list in time growing with the
// items before it: an answer listing 16,000 things took 5 s to read and as
// long again to write as rich text, on the program's own thread. It is read
// in pieces, a list going on numbered; what an answer begins with, a heading
// or a list, is shown as one (the chat showed either as a plain line).
TEST_F(ConversationModelTest, AnAnswerIsShownAsWrittenAndALongListInPieces)
{
    QString markdown;
    for (int item = 0; item < 16000; ++item)
        markdown += "1. thing\n";
    QTextDocument shown;
    shown.setHtml(model.markdownAsHtmlWithoutImages(markdown));
    const TestSupport::Lists lists = TestSupport::listsOf(shown);
    EXPECT_EQ(lists.longest, 512);
    ASSERT_EQ(lists.starts.size(), 32u);
    EXPECT_EQ(lists.starts.back(), 15873);
    EXPECT_EQ(shown.toPlainText().count("thing"), 16000);

    QTextDocument heading;
    heading.setHtml(model.markdownAsHtmlWithoutImages("# Done\n\nThe page holds it."));
    EXPECT_EQ(heading.begin().blockFormat().headingLevel(), 1);
    QTextDocument list;
    list.setHtml(model.markdownAsHtmlWithoutImages("- one\n- two"));
    EXPECT_EQ(TestSupport::listsOf(list).longest, 2);

    // The chat wraps at words or anywhere: a long word (a blob an agent
    // prints) is shown breakable, as the same words.
    const QString blob(5000, u'x');
    QTextDocument word;
    word.setHtml(model.markdownAsHtmlWithoutImages("Here: " + blob));
    EXPECT_GE(word.toPlainText().count(QChar(0x200B)), 4999);
    EXPECT_EQ(word.toPlainText().remove(QChar(0x200B)), "Here: " + blob);
    // So is a question an agent asks, and so are its answers' names, which
    // their buttons wrap.
    EXPECT_GE(model.plainTextAsWrapped("Run " + blob + "?").count(QChar(0x200B)), 4999);
    EXPECT_EQ(model.plainTextAsWrapped("Run this?"), "Run this?");
    ConversationEntry question{ConversationEntry::Question, "Which?"};
    question.openQuestionId = "1";
    question.answers = {{"long", blob, "allow_once"}, {"short", "Allow", "allow_once"}};
    model.appendEntry(question);
    const QVariantList answers = model.data(model.index(model.rowCount() - 1), ConversationModel::AnswersRole).toList();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_GE(answers[0].toMap().value("name").toString().count(QChar(0x200B)), 4999);
    EXPECT_EQ(answers[1].toMap().value("name"), "Allow");
}

TEST(SessionStoreTest, KeysAndTheContextCountFollowTheSession)
{
    QTemporaryDir directory;
    Utils::Settings settings(directory.filePath("settings.ini"), QSettings::IniFormat);
    const SessionStore store = settingsSessionStore(settings);
    EXPECT_EQ(sessionSettingsKey("claude-code"), "AiAssistant/sessions/claude-code");
    EXPECT_EQ(configOptionSettingsKey("claude-code", "model"), "AiAssistant/configOptions/claude-code/model");

    store.removeSession("claude-code");
    EXPECT_TRUE(settings.allKeys().isEmpty());
    store.saveSessionId("claude-code", "");
    EXPECT_TRUE(settings.allKeys().isEmpty());

    store.saveSessionId("claude-code", "s1");
    store.saveContextTokens("claude-code", 12000);
    store.saveSessionId("claude-code", "s1");
    EXPECT_EQ(store.contextTokens("claude-code"), 12000);
    store.saveSessionId("claude-code", "s2");
    EXPECT_EQ(store.contextTokens("claude-code"), 0);
    EXPECT_EQ(store.sessionId("claude-code"), "s2");

    store.saveConfigOption("claude-code", "model", "deep");
    EXPECT_EQ(settings.value(Utils::Key("AiAssistant/configOptions/claude-code/model")).toString(), "deep");
    EXPECT_EQ(store.configOption("claude-code", "model"), "deep");
    store.removeSession("claude-code");
    EXPECT_EQ(store.sessionId("claude-code"), "");
    EXPECT_EQ(store.configOption("claude-code", "model"), "deep");
}

} // namespace
