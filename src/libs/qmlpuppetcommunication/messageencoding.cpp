/*
 * Translates puppet messages to BEVE bytes and back. A frame is the generic array [echo, message];
 * the message is a variant sent as [index, value], and records are arrays of their fields without
 * names, so both sides have to agree on the order of fields and alternatives. One set of `encode`
 * templates runs over either `SizeCounter`, which only adds up widths, or `BeveWriter`, which
 * fills a bounded buffer; the `decode` overloads mirror it on `BeveReader`. The first error stays
 * in the context and turns later value reads and writes into no-ops, so it is examined at the end
 * and returned as `CodingError` or thrown.
 */
#include "messageencoding.h"

#include <glaze/beve.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace QmlPuppetCommunication {

namespace {

struct BeveOptions : glz::opts
{
    // Double arrays start at 8-byte offsets from the start of the frame.
    bool aligned_arrays = true;
};

// Glaze takes its options as a template argument, so this has to be a compile-time constant.
// Writer and reader use the same one.
constexpr BeveOptions beveOptions = [] {
    BeveOptions options;
    options.format = glz::BEVE;
    // Frames are read straight from the ring: no terminator follows them.
    options.null_terminated = false;
    return options;
}();

namespace Tag {
constexpr std::uint8_t null = glz::tag::null;
constexpr std::uint8_t genericArray = glz::tag::generic_array;
// The type-tag extension: 14, compressed index, value.
constexpr std::uint8_t variant = glz::tag::extensions | (1 << 3);
// Typed array of unsigned 8-bit integers.
constexpr std::uint8_t bytes = glz::tag::typed_array | (2 << 3);
// In a typed-array header the low three bits are the type, the next two the number class (0 for
// floating point) and the top three the size as a power of two: 3 gives 2^3 = 8 bytes.
constexpr std::uint8_t doubles = glz::tag::typed_array | (3 << 5);
constexpr std::uint8_t alignedArray = glz::tag::aligned_typed_array;
} // namespace Tag

// Colours cross the wire as the raw memory of QColor, so both sides need the same layout; the
// build stops if the size or the trivial copyability changes.
constexpr std::size_t colorSize = 16;
static_assert(sizeof(QColor) == colorSize && std::is_trivially_copyable_v<QColor>);

// Records travel as generic arrays of their fields.
template<typename T>
concept Record = std::is_aggregate_v<T> && std::is_class_v<T> && !std::is_same_v<T, std::monostate>;

// Calls `function` with a reference to each field in declaration order. The comma fold guarantees
// that order, and the wire format depends on it because fields carry no names.
template<Record R, typename Function>
void forEachField(R &record, Function &&function)
{
    // A record without fields makes no calls and travels as an array header with count 0, two
    // bytes in all.
    if constexpr (glz::detail::count_members<std::remove_const_t<R>> > 0) {
        auto fields = glz::to_tie(record);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (function(glz::get<I>(fields)), ...);
        }(std::make_index_sequence<glz::tuple_size_v<decltype(fields)>>{});
    }
}

template<Record R>
constexpr std::size_t fieldCount = glz::detail::count_members<R>;

// These pin the field counts glaze deduces for some records. The count goes onto the wire and the
// reader demands exactly that number, so a changed record shows up here at build time.
static_assert(fieldCount<InstanceEntry> == 3);
static_assert(fieldCount<Information> == 15);
static_assert(fieldCount<ReparentEntry> == 4);
static_assert(fieldCount<Synchronize> == 0);

// BEVE keeps the width of a compressed integer in two bits of its first byte, which leaves 6, 14,
// 30 or 62 bits for the value: 63 takes one byte, 64 takes two, 16384 takes four. It has to agree
// with what `glz::dump_compressed_int` writes.
constexpr std::size_t compressedWidth(std::uint64_t value)
{
    if (value < 64)
        return 1;
    if (value < 16384)
        return 2;
    if (value < 1073741824)
        return 4;
    return 8;
}

// Padding after the padding-length byte at `position` so that the elements
// start at a multiple of 8.
constexpr std::size_t alignedPadding(std::size_t position)
{
    // The elements would start at `position + 1` without padding. At position 12 that is 13, so 3
    // bytes bring them to 16; at position 7 it is already 8, and the outer modulo turns the 8 into
    // 0.
    return (8 - ((position + 1) % 8)) % 8;
}

// Copies the colour's memory: a 4-byte spec and five 16-bit components, 14 bytes in use. With the
// rest zeroed, equal colours with equal components give equal bytes.
std::array<char, colorSize> colorBytes(const QColor &color)
{
    std::array<char, colorSize> bytes{};
    std::memcpy(bytes.data(), &color, colorSize);
    // The last two bytes are struct padding; do not send what happens to be there.
    bytes[14] = bytes[15] = 0;
    return bytes;
}

// Row by row, the order in which the nine-argument QTransform constructor takes them back in
// `decode`.
std::array<double, 9> transformElements(const QTransform &t)
{
    return {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
}

// A view into the image's own pixels, valid only while the image lives and is not modified.
// `constBits` avoids the deep copy that `bits` could trigger on shared data.
std::span<const std::uint8_t> imageBytes(const QImage &image)
{
    return {image.constBits(), std::size_t(image.sizeInBytes())};
}

// The estimate: walks a message as the writer does and counts bytes.
class SizeCounter
{
public:
    // The starting offset matters because the padding of double arrays depends on the absolute
    // position in the frame; counting from 0 could give a different size.
    explicit SizeCounter(std::size_t position)
        : m_position(position)
    {}

    std::size_t position() const { return m_position; }

    void header(std::uint8_t) { ++m_position; }
    void arrayHeader(std::size_t count) { m_position += 1 + compressedWidth(count); }
    // One header byte plus the value, here and for the fixed-width numbers below.
    void uint8(std::uint8_t) { m_position += 2; }
    void int32(std::int32_t) { m_position += 5; }
    void int64(std::int64_t) { m_position += 9; }
    void uint64(std::uint64_t) { m_position += 9; }
    void number(double) { m_position += 9; }
    // A boolean's value sits inside its header byte, so nothing follows it.
    void boolean(bool) { ++m_position; }
    void string(std::string_view text) { m_position += 1 + compressedWidth(text.size()) + text.size(); }
    void bytes(std::span<const std::uint8_t> bytes) { m_position += 1 + compressedWidth(bytes.size()) + bytes.size(); }
    // One header byte, one byte for the count 16, then the colour itself.
    void color(const QColor &) { m_position += 2 + colorSize; }
    // Two header bytes (aligned array, element type), the count, the padding length, the padding
    // and the elements. A point at position 0 reaches 3 after the count; the length byte and 4
    // bytes of padding put the elements at 8, and the total is 24.
    void doubles(std::span<const double> values)
    {
        m_position += 2 + compressedWidth(values.size());
        // Needs its own statement: the padding is computed from the position of the padding-length
        // byte, which is known only after the headers and the count were added.
        m_position += 1 + alignedPadding(m_position) + 8 * values.size();
    }

private:
    std::size_t m_position;
};

// What glaze's writers use of a context. glz::context also carries strings
// for reading and includes, built and destroyed for nothing on every frame.
struct WriteContext
{
    glz::error_code error{};
    std::string_view custom_error_message;
    std::uint32_t depth{};
};

// Writes through glaze into a bounded buffer; glaze checks the head-room and
// reports buffer_overflow.
class BeveWriter
{
public:
    explicit BeveWriter(std::span<char> buffer)
        : m_buffer(buffer)
    {}

    const WriteContext &context() const { return m_context; }
    std::size_t index() const { return m_index; }

    // After an error nothing more is written, so callers can chain writes and look at the context
    // once at the end.
    void header(std::uint8_t value)
    {
        if (ok())
            glz::dump_type(m_context, value, m_buffer, m_index);
    }
    void arrayHeader(std::size_t count)
    {
        header(Tag::genericArray);
        // Checked again because the header byte just before may already have run out of buffer.
        if (ok())
            glz::dump_compressed_int(m_context, count, m_buffer, m_index);
    }
    void uint8(std::uint8_t value) { write(value); }
    void int32(std::int32_t value) { write(value); }
    void int64(std::int64_t value) { write(value); }
    void uint64(std::uint64_t value) { write(value); }
    void number(double value) { write(value); }
    void boolean(bool value) { write(value); }
    void string(std::string_view text) { write(text); }
    void bytes(std::span<const std::uint8_t> bytes) { write(bytes); }
    void color(const QColor &color)
    {
        const auto bytes = colorBytes(color);
        // Viewed as unsigned bytes so that glaze writes the typed byte array which
        // `BeveReader::bytes` insists on.
        write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    }
    void doubles(std::span<const double> values) { write(values); }

private:
    bool ok() const { return !bool(m_context.error); }

    // The static type of `value` decides the header glaze writes, which is why the callers above
    // fix the integer widths in their signatures.
    template<typename T>
    void write(const T &value)
    {
        if (ok())
            glz::serialize<glz::BEVE>::op<beveOptions>(value, m_context, m_buffer, m_index);
    }

    // Held here rather than referred to: every field write reads them.
    WriteContext m_context;
    std::span<char> m_buffer;
    std::size_t m_index = 0;
};

// One overload set drives both the writer and the size counter, so the
// estimate cannot drift from what is written.

template<typename W>
void encode(W &w, std::int32_t value)
{
    w.int32(value);
}

template<typename W>
void encode(W &w, std::int64_t value)
{
    w.int64(value);
}

template<typename W>
void encode(W &w, std::uint64_t value)
{
    w.uint64(value);
}

template<typename W>
void encode(W &w, double value)
{
    w.number(value);
}

template<typename W>
void encode(W &w, bool value)
{
    w.boolean(value);
}

template<typename W>
void encode(W &w, std::monostate)
{
    w.header(Tag::null);
}

template<typename W>
void encode(W &w, const std::string &text)
{
    w.string(text);
}

template<typename W>
void encode(W &w, const QByteArray &bytes)
{
    w.bytes({reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())});
}

// Enumerator ids take 64 bits on the wire, the other ids below 32.
template<typename W>
void encode(W &w, Ids::EnumeratorId id)
{
    w.int64(std::int64_t(id.internalId()));
}

template<typename W, Ids::Kind K>
void encode(W &w, Ids::BasicId<K> id)
{
    w.int32(id.internalId());
}

template<typename W, Ids::Kind K, typename... Bases>
void encode(W &w, Ids::ConvertableBasicId<K, Bases...> id)
{
    w.int32(id.internalId());
}

template<typename W>
void encode(W &w, const QColor &color)
{
    w.color(color);
}

template<typename W>
void encode(W &w, const QPointF &point)
{
    // The array deduces its element type from qreal, so this compiles only where qreal is double.
    const std::array values{point.x(), point.y()};
    w.doubles(values);
}

template<typename W>
void encode(W &w, const QSizeF &size)
{
    const std::array values{size.width(), size.height()};
    w.doubles(values);
}

template<typename W>
void encode(W &w, const QRectF &rect)
{
    const std::array values{rect.x(), rect.y(), rect.width(), rect.height()};
    w.doubles(values);
}

template<typename W>
void encode(W &w, const QTransform &transform)
{
    w.doubles(transformElements(transform));
}

template<typename W>
void encode(W &w, const QList<double> &values)
{
    w.doubles({values.constData(), std::size_t(values.size())});
}

template<typename W>
void encode(W &w, const QUrl &url)
{
    // Kept in a local because the string view passed on points into it.
    const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
    w.string({encoded.constData(), std::size_t(encoded.size())});
}

// The wire form of an image: width, height, format, bytes per line, device
// pixel ratio and the pixel bytes, line padding included.
template<typename W>
void encode(W &w, const QImage &image)
{
    // `decode` for QImage expects these six values in this order. A null image has no pixel bytes,
    // and `imageFromWire` gives a null image back for that.
    w.arrayHeader(6);
    w.int32(image.width());
    w.int32(image.height());
    w.int32(std::int32_t(image.format()));
    w.int32(std::int32_t(image.bytesPerLine()));
    w.number(image.devicePixelRatio());
    w.bytes(imageBytes(image));
}

// Each element carries its own header. The inner `encode` is looked up at instantiation through
// the namespace of `W`, so overloads declared further down, such as the one for records, are found
// too.
template<typename W, typename T>
void encode(W &w, const std::vector<T> &values)
{
    w.arrayHeader(values.size());
    for (const T &value : values)
        encode(w, value);
}

template<typename W, Record R>
void encode(W &w, const R &record)
{
    w.arrayHeader(fieldCount<R>);
    forEachField(record, [&](const auto &field) { encode(w, field); });
}

// Variants travel as [index, value] with the index as an unsigned byte.
template<typename W, typename... Alternatives>
void encode(W &w, const std::variant<Alternatives...> &value)
{
    // The position of an alternative in the variant's list is its identity on the wire: reordering
    // the list changes what existing indexes mean. One byte leaves room for 256 alternatives.
    w.arrayHeader(2);
    w.uint8(std::uint8_t(value.index()));
    std::visit([&](const auto &alternative) { encode(w, alternative); }, value);
}

// The echo comes first, at a fixed place: 2 bytes of array header, then 9 for the echo, so the
// message starts at offset 11.
template<typename W>
void encodeFrameTo(W &w, std::uint64_t echo, const PuppetMessage &message)
{
    w.arrayHeader(2);
    w.uint64(echo);
    encode(w, message);
}

// Reads through glaze's readers; accepts any integer width for integers, any
// number for doubles, and the type-tag form of variants.
class BeveReader
{
public:
    // Works on the caller's bytes without copying them; they have to stay in place as long as the
    // reader and the views it returns are used.
    BeveReader(const char *it, const char *end)
        : m_it(it)
        , m_end(end)
    {}

    const char *position() const { return m_it; }

    bool ok() const { return !bool(m_context.error); }
    glz::context &context() { return m_context; }

    // Keeps the first error, which names the real cause; failures that follow from it do not
    // replace it.
    void fail(glz::error_code error)
    {
        if (ok())
            m_context.error = error;
    }

    // Not a plain query: at the end of the input it also records the error, so callers can simply
    // return.
    bool atEnd()
    {
        return glz::invalid_end(m_context, m_it, m_end);
    }

    // Neither `peek` nor `skip` checks bounds; the caller has to make sure first, through `atEnd`
    // or `remaining`, that the bytes are there.
    std::uint8_t peek() const { return std::uint8_t(*m_it); }
    void skip(std::size_t count) { m_it += count; }

    std::size_t remaining() const { return std::size_t(m_end - m_it); }

    std::uint64_t compressed()
    {
        return glz::int_from_compressed(m_context, m_it, m_end);
    }

    // A header byte that must be `tag`, then a compressed count.
    std::optional<std::size_t> counted(std::uint8_t tag)
    {
        if (atEnd())
            return {};
        if (peek() != tag) {
            fail(glz::error_code::syntax_error);
            return {};
        }
        // The tag is consumed only after it matched, so on a mismatch `position` still points at
        // the offending byte for the error report.
        ++m_it;
        // The count is whatever the input claims. Callers have to compare it with an expected
        // number or with the remaining bytes before using it.
        const std::size_t count = compressed();
        if (!ok())
            return {};
        return count;
    }

    // A generic array header; returns its element count.
    std::optional<std::size_t> arrayHeader() { return counted(Tag::genericArray); }

    // A missing header has already set the error, so `ok` covers both that case and a wrong count.
    bool arrayHeader(std::size_t expectedCount)
    {
        const auto count = arrayHeader();
        if (count && *count != expectedCount)
            fail(glz::error_code::syntax_error);
        return ok();
    }

    // After an earlier error the value keeps what it held before.
    template<typename T>
    void value(T &value)
    {
        if (ok())
            glz::parse<glz::BEVE>::op<beveOptions>(value, m_context, m_it, m_end);
    }

    // A typed byte array, returned as a view into the input.
    std::span<const char> bytes()
    {
        const auto counts = counted(Tag::bytes);
        if (!counts)
            return {};
        const std::size_t count = *counts;
        // Compared before the pointer moves, so the view cannot reach past the end of the input.
        if (count > remaining()) {
            fail(glz::error_code::invalid_length);
            return {};
        }
        const std::span<const char> result(m_it, count);
        m_it += count;
        return result;
    }

    // A typed numeric array, aligned or not, of any element type, converted
    // to doubles. `fixedCount` demands that many elements.
    template<typename Output>
    void doubles(Output &&output, std::optional<std::size_t> fixedCount = {})
    {
        if (atEnd())
            return;
        const bool aligned = peek() == Tag::alignedArray;
        if (aligned) {
            ++m_it;
            if (atEnd())
                return;
        }
        const std::uint8_t numericTag = peek();
        // Class 3 holds booleans and strings, which have no conversion to double; the other
        // classes are floating point, signed and unsigned.
        if ((numericTag & 0b111) != glz::tag::typed_array || ((numericTag >> 3) & 0b11) == 3) {
            fail(glz::error_code::syntax_error);
            return;
        }
        ++m_it;
        const std::size_t count = compressed();
        if (!ok())
            return;
        if (fixedCount && count != *fixedCount) {
            fail(glz::error_code::syntax_error);
            return;
        }
        const std::size_t elementSize = glz::byte_count_lookup[numericTag >> 5];
        if (aligned) {
            if (atEnd())
                return;
            const std::size_t padding = peek();
            ++m_it;
            // Padding up to a multiple of the element size is always shorter than one element: 0
            // to 7 bytes for doubles.
            if (padding >= elementSize) {
                fail(glz::error_code::syntax_error);
                return;
            }
            if (padding > remaining()) {
                fail(glz::error_code::unexpected_end);
                return;
            }
            m_it += padding;
        }
        // Dividing instead of multiplying keeps the check from overflowing: 2^61 doubles times 8
        // would wrap to 0 and pass, while the division refuses them.
        if (count > remaining() / elementSize) {
            fail(glz::error_code::invalid_length);
            return;
        }
        // The form `BeveWriter` produces needs no conversion. The copy through memcpy is required
        // because unaligned arrays are accepted and the payload itself may start anywhere.
        if (numericTag == Tag::doubles) {
            for (std::size_t i = 0; i < count; ++i, m_it += sizeof(double)) {
                double element;
                std::memcpy(&element, m_it, sizeof(double));
                output(i, element);
            }
            return;
        }
        // Array elements have no header of their own. Keeping the class and size bits and swapping
        // the type bits gives the header a single number would have; a signed 32-bit array yields
        // that of a signed 32-bit number.
        const std::uint8_t numberTag = glz::tag::number | (numericTag & 0b11111000);
        for (std::size_t i = 0; i < count && ok(); ++i) {
            double element = 0;
            glz::from<glz::BEVE, double>::op<glz::no_header_on<beveOptions>()>(element, numberTag, m_context, m_it, m_end);
            if (ok())
                output(i, element);
        }
    }

    template<std::size_t N>
    std::array<double, N> fixedDoubles()
    {
        std::array<double, N> values{};
        // Passing `N` as the fixed count keeps the index in range: the lambda runs only after the
        // count was found equal. On an error before that the zeros are returned.
        doubles([&](std::size_t i, double element) { values[i] = element; }, N);
        return values;
    }

private:
    // Held here rather than referred to: every field read uses them.
    glz::context m_context;
    const char *m_it;
    const char *m_end;
};

void decode(BeveReader &r, std::int32_t &value)
{
    r.value(value);
}

void decode(BeveReader &r, std::int64_t &value)
{
    r.value(value);
}

void decode(BeveReader &r, std::uint64_t &value)
{
    r.value(value);
}

void decode(BeveReader &r, double &value)
{
    r.value(value);
}

void decode(BeveReader &r, bool &value)
{
    r.value(value);
}

// Takes exactly one null byte, the counterpart of the header written for an empty alternative.
void decode(BeveReader &r, std::monostate &)
{
    if (r.atEnd())
        return;
    if (r.peek() != Tag::null)
        r.fail(glz::error_code::syntax_error);
    else
        r.skip(1);
}

void decode(BeveReader &r, std::string &text)
{
    r.value(text);
}

void decode(BeveReader &r, QByteArray &bytes)
{
    const auto view = r.bytes();
    // Makes a copy, since the view ends with the payload.
    if (r.ok())
        bytes = QByteArray(view.data(), qsizetype(view.size()));
}

void decode(BeveReader &r, Ids::EnumeratorId &id)
{
    // After a failed read the id is built from 0; that does no harm, as `decodeFrame` discards the
    // whole message on an error.
    std::int64_t value = 0;
    r.value(value);
    id = Ids::EnumeratorId::create(static_cast<long long>(value));
}

template<Ids::Kind K>
void decode(BeveReader &r, Ids::BasicId<K> &id)
{
    std::int32_t value = 0;
    r.value(value);
    id = Ids::BasicId<K>(value);
}

template<Ids::Kind K, typename... Bases>
void decode(BeveReader &r, Ids::ConvertableBasicId<K, Bases...> &id)
{
    std::int32_t value = 0;
    r.value(value);
    id = Ids::ConvertableBasicId<K, Bases...>(value);
}

void decode(BeveReader &r, QColor &color)
{
    const auto bytes = r.bytes();
    if (!r.ok())
        return;
    if (bytes.size() != colorSize) {
        r.fail(glz::error_code::syntax_error);
        return;
    }
    // The first word is the colour spec; anything outside Qt's specs would
    // make QColor misbehave.
    std::int32_t spec = 0;
    // Copied out rather than cast, because the bytes may lie at an unaligned address.
    std::memcpy(&spec, bytes.data(), sizeof spec);
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb) {
        r.fail(glz::error_code::syntax_error);
        return;
    }
    // Reached only with a full 16 bytes and a known spec, so the colour is either replaced as a
    // whole or left untouched.
    std::memcpy(static_cast<void *>(&color), bytes.data(), colorSize);
}

void decode(BeveReader &r, QPointF &point)
{
    const auto v = r.fixedDoubles<2>();
    point = QPointF(v[0], v[1]);
}

void decode(BeveReader &r, QSizeF &size)
{
    const auto v = r.fixedDoubles<2>();
    size = QSizeF(v[0], v[1]);
}

void decode(BeveReader &r, QRectF &rect)
{
    const auto v = r.fixedDoubles<4>();
    rect = QRectF(v[0], v[1], v[2], v[3]);
}

void decode(BeveReader &r, QTransform &transform)
{
    const auto v = r.fixedDoubles<9>();
    transform = QTransform(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

void decode(BeveReader &r, QList<double> &values)
{
    // Replaces earlier content rather than appending to it.
    values.clear();
    r.doubles([&](std::size_t, double element) { values.append(element); });
}

void decode(BeveReader &r, QUrl &url)
{
    std::string encoded;
    r.value(encoded);
    if (r.ok())
        url = QUrl::fromEncoded(QByteArrayView(encoded.data(), qsizetype(encoded.size())));
}

// Builds a deep copy of the received pixels. Sizes that do not describe the
// bytes that arrived give a null image instead of reading past them.
QImage imageFromWire(std::int32_t width,
                     std::int32_t height,
                     std::int32_t format,
                     std::int32_t bytesPerLine,
                     double devicePixelRatio,
                     std::span<const char> bytes)
{
    if (bytes.empty() || width <= 0 || height <= 0 || bytesPerLine <= 0 || format <= QImage::Format_Invalid
        || format >= QImage::NImageFormats)
        return {};
    const auto depth = std::size_t(QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel());
    // Bytes that hold pixels in one line, rounded up: 10 pixels of 1 bit need (10 + 7) / 8 = 2.
    const std::size_t minimumLine = (std::size_t(width) * depth + 7) / 8;
    const auto sourceLine = std::size_t(bytesPerLine);
    // The last line may come without its padding. With 3 pixels of 24 bits, 12 bytes per line and
    // 2 lines, 12 + 9 = 21 bytes are enough, not 24.
    if (sourceLine < minimumLine || sourceLine * std::size_t(height - 1) + minimumLine > bytes.size())
        return {};

    QImage image(width, height, QImage::Format(format));
    // Qt gives a null image when it cannot allocate the pixels.
    if (image.isNull())
        return {};
    const auto lineLength = std::size_t(image.bytesPerLine());
    // One copy is possible only when the line lengths agree and the last line is complete; in the
    // example above 21 is less than 24, so the loop runs.
    if (sourceLine == lineLength && bytes.size() >= lineLength * std::size_t(height)) {
        std::memcpy(image.bits(), bytes.data(), lineLength * std::size_t(height));
    } else {
        for (int y = 0; y < height; ++y) {
            const std::size_t offset = std::size_t(y) * sourceLine;
            // Limited by the target line, the source line and what is left: the last line of the
            // example starts at 12 and copies 9 bytes. The size check above guarantees that
            // `offset` stays below the number of bytes, so the subtraction cannot wrap.
            std::memcpy(image.scanLine(y), bytes.data() + offset,
                        std::min({lineLength, sourceLine, bytes.size() - offset}));
        }
    }
    // Zero, negative, infinite and not-a-number ratios become 1.
    image.setDevicePixelRatio(devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0);
    return image;
}

void decode(BeveReader &r, QImage &image)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;
    std::int32_t bytesPerLine = 0;
    double devicePixelRatio = 1;
    if (!r.arrayHeader(6))
        return;
    glz::depth_guard guard(r.context());
    r.value(width);
    r.value(height);
    r.value(format);
    r.value(bytesPerLine);
    r.value(devicePixelRatio);
    const auto bytes = r.bytes();
    if (!r.ok())
        return;
    // Dimensions that do not fit give a null image without setting an error, so the rest of the
    // message still decodes; only malformed BEVE fails the frame.
    image = imageFromWire(width, height, format, bytesPerLine, devicePixelRatio, bytes);
}

template<Record R>
void decode(BeveReader &r, R &record);

template<typename T>
void decode(BeveReader &r, std::vector<T> &values)
{
    const auto count = r.arrayHeader();
    if (!count)
        return;
    // Every element takes at least one byte: a larger count is a lie that
    // must not size an allocation.
    if (*count > r.remaining()) {
        r.fail(glz::error_code::invalid_length);
        return;
    }
    glz::depth_guard guard(r.context());
    values.clear();
    values.reserve(*count);
    // Decodes in place into the new element and stops at the first error, leaving a shorter vector
    // in a message that is then discarded.
    for (std::size_t i = 0; i < *count && r.ok(); ++i)
        decode(r, values.emplace_back());
}

// Builds a table with one function per alternative, which turns the index known only at run time
// into a type: entry `I` makes alternative `I` the active one and decodes into it. The unary plus
// converts each lambda to a plain function pointer.
template<typename Variant, std::size_t... I>
constexpr auto alternativeDecoders(std::index_sequence<I...>)
{
    using Decoder = void (*)(BeveReader &, Variant &);
    return std::array<Decoder, sizeof...(I)>{
        +[](BeveReader &r, Variant &value) { decode(r, value.template emplace<I>()); }...};
}

// Either [index, value] with the index in any integer form, or the type-tag
// form 14, compressed index, value.
template<typename... Alternatives>
void decode(BeveReader &r, std::variant<Alternatives...> &value)
{
    using Variant = std::variant<Alternatives...>;
    if (r.atEnd())
        return;
    glz::depth_guard guard(r.context());
    if (!guard)
        return;

    // Read at full width so that a large index is refused below; cut to a byte, 256 would become 0
    // and select the first alternative.
    std::uint64_t index = 0;
    if (r.peek() == Tag::variant) {
        r.skip(1);
        index = r.compressed();
    } else if (r.arrayHeader(2)) {
        r.value(index);
    }
    if (!r.ok())
        return;
    // Has to come before the table access, which has no bounds check of its own.
    if (index >= sizeof...(Alternatives)) {
        r.fail(glz::error_code::no_matching_variant_type);
        return;
    }
    static constexpr auto decoders = alternativeDecoders<Variant>(std::index_sequence_for<Alternatives...>{});
    decoders[index](r, value);
}

template<Record R>
void decode(BeveReader &r, R &record)
{
    // The count has to match exactly; a record with more or fewer fields is refused instead of
    // being partly filled.
    if (!r.arrayHeader(fieldCount<R>))
        return;
    glz::depth_guard guard(r.context());
    forEachField(record, [&](auto &field) {
        if (r.ok())
            decode(r, field);
    });
}

} // namespace

// Counts the record alone, without the echo and the variant index. `position` is where the record
// starts: in a frame from `encodeFrame` that is 15, from 2 + 9 bytes for array header and echo and
// 2 + 2 for the variant's header and index.
std::size_t estimateSize(const PuppetMessage &message, std::size_t position)
{
    SizeCounter counter(position);
    std::visit([&](const auto &record) { encode(counter, record); }, message);
    return counter.position() - position;
}

// On an error the buffer may already hold the beginning of a frame; only a returned size means
// that it is complete. A buffer that is too small ends up here as an error as well.
std::expected<std::size_t, CodingError> encodeFrame(std::uint64_t echo,
                                                    const PuppetMessage &message,
                                                    std::span<char> buffer)
{
    BeveWriter writer(buffer);
    encodeFrameTo(writer, echo, message);
    if (writer.context().error != glz::error_code::none)
        return std::unexpected(CodingError{glz::format_error(writer.context().error), writer.index()});
    return writer.index();
}

std::expected<std::size_t, CodingError> encodeFrame(const MessageFrame &frame, std::span<char> buffer)
{
    return encodeFrame(frame.echo, frame.message, buffer);
}

// Returns a frame that owns its data, so the payload may go away afterwards. Bytes behind the
// frame are not looked at.
std::expected<MessageFrame, CodingError> decodeFrame(std::span<const char> payload)
{
    MessageFrame frame;
    const char *const begin = payload.data();
    BeveReader reader(begin, begin + payload.size());
    // Handled before anything is read, as an empty span may have a null pointer.
    if (payload.empty()) {
        reader.fail(glz::error_code::no_read_input);
    } else if (reader.arrayHeader(2)) {
        glz::depth_guard guard(reader.context());
        decode(reader, frame.echo);
        if (reader.ok())
            decode(reader, frame.message);
    }
    if (!reader.ok()) {
        const glz::context &context = reader.context();
        // The offset where reading stopped goes both into the formatted description and, as a
        // number, into the `CodingError`.
        const glz::error_ctx error{std::size_t(reader.position() - begin), context.error, context.custom_error_message};
        return std::unexpected(CodingError{glz::format_error(error, std::as_bytes(payload)), error.count});
    }
    return frame;
}

// The throwing form of `encodeFrame`, for callers that treat a failed write as an exception.
std::size_t writeFrame(std::uint64_t echo, const PuppetMessage &message, std::span<char> buffer)
{
    auto written = encodeFrame(echo, message, buffer);
    if (!written)
        throw std::runtime_error("write_beve error: " + written.error().description);
    return *written;
}

std::size_t writeFrame(const MessageFrame &frame, std::span<char> buffer)
{
    return writeFrame(frame.echo, frame.message, buffer);
}

MessageFrame readFrame(std::span<const char> payload)
{
    auto frame = decodeFrame(payload);
    if (!frame)
        throw std::runtime_error("read_beve error: " + frame.error().description);
    // Moves the message out of the expected, so images and lists are not copied.
    return std::move(*frame);
}

} // namespace QmlPuppetCommunication
