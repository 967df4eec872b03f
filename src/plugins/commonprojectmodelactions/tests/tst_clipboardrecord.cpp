/*
 * Checks the byte form of clipboard records from both sides: what encodeClipboardObjects writes
 * and what decodeClipboardObjects accepts or refuses. Bytes and oneObject put together input by
 * hand, so the reading rules are tested on data the encoder need not produce, and decodeError
 * turns a refusal into text that can be compared. The other tests start from an
 * ObjectCreationRequest, encode it, and then look at single bytes, alter them or decode them
 * again. Byte positions are found by searching for a marker, so they depend on the layout the
 * encoder writes.
 */
#include <commonprojectmodelactions/clipboardrecord.h>

#include <gtest/gtest.h>

#include <QColor>

#include <string>

namespace {

using CommonProjectModelActions::decodeClipboardObjects;
using CommonProjectModelActions::encodeClipboardObjects;
using DesignerCore::ObjectCreationRequest;
using DesignerCore::PropertyAssignment;

// Hand-made BEVE for the reading rules.
struct Bytes
{
    QByteArray data;

    // Takes ints so that bytes above 0x7f can be written plainly in a braced list, and returns the
    // object itself so that calls chain in the order the bytes are laid down.
    Bytes &raw(std::initializer_list<int> bytes)
    {
        for (int byte : bytes)
            data.append(char(byte));
        return *this;
    }
    Bytes &key(std::string_view name)
    {
        // The length takes one byte as size * 4, its low two bits zero, so "typeId" with 6
        // characters gives 0x18. This holds only for names shorter than 64 bytes; 64 * 4 no longer
        // fits in a byte.
        data.append(char(name.size() * 4));
        data.append(name.data(), qsizetype(name.size()));
        return *this;
    }
    // The marker 0x49 and then the value with its lowest byte first: 5 becomes 49 05 00 00 00.
    Bytes &int32(int value) { return raw({0x49, value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff, (value >> 24) & 0xff}); }
};

// One top-level object holding the given fields.
QByteArray oneObject(int fields, const Bytes &body)
{
    Bytes bytes;
    // Counts are written as count * 4, so 0x04 after the list marker 0x05 means one element.
    // `fields` must equal the number of keys in `body` and stay below 64; nothing here compares
    // them, and a wrong count would test another rule than the case names.
    bytes.raw({0x05, 0x04, 0x03, fields * 4});
    bytes.data.append(body.data);
    return bytes.data;
}

std::string decodeError(const QByteArray &bytes)
{
    // An empty result means the bytes were decoded. Only std::runtime_error is turned into text;
    // an exception of another type leaves this function and fails the calling test.
    try {
        decodeClipboardObjects(bytes);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return {};
}

ObjectCreationRequest object(std::string_view name)
{
    ObjectCreationRequest request;
    request.typeId = DesignerCore::TypeId(12);
    request.localObjectId = DesignerCore::LocalObjectId(3);
    request.displayName = Utils::ShortString(name);
    return request;
}

TEST(ClipboardRecord, EmptyListIsTwoBytesAndDecodesToNothing)
{
    const QByteArray bytes = encodeClipboardObjects({});

    // The length is given because the second byte is zero and would otherwise end the string. An
    // empty list is still two bytes of data, unlike an empty byte array, which is refused as no
    // data.
    EXPECT_EQ(bytes, QByteArray("\x05\x00", 2));
    EXPECT_TRUE(decodeClipboardObjects(bytes).empty());
    EXPECT_EQ(decodeError({}), "read_beve error: no data");
}

TEST(ClipboardRecord, DisplayNameLengthGrowsAtSixtyFourBytes)
{
    // Length 63 is the last that fits one byte: 63 * 4 = 0xfc. For 64 the low two bits become 1
    // and two bytes are used, lowest first: 64 * 4 + 1 = 257 = 0x0101, hence 01 01 after the
    // string marker 02.
    for (auto [length, prefix] : {std::pair{63, QByteArray("\x02\xfc", 2)}, std::pair{64, QByteArray("\x02\x01\x01", 3)}}) {
        const std::string name(std::size_t(length), 'n');
        const ObjectCreationRequest request = object(name);
        const QByteArray bytes = encodeClipboardObjects({&request, 1});

        EXPECT_TRUE(bytes.contains(prefix + QByteArray::fromStdString(name))) << length;
        EXPECT_EQ(std::string_view(decodeClipboardObjects(bytes).at(0).displayName), name);
    }
}

TEST(ClipboardRecord, ReadingRules)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool decodes;
    };
    // 300 lists of one element, each inside the one before, which passes the limit of 256 while
    // the input is only 600 bytes long.
    const QByteArray deep = [] {
        QByteArray bytes;
        for (int i = 0; i < 300; ++i)
            bytes.append("\x05\x04", 2);
        return bytes;
    }();
    // An integer's width matters for some fields: typeId is read from one or eight bytes, kind
    // from an int32 but not from an int64. A property value is an object with kind and value in
    // either order, or the shorter form 0x0e, kind * 4, value. The kinds end at 13, a binding to a
    // local object. Lengths are checked against the remaining data: 0x28 announces a name of 10
    // bytes where one follows, and 0xfc a list of 63 elements where two bytes follow.
    const Case cases[] = {
        {"typeId as uint8", oneObject(1, Bytes{}.key("typeId").raw({0x11, 7})), true},
        {"typeId as int64", oneObject(1, Bytes{}.key("typeId").raw({0x69, 7, 0, 0, 0, 0, 0, 0, 0})), true},
        {"kind as int32", oneObject(1, Bytes{}.key("kind").int32(1)), true},
        {"kind as int64", oneObject(1, Bytes{}.key("kind").raw({0x69, 1, 0, 0, 0, 0, 0, 0, 0})), false},
        {"unknown key", oneObject(1, Bytes{}.key("colour").int32(1)), false},
        {"value kind 13",
         oneObject(1,
                   Bytes{}
                       .key("properties")
                       .raw({0x05, 0x04, 0x03, 0x08})
                       .key("propertyDeclarationId")
                       .int32(5)
                       .key("value")
                       .raw({0x03, 0x08})
                       .key("kind")
                       .raw({0x11, 13})
                       .key("value")
                       .raw({0x03, 0x08})
                       .key("localObjectId")
                       .int32(3)
                       .key("propertyDeclarationId")
                       .int32(4)),
         true},
        {"value kind 14",
         oneObject(1,
                   Bytes{}
                       .key("properties")
                       .raw({0x05, 0x04, 0x03, 0x04})
                       .key("value")
                       .raw({0x03, 0x08})
                       .key("kind")
                       .raw({0x11, 14})
                       .key("value")
                       .raw({0x00})),
         false},
        {"value before kind",
         oneObject(1,
                   Bytes{}
                       .key("properties")
                       .raw({0x05, 0x04, 0x03, 0x04})
                       .key("value")
                       .raw({0x03, 0x08})
                       .key("value")
                       .raw({0x18})
                       .key("kind")
                       .raw({0x11, 12})),
         true},
        {"value without kind",
         oneObject(1, Bytes{}.key("properties").raw({0x05, 0x04, 0x03, 0x04}).key("value").raw({0x03, 0x04}).key("value").raw({0x18})),
         false},
        {"variant form",
         oneObject(1, Bytes{}.key("properties").raw({0x05, 0x04, 0x03, 0x04}).key("value").raw({0x0e, 12 * 4, 0x18})),
         true},
        {"nesting over 256", deep, false},
        {"count past the end", QByteArray("\x05\xfc\x03\x00", 4), false},
        {"name past the end", oneObject(1, Bytes{}.key("displayName").raw({0x02, 0x28, 'a'})), false},
        {"padding of 8",
         oneObject(1,
                   Bytes{}
                       .key("properties")
                       .raw({0x05, 0x04, 0x03, 0x04})
                       .key("value")
                       .raw({0x03, 0x08})
                       .key("kind")
                       .raw({0x11, 10})
                       .key("value")
                       .raw({0x5c, 0x64, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0})),
         false},
        {"trailing bytes", QByteArray("\x05\x00\x00", 3), false},
    };

    for (const Case &c : cases) {
        // decodeError gives an empty string on success, so one call answers both kinds of case. A
        // refused case must carry the reader's own prefix, which tells a reported refusal from
        // some other runtime error.
        const std::string error = decodeError(c.bytes);
        if (c.decodes)
            EXPECT_EQ(error, "") << c.name;
        else
            EXPECT_TRUE(error.starts_with("read_beve error: ")) << c.name << ": " << error;
    }
}

TEST(ClipboardRecord, UnknownColourSpecFailsAndPaddingIsIgnored)
{
    ObjectCreationRequest request = object("o");
    request.properties.push_back({DesignerCore::PropertyDeclarationId(9), QColor(10, 20, 30, 40)});
    QByteArray bytes = encodeClipboardObjects({&request, 1});
    // The marker's second byte 0x40 is 16 * 4, so sixteen bytes of colour follow, starting two
    // bytes after the match. A marker that is not found gives -1 + 2 = 1, which the assertion
    // below catches.
    const qsizetype colour = bytes.indexOf(QByteArray("\x14\x40", 2)) + 2;
    ASSERT_GT(colour, 2);

    // The last two of the sixteen bytes carry no part of the colour. Filling them with other
    // values must leave the decoded colour equal.
    bytes[colour + 14] = char(0x55);
    bytes[colour + 15] = char(0x66);
    EXPECT_EQ(std::get<QColor>(decodeClipboardObjects(bytes).at(0).properties.at(0).value), QColor(10, 20, 30, 40));

    // The first four bytes hold the QColor spec. Qt's specs run from 0 to 5, so 6 is the first
    // unknown one; the other two try a negative and a very large number.
    for (int spec : {6, -2, 0x7fffffff}) {
        QByteArray bad = bytes;
        std::memcpy(bad.data() + colour, &spec, 4);
        EXPECT_EQ(decodeError(bad), "read_beve error: a colour with an unknown spec") << spec;
    }
}

TEST(ClipboardRecord, PointElementsStartAtAMultipleOfEight)
{
    // Each extra character in the name moves what follows by one byte, so eight lengths put the
    // point at all eight offsets modulo 8 and the padding has to change with them.
    for (int nameLength = 0; nameLength < 8; ++nameLength) {
        ObjectCreationRequest request = object(std::string(std::size_t(nameLength), 'p'));
        request.properties.push_back({DesignerCore::PropertyDeclarationId(2), QPointF(1.5, -2.25)});
        const QByteArray bytes = encodeClipboardObjects({&request, 1});

        const qsizetype marker = bytes.indexOf(QByteArray("\x5c\x64\x08", 3));
        ASSERT_GE(marker, 0);
        const int padding = bytes[marker + 3];
        // Three marker bytes and one byte that counts the padding come before it. The offset is
        // measured from the start of the whole record, not from the property.
        const qsizetype first = marker + 4 + padding;
        EXPECT_EQ(first % 8, 0) << nameLength;
        double x;
        std::memcpy(&x, bytes.constData() + first, 8);
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(std::get<QPointF>(decodeClipboardObjects(bytes).at(0).properties.at(0).value), QPointF(1.5, -2.25));
    }
}

TEST(ClipboardRecord, EveryAlternativeAndNestingRoundTrips)
{
    using namespace DesignerCore;
    ObjectCreationRequest request = object("frame");
    request.kind = 1;
    // The literals' types choose the alternative, so -42ll is stored as an integer and 0.125 as a
    // double. The colour is made from HSL because QColor's comparison includes the spec: a colour
    // that came back as RGB would not be equal.
    const DesignerCore::PropertyValue values[] = {
        std::monostate{},
        PropertyId(NodeId(7), PropertyDeclarationId(8)),
        -42ll,
        0.125,
        Utils::ShortString("text"),
        EnumeratorId(TypeId(4), 2),
        QColor::fromHsl(120, 100, 50),
        QPointF(1, 2),
        QRectF(1, 2, 3, 4),
        QSizeF(5, 6),
        QList<double>{1, 2, 3},
        AssetId(17),
        true,
    };
    int declaration = 1;
    for (const auto &value : values)
        request.properties.push_back({PropertyDeclarationId(declaration++), value});
    PropertyAssignment binding;
    binding.declaration = PropertyDeclarationId(40);
    binding.localBinding = {LocalObjectId(5), PropertyDeclarationId(41)};
    request.properties.push_back(binding);
    ChildCreationRequest child{TypeId(13), true, LocalObjectId(5), PropertyDeclarationId(0), "child", {}, {}};
    child.children.push_back({TypeId(14), false, LocalObjectId(6), PropertyDeclarationId(22), "grandchild", {}, {}});
    request.children.push_back(child);

    const auto decoded = decodeClipboardObjects(encodeClipboardObjects({&request, 1}));

    ASSERT_EQ(decoded.size(), 1u);
    const ObjectCreationRequest &result = decoded[0];
    EXPECT_EQ(result.typeId, request.typeId);
    EXPECT_EQ(result.kind, 1u);
    EXPECT_EQ(result.localObjectId, request.localObjectId);
    ASSERT_EQ(result.properties.size(), request.properties.size());
    // Stops before the last property, which is the binding to a local object and is compared
    // through localBinding below.
    for (std::size_t i = 0; i + 1 < request.properties.size(); ++i) {
        EXPECT_EQ(result.properties[i].declaration, request.properties[i].declaration);
        EXPECT_EQ(result.properties[i].value, request.properties[i].value) << i;
    }
    EXPECT_EQ(result.properties.back().localBinding.localObject, LocalObjectId(5));
    EXPECT_EQ(result.properties.back().localBinding.declaration, PropertyDeclarationId(41));
    ASSERT_EQ(result.children.size(), 1u);
    EXPECT_TRUE(result.children[0].isFrame);
    EXPECT_EQ(std::string_view(result.children[0].displayName), "child");
    ASSERT_EQ(result.children[0].children.size(), 1u);
    EXPECT_EQ(result.children[0].children[0].propertyDeclaration, PropertyDeclarationId(22));
    EXPECT_EQ(result.children[0].children[0].localObjectId, LocalObjectId(6));
}

} // namespace
