/*
 * Checks the conversions a property value goes through: to its stored kind and value and back, to
 * the form the puppet gets, and from there to a QVariant. Storage is tested in both directions by
 * roundTrip, which takes a value over its view to the stored form and reads that again. The puppet
 * conversions are tested with tables of pairs that compare the payload as well as the alternative
 * or variant type that carries it. No database is opened; the two stored columns are built by hand
 * as Sqlite::ValueView.
 */
#include <designercore/model/propertyvalue.h>
#include <systemstorage/builtinids.h>

#include <gtest/gtest.h>

#include <QUrl>
#include <QVariant>

#include <array>
#include <cstring>

using namespace DesignerCore;

namespace {

std::vector<unsigned> bytesOf(Sqlite::BlobView blob)
{
    std::vector<unsigned> bytes;
    for (std::byte byte : blob)
        bytes.push_back(std::to_integer<unsigned>(byte));
    return bytes;
}

PropertyValue roundTrip(const PropertyValue &value)
{
    // The value, its view and the stored form all live until the result is built, so anything one
    // of them lends to the next can still be read. A stored form without a kind is passed on as a
    // default ValueView, which has to read back as the empty value.
    const PropertyValueView view = viewOf(value);
    const StoredPropertyValue stored = storedFormOf(view);
    const Sqlite::ValueView kind = stored.kind() ? Sqlite::ValueView(static_cast<long long>(*stored.kind()))
                                                 : Sqlite::ValueView();
    return propertyValueFromStorage(kind, stored.value());
}

} // namespace

TEST(PropertyValue, AColourIsStoredAsQColorKeepsIt)
{
    const QColor color(30, 23, 18);
    // QColor widens an 8-bit component to 16 bits by multiplying it with 257, so 30 becomes 7710
    // or 0x1E1E and both of its bytes are 0x1E. The expected order of the bytes holds on a
    // little-endian machine.
    EXPECT_EQ(bytesOf(colorBytes(color)),
              (std::vector<unsigned>{1, 0, 0, 0, 0xFF, 0xFF, 0x1E, 0x1E, 0x17, 0x17, 0x12, 0x12, 0, 0, 0, 0}));

    // QColor leaves its two tail bytes as it found them; they are stored as
    // zero all the same, so equal colours always store equal blobs.
    QColor dirty(30, 23, 18);
    // The spec takes 4 bytes and the five 16-bit fields after it take 10, so the unused tail of
    // the 16-byte object starts at byte 14.
    std::memset(reinterpret_cast<unsigned char *>(&dirty) + 14, 0xAB, 2);
    EXPECT_EQ(bytesOf(colorBytes(dirty)), bytesOf(colorBytes(color)));
}

TEST(PropertyValue, EveryAlternativeComesBackFromItsStoredForm)
{
    // The HSV colour with an alpha shows that the spec is kept, since QColor compares it too and
    // the same colour as RGB would not be equal. The empty list has to come back as a list, not as
    // the empty value.
    const PropertyValue values[] = {
        PropertyValue{},
        PropertyId{NodeId{0x2000001}, BuiltinIds::Property::Item::width},
        -7LL,
        0.25,
        Utils::ShortString("text"),
        EnumeratorId{BuiltinIds::Type::AbstractButton_Display, BuiltinIds::Enumerator::TextOnly},
        QColor::fromHsv(120, 200, 100, 50),
        QPointF(1, 2),
        QRectF(1, 2, 3, 4),
        QSizeF(5, 6),
        QList<double>{1.5, 2.5},
        QList<double>{},
        AssetId{2},
        true,
    };
    for (const PropertyValue &value : values)
        EXPECT_EQ(roundTrip(value), value) << value.index();

    // A value of false still has a kind. Only the kind tells it from the empty value, which has
    // none.
    EXPECT_EQ(storedFormOf(viewOf(PropertyValue{QColor(Qt::red)})).kind(), PropertyKind::Color);
    EXPECT_EQ(storedFormOf(viewOf(PropertyValue{false})).kind(), PropertyKind::Flag);
    EXPECT_FALSE(storedFormOf(viewOf(PropertyValue{})).kind());
}

TEST(PropertyValue, StoredFormsThatDoNotFitTheirKindReadAsNoValue)
{
    // Each blob breaks the shape its kind needs: a colour spec that QColor does not have, 12 bytes
    // where two doubles take 16, and 9 bytes, which is no multiple of the 8 a double takes.
    const std::array<std::byte, 16> badSpec{std::byte{99}};
    const std::array<std::byte, 12> shortPoint{};
    const std::array<std::byte, 9> ragged{};
    const std::pair<Sqlite::ValueView, Sqlite::ValueView> cases[] = {
        {Sqlite::ValueView(1LL), Sqlite::ValueView(std::string_view("1"))},
        {Sqlite::ValueView(5LL), Sqlite::ValueView(Sqlite::BlobView(badSpec))},
        {Sqlite::ValueView(6LL), Sqlite::ValueView(Sqlite::BlobView(shortPoint))},
        {Sqlite::ValueView(10LL), Sqlite::ValueView(Sqlite::BlobView(ragged))},
        {Sqlite::ValueView(12LL), Sqlite::ValueView(33554433LL)},
        {Sqlite::ValueView(14LL), Sqlite::ValueView(1LL)},
        {Sqlite::ValueView(), Sqlite::ValueView(1LL)},
        {Sqlite::ValueView(std::string_view("1")), Sqlite::ValueView(1LL)},
    };
    // The last two pairs fail on the kind itself, which is either absent or a text. Reading gives
    // the empty value in these cases and does not throw.
    for (const auto &[kind, value] : cases)
        EXPECT_EQ(propertyValueFromStorage(kind, value), PropertyValue{});
}

TEST(PropertyValue, ThePuppetFormKeepsEveryPayload)
{
    using Puppet = QmlPuppetCommunication::PropertyValue;
    const PropertyId bound{NodeId{0x2000001}, BuiltinIds::Property::Item::width};
    const QList<double> numbers{1.5, 2.5};
    // The integer is built by its index, so the alternative it lands in does not depend on how the
    // variant converts a plain int.
    const std::pair<PropertyValue, Puppet> cases[] = {
        {PropertyValue{}, Puppet{}},
        {bound, QmlPuppetCommunication::Int64Record{bound.internalId()}},
        {-7LL, Puppet{std::in_place_index<2>, -7}},
        {0.25, 0.25},
        {Utils::ShortString("a text longer than the inline buffer of a short string"),
         std::string("a text longer than the inline buffer of a short string")},
        {EnumeratorId{BuiltinIds::Type::AbstractButton_Display, BuiltinIds::Enumerator::TextOnly}, EnumeratorId{BuiltinIds::Type::AbstractButton_Display, BuiltinIds::Enumerator::TextOnly}},
        {QColor(30, 23, 18), QColor(30, 23, 18)},
        {QPointF(1, 2), QPointF(1, 2)},
        {QRectF(1, 2, 3, 4), QRectF(1, 2, 3, 4)},
        {QSizeF(5, 6), QSizeF(5, 6)},
        {numbers, numbers},
        {AssetId{2}, AssetId{2}},
        {true, true},
    };
    // The puppet has a url before the list and an object before the flag.
    constexpr std::size_t puppetIndex[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14};
    // The index is compared as well as the value. For example, a flag is alternative 12 in the
    // model's variant and has to arrive as alternative 14 of the puppet's.
    for (const auto &[value, puppet] : cases) {
        const Puppet converted = toPuppetValue(viewOf(value));
        EXPECT_EQ(converted, puppet) << value.index();
        EXPECT_EQ(converted.index(), puppetIndex[value.index()]);
    }
}

TEST(PropertyValue, ThePuppetFormTurnsIntoTheVariantsQmlReads)
{
    using Puppet = QmlPuppetCommunication::PropertyValue;
    // A binding record gives an invalid variant just as the empty value does. The text has
    // characters outside ASCII, so it only matches if its bytes are decoded as UTF-8.
    const std::pair<Puppet, QVariant> cases[] = {
        {Puppet{}, QVariant()},
        {QmlPuppetCommunication::Int64Record{5}, QVariant()},
        {Puppet{std::in_place_index<2>, 7}, QVariant::fromValue(7LL)},
        {0.5, QVariant(0.5)},
        {std::string("Grüße"), QVariant(QString("Grüße"))},
        {EnumeratorId{BuiltinIds::Type::AbstractButton_Display, BuiltinIds::Enumerator::TextOnly}, QVariant::fromValue(EnumeratorId{BuiltinIds::Type::AbstractButton_Display, BuiltinIds::Enumerator::TextOnly})},
        {QColor(Qt::red), QVariant(QColor(Qt::red))},
        {QPointF(1, 2), QVariant(QPointF(1, 2))},
        {QRectF(1, 2, 3, 4), QVariant(QRectF(1, 2, 3, 4))},
        {QSizeF(5, 6), QVariant(QSizeF(5, 6))},
        {QUrl("file:///a"), QVariant(QUrl("file:///a"))},
        {QList<double>{1, 2}, QVariant::fromValue(QList<double>{1, 2})},
        {AssetId{3}, QVariant::fromValue(AssetId{3})},
        {ObjectId{0x2000001}, QVariant::fromValue(ObjectId{0x2000001})},
        {false, QVariant(false)},
    };
    for (const auto &[puppet, expected] : cases) {
        const QVariant converted = puppetValueToVariant(puppet);
        // QVariant compares numbers of different types by their value, so an int 7 would equal the
        // expected 7LL. The type therefore needs a check of its own.
        EXPECT_EQ(converted.metaType(), expected.metaType()) << puppet.index();
        EXPECT_EQ(converted, expected) << puppet.index();
    }
}
