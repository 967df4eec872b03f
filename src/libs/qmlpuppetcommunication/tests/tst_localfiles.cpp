#include <qmlpuppetcommunication/localfiles.h>

#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/imagebytes.h>
#include <testsupport/textdocuments.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using QmlPuppetCommunication::withoutPicturesWaitedOn;

// Only the address of a picture that names what opening would wait on, or an
// SVG past the limit, is emptied, however the markup writes it; every other
// text stays as it is.
TEST(LocalFiles, APictureNamingAFifoLosesItsAddressAndTheRestOfTheTextStays)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString picture = folder.filePath("picture.png");
    ASSERT_TRUE(TestSupport::writeFile(picture, "\x89PNG"));
    const QString fifoAddress = QUrl::fromLocalFile(fifo).toString();
    const QString pictureAddress = QUrl::fromLocalFile(picture).toString();
    // Qt reads a local SVG as it reads any: one drawing past the limit holds it.
    const QString multiplying = folder.filePath("multiplying.svg");
    ASSERT_TRUE(TestSupport::writeFile(multiplying, TestSupport::multiplyingSvg(9, 10)));
    const QString multiplyingAddress = QUrl::fromLocalFile(multiplying).toString();
    // Or one a data address holds.
    const QString multiplyingData = "data:image/svg+xml;base64," + TestSupport::multiplyingSvg(9, 10).toBase64();
    const QString drawingData = "data:image/svg+xml;base64," + TestSupport::multiplyingSvg(2, 10).toBase64();
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {"<b>x</b><img src=\"" + fifoAddress + "\" width=\"5\">", "<b>x</b><img src=\"\" width=\"5\">"},
        {"<IMG width=5 SRC='" + fifo + "'>", "<IMG width=5 SRC=''>"},
        {"<img src=" + fifo + ">", "<img src=>"},
        {"<img src=\"" + pictureAddress + "\"><img src=\"" + fifoAddress + "\">",
         "<img src=\"" + pictureAddress + "\"><img src=\"\">"},
        {"<img src=\"" + pictureAddress + "\">", "<img src=\"" + pictureAddress + "\">"},
        {"<img src=\"" + multiplyingAddress + "\">", "<img src=\"\">"},
        {"<img src=\"data:image/png;base64,iVBORw0KGgo=\">", "<img src=\"data:image/png;base64,iVBORw0KGgo=\">"},
        {"<img src=\"" + multiplyingData + "\">x", "<img src=\"\">x"},
        {"<p style=\"background-image: url(" + multiplyingData + ")\">y</p>", "<p style=\"background-image: url()\">y</p>"},
        {"<img src=\"" + drawingData + "\">", "<img src=\"" + drawingData + "\">"},
        {"<img src=\"" + folder.path() + "\">", "<img src=\"" + folder.path() + "\">"},
        {"<table background=\"" + fifoAddress + "\"><tr><td>x</td></tr></table>",
         "<table background=\"\"><tr><td>x</td></tr></table>"},
        {"<p style=\"background-image: url('" + fifoAddress + "')\">y</p>", "<p style=\"background-image: url('')\">y</p>"},
        {"a text naming " + fifo, "a text naming " + fifo},
        {"src=" + fifo + " outside any tag", "src=" + fifo + " outside any tag"},
        {"<b>src=" + fifo + " between tags</b>", "<b>src=" + fifo + " between tags</b>"},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(withoutPicturesWaitedOn(entry.text), entry.shown) << entry.text.toStdString();
}

namespace {

// How deep Qt nests the tables of the markup.
int tableDepth(const QString &markup)
{
    QTextDocument document;
    document.setHtml(markup);
    int deepest = 0;
    std::vector<std::pair<QTextFrame *, int>> frames{{document.rootFrame(), 0}};
    while (!frames.empty()) {
        const auto [frame, depth] = frames.back();
        frames.pop_back();
        deepest = std::max(deepest, depth);
        for (QTextFrame *child : frame->childFrames())
            frames.emplace_back(child, depth + (qobject_cast<QTextTable *>(child) ? 1 : 0));
    }
    return deepest;
}

QString repeated(const QString &part, int times)
{
    QString text;
    for (int time = 0; time < times; ++time)
        text += part;
    return text;
}

} // namespace

// Qt lays a table out again for each table it stands in: 30 tables each in
// the one before, in 450 bytes, would hold whatever shows the text for days.
// Tables nested past what Qt lays out in good time are taken apart, the
// text in their cells kept; tables Qt lays out in good time stay as they are,
// one level however long the text, and pictures are still left out.
TEST(LocalFiles, TablesNestedPastWhatQtLaysOutInTimeAreTakenApartAndTheTextStays)
{
    const QString deep = repeated("<table border=1><tr><td>", 30) + "deep words";
    const QString shown = QmlPuppetCommunication::textAsShown(deep);
    EXPECT_GE(tableDepth(shown), 6) << shown.toStdString();
    EXPECT_LE(tableDepth(shown), 10) << shown.toStdString();
    QTextDocument document;
    document.setHtml(shown);
    EXPECT_TRUE(document.toPlainText().contains("deep words"));
    // Written in capitals, and with the cells closed.
    const QString closed = repeated("<TABLE><TR><TH>a</TH><TD>", 30) + "x" + repeated("</TD></TR></TABLE>", 30);
    EXPECT_LE(tableDepth(QmlPuppetCommunication::textAsShown(closed)), 10);

    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(QmlPuppetCommunication::textAsShown(deep + "<img src=\"" + fifo + "\">"), shown + "<img src=\"\">");

    const QString kept[] = {
        repeated("<table><tr><td>", 4) + "x",
        repeated("<table><tr><td>a</td></tr></table>", 5000),
        "<table><tr><td>" + repeated("word ", 600000) + "</td></tr></table>",
        "a text without tables",
    };
    for (const QString &text : kept)
        EXPECT_EQ(QmlPuppetCommunication::textAsShown(text), text) << text.left(80).toStdString();
}

// Lists each in the one before: Qt lays 8,000 of them out in minutes, rich
// or styled. Lists nested past what a design holds are taken apart, each
// item a line of the list around them; lists within that, and any number of
// items, stay as they are.
TEST(LocalFiles, ListsNestedPastWhatADesignHoldsAreTakenApartAndTheTextStays)
{
    for (const QString &list : {QStringLiteral("ul"), QStringLiteral("OL")}) {
        SCOPED_TRACE(list.toStdString());
        const QString deep = repeated("<" + list + "><li>item ", 8000) + "deep words" + repeated("</" + list + ">", 8000);
        const QString shown = QmlPuppetCommunication::textAsShown(deep);
        QTextDocument document;
        document.setHtml(shown);
        EXPECT_EQ(TestSupport::deepestList(document), 32);
        EXPECT_TRUE(document.toPlainText().contains("deep words"));
        EXPECT_EQ(document.toPlainText().count("item"), 8000);
    }
    const QString kept[] = {
        repeated("<ul><li>a", 20) + "x",
        "<ul>" + repeated("<li>a</li>", 512) + "</ul>",
        repeated("<ol><li>a</li></ol>", 10000),
    };
    for (const QString &text : kept)
        EXPECT_EQ(QmlPuppetCommunication::textAsShown(text), text) << text.left(80).toStdString();
}

// Qt adds each item to a list in time growing with the items before it: one
// list of 16,000 items took 5.4 s to read. Past 512 items a list goes on as
// a list of its own, numbered on from where it was, every item kept, also
// in a list within a list.
TEST(LocalFiles, AListPastWhatADesignHoldsGoesOnAsListsOfTheirOwnNumberedOn)
{
    const struct
    {
        QString text;
        std::vector<int> starts;
    } cases[] = {
        {"<ul>" + repeated("<li>item</li>", 1200) + "</ul>", {1, 1, 1}},
        {"<OL start='7'>" + repeated("<LI>item", 1025) + "</OL>after", {7, 519, 1031}},
        {"<ol><li>a<ol start=\"-3\" type=\"a\">" + repeated("<li>item", 600) + "</ol></ol>", {1, -3, 509}},
    };
    for (const auto &[text, starts] : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        QTextDocument original;
        original.setHtml(text);
        QTextDocument shown;
        shown.setHtml(QmlPuppetCommunication::textAsShown(text));
        const TestSupport::Lists lists = TestSupport::listsOf(shown);
        EXPECT_EQ(lists.longest, 512);
        EXPECT_EQ(lists.starts, starts);
        EXPECT_EQ(shown.toPlainText(), original.toPlainText());
    }
}

// Qt lays out a paragraph in time growing with the square of its changes of
// format: 50,000 in one line took minutes as rich text. Past 2048 in one
// paragraph its further format tags are left out, its text kept; paragraphs
// and lines each start again, and other tags stay.
TEST(LocalFiles, AParagraphChangingFormatPastWhatQtLaysOutInTimeKeepsItsText)
{
    const QString runs = repeated("<i>a</i>b", 50000);
    const QString shown = QmlPuppetCommunication::textAsShown(runs);
    EXPECT_EQ(shown.count("<i>"), 2048 / 2);
    EXPECT_EQ(shown.count("</i>"), 2048 / 2);
    QTextDocument original;
    original.setHtml(runs);
    QTextDocument fewer;
    fewer.setHtml(shown);
    EXPECT_EQ(fewer.toPlainText(), original.toPlainText());
    // Written in capitals and with attributes, a link and a span.
    const QString mixed = repeated("<A HREF=\"#x\">a</A><span style=\"color:red\">b</span>", 3000);
    EXPECT_EQ(QmlPuppetCommunication::textAsShown(mixed).count("<span"), 512);

    const QString kept[] = {
        repeated("<p><i>a</i>b</p>", 50000),
        repeated("<b>a</b>b<br>", 20000),
        repeated("<i>a</i><img src=\"data:,\">", 5000).replace("<i>a</i>", "a"),
    };
    for (const QString &text : kept)
        EXPECT_EQ(QmlPuppetCommunication::textAsShown(text), text) << text.left(80).toStdString();
}

// A markdown text is read as Qt Quick reads it, and what the reader makes of
// it is looked at as any markup: lists each in the one before and a line
// changing format 50,000 times held the render process for minutes, and a
// picture's address reached Qt unlooked at. What a design writes shows as
// Qt shows it, in the layer's own font.
TEST(LocalFiles, AMarkdownTextIsShownAsTheRichTextItsReaderMakesLookedAtAsMarkup)
{
    // Fonts, as every place that shows a text has them.
    int argc = 1;
    char program[] = "markdown";
    char *argv[] = {program, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const auto read = [](const QString &markdown) {
        auto document = std::make_unique<QTextDocument>();
        document->setMarkdown(markdown);
        return document;
    };
    const auto shown = [](const QString &markdown) {
        auto document = std::make_unique<QTextDocument>();
        document->setHtml(QmlPuppetCommunication::markdownAsShown(markdown));
        return document;
    };
    const QString lists = repeated("- ", 8000) + "deep words";
    EXPECT_EQ(TestSupport::deepestList(*shown(lists)), 32);
    EXPECT_TRUE(shown(lists)->toPlainText().contains("deep words"));

    const QString runs = repeated("*a* b ", 50000);
    const QString written = QmlPuppetCommunication::markdownAsShown(runs);
    EXPECT_LE(written.count("<span"), 2048);
    EXPECT_EQ(shown(runs)->toPlainText(), read(runs)->toPlainText());

    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(QmlPuppetCommunication::markdownAsShown("![a picture](" + fifo + ") after").contains(fifo));

    // A list and a table of 16,000 each took Qt's reader 5.3 s and 6.8 s.
    const QString items = repeated("1. item\n", 16000);
    const TestSupport::Lists numbered = TestSupport::listsOf(*shown(items));
    EXPECT_EQ(numbered.longest, 512);
    EXPECT_EQ(numbered.starts.size(), 32u);
    EXPECT_EQ(numbered.starts.back(), 15873);
    EXPECT_EQ(shown(items)->toPlainText().count("item"), 16000);
    const QString rows = "| a | b |\n|---|---|\n" + repeated("| row | cell |\n", 16000);
    EXPECT_EQ(shown(rows)->toPlainText().count("row"), 16000);
    // A fence's lines are read as written.
    const QString fenced = "```\n" + repeated("- code\n", 1000) + "```\n- after";
    EXPECT_EQ(shown(fenced)->toPlainText(), read(fenced)->toPlainText());

    const QString design = "# Title\n\nsome **bold** and *slanted* words\n\n1. one\n2. two\n\n| a | b |\n|---|---|\n| c | d |";
    const auto kept = shown(design);
    EXPECT_EQ(kept->toPlainText(), read(design)->toPlainText());
    EXPECT_EQ(kept->begin().blockFormat().headingLevel(), 1);
    EXPECT_EQ(TestSupport::deepestList(*kept), 1);
    // A list that begins the text is a list.
    EXPECT_EQ(TestSupport::listsOf(*shown("- one\n- two")).longest, 2);
    const QTextCursor bold = kept->find("bold");
    ASSERT_FALSE(bold.isNull());
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(QmlPuppetCommunication::markdownAsShown(design).contains("font-family"));

    // Qt shows a markdown text itself where it lays it out in good time.
    EXPECT_FALSE(QmlPuppetCommunication::markdownAsRichText(design));
    EXPECT_FALSE(QmlPuppetCommunication::markdownAsRichText(repeated("- item\n", 512)));
    for (const QString &slow : {lists, runs, items, "![a picture](" + fifo + ")", "<ul>" + repeated("<li>a", 600)}) {
        const std::optional<QString> rich = QmlPuppetCommunication::markdownAsRichText(slow);
        ASSERT_TRUE(rich) << slow.left(40).toStdString();
        EXPECT_FALSE(rich->contains(fifo));
    }
}

// Qt looks for the end of a word it must break anywhere again for each
// line: a run of more than 1024 characters Qt cannot break at gets a break
// opportunity that shows nothing between its letters, never inside a letter
// of two halves, before a mark or, in markup, inside a tag or an entity;
// text Qt can break stays as it is.
TEST(LocalFiles, ALongWordQtCannotBreakGetsBreakOpportunitiesAndTheRestStays)
{
    const QString word(5000, u'a');
    const QString breakable = QmlPuppetCommunication::withLongWordsBreakable(word, false);
    EXPECT_EQ(breakable.count(QChar(0x200B)), 4999);
    EXPECT_EQ(QString(breakable).remove(QChar(0x200B)), word);

    const QString marked = repeated(QString::fromUtf8("e\u0301\U0001F600"), 2000);
    const QString shown = QmlPuppetCommunication::withLongWordsBreakable(marked, false);
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)), marked);
    EXPECT_FALSE(shown.contains(QString(QChar(0x200B)) + QChar(0x0301)));
    for (qsizetype at = 0; at + 1 < shown.size(); ++at)
        EXPECT_FALSE(shown.at(at).isHighSurrogate() && shown.at(at + 1) == QChar(0x200B)) << at;

    const QString markup = "<span style=\"color:red\">" + word + "</span>&amp;&#233;" + word;
    QString written = QmlPuppetCommunication::withLongWordsBreakable(markup, true);
    EXPECT_GT(written.count(QChar(0x200B)), 9000);
    for (const QString &whole : {QStringLiteral("<span style=\"color:red\">"), QStringLiteral("</span>"),
                                 QStringLiteral("&amp;"), QStringLiteral("&#233;")})
        EXPECT_TRUE(written.contains(whole)) << whole.toStdString();
    EXPECT_EQ(written.remove(QChar(0x200B)), markup);

    const QString kept[] = {
        QString(1024, u'a'),
        repeated("word ", 5000),
        repeated(QString::fromUtf8("\u4E2D\u6587"), 2000),
        repeated("a-", 3000),
    };
    for (const QString &text : kept)
        EXPECT_EQ(QmlPuppetCommunication::withLongWordsBreakable(text, false), text) << text.left(20).toStdString();
}

// Once guarded, Qt opens nothing by a name that opening would wait on, nor a
// local SVG past the limit for reading, through any of its readers; every
// other file opens as before, and the SVG is written as before.
TEST(LocalFiles, OnceGuardedQtOpensNoFileThatWouldHoldItsReader)
{
    QmlPuppetCommunication::guardFileOpening();
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe");
    TestSupport::FifoStandIn standIn(QFile::encodeName(fifo).toStdString());
    ASSERT_TRUE(standIn.created());
    const QString multiplying = folder.filePath("multiplying.png");
    ASSERT_TRUE(TestSupport::writeFile(multiplying, TestSupport::multiplyingSvg(9, 10)));
    const QString picture = folder.filePath("picture.png");
    ASSERT_TRUE(TestSupport::writeFile(picture, TestSupport::imageFileBytes(QSize(4, 4), Qt::red)));
    const QString drawing = folder.filePath("drawing.svg");
    ASSERT_TRUE(TestSupport::writeFile(drawing, TestSupport::multiplyingSvg(2, 10)));

    for (const QString &held : {fifo, multiplying}) {
        QFile file(held);
        EXPECT_FALSE(file.open(QIODevice::ReadOnly)) << held.toStdString();
        EXPECT_TRUE(QImageReader(held).read().isNull()) << held.toStdString();
    }
    QFile fifoForWriting(fifo);
    EXPECT_FALSE(fifoForWriting.open(QIODevice::WriteOnly));
    // Qt's reader of rich text reads a style sheet it links by its name.
    QTextDocument document;
    document.setHtml("<p>x</p><link rel=\"stylesheet\" type=\"text/css\" href=\"" + QUrl::fromLocalFile(fifo).toString()
                     + "\">");
    EXPECT_EQ(document.toPlainText(), "x");

    EXPECT_EQ(QImageReader(picture).read().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(QImageReader(drawing).read().isNull());
    QFile written(multiplying);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_TRUE(written.write("\n") == 1);
    EXPECT_FALSE(standIn.done()) << "a reader opened the FIFO";
}
