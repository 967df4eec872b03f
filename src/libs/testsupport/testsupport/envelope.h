/*
 * Splits the bytes into a header and items in one forward pass, with jsonLine() checking each
 * header line. A malformed header line makes the whole result empty, so a test never sees half an
 * envelope.
 */
#pragma once

// Reads envelopes back in tests: a JSON header line, then items of a JSON
// header line and a payload ("length" bytes, or up to the next newline).

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace TestSupport {

struct EnvelopeItem
{
    QJsonObject header;
    QByteArray payload;

    // A payload that is not a JSON object gives an empty object, not an error.
    QJsonObject json() const { return QJsonDocument::fromJson(payload).object(); }
};

struct Envelope
{
    QJsonObject header;
    QList<EnvelopeItem> items;

    // The first item of that type wins; later ones are reached through items.
    std::optional<EnvelopeItem> item(const QString &type) const
    {
        for (const EnvelopeItem &i : items) {
            if (i.header.value("type").toString() == type)
                return i;
        }
        return std::nullopt;
    }
};

// Valid JSON that is not an object, such as an array, is refused too.
inline std::optional<QJsonObject> jsonLine(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

inline std::optional<Envelope> parseEnvelope(const QByteArray &bytes)
{
    Envelope envelope;
    qsizetype pos = bytes.indexOf('\n');
    auto header = jsonLine(bytes.left(pos));
    if (!header)
        return std::nullopt;
    envelope.header = *header;
    // Here pos is the newline before the next item header, or -1 when nothing follows.
    while (pos >= 0 && pos + 1 < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', pos + 1);
        auto itemHeader = jsonLine(bytes.mid(pos + 1, end < 0 ? -1 : end - pos - 1));
        // An item header needs its own newline even when no payload follows.
        if (!itemHeader || end < 0)
            return std::nullopt;
        EnvelopeItem item{*itemHeader, {}};
        // A counted payload may itself contain newlines. With end at 40 and a length of 5, it
        // covers bytes 41 to 45 and pos becomes 46, the separator before the next header.
        if (itemHeader->contains("length")) {
            const qsizetype length = itemHeader->value("length").toInteger();
            item.payload = bytes.mid(end + 1, length);
            pos = end + 1 + length;
            if (pos >= bytes.size())
                pos = -1;
        } else {
            pos = bytes.indexOf('\n', end + 1);
            item.payload = bytes.mid(end + 1, pos < 0 ? -1 : pos - end - 1);
        }
        envelope.items.append(item);
    }
    return envelope;
}

inline std::optional<Envelope> readEnvelopeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseEnvelope(file.readAll());
}

} // namespace TestSupport
