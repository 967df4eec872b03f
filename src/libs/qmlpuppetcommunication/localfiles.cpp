#include "localfiles.h"

#include "svgdrawing.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <rhi/qshader.h>

#include <QtCore/private/qabstractfileengine_p.h>
#include <QtCore/private/qfsfileengine_p.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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

QString withListsLaidOutInTime(const QString &text)
{
    static const QRegularExpression listTag(QStringLiteral(R"(<\s*(/?)\s*(ul|ol|li)\b[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype copied = 0;
    int depth = 0;
    for (auto found = listTag.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch tag = found.next();
        const bool closing = !tag.capturedView(1).isEmpty();
        const bool isItem = tag.capturedView(2).compare(u"li", Qt::CaseInsensitive) == 0;
        if (!isItem && !closing)
            ++depth;
        if (depth > ListDepthLimit) {
            if (result.isEmpty())
                result.reserve(text.size());
            result += QStringView(text).sliced(copied, tag.capturedStart(0) - copied);
            if (isItem && !closing)
                result += QStringLiteral("<br>");
            copied = tag.capturedEnd(0);
        }
        if (!isItem && closing)
            depth = std::max(0, depth - 1);
    }
    if (copied == 0)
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

} // namespace QmlPuppetCommunication
