#include <qmlpuppetcommunication/testsupport/testvalues.h>

#include <qmlpuppetcommunication/puppetpropertyvalue.h>

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <memory>
#include <stdexcept>

using namespace QmlPuppetCommunication;

TEST(PropertyValue, KeyHoldsInstanceAndPropertyNameIds)
{
    const PropertyKey key = (PropertyKey(7) << 32) | 34;
    EXPECT_EQ(makePropertyKey(7, 34), key);
    EXPECT_EQ(instanceIdOf(key), 7);
    EXPECT_EQ(propertyNameIdOf(key), 34);
    EXPECT_EQ(instanceIdOf(makePropertyKey(0, 5)), 0);
}

TEST(PropertyValue, IdentifierTypesCarryTheirNamesInTheMetaTypeSystem)
{
    registerPropertyValueMetaTypes();
    EXPECT_STREQ(QMetaType::fromType<Ids::EnumeratorId>().name(), "Ids::EnumeratorId");
    EXPECT_STREQ(QMetaType::fromType<Ids::AssetId>().name(), "Ids::BasicId<Ids::Kind::Asset>");
    EXPECT_STREQ(QMetaType::fromType<Ids::ObjectId>().name(),
                 "Ids::ConvertableBasicId<Ids::Kind::Object,Ids::BasicId<Ids::Kind::Node>>");
    EXPECT_EQ(QMetaType::fromName("Ids::EnumeratorId"), QMetaType::fromType<Ids::EnumeratorId>());
}

TEST(PropertyValue, EveryAlternativeBecomesItsQVariant)
{
    const auto entries = TestValues::entriesOfEveryAlternative();
    const QVariant expected[] = {
        QVariant(),
        QVariant::fromValue(qlonglong(-5)),
        QVariant::fromValue(qlonglong(1) << 40),
        QVariant(3.25),
        QVariant(QStringLiteral("grüße")),
        QVariant::fromValue(Ids::EnumeratorId(Ids::BasicId<Ids::Kind::Type>(612), 3)),
        QVariant(QColor(10, 20, 30, 40)),
        QVariant(QPointF(1.5, -2.5)),
        QVariant(QRectF(1, 2, 3, 4)),
        QVariant(QSizeF(5, 6)),
        QVariant(QUrl("https://example.org/a b?q=ä")),
        QVariant::fromValue(QList<double>{1, 2, 3}),
        QVariant::fromValue(Ids::AssetId(44)),
        QVariant::fromValue(Ids::ObjectId(0x2000001)),
        QVariant(true),
    };
    ASSERT_EQ(std::size(expected), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant variant = toQVariant(entries[i].value);
        EXPECT_EQ(variant.metaType(), expected[i].metaType());
        if (i == 5)
            EXPECT_EQ(variant.value<Ids::EnumeratorId>(), expected[i].value<Ids::EnumeratorId>());
        else if (i == 12)
            EXPECT_EQ(variant.value<Ids::AssetId>(), expected[i].value<Ids::AssetId>());
        else if (i == 13)
            EXPECT_EQ(variant.value<Ids::ObjectId>(), expected[i].value<Ids::ObjectId>());
        else
            EXPECT_EQ(variant, expected[i]);
    }
}

TEST(PropertyValue, QVariantBecomesTheMatchingAlternative)
{
    QObject object;
    struct Case
    {
        QVariant variant;
        bool nullIfDefault;
        std::optional<PropertyValue> expected;
    };
    const Case cases[] = {
        {QVariant(int(-3)), false, std::int64_t(-3)},
        {QVariant(uint(3)), false, std::int64_t(3)},
        {QVariant(qlonglong(1) << 40), false, std::int64_t(1) << 40},
        {QVariant(float(1.5f)), false, 1.5},
        {QVariant(0.0), false, 0.0},
        {QVariant(0.0), true, std::monostate{}},
        {QVariant(QSizeF()), true, std::monostate{}},
        {QVariant(QSizeF(0, 0)), true, QSizeF(0, 0)},
        {QVariant(qulonglong(3)), false, std::nullopt},
        {QVariant(), false, std::nullopt},
        {QVariant(QStringLiteral("grüße")), false, std::string("grüße")},
        {QVariant(QUrl("qrc:/a.png")), false, QUrl("qrc:/a.png")},
        {QVariant(QColor(Qt::red)), false, QColor(Qt::red)},
        {QVariant(QPointF(1, 2)), false, QPointF(1, 2)},
        {QVariant(QRectF(1, 2, 3, 4)), false, QRectF(1, 2, 3, 4)},
        {QVariant::fromValue(QList<double>{4, 5}), false, QList<double>{4, 5}},
        {QVariant(false), true, std::monostate{}},
        {QVariant(true), true, true},
        // An enumerator is never turned into the empty value.
        {QVariant::fromValue(Ids::EnumeratorId()), true, Ids::EnumeratorId()},
        {QVariant(QPoint(1, 2)), false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant.typeName() ? c.variant.typeName() : "invalid");
        const auto entry = toPropertyValue(7, &object, 34, c.variant, c.nullIfDefault);
        ASSERT_EQ(entry.has_value(), c.expected.has_value());
        if (entry) {
            EXPECT_EQ(entry->key, makePropertyKey(7, 34));
            EXPECT_TRUE(entry->value == *c.expected) << entry->value.index();
        }
    }
}

TEST(PropertyValue, InvalidInstanceGivesNoEntry)
{
    auto object = std::make_unique<QObject>();
    const QVariant value(3.0);
    EXPECT_TRUE(toPropertyValue(7, object.get(), 1, value, false));
    EXPECT_FALSE(toPropertyValue(0, object.get(), 1, value, false));
    EXPECT_FALSE(toPropertyValue(-1, object.get(), 1, value, false));
    QPointer<QObject> deleted(object.get());
    object.reset();
    EXPECT_FALSE(toPropertyValue(7, deleted.data(), 1, value, false));
}
