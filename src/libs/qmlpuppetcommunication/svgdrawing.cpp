#include "svgdrawing.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <optional>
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
    std::vector<int> children;
    std::vector<Reference> references;
    std::int64_t vertices = 1;
    // Embedded SVG pictures, already counted.
    std::int64_t embedded = 0;
    bool resource = false;
    // Definitions and resources draw only where something refers to them.
    bool drawnInPlace = true;
};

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

std::int64_t drawnElements(const QByteArray &bytes, int embedding);

// The elements an SVG picture embedded as a data address draws.
std::int64_t embeddedElements(QStringView address, int embedding)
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
    if (embedding >= deepestEmbedding)
        return isCompressed(content) || isSvgDocument(content) ? pastLimit : 0;
    return drawnElements(content, embedding + 1);
}

std::int64_t documentElements(const QByteArray &bytes, int embedding)
{
    QXmlStreamReader reader(bytes);
    std::vector<Element> elements;
    QHash<QString, int> ids;
    std::vector<int> open;
    bool styleSheet = false;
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
        if (!open.empty())
            elements[open.back()].children.push_back(index);
        open.push_back(index);
        Element element;
        element.resource = name == u"marker" || name == u"pattern" || name == u"mask" || name == u"clipPath"
                           || name == u"filter" || name == u"symbol";
        element.drawnInPlace = !element.resource && name != u"defs";
        styleSheet = styleSheet || name == u"style";
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const QStringView attributeName = attribute.name();
            const QStringView value = attribute.value();
            if (attributeName == u"id") {
                ids.insert(value.toString(), index);
            } else if (attributeName == u"href") {
                if (value.startsWith(u'#'))
                    element.references.push_back({value.sliced(1).toString(), false});
                else if (name == u"image")
                    element.embedded = embeddedElements(value, embedding);
            } else if (attributeName == u"style") {
                for (const QStringView declaration : value.tokenize(u';')) {
                    const qsizetype colon = declaration.indexOf(u':');
                    if (colon > 0)
                        addUrlReferences(declaration.first(colon).trimmed(), declaration.sliced(colon + 1),
                                         element.references);
                }
            } else if (attributeName == u"d" || attributeName == u"points") {
                element.vertices = std::max<std::int64_t>(1, numbersIn(value) / 2);
            } else {
                addUrlReferences(attributeName, value, element.references);
            }
        }
        elements.push_back(std::move(element));
    }
    if (elements.empty())
        return 0;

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
    std::vector<int> pending{0};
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
        std::int64_t count = 1 + elements[index].embedded;
        for (const auto &[target, times] : targets(index)) {
            if (states[target] == State::Counted)
                count = bounded(count + product(counts[target], times));
        }
        counts[index] = bounded(count);
        states[index] = State::Counted;
    }

    // A style sheet can give any element any marker, mask or pattern: each
    // is taken to draw the costliest one.
    std::int64_t total = counts[0];
    if (styleSheet) {
        std::int64_t costliest = 0;
        std::int64_t mostVertices = 1;
        for (std::size_t index = 0; index < elements.size(); ++index) {
            mostVertices = std::max(mostVertices, elements[index].vertices);
            if (elements[index].resource && states[index] == State::Counted)
                costliest = std::max(costliest, counts[index]);
        }
        total = bounded(total + product(product(std::int64_t(elements.size()), costliest), mostVertices));
    }
    return total;
}

std::int64_t drawnElements(const QByteArray &bytes, int embedding)
{
    if (!isCompressed(bytes))
        return documentElements(bytes, embedding);
    const std::optional<QByteArray> document = inflated(bytes);
    return document ? documentElements(*document, embedding) : pastLimit;
}

} // namespace

std::int64_t svgDrawnElements(const QByteArray &bytes)
{
    return drawnElements(bytes, 0);
}

bool isDrawingBounded(const QByteArray &bytes)
{
    return svgDrawnElements(bytes) <= svgDrawnElementLimit;
}

} // namespace QmlPuppetCommunication
