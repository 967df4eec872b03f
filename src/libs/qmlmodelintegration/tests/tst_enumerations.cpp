/*
 * Checks the mapping between the enumerator keys offered to QML and the packed ids the project
 * stores. Two parameterized suites try single keys and ids in both directions, including ones
 * without a counterpart, and a third test walks the whole table and holds it against the built-in
 * type table. The last test covers how a key is streamed, printed and named by the meta-type
 * system. A new enumerator has to agree in the key enumeration, the mapping table and the type
 * table, or the walk fails.
 */
#include <qmlmodelintegration/qmlenumerations.h>

#include <systemstorage/systemstorage.h>

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QMetaEnum>

#include <algorithm>

#include <gtest/gtest.h>

#include <format>
#include <string>

using namespace QmlModelIntegration;
using QmlEnumerations::Enumerator;

using namespace Qt::StringLiterals;

namespace {

// Packs the type into the upper and the name into the lower 32 bits: id(491, 173) is 491 *
// 4294967296 + 173 = 2108828942509.
constexpr long long id(long long type, long long name)
{
    return (type << 32) | name;
}

Ids::EnumeratorId enumeratorId(long long value)
{
    return Ids::EnumeratorId::create(value);
}

// The key is a plain int so that numbers without an enumerator can be listed too.
struct ToEntry
{
    int key;
    long long expected;
};

class EnumerationEntry : public testing::TestWithParam<ToEntry>
{};

TEST_P(EnumerationEntry, GivesTheStoredIdOrTheNullId)
{
    EXPECT_EQ(enumerationEntry(static_cast<Enumerator>(GetParam().key)).internalId(), GetParam().expected);
}

// TextAlignLeft and TextInputAlignLeft share the name 173 and differ only in the type, 491 against
// 514, so both halves must be right. The literal 2108828942511 is id(491, 175), written out to
// check the packing itself. 153 is one past the last mapped key, 152.
INSTANTIATE_TEST_SUITE_P(Keys,
                         EnumerationEntry,
                         testing::Values(ToEntry{int(Enumerator::TextAlignHCenter), 2108828942511},
                                         ToEntry{int(Enumerator::TextAlignLeft), id(491, 173)},
                                         ToEntry{int(Enumerator::TextInputAlignLeft), id(514, 173)},
                                         ToEntry{int(Enumerator::RectangleShapeOutside), id(398, 130)},
                                         ToEntry{int(Enumerator::TextWrapAtWordBoundaryOrAnywhere), id(499, 1951)},
                                         ToEntry{int(Enumerator::Invalid), 0},
                                         ToEntry{153, 0},
                                         ToEntry{-1, 0}));

struct FromEntry
{
    long long id;
    Enumerator expected;
};

class EnumeratorForEntry : public testing::TestWithParam<FromEntry>
{};

TEST_P(EnumeratorForEntry, GivesTheKeyOrInvalid)
{
    EXPECT_EQ(enumeratorForEntry(enumeratorId(GetParam().id)), GetParam().expected);
}

// The last cases have a half that is zero or a type half with all bits set, which is negative as a
// signed number. They must give Invalid instead of reaching outside the table.
INSTANTIATE_TEST_SUITE_P(Ids,
                         EnumeratorForEntry,
                         testing::Values(FromEntry{2108828942511, Enumerator::TextAlignHCenter},
                                         FromEntry{id(514, 173), Enumerator::TextInputAlignLeft},
                                         FromEntry{id(491, 173), Enumerator::TextAlignLeft},
                                         FromEntry{id(509, 1951), Enumerator::TextEditWrapAtWordBoundaryOrAnywhere},
                                         // The name of another type's enumerator.
                                         FromEntry{id(491, 176), Enumerator::Invalid},
                                         FromEntry{id(491, 0), Enumerator::Invalid},
                                         // An enumeration no list covers.
                                         FromEntry{id(172, 173), Enumerator::Invalid},
                                         FromEntry{0, Enumerator::Invalid},
                                         FromEntry{id(0, 173), Enumerator::Invalid},
                                         FromEntry{static_cast<long long>(0xFFFFFFFF00000000ull | 173),
                                                   Enumerator::Invalid}));

// The stored ids are the type table's: each list holds exactly its type's
// enumerators, and each key is the owner's name joined with the
// enumerator's. The keys keep the editors' order, which for a few types
// differs from the order of the type table.
TEST(EnumerationTable, MatchesTheBuiltInTypeTable)
{
    const QMetaEnum keys = QMetaEnum::fromType<Enumerator>();
    int rows = 0;
    // Runs on across the lists, so the keys have to count from 1 to 152 through the whole table
    // without a gap.
    int expectedValue = 1;
    for (std::span<const EnumeratorMapping> list : enumerationTable) {
        // Fatal, because the type of the list is taken from its first entry.
        ASSERT_FALSE(list.empty());
        const int type = list.front().id.typeId().internalId();
        const SystemStorage::TypeRow &row = SystemStorage::type(type);
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(SystemStorage::isEnumerationType(type));
        // Equal sizes, together with the membership and the single occurrence checked below, make
        // the list and the type's enumerators match one to one.
        ASSERT_EQ(row.enumeratorIds.size(), list.size());
        // The owner is the part before the first dot; owner "Text" and enumerator "AlignTop" give
        // the key "TextAlignTop".
        const std::string owner(row.name.substr(0, row.name.find('.')));
        for (std::size_t index = 0; index < list.size(); ++index) {
            const EnumeratorMapping &mapping = list[index];
            EXPECT_TRUE(std::ranges::contains(row.enumeratorIds, mapping.id.packed())) << mapping.id.packed();
            EXPECT_EQ(std::ranges::count(list, mapping.id, &EnumeratorMapping::id), 1);
            // The value comes from the position in the table, so a moved row fails here even if
            // its id is right.
            EXPECT_EQ(static_cast<int>(mapping.enumerator), expectedValue++);
            const std::string name(SystemStorage::enumeratorName(mapping.id.packed()));
            EXPECT_EQ(keys.valueToKey(static_cast<int>(mapping.enumerator)), owner + name);
            EXPECT_EQ(enumerationEntry(mapping.enumerator), mapping.id);
            EXPECT_EQ(enumeratorForEntry(mapping.id), mapping.enumerator);
            ++rows;
        }
    }
    // The one key more than there are rows is Invalid, which has no entry.
    EXPECT_EQ(rows, 152);
    EXPECT_EQ(keys.keyCount(), 153);
}

TEST(EnumeratorMetaType, StreamsAsOneIntegerAndPrintsItsName)
{
    QByteArray bytes;
    {
        // The number 200 stands behind the key and is read back as a key below, which shows that
        // streaming does no range check.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Enumerator::ShapePathRoundJoin << qint32(200);
    }
    // Four bytes for the key and four for the qint32.
    EXPECT_EQ(bytes.size(), 8);
    QDataStream in(bytes);
    Enumerator first{};
    Enumerator second{};
    in >> first >> second;
    EXPECT_EQ(first, Enumerator::ShapePathRoundJoin);
    EXPECT_EQ(static_cast<int>(second), 200);
    // A number without an enumerator survives the stream but still maps to the null id.
    EXPECT_FALSE(enumerationEntry(second).isValid());

    QString printed;
    // The temporary is destroyed at the end of the statement, so the text is complete before it is
    // checked.
    QDebug(&printed) << Enumerator::TextAlignJustify;
    EXPECT_TRUE(printed.contains(u"TextAlignJustify")) << printed.toStdString();
    EXPECT_EQ(QMetaType::fromType<Enumerator>().name(), QByteArray("QmlModelIntegration::QmlEnumerations::Enumerator"));
}

} // namespace
