#include <designercore/model/propertyvalue.h>

#include <gtest/gtest.h>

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
    EXPECT_EQ(bytesOf(colorBytes(color)),
              (std::vector<unsigned>{1, 0, 0, 0, 0xFF, 0xFF, 0x1E, 0x1E, 0x17, 0x17, 0x12, 0x12, 0, 0, 0, 0}));
}

TEST(PropertyValue, EveryAlternativeComesBackFromItsStoredForm)
{
    const PropertyValue values[] = {
        PropertyValue{},
        PropertyId{NodeId{0x2000001}, PropertyDeclarationId{785}},
        -7LL,
        0.25,
        Utils::ShortString("text"),
        EnumeratorId{TypeId{3}, 2},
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

    EXPECT_EQ(storedFormOf(viewOf(PropertyValue{QColor(Qt::red)})).kind(), PropertyKind::Color);
    EXPECT_EQ(storedFormOf(viewOf(PropertyValue{false})).kind(), PropertyKind::Flag);
    EXPECT_FALSE(storedFormOf(viewOf(PropertyValue{})).kind());
}

TEST(PropertyValue, StoredFormsThatDoNotFitTheirKindReadAsNoValue)
{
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
    for (const auto &[kind, value] : cases)
        EXPECT_EQ(propertyValueFromStorage(kind, value), PropertyValue{});
}
