#include <systemstorage/testsupport/systemstoragetesthelpers.h>

#include <systemstorage/puppetsystemstorage.h>

#include <gtest/gtest.h>

using PuppetStorage = QmlPuppetCommunication::SystemStorage;
using QmlPuppetCommunication::SystemTypeKind;
using SystemStorageTest::error;

TEST(PuppetSystemStorage, ResolvesBuiltInIdsOnly)
{
    EXPECT_EQ(PuppetStorage::nameById(1), "action");
    EXPECT_EQ(PuppetStorage::nameById(2454), "version");
    EXPECT_EQ(PuppetStorage::typeById(204).name, "Item");
    EXPECT_EQ(PuppetStorage::typeById(204).moduleId, 8u);
    for (std::int32_t id : {0, -1, 2455, 0x100001})
        EXPECT_EQ(error([&] { PuppetStorage::nameById(id); }), "SystemStorage: invalid ID") << id;
    for (std::int32_t id : {0, 614, 0x100000})
        EXPECT_EQ(error([&] { PuppetStorage::typeById(id); }), "SystemStorage: invalid ID") << id;
}

TEST(PuppetSystemStorage, KindsOfTypes)
{
    EXPECT_EQ(PuppetStorage::kind(PuppetStorage::typeById(204)), SystemTypeKind::Object);
    EXPECT_EQ(PuppetStorage::kind(PuppetStorage::typeById(610)), SystemTypeKind::BasicValue);
    EXPECT_EQ(PuppetStorage::kind(PuppetStorage::typeById(370)), SystemTypeKind::BasicValue);
    EXPECT_EQ(PuppetStorage::kind(PuppetStorage::typeById(491)), SystemTypeKind::Enumeration);
}

TEST(PuppetSystemStorage, FindsPropertiesOnTheTypeOrItsNearestBase)
{
    EXPECT_EQ(PuppetStorage::findProperty(1, "action"), 1);
    EXPECT_EQ(PuppetStorage::findProperty(1, "width"), 785);
    EXPECT_EQ(PuppetStorage::findProperty(489, "font.pixelSize"), PuppetStorage::findProperty(489, "font.pixelSize"));
    EXPECT_GT(PuppetStorage::findProperty(489, "font.pixelSize"), 0);
    EXPECT_EQ(PuppetStorage::findProperty(204, "font.pixelSize"), 0);
    EXPECT_EQ(PuppetStorage::findProperty(204, "widt"), 0);
    EXPECT_EQ(error([&] { PuppetStorage::findProperty(614, "x"); }), "SystemStorage: invalid ID");
    EXPECT_EQ(error([&] { PuppetStorage::findProperty(0, "x"); }), "SystemStorage: invalid ID");

    // Every property name the geometry pass watches belongs to Item.
    for (std::int32_t id : {723, 721, 730, 733, 735, 724, 728, 737, 722, 727, 726, 732, 731, 734, 736, 725,
                            729, 738, 753, 754})
        EXPECT_EQ(PuppetStorage::findProperty(204, PuppetStorage::nameById(id)), id);
}
