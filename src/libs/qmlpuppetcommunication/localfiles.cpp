#include "localfiles.h"

#include "svgdrawing.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QThread>
#include <QUrl>
#include <rhi/qshader.h>

#include <QtCore/private/qabstractfileengine_p.h>
#include <QtCore/private/qdataurl_p.h>
#include <QtCore/private/qfsfileengine_p.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

namespace QmlPuppetCommunication {

namespace {

std::atomic<bool> codeRefused{false};

// A longer file that begins as a shader does is taken for one unread.
constexpr qint64 longestShader = 16 << 20;

// Qt reads a worker's script on a loader thread of the workers' engine,
// which that engine's thread makes.
bool isReadForAWorker()
{
    if (!codeRefused.load(std::memory_order_relaxed))
        return false;
    const QThread *maker = QThread::currentThread()->thread();
    return maker && maker->inherits("QQuickWorkerScriptEngine");
}

class GuardedFileEngine final : public QFSFileEngine
{
public:
    using QFSFileEngine::QFSFileEngine;

    bool open(QIODevice::OpenMode mode, std::optional<QFile::Permissions> permissions) override
    {
        if (isReadForAWorker()) {
            setError(QFile::OpenError, QStringLiteral("Not opened: a worker's script"));
            return false;
        }
        // Looked at again here: the file may have been replaced since.
        const QByteArray path = QFile::encodeName(fileName(QAbstractFileEngine::DefaultName));
        if (isWaitedOnWhenOpened(path)) {
            setError(QFile::OpenError, QStringLiteral("Not opened: opening it would wait"));
            return false;
        }
        // The count reads its files through here too.
        if (!isReadingForACount() && (mode & QIODevice::ReadOnly) && !(mode & QIODevice::WriteOnly)) {
            if (!isLocalPictureBounded(path)) {
                setError(QFile::OpenError, QStringLiteral("Not opened: an SVG that draws past the limit"));
                return false;
            }
        }
        if (!QFSFileEngine::open(mode, permissions))
            return false;
        const bool reads = (mode & QIODevice::ReadOnly) && !(mode & QIODevice::WriteOnly);
        if (reads && codeRefused.load(std::memory_order_relaxed) && holdsShader()) {
            close();
            setError(QFile::OpenError, QStringLiteral("Not opened: a shader"));
            return false;
        }
        return true;
    }

private:
    // A shader effect's shader as Qt Quick reads it from a file: compressed,
    // its length first. Told by its first bytes before it is read whole.
    bool holdsShader()
    {
        char head[6];
        const bool compressed = read(head, sizeof head) == qint64(sizeof head) && uchar(head[4]) == 0x78
                                && ((uchar(head[4]) << 8) | uchar(head[5])) % 31 == 0;
        bool shader = false;
        if (compressed) {
            const qint64 length = size();
            shader = length > longestShader;
            if (!shader && seek(0)) {
                QByteArray bytes(qsizetype(length), Qt::Uninitialized);
                shader = read(bytes.data(), length) == length && QShader::fromSerialized(bytes).isValid();
            }
        }
        seek(0);
        return shader;
    }
};

class FileOpeningGuard final : public QAbstractFileEngineHandler
{
public:
    std::unique_ptr<QAbstractFileEngine> create(const QString &fileName) const override
    {
        // Qt's resources and what is not there are Qt's own to open.
        if (fileName.isEmpty() || fileName.startsWith(u':') || fileName.startsWith(u"qrc:", Qt::CaseInsensitive))
            return nullptr;
        struct stat status;
        if (::stat(QFile::encodeName(fileName).constData(), &status) != 0 || S_ISDIR(status.st_mode))
            return nullptr;
        return guardedFileEngine(fileName);
    }
};

} // namespace

std::unique_ptr<QAbstractFileEngine> guardedFileEngine(const QString &path)
{
    return std::make_unique<GuardedFileEngine>(path);
}

void guardFileOpening()
{
    static const FileOpeningGuard guard;
}

void refuseCodeInFiles()
{
    guardFileOpening();
    codeRefused.store(true, std::memory_order_relaxed);
}

bool isWaitedOnWhenOpened(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool namesPictureLeftOut(const QUrl &address, const QUrl &base)
{
    const QUrl resolved = address.isRelative() && !base.isEmpty() ? base.resolved(address) : address;
    // A data address holds the picture itself, which Qt reads as a file's.
    if (resolved.scheme() == QLatin1String("data")) {
        QString type;
        QByteArray bytes;
        return qDecodeDataUrl(resolved, type, bytes) && !isDrawingBounded(bytes);
    }
    const QString path = resolved.isLocalFile()            ? resolved.toLocalFile()
                         : resolved.scheme().isEmpty() ? resolved.path()
                                                       : QString();
    if (path.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(path);
    return isWaitedOnWhenOpened(file) || !isLocalPictureBounded(file);
}

QString withoutPicturesWaitedOn(const QString &text)
{
    if (!text.contains(u'<'))
        return text;
    // A tag, and inside it the addresses a picture is named by: an image's
    // source, a background, and a style's url().
    static const QRegularExpression tag(QStringLiteral(R"(<[^>]*>)"));
    static const QRegularExpression address(
        QStringLiteral(R"re(\b(?:src|background)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>'"]+))|url\(\s*['"]?([^'")\s]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<qsizetype, qsizetype>> emptied;
    for (auto tags = tag.globalMatch(text); tags.hasNext();) {
        const QRegularExpressionMatch found = tags.next();
        for (auto names = address.globalMatchView(found.capturedView(0)); names.hasNext();) {
            const QRegularExpressionMatch name = names.next();
            int group = 1;
            while (group < 4 && name.capturedStart(group) < 0)
                ++group;
            const QString named = name.captured(group);
            if (namesPictureLeftOut(QUrl(named)))
                emptied.emplace_back(found.capturedStart(0) + name.capturedStart(group), name.capturedLength(group));
        }
    }
    QString result = text;
    for (auto at = emptied.rbegin(); at != emptied.rend(); ++at)
        result.remove(at->first, at->second);
    return result;
}

namespace {

// Qt lays a table out again for each table it stands in, on the thread that
// shows the text: 16 tables each in the one before took 5 s, each one more
// twice as long, so 30 in a text of 450 bytes would take days. Each
// character weighs two to the power of the tables around it, and a text may
// weigh as much as a text of 256 KiB without tables (a quarter of a second),
// or twice its own length: past that, the deepest tables are taken apart,
// their cells' text kept in the cell around them, until it weighs no more.
QString withTablesLaidOutInTime(const QString &text)
{
    static const QRegularExpression tableTag(
        QStringLiteral(R"(<\s*(/?)\s*(table|tr|td|th|thead|tbody|tfoot|caption)\b[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    struct Tag
    {
        qsizetype start = 0;
        qsizetype length = 0;
        int depth = 0;
        QString name;
        bool closing = false;
    };
    std::vector<Tag> tags;
    std::vector<double> characters{0};
    int depth = 0;
    qsizetype counted = 0;
    const auto count = [&](qsizetype until) {
        characters[std::size_t(depth)] += double(until - counted);
        counted = until;
    };
    for (auto found = tableTag.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch tag = found.next();
        count(tag.capturedStart(0));
        const bool closing = !tag.capturedView(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        if (name == u"table" && !closing) {
            ++depth;
            if (characters.size() <= std::size_t(depth))
                characters.push_back(0);
        }
        tags.push_back({tag.capturedStart(0), tag.capturedLength(0), depth, name, closing});
        count(tag.capturedEnd(0));
        if (name == u"table" && closing)
            depth = std::max(0, depth - 1);
    }
    count(text.size());
    const int deepest = int(characters.size()) - 1;
    if (deepest <= 1)
        return text;
    const auto weight = [&](int kept) {
        double total = 0;
        for (int level = 0; level <= deepest; ++level)
            total += characters[std::size_t(level)] * std::exp2(std::min(level, kept));
        return total;
    };
    const double limit = std::max(double(1 << 18), 2.0 * double(text.size()));
    int kept = 1;
    while (kept < deepest && weight(kept + 1) <= limit)
        ++kept;
    if (kept == deepest)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (const Tag &tag : tags) {
        if (tag.depth <= kept)
            continue;
        result += QStringView(text).sliced(copied, tag.start - copied);
        if (!tag.closing && tag.name == u"tr")
            result += QStringLiteral("<br>");
        else if (!tag.closing && (tag.name == u"td" || tag.name == u"th"))
            result += u' ';
        copied = tag.start + tag.length;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

// Qt lays out lists each in the one before in time growing faster than
// their number, rich or styled: 2,000 took 2.4 s, 4,000 took 9 s and 8,000
// more than two minutes, from a text of 64 KiB. No design nests lists past
// this; deeper ones are taken apart, each item a line of the list around
// them.
constexpr int ListDepthLimit = 32;
// Qt adds each item to a list in time growing with the items before it:
// one list of 16,000 items took 5.4 s to read. No design lists more in one
// list; past this a list goes on as a list of its own, numbered on.
constexpr int ListItemLimit = 512;

QString withListsLaidOutInTime(const QString &text)
{
    static const QRegularExpression listTag(QStringLiteral(R"(<\s*(/?)\s*(ul|ol|li)\b[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression startAttribute(
        QStringLiteral(R"re(\sstart\s*=\s*(?:"\s*([+-]?\d+)[^"]*"|'\s*([+-]?\d+)[^']*'|([+-]?\d+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    struct List
    {
        QString tag;
        QString name;
        qint64 start = 1;
        qint64 items = 0;
    };
    std::vector<List> open;
    QString result;
    qsizetype copied = 0;
    bool changed = false;
    const auto copyUntil = [&](qsizetype until) {
        if (!changed) {
            result.reserve(text.size() + text.size() / 16);
            changed = true;
        }
        result += QStringView(text).sliced(copied, until - copied);
        copied = until;
    };
    for (auto found = listTag.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch tag = found.next();
        const bool closing = !tag.capturedView(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        const bool isItem = name == u"li";
        if (!isItem && !closing) {
            List list{tag.captured(0), name};
            if (const QRegularExpressionMatch given = startAttribute.match(list.tag); given.hasMatch()) {
                int group = 1;
                while (group < 3 && given.capturedStart(group) < 0)
                    ++group;
                list.start = given.captured(group).toLongLong();
                list.tag.remove(given.capturedStart(0), given.capturedLength(0));
            }
            open.push_back(std::move(list));
        }
        const int depth = int(open.size());
        if (depth > ListDepthLimit) {
            copyUntil(tag.capturedStart(0));
            if (isItem && !closing)
                result += QStringLiteral("<br>");
            copied = tag.capturedEnd(0);
        } else if (isItem && !closing && depth > 0 && ++open.back().items > ListItemLimit
                   && open.back().items % ListItemLimit == 1) {
            List &list = open.back();
            copyUntil(tag.capturedStart(0));
            QString reopened = list.tag;
            if (list.name == u"ol") {
                const qsizetype end = reopened.lastIndexOf(u'>');
                reopened.insert(end > 0 && reopened.at(end - 1) == u'/' ? end - 1 : end,
                                QStringLiteral(" start=\"%1\"").arg(list.start + list.items - 1));
            }
            result += QStringLiteral("</%1>").arg(list.name) + reopened;
        }
        if (!isItem && closing && !open.empty())
            open.pop_back();
    }
    if (!changed)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

// Qt lays out a paragraph in time growing with the square of its changes
// of format: 50,000 in a line of 500 KB took 10.6 s styled and more than two
// minutes rich, and an agent's answer of 100,000 took the chat 14 s. No
// design changes format that often in one paragraph: past this many (a
// quarter of a second rich), the paragraph's further format tags are left
// out and its text kept.
constexpr int FormatRunLimit = 2048;

QString withFormatRunsLaidOutInTime(const QString &text)
{
    static const QRegularExpression anyTag(QStringLiteral(R"(<\s*/?\s*([a-zA-Z][a-zA-Z0-9]*)[^>]*>)"));
    static const QSet<QString> formats{"a",    "abbr", "b",   "big",  "cite", "code",   "del",   "dfn",    "em",
                                       "font", "i",    "ins", "kbd",  "nobr", "q",      "s",     "samp",   "small",
                                       "span", "strike", "strong", "sub", "sup", "tt",   "u",     "var"};
    static const QSet<QString> blocks{"p",     "div",   "br",    "li",    "ul",    "ol",   "dl",   "dt",
                                      "dd",    "table", "tr",    "td",    "th",    "thead", "tbody", "tfoot",
                                      "caption", "h1",  "h2",    "h3",    "h4",    "h5",   "h6",   "blockquote",
                                      "pre",   "hr",    "center", "body", "html"};
    QString result;
    qsizetype copied = 0;
    int runs = 0;
    for (auto found = anyTag.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch tag = found.next();
        const QString name = tag.captured(1).toLower();
        if (blocks.contains(name)) {
            runs = 0;
            continue;
        }
        if (!formats.contains(name) || ++runs <= FormatRunLimit)
            continue;
        if (result.isEmpty())
            result.reserve(text.size());
        result += QStringView(text).sliced(copied, tag.capturedStart(0) - copied);
        copied = tag.capturedEnd(0);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace

QString textAsShown(const QString &text)
{
    if (!text.contains(u'<'))
        return text;
    return withFormatRunsLaidOutInTime(
        withListsLaidOutInTime(withTablesLaidOutInTime(withoutPicturesWaitedOn(text))));
}

namespace {

// Qt's markdown reader adds each item of a list and each row of a table in
// time growing with those before it: 16,000 took 5.3 s and 6.8 s, and as long
// again to write as rich text. A text of more is read in pieces of at most
// this many lines that may start one, each piece beginning at such a line.
constexpr int MarkdownPieceLines = 512;

// Whether a markdown line may start a list's item or be a table's row: after
// its indentation and quote marks, a bullet or a number and a space, or a
// table's bar anywhere.
bool mayStartItemOrRow(QStringView line)
{
    if (line.contains(u'|'))
        return true;
    qsizetype at = 0;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t' || line[at] == u'>'))
        ++at;
    const auto endsMarker = [&](qsizetype after) {
        return after == line.size() || line[after] == u' ' || line[after] == u'\t';
    };
    if (at < line.size() && (line[at] == u'-' || line[at] == u'*' || line[at] == u'+'))
        return endsMarker(at + 1);
    const qsizetype digits = at;
    while (at < line.size() && at - digits < 10 && line[at].isDigit())
        ++at;
    return at > digits && at < line.size() && (line[at] == u'.' || line[at] == u')') && endsMarker(at + 1);
}

bool isFence(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

// The text cut where a piece may begin, each piece with at most
// MarkdownPieceLines lines that may start an item or a row.
std::vector<QStringView> markdownPieces(const QString &text)
{
    std::vector<QStringView> pieces;
    qsizetype pieceStart = 0;
    int lines = 0;
    bool inFence = false;
    for (qsizetype lineStart = 0; lineStart < text.size();) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        if (isFence(line))
            inFence = !inFence;
        else if (!inFence && mayStartItemOrRow(line) && ++lines > MarkdownPieceLines) {
            pieces.push_back(QStringView(text).sliced(pieceStart, lineStart - pieceStart));
            pieceStart = lineStart;
            lines = 1;
        }
        lineStart = lineEnd + 1;
    }
    pieces.push_back(QStringView(text).sliced(pieceStart));
    return pieces;
}

// The rich text Qt's reader makes of the pieces, one after the other, before
// the look at markup.
QString markdownRead(const std::vector<QStringView> &pieces, QTextDocument::MarkdownFeatures features,
                     bool picturesAsText)
{
    QString html;
    // Where the list the last piece ended in would go on: its style and the
    // number of its next item.
    std::optional<std::pair<QTextListFormat::Style, int>> goesOn;
    for (const QStringView piece : pieces) {
        // Read as Qt Quick reads a markdown text.
        QTextDocument document;
        document.setMarkdown(piece.toString(), features);
        // A list cut by the pieces is numbered on.
        if (QTextList *first = document.begin().textList(); first && goesOn && first->format().style() == goesOn->first) {
            QTextListFormat format = first->format();
            format.setStart(goesOn->second);
            first->setFormat(format);
        }
        goesOn.reset();
        if (const QTextList *last = document.lastBlock().textList())
            goesOn.emplace(last->format().style(), last->format().start() + last->count());
        if (picturesAsText) {
            for (QTextCursor cursor = document.find(QString(QChar(0xFFFC)), 0); !cursor.isNull();
                 cursor = document.find(QString(QChar(0xFFFC)), cursor)) {
                cursor.insertText(cursor.charFormat().stringProperty(QTextFormat::ImageAltText), QTextCharFormat());
            }
        }
        // As a fragment, so that the document's default font, which is not
        // the layer's, is not written; without the fragment's marks, from
        // which Qt would read only what lies between them, leaving out the
        // first block's heading or list.
        QString written = QTextDocumentFragment(&document).toHtml();
        written.remove(QLatin1String("<!--StartFragment-->"));
        written.remove(QLatin1String("<!--EndFragment-->"));
        if (pieces.size() == 1)
            return written;
        // The pieces' bodies one after the other, in the first one's page.
        const qsizetype body = written.indexOf(QLatin1String("<body"));
        const qsizetype from = body < 0 ? -1 : written.indexOf(u'>', body);
        const qsizetype to = written.lastIndexOf(QLatin1String("</body>"));
        if (from < 0 || to < from)
            continue;
        if (html.isEmpty())
            html = written.first(from + 1);
        html += QStringView(written).sliced(from + 1, to - from - 1);
    }
    return html + QStringLiteral("</body></html>");
}

// The rich text a markdown text is shown as, and whether Qt shows the text
// as written the same way: the look changes neither it nor what Qt's reader
// makes of it, read whole.
struct MarkdownShown
{
    QString richText;
    bool asWritten = false;
};

MarkdownShown markdownShown(const QString &markdown, QTextDocument::MarkdownFeatures features, bool picturesAsText)
{
    // The markup a text may hold is read by Qt's own reader of rich text.
    const QString text = features.testFlag(QTextDocument::MarkdownNoHTML) ? markdown : textAsShown(markdown);
    const std::vector<QStringView> pieces = markdownPieces(text);
    const QString read = markdownRead(pieces, features, picturesAsText);
    QString shown = textAsShown(read);
    const bool asWritten = pieces.size() == 1 && text == markdown && shown == read;
    return {std::move(shown), asWritten};
}

} // namespace

QString markdownAsShown(const QString &markdown, QTextDocument::MarkdownFeatures features, bool picturesAsText)
{
    return markdownShown(markdown, features, picturesAsText).richText;
}

// Qt breaks a line it cannot break at a word's end anywhere, but looks for
// the word's end again for each line: a word of 200,000 letters took 3 s to
// lay out wrapped, one of a megabyte (an agent's text) more than a minute.
// No design writes a word as long as longestUnbrokenRun.
QString withLongWordsBreakable(const QString &text, bool markup)
{
    if (text.size() <= longestUnbrokenRun)
        return text;
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > longestUnbrokenRun)
            runs.emplace_back(last, at);
        last = at;
    }
    if (runs.empty())
        return text;
    QString result;
    result.reserve(text.size() * 2);
    std::size_t run = 0;
    bool inTag = false;
    bool inEntity = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        result += character;
        if (markup) {
            if (character == u'<')
                inTag = true;
            else if (character == u'>')
                inTag = false;
            else if (character == u'&')
                inEntity = true;
            else if (character == u';' || character.isSpace())
                inEntity = false;
        }
        while (run < runs.size() && runs[run].second <= at + 1)
            ++run;
        // Between two letters of the run: not inside a tag, an entity, a
        // letter of two halves or before a mark that belongs to the letter.
        if (run < runs.size() && at >= runs[run].first && !inTag && !inEntity && !character.isHighSurrogate()
            && !text.at(at + 1).isMark()) {
            result += QChar(0x200B);
        }
    }
    return result;
}

std::optional<QString> markdownAsRichText(const QString &markdown)
{
    MarkdownShown shown = markdownShown(markdown, QTextDocument::MarkdownDialectGitHub, false);
    if (shown.asWritten)
        return std::nullopt;
    return std::move(shown.richText);
}

} // namespace QmlPuppetCommunication
