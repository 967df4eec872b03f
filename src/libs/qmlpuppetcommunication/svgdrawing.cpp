#include "svgdrawing.h"

#include "localfiles.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace QmlPuppetCommunication {

namespace {

// Past this Qt's drawing recurses deeper than its stack takes; no drawing
// made by hand or by a tool nests so far.
constexpr int deepestNesting = 1000;
// Pictures inside pictures, each an SVG of its own.
constexpr int deepestEmbedding = 4;
constexpr std::int64_t pastLimit = svgDrawnElementLimit + 1;
// No SVG the program takes is longer; a few kilobytes of gzip inflate past it.
constexpr qsizetype longestInflatedDocument = 31 * 1024 * 1024;

std::int64_t bounded(std::int64_t value)
{
    return std::min(value, pastLimit);
}

std::int64_t product(std::int64_t first, std::int64_t second)
{
    if (first == 0 || second == 0)
        return 0;
    return first > pastLimit / second ? pastLimit : bounded(first * second);
}

struct Reference
{
    QString id;
    // A marker is drawn at every vertex of its shape.
    bool marker = false;
};

struct Element
{
    // What a style sheet's selectors match.
    QString tag;
    QStringList classes;
    std::vector<int> children;
    std::vector<Reference> references;
    std::int64_t vertices = 1;
    // What drawing it once costs, in elements.
    std::int64_t weight = 1;
    // Embedded SVG pictures, already counted.
    std::int64_t embedded = 0;
    bool resource = false;
    // Definitions and resources draw only where something refers to them.
    bool drawnInPlace = true;
};

// A filter primitive works on every pixel of its region, which can be the
// whole drawing, and keeps the picture it makes until its filter is done: a
// blur of a 1000 by 1000 drawing costs Qt what some 100,000 elements do. Each
// primitive a filter applies counts as one element for every 100 pixels of the
// drawing at its own size, and as at least 10,000. A mask draws what it holds
// into a picture of its own and lays it over: a sixteenth of that.
constexpr std::int64_t leastPrimitiveWeight = 10'000;
constexpr double pixelsPerElement = 100;
constexpr std::int64_t primitivesPerMask = 16;

// A picture Qt decodes for an SVG's image element keeps its pixels for as
// long as the SVG is drawn, each element's anew: one element for every 100
// of them, as a filter primitive's.
std::int64_t pixelElements(double pixels)
{
    const double elements = std::ceil(pixels / pixelsPerElement);
    return elements >= double(pastLimit) ? pastLimit : std::int64_t(elements);
}

// The pixels of a picture that is no SVG, as its header gives them.
std::int64_t rasterElements(QIODevice &device)
{
    const QSize size = QImageReader(&device).size();
    return size.isValid() ? pixelElements(double(size.width()) * double(size.height())) : 0;
}

// A length of the document's own size in pixels, as Qt takes its units; none
// for a percentage or what is no length.
std::optional<double> pixelLength(QStringView text)
{
    static const QRegularExpression length(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*([a-zA-Z]*)\s*$)"));
    const QRegularExpressionMatch match = length.matchView(text);
    const double number = match.hasMatch() ? match.capturedView(1).toDouble() : 0;
    if (!(number > 0))
        return std::nullopt;
    static const std::pair<QStringView, double> units[] = {{u"", 1},     {u"px", 1},   {u"pt", 1.25},
                                                           {u"pc", 15},  {u"mm", 3.78}, {u"cm", 37.8},
                                                           {u"in", 96},  {u"em", 16},  {u"ex", 8}};
    for (const auto &[unit, pixels] : units) {
        if (match.capturedView(2).compare(unit, Qt::CaseInsensitive) == 0)
            return number * pixels;
    }
    return std::nullopt;
}

// The pixels of the drawing at its own size, whose root has these attributes.
double declaredPixels(const QXmlStreamAttributes &root)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    const QStringList viewBox = root.value(u"viewBox").toString().split(separators, Qt::SkipEmptyParts);
    const auto side = [&](QStringView attribute, int box) {
        if (const std::optional<double> length = pixelLength(root.value(attribute)))
            return *length;
        const double boxed = viewBox.size() == 4 ? viewBox[box].toDouble() : 0;
        return boxed > 0 ? boxed : 100.0;
    };
    return side(u"width", 2) * side(u"height", 3);
}

std::int64_t numbersIn(QStringView text)
{
    std::int64_t count = 0;
    bool inNumber = false;
    for (const QChar c : text) {
        const bool part = c.isDigit() || c == u'.';
        count += part && !inNumber;
        inNumber = part || (inNumber && (c == u'e' || c == u'E'));
    }
    return count;
}

void addUrlReferences(QStringView property, QStringView value, std::vector<Reference> &references)
{
    if (!value.contains(u"url("))
        return;
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*['"]?#([^)'"\s]+))"));
    for (auto match = url.globalMatchView(value); match.hasNext();)
        references.push_back({match.next().captured(1), property.startsWith(u"marker")});
}

// Qt's reader inflates a gzip-compressed SVG wherever it reads one, under
// any name or type.
bool isCompressed(const QByteArray &bytes)
{
    return bytes.startsWith("\x1f\x8b");
}

bool isSvgDocument(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name() == u"svg";
    }
    return false;
}

// The document as Qt's reader inflates it: every member in turn, and of a
// damaged one what came before the damage. Nothing once it grows past the
// longest document.
std::optional<QByteArray> inflated(const QByteArray &bytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK)
        return QByteArray();
    constexpr qsizetype chunk = 256 * 1024;
    QByteArray document;
    qsizetype fed = 0;
    for (;;) {
        if (stream.avail_in == 0 && fed < bytes.size()) {
            const qsizetype take = std::min(bytes.size() - fed, chunk);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + fed));
            stream.avail_in = uInt(take);
            fed += take;
        }
        const qsizetype before = document.size();
        if (before > longestInflatedDocument)
            break;
        document.resize(before + chunk);
        stream.next_out = reinterpret_cast<Bytef *>(document.data() + before);
        stream.avail_out = uInt(chunk);
        const int status = inflate(&stream, Z_NO_FLUSH);
        document.resize(before + chunk - qsizetype(stream.avail_out));
        const bool inputLeft = stream.avail_in > 0 || fed < bytes.size();
        if (status == Z_STREAM_END) {
            if (!inputLeft || inflateReset(&stream) != Z_OK)
                break;
        } else if (status == Z_BUF_ERROR) {
            if (!inputLeft || stream.avail_in > 0)
                break;
        } else if (status != Z_OK) {
            break;
        }
    }
    inflateEnd(&stream);
    if (document.size() > longestInflatedDocument)
        return std::nullopt;
    return document;
}

// The file Qt opens for a picture an SVG names by its path (relative to the
// process's folder): the path, and when it cannot open that, the path with
// each image format's suffix in turn. Empty when there is none. Opening a
// FIFO, a terminal or the process's own input there holds the thread that
// reads the SVG for good.
QByteArray linkedFile(const QString &link)
{
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    const QByteArray path = QFile::encodeName(link);
    for (qsizetype index = -1; index < formats.size(); ++index) {
        const QByteArray candidate = index < 0 ? path : path + '.' + formats.at(index);
        if (isWaitedOnWhenOpened(candidate))
            return candidate;
        struct stat status;
        if (::stat(candidate.constData(), &status) == 0 && S_ISREG(status.st_mode)
            && ::access(candidate.constData(), R_OK) == 0)
            return candidate;
    }
    return {};
}

void addDeclarationReferences(QStringView declarations, std::vector<Reference> &references)
{
    for (const QStringView declaration : declarations.tokenize(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0)
            addUrlReferences(declaration.first(colon).trimmed(), declaration.sliced(colon + 1), references);
    }
}

// What the last part of a selector asks of the element it styles. Whatever
// else it asks (ancestors, attributes, states) only narrows the elements, so
// taking each element that matches this part is never short of Qt's.
struct Subject
{
    QString tag;
    QString id;
    QStringList classes;
};

std::optional<Subject> subjectOf(QStringView selector)
{
    static const QRegularExpression combinators(QStringLiteral(R"([\s>+~]+)"));
    const QStringList parts = selector.toString().split(combinators, Qt::SkipEmptyParts);
    QString last = parts.isEmpty() ? QString() : parts.back();
    last = last.sliced(last.lastIndexOf(u'|') + 1);
    static const QRegularExpression narrowing(QStringLiteral(R"((\[[^\]]*\])|(::?[-\w]+(\([^)]*\))?))"));
    last.remove(narrowing);
    static const QRegularExpression compound(QStringLiteral(R"(^(\*|[-\w]+)?((?:[.#][-\w]+)*)$)"));
    const QRegularExpressionMatch match = compound.match(last);
    if (!match.hasMatch())
        return std::nullopt;
    Subject subject;
    if (match.captured(1) != u"*")
        subject.tag = match.captured(1);
    static const QRegularExpression simple(QStringLiteral(R"([.#][-\w]+)"));
    for (auto part = simple.globalMatch(match.captured(2)); part.hasNext();) {
        const QString text = part.next().captured(0);
        if (text.startsWith(u'#'))
            subject.id = text.sliced(1);
        else
            subject.classes.push_back(text.sliced(1));
    }
    return subject;
}

// Past this many looks at an element, or references given, no drawing made
// by hand or by a tool is still being read.
constexpr std::int64_t styleSheetBudget = 10'000'000;

// Qt takes a style sheet's declarations as the attributes of the elements
// its selectors match: each reference a rule makes goes to every element its
// selectors may match. A selector this does not read matches every element.
// False past the budget.
bool addStyleSheetReferences(QStringView sheet, std::vector<Element> &elements, const QHash<QString, int> &ids)
{
    QString text = sheet.toString();
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    text.remove(comment);
    QHash<QString, std::vector<int>> byTag;
    QHash<QString, std::vector<int>> byClass;
    std::vector<int> all(elements.size());
    for (std::size_t index = 0; index < elements.size(); ++index) {
        all[index] = int(index);
        byTag[elements[index].tag].push_back(int(index));
        for (const QString &name : elements[index].classes)
            byClass[name].push_back(int(index));
    }
    std::int64_t work = 0;
    // Rules inside at-rules (media, supports) are taken as if they applied.
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        QStringView selectors = QStringView(text).sliced(from, open - from).trimmed();
        if (const qsizetype statement = selectors.lastIndexOf(u';'); statement >= 0)
            selectors = selectors.sliced(statement + 1).trimmed();
        const qsizetype close = text.indexOf(u'}', open);
        const qsizetype nested = text.indexOf(u'{', open + 1);
        if (selectors.startsWith(u'@') && nested >= 0 && (close < 0 || nested < close)) {
            from = open + 1;
            continue;
        }
        const qsizetype end = close < 0 ? text.size() : close;
        std::vector<Reference> references;
        addDeclarationReferences(QStringView(text).sliced(open + 1, end - open - 1), references);
        // A reference to nothing draws nothing.
        std::erase_if(references, [&](const Reference &reference) { return !ids.contains(reference.id); });
        from = end + 1;
        if (references.empty())
            continue;
        for (const QStringView selector : selectors.tokenize(u',')) {
            const std::optional<Subject> subject = subjectOf(selector.trimmed());
            std::span<const int> candidates = all;
            int byId = 0;
            if (subject && !subject->id.isEmpty()) {
                const auto found = ids.constFind(subject->id);
                byId = found == ids.cend() ? 0 : *found;
                candidates = std::span<const int>(&byId, found == ids.cend() ? 0 : 1);
            } else if (subject && !subject->classes.isEmpty()) {
                const auto found = byClass.constFind(subject->classes.front());
                candidates = found == byClass.cend() ? std::span<const int>() : std::span<const int>(*found);
            } else if (subject && !subject->tag.isEmpty()) {
                const auto found = byTag.constFind(subject->tag);
                candidates = found == byTag.cend() ? std::span<const int>() : std::span<const int>(*found);
            }
            for (const int index : candidates) {
                Element &element = elements[index];
                ++work;
                if (subject && !subject->tag.isEmpty() && subject->tag != element.tag)
                    continue;
                if (subject && !std::ranges::all_of(subject->classes, [&](const QString &name) {
                        return element.classes.contains(name);
                    })) {
                    continue;
                }
                element.references.insert(element.references.end(), references.begin(), references.end());
                work += std::int64_t(references.size());
            }
            if (work > styleSheetBudget)
                return false;
        }
    }
    return true;
}

// As a picture, the SVG counts the pixels it is drawn into as well.
std::int64_t drawnElements(const QByteArray &bytes, int embedding, QString &unreadableLink, bool asPicture);

// The elements an SVG picture embedded as a data address draws.
std::int64_t embeddedElements(QStringView address, int embedding, QString &unreadableLink)
{
    // Qt reads the picture by its bytes, whatever type the address names.
    if (!address.startsWith(u"data:"))
        return 0;
    const qsizetype comma = address.indexOf(u',');
    if (comma < 0)
        return 0;
    const QStringView header = address.first(comma);
    const QByteArray payload = address.sliced(comma + 1).toUtf8();
    const QByteArray content = header.contains(u";base64") ? QByteArray::fromBase64(payload)
                                                           : QByteArray::fromPercentEncoding(payload);
    if (!isCompressed(content) && !isSvgDocument(content)) {
        QBuffer buffer;
        buffer.setData(content);
        return buffer.open(QIODevice::ReadOnly) ? rasterElements(buffer) : 0;
    }
    if (embedding >= deepestEmbedding)
        return pastLimit;
    return drawnElements(content, embedding + 1, unreadableLink, true);
}

// The bytes of linked SVGs one count reads: many pictures naming one large
// file would otherwise have the count read it again for each.
constexpr std::int64_t linkedBytesBudget = 2 * std::int64_t(longestInflatedDocument);
thread_local std::int64_t linkedBytesRead = 0;
thread_local int countReads = 0;

// The elements a picture in a local regular file draws, as Qt reads it by its
// bytes; one longer than any SVG the program takes counts as past the limit
// when it is an SVG. As an SVG's picture, its pixels count too.
std::int64_t fileElements(const QByteArray &path, int embedding, QString &unreadableLink, bool asPicture)
{
    QByteArray content;
    {
        ++countReads;
        const auto read = qScopeGuard([] { --countReads; });
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // Any other picture is told by its first bytes, and costs no count: it
        // is no XML, or XML whose first element is not an SVG's.
        content = file.read(4096);
        if (!isCompressed(content)) {
            QXmlStreamReader reader(content);
            while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
            }
            const bool maybeSvg = reader.tokenType() == QXmlStreamReader::StartElement
                                      ? reader.name() == u"svg"
                                      : reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
            if (!maybeSvg)
                return asPicture && file.seek(0) ? rasterElements(file) : 0;
        }
        content += file.read(longestInflatedDocument + 1 - content.size());
    }
    linkedBytesRead += content.size();
    if (content.size() > longestInflatedDocument || embedding >= deepestEmbedding
        || linkedBytesRead > linkedBytesBudget)
        return pastLimit;
    return drawnElements(content, embedding + 1, unreadableLink, asPicture);
}

std::int64_t documentElements(const QByteArray &bytes, int embedding, QString &unreadableLink, bool asPicture)
{
    QXmlStreamReader reader(bytes);
    std::vector<Element> elements;
    QHash<QString, int> ids;
    std::vector<int> open;
    QString styleSheet;
    QHash<QString, QString> tags;
    std::int64_t filterPrimitiveWeight = leastPrimitiveWeight;
    std::int64_t maskWeight = leastPrimitiveWeight / primitivesPerMask;
    std::int64_t pictureWeight = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            if (reader.isEndElement() && !open.empty())
                open.pop_back();
            continue;
        }
        const QStringView name = reader.name();
        if (elements.empty() && name != u"svg")
            return 0;
        if (int(open.size()) >= deepestNesting)
            return pastLimit;
        const int index = int(elements.size());
        Element element;
        if (open.empty()) {
            const double pixels = declaredPixels(reader.attributes());
            filterPrimitiveWeight = std::max(leastPrimitiveWeight, pixelElements(pixels));
            maskWeight = std::max<std::int64_t>(1, filterPrimitiveWeight / primitivesPerMask);
            pictureWeight = asPicture ? pixelElements(pixels) : 0;
        } else {
            elements[open.back()].children.push_back(index);
            if (elements[open.back()].tag == u"filter" && name.startsWith(u"fe"))
                element.weight = filterPrimitiveWeight;
        }
        open.push_back(index);
        element.resource = name == u"marker" || name == u"pattern" || name == u"mask" || name == u"clipPath"
                           || name == u"filter" || name == u"symbol";
        element.drawnInPlace = !element.resource && name != u"defs";
        if (name == u"mask")
            element.weight = maskWeight;
        const QString tag = name.toString();
        element.tag = *tags.insert(tag, tag);
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const QStringView attributeName = attribute.name();
            const QStringView value = attribute.value();
            if (attributeName == u"id") {
                ids.insert(value.toString(), index);
            } else if (attributeName == u"class") {
                static const QRegularExpression space(QStringLiteral(R"(\s+)"));
                element.classes = value.toString().split(space, Qt::SkipEmptyParts);
            } else if (attributeName == u"href") {
                if (value.startsWith(u'#'))
                    element.references.push_back({value.sliced(1).toString(), false});
                else if ((name == u"image" || name == u"feImage") && value.startsWith(u"data:"))
                    element.embedded = embeddedElements(value, embedding, unreadableLink);
                else if (name == u"image" || name == u"feImage") {
                    // Qt reads a local picture as it reads the SVG: an SVG
                    // there is drawn, and counted, as an embedded one.
                    const QByteArray file = linkedFile(value.toString());
                    if (!file.isEmpty() && !isWaitedOnWhenOpened(file))
                        element.embedded = fileElements(file, embedding, unreadableLink, true);
                    else if (!file.isEmpty() && unreadableLink.isEmpty())
                        unreadableLink = value.toString();
                }
            } else if (attributeName == u"style") {
                addDeclarationReferences(value, element.references);
            } else if (attributeName == u"d" || attributeName == u"points") {
                element.vertices = std::max<std::int64_t>(1, numbersIn(value) / 2);
            } else {
                addUrlReferences(attributeName, value, element.references);
            }
        }
        elements.push_back(std::move(element));
        if (name == u"style") {
            styleSheet += reader.readElementText(QXmlStreamReader::IncludeChildElements) + u'\n';
            open.pop_back();
        }
    }
    if (elements.empty())
        return 0;
    if (!unreadableLink.isEmpty() || !addStyleSheetReferences(styleSheet, elements, ids))
        return pastLimit;

    // Each element counted once, after everything it draws; a reference back
    // into an element being counted is a cycle, which Qt does not draw.
    enum class State : char { New, Counting, Counted };
    std::vector<State> states(elements.size(), State::New);
    std::vector<std::int64_t> counts(elements.size(), 0);
    const auto targets = [&](int index) {
        std::vector<std::pair<int, std::int64_t>> found;
        const Element &element = elements[index];
        for (const int child : element.children)
            found.emplace_back(child, elements[child].drawnInPlace ? 1 : 0);
        for (const Reference &reference : element.references) {
            if (const auto target = ids.constFind(reference.id); target != ids.cend())
                found.emplace_back(*target, reference.marker ? element.vertices : 1);
        }
        return found;
    };
    std::vector<int> pending(1, 0);
    while (!pending.empty()) {
        const int index = pending.back();
        if (states[index] == State::New) {
            states[index] = State::Counting;
            for (const auto &[target, times] : targets(index)) {
                if (states[target] == State::New)
                    pending.push_back(target);
            }
            continue;
        }
        pending.pop_back();
        if (states[index] == State::Counted)
            continue;
        std::int64_t count = bounded(elements[index].weight + elements[index].embedded);
        for (const auto &[target, times] : targets(index)) {
            if (states[target] == State::Counted)
                count = bounded(count + product(counts[target], times));
        }
        counts[index] = bounded(count);
        states[index] = State::Counted;
    }

    return bounded(counts[0] + pictureWeight);
}

std::int64_t drawnElements(const QByteArray &bytes, int embedding, QString &unreadableLink, bool asPicture)
{
    if (!isCompressed(bytes))
        return documentElements(bytes, embedding, unreadableLink, asPicture);
    const std::optional<QByteArray> document = inflated(bytes);
    return document ? documentElements(*document, embedding, unreadableLink, asPicture) : pastLimit;
}

} // namespace

std::int64_t svgDrawnElements(const QByteArray &bytes)
{
    linkedBytesRead = 0;
    QString unreadableLink;
    return drawnElements(bytes, 0, unreadableLink, false);
}

QString svgUnreadableLink(const QByteArray &bytes)
{
    linkedBytesRead = 0;
    QString unreadableLink;
    drawnElements(bytes, 0, unreadableLink, false);
    return unreadableLink;
}

bool isDrawingBounded(const QByteArray &bytes)
{
    return svgDrawnElements(bytes) <= svgDrawnElementLimit;
}

bool isReadingForACount()
{
    return countReads > 0;
}

bool isLocalPictureBounded(const QByteArray &path)
{
    linkedBytesRead = 0;
    QString unreadableLink;
    return fileElements(path, 0, unreadableLink, false) <= svgDrawnElementLimit;
}

} // namespace QmlPuppetCommunication
