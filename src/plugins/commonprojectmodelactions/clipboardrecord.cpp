/*
 * Turns project objects, and a second record of assets, types and declarations, into BEVE bytes
 * and back again. The encoders walk the structures with a Writer, which appends to one buffer; the
 * decoders move a Reader over borrowed bytes and fill the structures from the keys they meet, in
 * whatever order these come. Objects and arrays state their counts before their contents, so a
 * count and the keys written after it must change together. Malformed input ends in a
 * std::runtime_error, not in a partial result. The objects refuse an unknown key, while the
 * references record skips it.
 */
#include "clipboardrecord.h"

#include <QColor>

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace CommonProjectModelActions {

namespace {

using DesignerCore::ChildCreationRequest;
using DesignerCore::ObjectCreationRequest;
using DesignerCore::PropertyAssignment;
using DesignerCore::PropertyAssignments;
using DesignerCore::PropertyValue;

namespace Header {
// The low three bits of a header give the family of the value: 1 a number, 2 a string, 3 an
// object, 4 a typed array, 5 a generic array, 6 an extension. For numbers and typed arrays, bits 3
// and 4 give the kind (0 float, 1 signed, 2 unsigned) and the top three bits the width as a power
// of two. So int32, 0x49, splits into 010 01 001: four bytes, signed, a number.
constexpr char null = 0x00;
constexpr char string = 0x02;
constexpr char object = 0x03;
constexpr char genericArray = 0x05;
constexpr char boolFalse = 0x08;
constexpr char boolTrue = 0x18;
constexpr char variant = 0x0E;
constexpr char uint8 = 0x11;
constexpr char uint8Array = 0x14;
constexpr char int32 = 0x49;
constexpr char float64 = 0x61;
constexpr char float64Array = 0x64;
constexpr char int64 = 0x69;
constexpr char paddedArray = 0x5C;
} // namespace Header

// Kinds 0 to 12 are the alternatives of PropertyValue in their order. 13 is a local binding, which
// shares the numbering but is kept in another field of the assignment. A new alternative needs
// these two constants, a write() overload and a case in readAlternative() to change together.
constexpr int valueAlternatives = 14;
constexpr int localBindingAlternative = 13;
constexpr int maximumDepth = 256;

// write(const QColor &) and readColor() copy a colour as 16 raw bytes, so a QColor of another size
// must stop the build.
static_assert(sizeof(QColor) == 16);

// Writer.

class Writer
{
public:
    QByteArray bytes;

    void byte(char value) { bytes.append(value); }

    template<typename Value>
    void raw(Value value)
    {
        // The array holds the value in the machine's own byte order. A big-endian machine appends
        // it back to front, so that the numbers written here are little-endian everywhere.
        const auto little = std::bit_cast<std::array<char, sizeof(Value)>>(value);
        if constexpr (std::endian::native == std::endian::little)
            bytes.append(little.data(), qsizetype(little.size()));
        else
            for (auto it = little.rbegin(); it != little.rend(); ++it)
                bytes.append(*it);
    }

    void size(std::uint64_t n)
    {
        // The low two bits say how many bytes the count takes and the rest is the count, so one
        // byte has room for 0 to 63. 63 becomes the byte 252; 100 is too large for that and
        // becomes 100 * 4 + 1 = 401, stored as 0x91 0x01.
        if (n < 64)
            raw(std::uint8_t(n * 4));
        else if (n < 16384)
            raw(std::uint16_t(n * 4 + 1));
        else if (n < (1ull << 30))
            raw(std::uint32_t(n * 4 + 2));
        else
            raw(std::uint64_t(n * 4 + 3));
    }

    void key(std::string_view name)
    {
        size(name.size());
        bytes.append(name.data(), qsizetype(name.size()));
    }

    void int32(int value)
    {
        byte(Header::int32);
        raw(std::int32_t(value));
    }

    void byteArray(const QByteArray &data)
    {
        byte(Header::uint8Array);
        size(std::uint64_t(data.size()));
        bytes.append(data);
    }

    void int64(long long value)
    {
        byte(Header::int64);
        raw(std::int64_t(value));
    }

    void string(std::string_view text)
    {
        byte(Header::string);
        key(text);
    }

    // Writes the header alone. The caller must follow it with exactly this many pairs of key and
    // value, or the reader takes the bytes after them for something else.
    void object(std::size_t fields)
    {
        byte(Header::object);
        size(fields);
    }

    void array(std::size_t elements)
    {
        byte(Header::genericArray);
        size(elements);
    }

    // The elements start at a multiple of 8 from the start of the document,
    // so a reader can take them in place.
    void doubles(std::span<const double> values)
    {
        byte(Header::paddedArray);
        byte(Header::float64Array);
        size(values.size());
        // The + 1 is the padding count itself, which lies between here and the first element. With
        // 12 bytes written, (12 + 1) % 8 is 5 and the padding 3, so the elements start at 12 + 1 +
        // 3 = 16. With 15 written, the outer % 8 turns 8 into 0 and nothing is added.
        const int padding = int((8 - (bytes.size() + 1) % 8) % 8);
        raw(std::uint8_t(padding));
        bytes.append(padding, '\0');
        for (double value : values)
            raw(value);
    }

    // Wraps a value as an object of kind and value, because some alternatives look the same in
    // bytes: an EnumeratorId and a long long are both a bare int64, a QPointF and a QSizeF both
    // two doubles. The kind is what lets readAlternative() tell them apart.
    void value(const PropertyValue &value)
    {
        object(2);
        key("kind");
        byte(Header::uint8);
        const auto index = value.index();
        // A variant that lost its value in an exception has the index variant_npos, the largest
        // std::size_t. Cut down to one byte it would pass for kind 255.
        if (index >= std::variant_size_v<PropertyValue>)
            throw std::runtime_error("write_beve error: a value without an alternative");
        raw(std::uint8_t(index));
        key("value");
        // The type held picks the write() overload. A type without one of its own could convert
        // silently to another overload's type, so give a new alternative its own.
        std::visit([this](const auto &alternative) { write(alternative); }, value);
    }

    void write(std::monostate) { byte(Header::null); }
    void write(DesignerCore::PropertyId id)
    {
        object(1);
        key("propertyId");
        int64(id.internalId());
    }
    void write(long long value) { int64(value); }
    void write(double value)
    {
        byte(Header::float64);
        raw(value);
    }
    void write(const Utils::ShortString &text) { string(text); }
    void write(DesignerCore::EnumeratorId id) { int64(id.internalId()); }
    void write(const QColor &color)
    {
        byte(Header::uint8Array);
        size(16);
        char data[16];
        std::memcpy(data, static_cast<const void *>(&color), 16);
        bytes.append(data, 16);
    }
    void write(QPointF point)
    {
        const double values[] = {point.x(), point.y()};
        doubles(values);
    }
    void write(const QRectF &rect)
    {
        const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
        doubles(values);
    }
    void write(QSizeF size)
    {
        const double values[] = {size.width(), size.height()};
        doubles(values);
    }
    void write(const QList<double> &list) { doubles(std::span<const double>(list.constData(), std::size_t(list.size()))); }
    void write(DesignerCore::AssetId id) { int32(id.internalId()); }
    void write(bool value) { byte(value ? Header::boolTrue : Header::boolFalse); }

    // Has the same envelope of kind and value as value(), so that readValue() handles both. Kind
    // 13 leads to the branch that fills localBinding instead of a plain value.
    void localBinding(const DesignerCore::LocalBindingTarget &target)
    {
        object(2);
        key("kind");
        byte(Header::uint8);
        raw(std::uint8_t(localBindingAlternative));
        key("value");
        object(2);
        key("localObjectId");
        int32(target.localObject.internalId());
        key("propertyDeclarationId");
        int32(target.declaration.internalId());
    }

    void properties(const PropertyAssignments &assignments)
    {
        array(assignments.size());
        for (const PropertyAssignment &assignment : assignments) {
            object(2);
            key("propertyDeclarationId");
            int32(assignment.declaration.internalId());
            key("value");
            // A valid local object decides: the binding is written and assignment.value is left
            // out, so a value held beside a binding does not survive the round trip.
            if (assignment.localBinding.localObject.isValid())
                localBinding(assignment.localBinding);
            else
                value(assignment.value);
        }
    }

    void children(const std::vector<ChildCreationRequest> &children)
    {
        array(children.size());
        for (const ChildCreationRequest &child : children) {
            object(7);
            key("typeId");
            int32(child.typeId.internalId());
            key("kind");
            // A child has two kinds here, 1 for a frame and 0 for the rest. readChildren() takes a
            // number other than 1 as not a frame.
            int32(child.isFrame ? 1 : 0);
            key("localId");
            int32(child.localObjectId.internalId());
            key("propertyDeclarationId");
            int32(child.propertyDeclaration.internalId());
            key("displayName");
            string(child.displayName);
            key("properties");
            properties(child.properties);
            key("children");
            this->children(child.children);
        }
    }
};

// Reader.

[[noreturn]] void fail(const std::string &message)
{
    throw std::runtime_error("read_beve error: " + message);
}

class Reader;

// Counts one nesting level for as long as it lives, which bounds the recursion that foreign bytes
// can cause. Because the destructor gives the level back, the early returns in skip() and
// readAlternative() cannot forget it. The bodies stand below Reader because they need its full
// definition.
struct DepthGuardless
{
    explicit DepthGuardless(Reader &reader);
    ~DepthGuardless();
    Reader &reader;
};

// Holds a view of the bytes and one position in them, between 0 and the size. byte() and take()
// check before they move. The strings handed out point into the same bytes, so these must outlive
// the reader and whatever keeps such a view.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {}

    bool atEnd() const { return m_position == m_bytes.size(); }

    std::uint8_t peek() const
    {
        if (m_position >= m_bytes.size())
            fail("unexpected end");
        return std::uint8_t(m_bytes[m_position]);
    }

    std::uint8_t byte()
    {
        const auto value = peek();
        ++m_position;
        return value;
    }

    void expect(char header, const char *what)
    {
        if (byte() != std::uint8_t(header))
            fail(std::string("expected ") + what);
    }

    QByteArrayView take(std::uint64_t count)
    {
        // Comparing with the bytes left, rather than adding count to the position, cannot overflow
        // however large the count is.
        if (count > std::uint64_t(m_bytes.size() - m_position))
            fail("a count past the end of the data");
        const auto view = m_bytes.sliced(m_position, qsizetype(count));
        m_position += qsizetype(count);
        return view;
    }

    template<typename Value>
    Value raw()
    {
        const auto view = take(sizeof(Value));
        std::array<char, sizeof(Value)> data;
        std::memcpy(data.data(), view.data(), sizeof(Value));
        if constexpr (std::endian::native != std::endian::little)
            std::reverse(data.begin(), data.end());
        return std::bit_cast<Value>(data);
    }

    std::uint64_t size()
    {
        // The first byte is only peeked, since it carries both the width tag and the lowest bits
        // of the count. For 0x91 0x01 the tag is 1, the 16-bit number is 401, and 401 >> 2 gives
        // 100.
        const std::uint8_t first = peek();
        switch (first & 3) {
        case 0:
            return raw<std::uint8_t>() >> 2;
        case 1:
            return raw<std::uint16_t>() >> 2;
        case 2:
            return raw<std::uint32_t>() >> 2;
        default:
            return raw<std::uint64_t>() >> 2;
        }
    }

    std::string_view key()
    {
        const auto view = take(size());
        return {view.data(), std::size_t(view.size())};
    }

    // Any BEVE integer.
    long long integer()
    {
        const std::uint8_t header = byte();
        return integerBody(header);
    }

    // Takes the header as an argument because number() has already read it and doubles() makes one
    // up for its elements. 0x11 has the bits 000 10 001: one byte, unsigned.
    long long integerBody(std::uint8_t header)
    {
        if ((header & 7) != 1 || ((header >> 3) & 3) == 0 || ((header >> 3) & 3) == 3)
            fail("expected an integer");
        const bool isSigned = ((header >> 3) & 3) == 1;
        switch (header >> 5) {
        case 0:
            return isSigned ? raw<std::int8_t>() : raw<std::uint8_t>();
        case 1:
            return isSigned ? raw<std::int16_t>() : raw<std::uint16_t>();
        case 2:
            return isSigned ? raw<std::int32_t>() : raw<std::uint32_t>();
        case 3:
            return isSigned ? raw<std::int64_t>() : static_cast<long long>(raw<std::uint64_t>());
        default:
            fail("an integer wider than 64 bits");
        }
    }

    // Stricter than integer(): another width fails here, even with a value that would fit. The
    // kinds of objects and children are read this way.
    int int32Only()
    {
        expect(Header::int32, "an int32");
        return raw<std::int32_t>();
    }

    double number()
    {
        const std::uint8_t header = byte();
        if (header == std::uint8_t(Header::float64))
            return raw<double>();
        if (header == 0x41)
            return raw<float>();
        return double(integerBody(header));
    }

    std::string_view string()
    {
        expect(Header::string, "a string");
        return key();
    }

    bool boolean()
    {
        const std::uint8_t header = byte();
        if (header == std::uint8_t(Header::boolTrue))
            return true;
        if (header == std::uint8_t(Header::boolFalse))
            return false;
        fail("expected a boolean");
    }

    std::uint64_t objectHeader()
    {
        expect(Header::object, "an object");
        return size();
    }

    std::uint64_t arrayHeader()
    {
        expect(Header::genericArray, "an array");
        return size();
    }

    // A count can never claim more elements than bytes remain.
    std::uint64_t checkedCount(std::uint64_t count)
    {
        // An element or a field takes at least one byte, so with 12 bytes left a count of 13 is
        // refused at once, before a loop or a multiplication uses it.
        if (count > std::uint64_t(m_bytes.size() - m_position))
            fail("a count past the end of the data");
        return count;
    }

    void enter()
    {
        if (++m_depth > maximumDepth)
            fail("nesting deeper than 256 levels");
    }
    void leave() { --m_depth; }

    qsizetype position() const { return m_position; }
    // The position must be one that position() returned, which keeps it inside the bytes.
    void seek(qsizetype position) { m_position = position; }

    // Passes over one value of any kind.
    void skip()
    {
        DepthGuardless depth(*this);
        const std::uint8_t header = byte();
        switch (header & 7) {
        case 0:
            if (header != 0x00 && header != std::uint8_t(Header::boolFalse) && header != std::uint8_t(Header::boolTrue))
                fail("unknown header");
            return;
        case 1:
            take(std::uint64_t(1) << (header >> 5));
            return;
        case 2:
            take(size());
            return;
        case 3:
            if (header != std::uint8_t(Header::object))
                fail("an object without string keys");
            for (auto fields = checkedCount(size()); fields; --fields) {
                key();
                skip();
            }
            return;
        case 4:
            if (header == std::uint8_t(Header::paddedArray)) {
                // doubles() reads the header itself, so the position goes back onto it, and the
                // numbers it returns are dropped. Passing over the array this way also checks its
                // padding and count.
                m_position -= 1;
                doubles();
                return;
            }
            if (((header >> 3) & 3) == 3)
                fail("unsupported typed array");
            // The count is checked before it is multiplied: the factor can reach 1 << 7 = 128, and
            // an unchecked count could wrap around to a small number of bytes.
            take(checkedCount(size()) * (std::uint64_t(1) << (header >> 5)));
            return;
        case 5:
            for (auto count = checkedCount(size()); count; --count)
                skip();
            return;
        case 6:
            if (header != std::uint8_t(Header::variant))
                fail("unsupported extension");
            size();
            skip();
            return;
        default:
            fail("unknown header");
        }
    }

    // Reads a list of numbers in the padded form that Writer emits, or as a plain typed array of
    // floats or integers, and widens the elements to double. So two 16-bit integers still make a
    // QPointF through fixedDoubles().
    std::vector<double> doubles()
    {
        std::uint8_t header = byte();
        const bool padded = header == std::uint8_t(Header::paddedArray);
        if (padded) {
            header = byte();
            if (header != std::uint8_t(Header::float64Array))
                fail("expected a float64 array");
        }
        if ((header & 7) != 4)
            fail("expected a numeric array");
        const int type = (header >> 3) & 3;
        const int width = 1 << (header >> 5);
        if (type == 3 || width > 8 || (type == 0 && width < 4))
            fail("expected a numeric array");
        const std::uint64_t count = size();
        if (padded) {
            const int padding = byte();
            // Writer pads with 0 to 7 bytes. The number is taken from the data and not worked out
            // from the position, so an array reads the same wherever it lies.
            if (padding >= 8)
                fail("padding of 8 or more bytes");
            take(std::uint64_t(padding));
        }
        // Dividing the bytes left avoids the overflow that count * width could have, and doing it
        // before reserve() keeps a false count from asking for a huge block. With 16 bytes left
        // and a width of 8, a count of 2 passes and 3 fails.
        if (count > std::uint64_t(m_bytes.size() - m_position) / std::uint64_t(width))
            fail("a count past the end of the data");
        std::vector<double> values;
        values.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            // Integer elements have no headers of their own, so one is built from the array's kind
            // and width: the array header 0x14 gives 1 | 2 << 3 | 0 = 0x11, the header of a uint8.
            if (type == 0)
                values.push_back(width == 8 ? raw<double>() : double(raw<float>()));
            else
                values.push_back(double(integerBody(std::uint8_t(1 | (type << 3) | ((header >> 5) << 5)))));
        }
        return values;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    int m_depth = 0;
};

DepthGuardless::DepthGuardless(Reader &reader)
    : reader(reader)
{
    reader.enter();
}

DepthGuardless::~DepthGuardless()
{
    reader.leave();
}

using DepthGuard = DepthGuardless;

[[noreturn]] void unknownKey(std::string_view key)
{
    fail("unknown key \"" + std::string(key) + "\"");
}

// Guards the indexing in the callers: a point with one number, or a rectangle with three, throws
// here instead of reaching past the vector.
std::vector<double> fixedDoubles(Reader &reader, std::size_t count)
{
    auto values = reader.doubles();
    if (values.size() != count)
        fail("expected " + std::to_string(count) + " numbers");
    return values;
}

QColor readColor(Reader &reader)
{
    const std::uint8_t header = reader.byte();
    if (header != std::uint8_t(Header::uint8Array))
        fail("expected 16 unsigned bytes");
    if (reader.size() != 16)
        fail("expected 16 unsigned bytes");
    const auto data = reader.take(16);
    // The spec lies in the first four bytes. It is read as a plain integer, so that its range can
    // be checked before the bytes become a QColor.
    std::int32_t spec;
    std::memcpy(&spec, data.data(), sizeof spec);
    // Any program can put these bytes on the clipboard: only a spec QColor
    // knows may become one.
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb)
        fail("a colour with an unknown spec");
    char copy[16];
    // The spec and five 16-bit components make 4 + 10 = 14 bytes. The last two are padding, set to
    // 0 so that nothing from the clipboard stays in them.
    std::memcpy(copy, data.data(), 14);
    copy[14] = copy[15] = 0;
    QColor color;
    std::memcpy(static_cast<void *>(&color), copy, 16);
    return color;
}

// Reads the payload of one value, with the reader standing on its first byte. index is the number
// that Writer::value() took from the variant, so the order of these cases is part of the format.
// Local bindings come here too and fill the assignment's other field.
void readAlternative(Reader &reader, int index, PropertyAssignment &assignment)
{
    PropertyValue &value = assignment.value;
    switch (index) {
    case 0:
        reader.expect(Header::null, "null");
        value = std::monostate{};
        return;
    case 1: {
        DepthGuard guard(reader);
        long long id = 0;
        for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
            const auto key = reader.key();
            if (key != "propertyId")
                unknownKey(key);
            id = reader.integer();
        }
        value = DesignerCore::PropertyId::create(id);
        return;
    }
    case 2:
        value = reader.integer();
        return;
    case 3:
        value = reader.number();
        return;
    case 4:
        value = Utils::ShortString(reader.string());
        return;
    case 5:
        value = DesignerCore::EnumeratorId::create(reader.integer());
        return;
    case 6:
        value = readColor(reader);
        return;
    case 7: {
        const auto v = fixedDoubles(reader, 2);
        value = QPointF(v[0], v[1]);
        return;
    }
    case 8: {
        const auto v = fixedDoubles(reader, 4);
        value = QRectF(v[0], v[1], v[2], v[3]);
        return;
    }
    case 9: {
        const auto v = fixedDoubles(reader, 2);
        value = QSizeF(v[0], v[1]);
        return;
    }
    case 10: {
        const auto v = reader.doubles();
        value = QList<double>(v.begin(), v.end());
        return;
    }
    case 11:
        value = DesignerCore::AssetId(int(reader.integer()));
        return;
    case 12:
        value = reader.boolean();
        return;
    case localBindingAlternative: {
        DepthGuard guard(reader);
        for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
            const auto key = reader.key();
            if (key == "localObjectId")
                assignment.localBinding.localObject = DesignerCore::LocalObjectId(int(reader.integer()));
            else if (key == "propertyDeclarationId")
                assignment.localBinding.declaration = DesignerCore::PropertyDeclarationId(int(reader.integer()));
            else
                unknownKey(key);
        }
        value = std::monostate{};
        return;
    }
    default:
        fail("a value kind of 14 or more");
    }
}

void readValue(Reader &reader, PropertyAssignment &assignment)
{
    DepthGuard guard(reader);
    // A value comes in two forms: a variant, with its index and payload right after the header, or
    // the object of kind and value that Writer emits. The header is peeked because objectHeader()
    // reads it again for the second form.
    if (reader.peek() == std::uint8_t(Header::variant)) {
        reader.byte();
        const auto index = reader.size();
        // Checked while still 64 bits wide, since int(index) could turn a huge index into a valid
        // one.
        if (index >= valueAlternatives)
            fail("a value kind of 14 or more");
        readAlternative(reader, int(index), assignment);
        return;
    }
    // "kind" may follow "value": the value is skipped and read again once
    // the kind is known.
    long long kind = -1;
    qsizetype valueStart = -1;
    for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
        const auto key = reader.key();
        if (key == "kind") {
            kind = reader.integer();
            if (kind < 0 || kind >= valueAlternatives)
                fail("a value kind of 14 or more");
        } else if (key == "value") {
            valueStart = reader.position();
            reader.skip();
        } else {
            unknownKey(key);
        }
    }
    if (kind < 0 || valueStart < 0)
        fail("a value without \"kind\" or \"value\"");
    // All fields are passed by now. If the value came before the kind, reading the payload leaves
    // the position in the middle of the object, so the reader returns to end, where the next field
    // or property starts.
    const qsizetype end = reader.position();
    reader.seek(valueStart);
    readAlternative(reader, int(kind), assignment);
    reader.seek(end);
}

// A missing key leaves the default of PropertyAssignment in place, whereas an unknown one ends the
// whole decoding.
PropertyAssignments readProperties(Reader &reader)
{
    DepthGuard guard(reader);
    PropertyAssignments assignments;
    for (auto count = reader.checkedCount(reader.arrayHeader()); count; --count) {
        DepthGuard element(reader);
        PropertyAssignment assignment;
        for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
            const auto key = reader.key();
            if (key == "propertyDeclarationId")
                assignment.declaration = DesignerCore::PropertyDeclarationId(int(reader.integer()));
            else if (key == "value")
                readValue(reader, assignment);
            else
                unknownKey(key);
        }
        assignments.push_back(std::move(assignment));
    }
    return assignments;
}

// Calls itself for the children of a child. The array and the element take one level each, so a
// generation costs two of the 256 levels and fewer than 128 generations can be read.
std::vector<ChildCreationRequest> readChildren(Reader &reader)
{
    DepthGuard guard(reader);
    std::vector<ChildCreationRequest> children;
    for (auto count = reader.checkedCount(reader.arrayHeader()); count; --count) {
        DepthGuard element(reader);
        ChildCreationRequest child;
        for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
            const auto key = reader.key();
            if (key == "typeId")
                child.typeId = DesignerCore::TypeId(int(reader.integer()));
            else if (key == "kind")
                child.isFrame = reader.int32Only() == 1;
            else if (key == "localId")
                child.localObjectId = DesignerCore::LocalObjectId(int(reader.integer()));
            else if (key == "propertyDeclarationId")
                child.propertyDeclaration = DesignerCore::PropertyDeclarationId(int(reader.integer()));
            else if (key == "displayName")
                child.displayName = Utils::ShortString(reader.string());
            else if (key == "properties")
                child.properties = readProperties(reader);
            else if (key == "children")
                child.children = readChildren(reader);
            else
                unknownKey(key);
        }
        children.push_back(std::move(child));
    }
    return children;
}

// toByteArray() copies, so the content outlives the clipboard bytes under the view.
QByteArray readByteArray(Reader &reader)
{
    if (reader.byte() != std::uint8_t(Header::uint8Array))
        fail("expected unsigned bytes");
    const auto view = reader.take(reader.size());
    return view.toByteArray();
}

std::string readText(Reader &reader)
{
    return std::string(reader.string());
}

// Reads an array of objects, handing each known key to the field reader.
template<typename Element, typename Field>
std::vector<Element> readObjects(Reader &reader, Field field)
{
    DepthGuard guard(reader);
    std::vector<Element> elements;
    for (auto count = reader.checkedCount(reader.arrayHeader()); count; --count) {
        DepthGuard element(reader);
        Element value;
        for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
            // field returns true after it has read the value, or false without having touched the
            // reader, so that the value is still there for skip(). Consuming bytes and then
            // returning false would put all that follows out of step.
            const auto key = reader.key();
            if (!field(key, value))
                reader.skip();
        }
        elements.push_back(std::move(value));
    }
    return elements;
}

} // namespace

const char *projectReferencesMimeType()
{
    return "application/vnd.dravikapp.projectobjects.references";
}

QByteArray encodeClipboardReferences(const ClipboardReferences &references)
{
    Writer writer;
    // Four pairs follow: source, assets, types and declarations. Another key needs this number
    // raised; the decoder finds keys by name and skips those it does not know.
    writer.object(4);
    writer.key("source");
    writer.string(references.source);
    writer.key("assets");
    writer.array(references.assets.size());
    for (const ClipboardAsset &asset : references.assets) {
        writer.object(5);
        writer.key("assetId");
        writer.int32(asset.id.internalId());
        writer.key("mimeType");
        writer.string(asset.mimeType);
        writer.key("mimeSubtype");
        writer.string(asset.mimeSubtype);
        writer.key("displayName");
        writer.string(asset.displayName);
        writer.key("content");
        writer.byteArray(asset.content);
    }
    writer.key("types");
    writer.array(references.types.size());
    for (const ClipboardType &type : references.types) {
        writer.object(3);
        writer.key("typeId");
        writer.int32(type.id.internalId());
        writer.key("name");
        writer.string(type.name);
        writer.key("displayName");
        writer.string(type.displayName);
    }
    writer.key("declarations");
    writer.array(references.declarations.size());
    for (const ClipboardDeclaration &declaration : references.declarations) {
        writer.object(5);
        writer.key("propertyDeclarationId");
        writer.int32(declaration.id.internalId());
        writer.key("ownerTypeId");
        writer.int32(declaration.record.ownerTypeId.internalId());
        writer.key("name");
        writer.string(declaration.record.name);
        writer.key("traits");
        // An int64 has room for an unsigned 32-bit number: 0x80000000 goes out as 2147483648 and
        // comes back through std::uint32_t unchanged.
        writer.int64(declaration.record.traits);
        writer.key("propertyTypeId");
        writer.int32(declaration.record.propertyTypeId.internalId());
    }
    return writer.bytes;
}

ClipboardReferences decodeClipboardReferences(QByteArrayView bytes)
{
    // Even a record with nothing in it has a header and a count, so input of no bytes gets a
    // message of its own.
    if (bytes.isEmpty())
        fail("no data");
    Reader reader(bytes);
    ClipboardReferences references;
    DepthGuard guard(reader);
    for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
        const auto key = reader.key();
        if (key == "source") {
            references.source = readText(reader);
        } else if (key == "assets") {
            references.assets = readObjects<ClipboardAsset>(reader, [&](std::string_view field, ClipboardAsset &asset) {
                if (field == "assetId")
                    asset.id = DesignerCore::AssetId(int(reader.integer()));
                else if (field == "mimeType")
                    asset.mimeType = readText(reader);
                else if (field == "mimeSubtype")
                    asset.mimeSubtype = readText(reader);
                else if (field == "displayName")
                    asset.displayName = readText(reader);
                else if (field == "content")
                    asset.content = readByteArray(reader);
                else
                    return false;
                return true;
            });
        } else if (key == "types") {
            references.types = readObjects<ClipboardType>(reader, [&](std::string_view field, ClipboardType &type) {
                if (field == "typeId")
                    type.id = DesignerCore::TypeId(int(reader.integer()));
                else if (field == "name")
                    type.name = readText(reader);
                else if (field == "displayName")
                    type.displayName = readText(reader);
                else
                    return false;
                return true;
            });
        } else if (key == "declarations") {
            references.declarations = readObjects<ClipboardDeclaration>(
                reader, [&](std::string_view field, ClipboardDeclaration &declaration) {
                    auto &record = declaration.record;
                    if (field == "propertyDeclarationId")
                        declaration.id = DesignerCore::PropertyDeclarationId(int(reader.integer()));
                    else if (field == "ownerTypeId")
                        record.ownerTypeId = DesignerCore::TypeId(int(reader.integer()));
                    else if (field == "name")
                        record.name = Utils::ShortString(reader.string());
                    else if (field == "traits")
                        record.traits = std::uint32_t(reader.integer());
                    else if (field == "propertyTypeId")
                        record.propertyTypeId = DesignerCore::TypeId(int(reader.integer()));
                    else
                        return false;
                    return true;
                });
        } else {
            reader.skip();
        }
    }
    // The last field ends the document. Bytes left over mean that a count was too small or that
    // something was attached, so the whole is refused.
    if (!reader.atEnd())
        fail("bytes after the document");
    return references;
}

const char *projectObjectsMimeType()
{
    return "application/vnd.dravikapp.projectobjects";
}

QByteArray encodeClipboardObjects(std::span<const ObjectCreationRequest> objects)
{
    Writer writer;
    writer.array(objects.size());
    for (const ObjectCreationRequest &object : objects) {
        writer.object(6);
        writer.key("typeId");
        writer.int32(object.typeId.internalId());
        writer.key("kind");
        // The kind goes out as its number and is kept as a number on the way back, unlike a
        // child's, which stands for isFrame.
        writer.int32(int(object.kind));
        writer.key("localId");
        writer.int32(object.localObjectId.internalId());
        writer.key("displayName");
        writer.string(object.displayName);
        writer.key("properties");
        writer.properties(object.properties);
        writer.key("children");
        writer.children(object.children);
    }
    return writer.bytes;
}

// Reads what encodeClipboardObjects() writes. Fields may come in any order and missing ones keep
// their defaults. A propertyDeclarationId, which a child may have, is an unknown key for an object
// at the top and throws.
std::vector<ObjectCreationRequest> decodeClipboardObjects(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        fail("no data");
    Reader reader(bytes);
    std::vector<ObjectCreationRequest> objects;
    DepthGuard guard(reader);
    for (auto count = reader.checkedCount(reader.arrayHeader()); count; --count) {
        DepthGuard element(reader);
        ObjectCreationRequest object;
        for (auto fields = reader.checkedCount(reader.objectHeader()); fields; --fields) {
            const auto key = reader.key();
            if (key == "typeId")
                object.typeId = DesignerCore::TypeId(int(reader.integer()));
            else if (key == "kind")
                object.kind = std::uint32_t(reader.int32Only());
            else if (key == "localId")
                object.localObjectId = DesignerCore::LocalObjectId(int(reader.integer()));
            else if (key == "displayName")
                object.displayName = Utils::ShortString(reader.string());
            else if (key == "properties")
                object.properties = readProperties(reader);
            else if (key == "children")
                object.children = readChildren(reader);
            else
                unknownKey(key);
        }
        objects.push_back(std::move(object));
    }
    if (!reader.atEnd())
        fail("bytes after the document");
    return objects;
}

} // namespace CommonProjectModelActions
