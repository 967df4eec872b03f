/*
 * Builds a SystemStorage over small constant tables and checks its lookups by id and by property
 * name. Ids count from 1 in table order, so 0 can stand for "not found", while an id outside a
 * table throws.
 */
#include <qmlpuppetcommunication/systemstorage.h>

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using namespace QmlPuppetCommunication;

namespace {

// A miniature of the built-in tables: QtObject <- Item <- Control.
constexpr std::array<std::string_view, 5> names{"objectName", "x", "width", "padding", "version"};
constexpr std::array<std::int32_t, 1> qtObjectProperties{1};
// These are name ids, not positions: 2 and 3 mean "x" and "width".
constexpr std::array<std::int32_t, 2> itemProperties{2, 3};
constexpr std::array<std::int32_t, 1> controlProperties{4};
constexpr std::array<std::int32_t, 1> itemBases{1};
// Nearest base first, Item before QtObject.
constexpr std::array<std::int32_t, 2> controlBases{2, 1};
// There are only four types, so 9 points outside the table and a search through this base throws.
constexpr std::array<std::int32_t, 1> brokenBases{9};
const std::array<SystemTypeRecord, 4> types{{
    {1, "QtObject", qtObjectProperties, {}, SystemTypeKind::Object},
    {2, "Item", itemProperties, itemBases, SystemTypeKind::Object},
    {2, "Control", controlProperties, controlBases, SystemTypeKind::Object},
    {2, "Broken", {}, brokenBases, SystemTypeKind::Object},
}};

// Other exception types pass through and fail the test.
std::string error(auto &&function)
{
    try {
        function();
    } catch (const std::out_of_range &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(SystemStorage, ResolvesIdsWithinTheTablesOnly)
{
    const SystemStorage storage(names, types);
    EXPECT_EQ(storage.nameById(5), "version");
    EXPECT_EQ(storage.typeById(3).name, "Control");
    for (const std::int32_t id : {0, 6, -1})
        EXPECT_EQ(error([&] { storage.nameById(id); }), "SystemStorage: invalid ID") << id;
    EXPECT_EQ(error([&] { storage.typeById(5); }), "SystemStorage: invalid ID");
}

// A base does not see what a derived type adds, and "widt" shows that a mere prefix is no match.
TEST(SystemStorage, FindsPropertiesOnTheTypeOrItsNearestBase)
{
    const SystemStorage storage(names, types);
    EXPECT_EQ(storage.findProperty(3, "padding"), 4);
    EXPECT_EQ(storage.findProperty(3, "width"), 3);
    EXPECT_EQ(storage.findProperty(3, "objectName"), 1);
    EXPECT_EQ(storage.findProperty(2, "padding"), 0);
    EXPECT_EQ(storage.findProperty(3, "widt"), 0);
    EXPECT_EQ(error([&] { storage.findProperty(4, "x"); }), "SystemStorage: invalid ID");
    EXPECT_EQ(error([&] { storage.findProperty(0, "x"); }), "SystemStorage: invalid ID");
}
