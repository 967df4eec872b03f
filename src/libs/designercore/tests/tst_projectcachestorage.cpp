/*
 * Exercises a cache of instance property values, images and information records held in three
 * SQLite tables, checking both the storage's reads and the raw rows. Values and information
 * records are stored directly inside a transaction, while images wait as pending until
 * storeInstanceImages writes them in one. Rows are also damaged with plain SQL, and must then read
 * as the empty value, a null image or a default record. Counts of changed rows show that repeated
 * reports write nothing, and the last test compares storing a report at once with storing its
 * values in turn in a second database.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/projectstorage/projectcachestorage.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitetransaction.h>
#include <systemstorage/builtinids.h>

#include <algorithm>
#include <format>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace DesignerCore;
using DesignerCoreTest::queryTexts;

namespace {

// In decimal this is 33554433, the form in which the id appears in the query results below.
const NodeId node{0x2000001};
const PropertyId property{node, BuiltinIds::Property::Item::width};

class ProjectCacheStorageTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // The tables are created and committed in a scope of their own, so the exclusive transaction
    // is over before createData runs on the finished tables.
    ProjectCacheStorageTest()
    {
        {
            Sqlite::ExclusiveTransaction transaction{database};
            ProjectCacheStorage::initializeTables(database);
            transaction.commit();
        }
        storage.createData();
    }

    // Gives one value a transaction of its own, so that the row can be queried as soon as the call
    // returns.
    void store(PropertyId id, const InstancePropertyValue &value)
    {
        storage.beginTransaction();
        storage.storeInstanceProperty(id, value);
        storage.commitTransaction();
    }

    // Writes what setInstanceImage has left pending. Until this runs, an image set by a test has
    // no row.
    void storeImages()
    {
        storage.beginTransaction();
        storage.storeInstanceImages();
        storage.commitTransaction();
    }

    // Takes the database lock itself, so it is meant for use between the storage's transactions.
    void execute(std::string_view sql)
    {
        Sqlite::DatabaseLockGuard lock{database};
        database.execute(sql);
    }

    std::vector<std::string> rows(std::string_view sql) { return queryTexts(database, sql); }

    // The format takes four bytes a pixel, so the default size of 3 x 2 gives 3 * 4 * 2 = 24 bytes
    // of pixels.
    static QImage image(QColor color, QSize size = {3, 2})
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    // Declared before the storage, which is built on it and has to be destroyed first.
    Sqlite::SingleThreadedDatabase database{DesignerCoreTest::memorySettings()};
    ProjectCacheStorage storage{database};
};

} // namespace

TEST_F(ProjectCacheStorageTest, PropertyValuesComeBackAsTheyWereStored)
{
    // The index picks the integer alternative by its position, not by conversion from the literal.
    // The empty list has to keep kind 10 instead of turning into the empty value, and false has to
    // stay a value of kind 11.
    const std::pair<InstancePropertyValue, std::string> cases[] = {
        {InstancePropertyValue{std::in_place_index<2>, 42}, "1"},
        {2.5, "2"},
        {std::string("a text longer than thirty-one bytes, kept on the heap"), "3"},
        {QColor(30, 23, 18), "4"},
        {QPointF(1.5, -2), "5"},
        {QRectF(1, 2, 3, 4), "6"},
        {QSizeF(7, 8), "7"},
        {QUrl("https://example.org/a b?c=ä"), "8"},
        {EnumeratorId(BuiltinIds::Type::AbstractButton_Display, BuiltinIds::Enumerator::TextOnly), "9"},
        {QList<double>{1, 2.5, -3}, "10"},
        {QList<double>{}, "10"},
        {true, "11"},
        {false, "11"},
    };

    for (const auto &[value, kind] : cases) {
        // Every case goes under the same key, so a value replaces the one before it and the query
        // for the kind finds exactly one row, even where the kind changes.
        store(property, value);
        EXPECT_EQ(storage.fetchInstanceProperty(property), value) << "kind " << kind;
        EXPECT_EQ(rows("SELECT kind FROM instance_properties"), std::vector<std::string>{kind});
    }

    // The row still holds the last case, false, which is stored as the number 0.
    EXPECT_EQ(rows("SELECT value FROM instance_properties"), std::vector<std::string>{"0"});
    // A URL is stored in its encoded form, with the space as %20.
    store(property, QUrl("https://example.org/a b"));
    EXPECT_EQ(rows("SELECT value FROM instance_properties"), std::vector<std::string>{"https://example.org/a%20b"});
}

TEST_F(ProjectCacheStorageTest, TheEmptyValueDeletesAndValuesWithoutKindLeaveANullRow)
{
    // Storing the empty value over an existing 5 takes the row away instead of leaving one with
    // NULL in it.
    store(property, std::int64_t{5});
    store(property, std::monostate{});
    EXPECT_EQ(rows("SELECT count(*) FROM instance_properties"), std::vector<std::string>{"0"});
    EXPECT_EQ(storage.fetchInstanceProperty(property), InstancePropertyValue{});

    // These alternatives have no kind in the table. Unlike the empty value they leave a row
    // behind, with both columns NULL, and that row reads as the empty value.
    const InstancePropertyValue withoutKind[] = {QmlPuppetCommunication::Int64Record{PropertyId{NodeId{0x2000002}, BuiltinIds::Property::Item::x}.internalId()},
                                                 AssetId{2},
                                                 ObjectId{0x2000003}};
    for (const auto &value : withoutKind) {
        store(property, value);
        EXPECT_EQ(rows("SELECT ifnull(kind, 'NULL') || ' ' || ifnull(value, 'NULL') FROM instance_properties"),
                  std::vector<std::string>{"NULL NULL"});
        EXPECT_EQ(storage.fetchInstanceProperty(property), InstancePropertyValue{});
    }
}

TEST_F(ProjectCacheStorageTest, DamagedPropertyRowsReadAsTheEmptyValue)
{
    // The rows pair a kind with content that does not fit it: text under the number kinds 1 and 2,
    // blobs under the colour kind 4, a kind 99 that no value above is stored with, and a list of
    // numbers with four bytes, fewer than one double takes.
    execute("INSERT INTO instance_properties(property_id, kind, value) VALUES(1, 1, 'text'), (2, 4, x'0102'), "
            "(3, 4, x'63000000ffff000000000000ffff0000'), (4, 99, 1), (5, 10, x'01020304'), (6, 2, 'x')");
    for (long long id = 1; id <= 6; ++id)
        EXPECT_EQ(storage.fetchInstanceProperty(PropertyId::create(id)), InstancePropertyValue{}) << id;
    // The null id has no row and reads as the empty value too.
    EXPECT_EQ(storage.fetchInstanceProperty(PropertyId{}), InstancePropertyValue{});
}

// The read of several declarations of one node at once gives what one read
// each gives: the node's neighbours' rows, at both ends of its key range,
// stay out, and a damaged row reads as the empty value.
TEST_F(ProjectCacheStorageTest, ANodesPropertiesReadAtOnceAreThoseReadOneByOne)
{
    // The key holds the node above the declaration, so the rows of the nodes numbered one lower
    // and one higher lie directly around this node's rows.
    const NodeId before{node.internalId() - 1};
    const NodeId after{node.internalId() + 1};
    // With the highest declaration this is the last key in front of the node's range, and the next
    // line stores the first one used behind it. Their values, 1.0 and 2.0, differ from what the
    // node itself holds under these declarations, so a row let in by mistake would show.
    store(PropertyId{before, PropertyDeclarationId{0x7fffffff}}, 1.0);
    store(PropertyId{after, PropertyDeclarationId{1}}, 2.0);
    store(PropertyId{node, PropertyDeclarationId{1}}, QColor(Qt::red));
    store(PropertyId{node, BuiltinIds::Property::Item::width}, true);
    store(PropertyId{node, PropertyDeclarationId{0x7fffffff}}, 3.0);
    // Declaration 9 gets two bytes under the colour kind, a row that exists but cannot be read as
    // a value.
    execute("INSERT INTO instance_properties(property_id, kind, value) VALUES("
            + std::to_string(PropertyId{node, PropertyDeclarationId{9}}.internalId()) + ", 4, x'0102')");

    // The request is out of order, names width twice and includes declaration 2, which has no row.
    // The answer follows the request position by position, so it has six entries and not one for
    // each row found.
    const PropertyDeclarationId declarations[] = {BuiltinIds::Property::Item::width,
                                                  PropertyDeclarationId{2},
                                                  PropertyDeclarationId{0x7fffffff},
                                                  PropertyDeclarationId{1},
                                                  PropertyDeclarationId{9},
                                                  BuiltinIds::Property::Item::width};
    const std::vector<InstancePropertyValue> values = storage.fetchInstanceProperties(node, declarations);
    // An assertion, because the loop and the checks after it index into the result.
    ASSERT_EQ(values.size(), std::size(declarations));
    for (std::size_t index = 0; index < values.size(); ++index) {
        EXPECT_EQ(values[index], storage.fetchInstanceProperty(PropertyId{node, declarations[index]}))
            << "declaration " << declarations[index].internalId();
    }
    // Fixed expectations, since the comparison in the loop would also pass if both ways of reading
    // were wrong in the same manner.
    EXPECT_EQ(values[0], InstancePropertyValue{true});
    EXPECT_EQ(values[2], InstancePropertyValue{3.0});
    EXPECT_EQ(values[1], InstancePropertyValue{});
    EXPECT_EQ(values[4], InstancePropertyValue{});
    // The null node still gives one empty value for each requested declaration.
    EXPECT_EQ(storage.fetchInstanceProperties(NodeId{}, declarations), std::vector<InstancePropertyValue>(6));
}

TEST_F(ProjectCacheStorageTest, PendingImagesComeFirstAndOnlyTheLastOneIsWritten)
{
    QImage first = image(Qt::red);
    // Size and pixel ratio both differ from the first image, so the checks below can tell which of
    // the two was kept.
    QImage second = image(Qt::blue, {4, 5});
    second.setDevicePixelRatio(2.0);

    storage.setInstanceImage(node, first);
    EXPECT_EQ(storage.fetchInstanceImage(node), first);
    // An image for another node, set between the two, must neither replace this node's pending
    // image nor be lost: it has a row of its own later.
    storage.setInstanceImage(NodeId{0x2000000}, image(Qt::green));
    storage.setInstanceImage(node, second);
    EXPECT_EQ(storage.fetchInstanceImage(node), second);
    EXPECT_EQ(storage.fetchInstanceImageRatio(node), 2.0);
    // The reads above were answered from the pending images, as the table is still empty.
    EXPECT_EQ(rows("SELECT count(*) FROM instance_images"), std::vector<std::string>{"0"});

    storeImages();

    // The second image takes 4 * 4 * 5 = 80 bytes and the other node's 3 * 4 * 2 = 24. The first
    // image has left no row.
    EXPECT_EQ(rows("SELECT node_id || ' ' || width || ' ' || height || ' ' || length(pixels) FROM instance_images "
                   "ORDER BY node_id"),
              (std::vector<std::string>{"33554432 3 2 24", "33554433 4 5 80"}));
    const QImage stored = storage.fetchInstanceImage(node);
    EXPECT_EQ(stored, second);
    EXPECT_EQ(stored.devicePixelRatio(), 2.0);
    EXPECT_EQ(storage.fetchInstanceImageRatio(node), 2.0);
    EXPECT_EQ(stored.format(), QImage::Format_ARGB32);

    // A null image removes the stored one.
    storage.setInstanceImage(node, QImage());
    // The pending null image already hides the stored row, whose ratio is 2.0, before anything is
    // deleted from the table.
    EXPECT_EQ(storage.fetchInstanceImageRatio(node), 1.0);
    storeImages();
    EXPECT_TRUE(storage.fetchInstanceImage(node).isNull());
    EXPECT_EQ(storage.fetchInstanceImageRatio(node), 1.0);
    EXPECT_EQ(rows("SELECT node_id FROM instance_images"), std::vector<std::string>{"33554432"});
}

// The pixel ratio read without the pixels is that of the image built, and
// 1 where none is. A large image is read apart from its row, so both sizes.
TEST_F(ProjectCacheStorageTest, AStoredImageIsOnlyBuiltOverAWholeBlobOfAKnownFormat)
{
    // The small image has 24 bytes of pixels and the large one 400 * 4 * 300 = 480000.
    for (const QSize size : {QSize(3, 2), QSize(400, 300)}) {
        QImage red = image(Qt::red, size);
        red.setDevicePixelRatio(3.0);
        storage.setInstanceImage(node, red);
        storeImages();
        ASSERT_FALSE(storage.fetchInstanceImage(node).isNull()) << size.width();
        EXPECT_EQ(storage.fetchInstanceImageRatio(node), 3.0);

        // There is one image row, so the updates need no condition. With 3 x 2 pixels a line has
        // 12 bytes: one more makes two lines need 26 of the 24 stored bytes, and one less cannot
        // hold three pixels. The width 4294967299 is 2^32 + 3, which would pass as 3 if it were
        // cut to 32 bits before being checked.
        const char *damages[] = {
            "UPDATE instance_images SET format=0",
            "UPDATE instance_images SET format=37",
            // One byte short of height x bytes per line.
            "UPDATE instance_images SET pixels=substr(pixels, 1, length(pixels) - 1)",
            "UPDATE instance_images SET bytes_per_line=bytes_per_line + 1",
            // Shorter than a line of the width.
            "UPDATE instance_images SET bytes_per_line=width * 4 - 1",
            "UPDATE instance_images SET pixels=NULL",
            "UPDATE instance_images SET bytes_per_line=0",
            "UPDATE instance_images SET height=-2",
            "UPDATE instance_images SET width=4294967299",
        };
        for (const char *damage : damages) {
            // The savepoint lets the reads see the damaged row and then restores it. ROLLBACK TO
            // undoes the update but keeps the savepoint, so RELEASE has to follow before the next
            // round opens another.
            execute("SAVEPOINT damage");
            execute(damage);
            EXPECT_TRUE(storage.fetchInstanceImage(node).isNull()) << damage << " " << size.width();
            EXPECT_EQ(storage.fetchInstanceImageRatio(node), 1.0) << damage;
            execute("ROLLBACK TO damage");
            execute("RELEASE damage");
        }
        // The undamaged image is back, so a refused read leaves nothing behind that would spoil a
        // later one.
        EXPECT_EQ(storage.fetchInstanceImage(node), red);
        EXPECT_EQ(storage.fetchInstanceImageRatio(node), 3.0);
    }
    // A node that has no image at all reads with ratio 1 as well.
    EXPECT_EQ(storage.fetchInstanceImageRatio(NodeId{0x2000005}), 1.0);
}

// Lines stored longer or shorter than a new image's own, small and large.
TEST_F(ProjectCacheStorageTest, StoredImagesComeBackPixelForPixelWhateverTheirLines)
{
    struct Case
    {
        const char *name;
        QSize size;
        QImage::Format format;
        int padding; // bytes stored after each line
    };
    // QImage aligns the lines of an image it allocates to four bytes. A line of 301 RGB888 pixels
    // has 903 bytes against 904 in such an image, and 7 pixels have 21 against 24, while the
    // padded case stores 400 * 4 + 12 = 1612 against 1600. Copying the stored bytes as one block
    // would therefore shift the lines in these three cases.
    const Case cases[] = {
        {"small", {5, 4}, QImage::Format_ARGB32_Premultiplied, 0},
        {"large", {400, 300}, QImage::Format_ARGB32_Premultiplied, 0},
        {"large with padded lines", {400, 300}, QImage::Format_ARGB32, 12},
        {"large with unaligned lines", {301, 300}, QImage::Format_RGB888, 0},
        {"small with unaligned lines", {7, 3}, QImage::Format_RGB888, 0},
    };
    for (const Case &test : cases) {
        const int depth = QImage::toPixelFormat(test.format).bitsPerPixel() / 8;
        const qsizetype bytesPerLine = qsizetype(test.size.width()) * depth + test.padding;
        std::vector<uchar> bytes(std::size_t(bytesPerLine * test.size.height()));
        // The term i * 7 alone would repeat after 256 bytes; the slowly growing i / 251 breaks
        // that up, so that lines in the wrong place do not match by chance.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uchar(i * 7 + i / 251);
        // This constructor uses the buffer without copying it, so bytes has to live as long as the
        // image does. Both last for one round of the loop, in which the pending image is also
        // written.
        QImage stored(bytes.data(), test.size.width(), test.size.height(), bytesPerLine, test.format);
        stored.setDevicePixelRatio(2.0);
        storage.setInstanceImage(node, stored);
        storeImages();
        // Confirms that the row keeps the line length given here; otherwise the case would not
        // test what its name says.
        ASSERT_EQ(rows("SELECT bytes_per_line FROM instance_images"), std::vector<std::string>{std::to_string(bytesPerLine)})
            << test.name;

        const QImage read = storage.fetchInstanceImage(node);
        EXPECT_EQ(read, stored) << test.name;
        EXPECT_EQ(read.devicePixelRatio(), 2.0) << test.name;
    }
}

TEST_F(ProjectCacheStorageTest, InformationRecordsKeepTheirBytes)
{
    // A node without a row reads as a default record.
    EXPECT_EQ(storage.fetchInstanceInfo(node), InstanceInformation{});

    InstanceInformation information;
    information.position = QPointF(1, 2);
    information.boundingRect = QRectF(0, 0, 30, 40);
    information.parentTransform = QTransform::fromTranslate(5, 6);
    information.borderWidth = 3;
    information.isMovable = true;
    storage.beginTransaction();
    storage.storeInstanceInfo(node, information);
    storage.commitTransaction();

    EXPECT_EQ(storage.fetchInstanceInfo(node), information);
    // The whole record is one blob of 368 bytes. A change to what it contains will probably show
    // here first.
    EXPECT_EQ(rows("SELECT length(info) FROM instance_infos"), std::vector<std::string>{"368"});

    // A blob cut to 100 bytes is refused as a whole and gives the default record, not one that is
    // partly filled.
    execute("UPDATE instance_infos SET info=substr(info, 1, 100)");
    EXPECT_EQ(storage.fetchInstanceInfo(node), InstanceInformation{});
}

// A reopened page reports what the cache holds: repeated, a value, an image
// or an information record leaves its row alone; anything that differs,
// the kind or the storage class of a value among it, replaces the row.
TEST_F(ProjectCacheStorageTest, RepeatedReportsLeaveTheirRowsAloneAndDifferentOnesReplaceThem)
{
    // total_changes() counts the rows inserted, updated and deleted since the connection was
    // opened, so the difference around a step is what that step wrote.
    auto changes = [&] { return std::stoll(rows("SELECT total_changes()").front()); };
    auto storeInformation = [&](const InstanceInformation &information) {
        storage.beginTransaction();
        storage.storeInstanceInfo(node, information);
        storage.commitTransaction();
    };
    auto storeImage = [&](const QImage &image) {
        storage.setInstanceImage(node, image);
        storeImages();
    };
    InstanceInformation information;
    information.position = QPointF(1, 2);
    QImage scaled = image(Qt::red);
    scaled.setDevicePixelRatio(2.0);
    QImage otherPixel = image(Qt::red);
    // The last pixel of the 3 x 2 image, so a comparison that stops early would miss the change.
    otherPixel.setPixelColor(2, 1, Qt::blue);
    InstanceInformation moved = information;
    moved.position = QPointF(1, 3);

    struct Step
    {
        const char *what;
        std::function<void()> write;
        long long rowsWritten;
    };
    // A step builds on the row left by the one before it, so the order matters. The integer 3
    // replaces 3.0 although SQL compares the two as equal, and the text 3 then replaces the
    // integer. The copied image has a buffer of its own, so it is its content that has to be
    // compared. The last image, 2 x 3, has the same 24 bytes as a 3 x 2 one.
    const Step steps[] = {
        {"a new value", [&] { store(property, 2.5); }, 1},
        {"the same value", [&] { store(property, 2.5); }, 0},
        {"another value", [&] { store(property, 3.0); }, 1},
        {"the same number of another kind", [&] { store(property, InstancePropertyValue{std::in_place_index<2>, 3}); }, 1},
        {"a new text", [&] { store(property, std::string("3")); }, 1},
        {"a new record", [&] { storeInformation(information); }, 1},
        {"the same record", [&] { storeInformation(information); }, 0},
        {"a moved record", [&] { storeInformation(moved); }, 1},
        {"a new image", [&] { storeImage(image(Qt::red)); }, 1},
        {"the same image", [&] { storeImage(image(Qt::red)); }, 0},
        {"one pixel changed", [&] { storeImage(otherPixel); }, 1},
        {"a copy of the same pixels", [&] { storeImage(otherPixel.copy()); }, 0},
        {"a scale of its own", [&] { storeImage(scaled); }, 1},
        {"another size", [&] { storeImage(image(Qt::red, {2, 3})); }, 1},
    };
    for (const Step &step : steps) {
        const long long before = changes();
        step.write();
        EXPECT_EQ(changes() - before, step.rowsWritten) << step.what;
    }
    // The final reads show that the steps counted as written left the new content, not just a
    // changed row.
    EXPECT_EQ(storage.fetchInstanceProperty(property), InstancePropertyValue{std::string("3")});
    EXPECT_EQ(storage.fetchInstanceInfo(node), moved);
    EXPECT_EQ(storage.fetchInstanceImage(node), image(Qt::red, {2, 3}));
}

TEST_F(ProjectCacheStorageTest, WritesUnderTheNullIdAreDropped)
{
    storage.beginTransaction();
    storage.storeInstanceProperty(PropertyId{}, std::int64_t{3});
    // Setting the image writes nothing yet, so the images have to be stored as well to show that
    // none was left pending under the null id.
    storage.setInstanceImage(NodeId{}, image(Qt::red));
    storage.storeInstanceImages();
    storage.storeInstanceInfo(NodeId{}, InstanceInformation{});
    storage.commitTransaction();

    // Adding up the three counts lets one query show that all the tables are empty.
    EXPECT_EQ(rows("SELECT (SELECT count(*) FROM instance_properties) + (SELECT count(*) FROM instance_images) + "
                   "(SELECT count(*) FROM instance_infos)"),
              std::vector<std::string>{"0"});
    EXPECT_TRUE(storage.fetchInstanceImage(NodeId{}).isNull());
}

// A report of a forgotten id taken back with its transaction leaves the id
// forgotten: the rows the old node left came back with the rollback, and
// read as the new node's. Taken back by a disk without room, the report
// itself is kept and read back.
TEST_F(ProjectCacheStorageTest, AForgottenIdsReportTakenBackLeavesItsOldRowsUnread)
{
    // Hides the node of the same name at the top of the file for the length of this test.
    const NodeId node{7};
    const PropertyId old{node, PropertyDeclarationId{2}};
    const PropertyId reported{node, PropertyDeclarationId{1}};
    for (const bool keeping : {false, true}) {
        // Commits the row that the old node leaves. It has to be in the file before the id is
        // forgotten, so that the rollback below has something to bring back.
        store(old, 1.0);
        storage.forgetNodes(std::vector<NodeId>{node});
        storage.beginTransaction();
        storage.storeInstanceProperty(reported, 4.0);
        storage.storeInstanceInfo(node, InstanceInformation{});
        // The plain rollback drops the report with its transaction, while the other one keeps it
        // for a later write. In both rounds the old row is in the file again.
        if (keeping)
            storage.rollbackKeepingReports();
        else
            storage.rollbackTransaction();
        // Read as empty although the row exists: the id still counts as forgotten after either
        // kind of rollback.
        EXPECT_EQ(storage.fetchInstanceProperty(old), InstancePropertyValue{}) << keeping;
        EXPECT_EQ(storage.fetchInstanceProperty(reported), keeping ? InstancePropertyValue{4.0} : InstancePropertyValue{})
            << keeping;

        // The next write takes the old rows away.
        storage.beginTransaction();
        // In the round without kept reports no new value reaches this transaction, and the old row
        // has to go all the same.
        storage.storeKeptReports();
        storage.storeInstanceImages();
        storage.commitTransaction();
        EXPECT_EQ(rows(std::format("SELECT count(*) FROM instance_properties WHERE property_id = {}", old.internalId())),
                  std::vector<std::string>{"0"})
            << keeping;
        // Checked again after the write: the kept value now has to come from the stored report.
        EXPECT_EQ(storage.fetchInstanceProperty(reported), keeping ? InstancePropertyValue{4.0} : InstancePropertyValue{})
            << keeping;
        // Clears the kept report of this round, so that the loop could be extended without one
        // round affecting the next.
        execute("DELETE FROM instance_properties");
    }
}

TEST_F(ProjectCacheStorageTest, TransactionsMarkTheDatabaseInUse)
{
    // The database counts as locked from the beginning of a transaction until either a rollback or
    // a commit ends it.
    storage.beginTransaction();
    EXPECT_TRUE(database.isLocked());
    storage.storeInstanceProperty(property, std::int64_t{1});
    storage.rollbackTransaction();
    EXPECT_FALSE(database.isLocked());
    // The value 1 went with the rollback, so the 2 read at the end can only come from the
    // committed transaction.
    EXPECT_EQ(storage.fetchInstanceProperty(property), InstancePropertyValue{});

    storage.beginTransaction();
    storage.storeInstanceProperty(property, std::int64_t{2});
    storage.commitTransaction();
    EXPECT_FALSE(database.isLocked());
    EXPECT_EQ(storage.fetchInstanceProperty(property), InstancePropertyValue(std::int64_t{2}));
}

// What a sweep keeps of each table: the rows of the kept nodes and every row
// outside the swept range, with the kept list in any order.
TEST_F(ProjectCacheStorageTest, KeepingNodesDropsTheOtherRowsOfTheRangeFromEveryTable)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // Includes both limits of int and a negative id, as the swept range may reach to either end.
    const std::vector<int> stored{lowest, -5, 1, 2, 3, 7, 8, 100, highest};
    struct Case
    {
        const char *what;
        int first;
        int last;
        std::vector<int> kept;
        std::string remaining;
    };
    // In the range from 2 to 7 with 3 kept, nodes 2 and 7 go, while -5, 1, 8 and 100 lie outside
    // and stay. From 1 to 3 with -5, 2 and 50 kept, nodes 1 and 3 go; -5 stays because it lies
    // outside, and 50 gains no row because it had none.
    const Case cases[] = {
        {"the whole range, unsorted and twice", lowest, highest, {8, 1, 100, 1}, "1,8,100"},
        {"nothing kept", lowest, highest, {}, ""},
        {"both ends kept", lowest, highest, {highest, lowest}, std::format("{},{}", lowest, highest)},
        {"a range within", 2, 7, {3}, std::format("{},-5,1,3,8,100,{}", lowest, highest)},
        {"kept nodes outside the range", 1, 3, {-5, 2, 50}, std::format("{},-5,2,7,8,100,{}", lowest, highest)},
        {"every node kept", lowest, highest, stored, std::format("{},-5,1,2,3,7,8,100,{}", lowest, highest)},
    };
    for (const Case &test : cases) {
        execute("DELETE FROM instance_infos");
        execute("DELETE FROM instance_images");
        execute("DELETE FROM instance_properties");
        // The wider type is needed for the shift by 32 that builds a property key. With the lower
        // half at 0 and at 4294967295, the keys of the lowest and highest node reach both limits
        // of a 64-bit integer, so a sweep cannot use the key after the last one as its bound
        // without overflowing.
        for (const long long node : stored) {
            execute(std::format("INSERT INTO instance_infos(node_id, info) VALUES({}, zeroblob(8))", node));
            execute(std::format("INSERT INTO instance_images(node_id, width, height, format, bytes_per_line, "
                                "device_pixel_ratio, pixels) VALUES({}, 1, 1, 6, 4, 1.0, zeroblob(4))",
                                node));
            // The lowest and the highest key of the node.
            for (const long long low : {0LL, 4294967295LL})
                execute(std::format("INSERT INTO instance_properties(property_id, kind, value) VALUES({}, 2, 0.5)",
                                    (node << 32) | low));
        }

        storage.keepOnlyNodesBetween(test.first, test.last, test.kept);

        // Joins the ids with commas, in the form of the expected text; no rows give an empty
        // string.
        const auto nodes = [&](std::string_view sql) {
            std::string joined;
            for (const std::string &row : rows(sql))
                joined += (joined.empty() ? "" : ",") + row;
            return joined;
        };
        EXPECT_EQ(nodes("SELECT node_id FROM instance_infos ORDER BY node_id"), test.remaining) << test.what;
        EXPECT_EQ(nodes("SELECT node_id FROM instance_images ORDER BY node_id"), test.remaining) << test.what;
        // Shifting right gives back the node, negative ones included, as the shift keeps the sign.
        // DISTINCT merges the two keys of a node.
        EXPECT_EQ(nodes("SELECT DISTINCT property_id >> 32 FROM instance_properties ORDER BY 1"), test.remaining)
            << test.what;
        // Every remaining node must keep both of its keys. There is one node more than there are
        // commas, so 1,8,100 gives 2 * 2 + 2 = 6 rows, and an empty list needs its own case to
        // give 0.
        EXPECT_EQ(rows("SELECT count(*) FROM instance_properties"),
                  std::vector<std::string>{std::to_string(2 * std::ranges::count(test.remaining, ',')
                                                          + (test.remaining.empty() ? 0 : 2))})
            << test.what;
    }
}

// A report's values stored at once end as the same rows as each value stored
// in turn, with the unchanged rows left alone: the table is every kind of
// report against a storage fed one value at a time.
TEST_F(ProjectCacheStorageTest, AReportStoredAtOnceEndsAsItsValuesStoredInTurnAndLeavesUnchangedRowsAlone)
{
    // A second database with a storage of its own, set up as in the fixture, takes the same
    // reports one value at a time.
    Sqlite::SingleThreadedDatabase referenceDatabase{DesignerCoreTest::memorySettings()};
    ProjectCacheStorage reference{referenceDatabase};
    {
        Sqlite::ExclusiveTransaction transaction{referenceDatabase};
        ProjectCacheStorage::initializeTables(referenceDatabase);
        transaction.commit();
    }
    reference.createData();

    using QmlPuppetCommunication::PropertyEntry;
    // Packs node and declaration into the number that a report uses as its key, which is also the
    // property_id of the row.
    const auto key = [](int nodeId, int declaration) {
        return static_cast<QmlPuppetCommunication::PropertyKey>(
            PropertyId(NodeId{nodeId}, PropertyDeclarationId{declaration}).packed());
    };
    const int a = 0x2000001;
    const int b = 0x2000002;
    // 1023 ids above the first node, so a report does not cover neighbouring nodes alone.
    const int far = 0x2000400;
    const int forgotten = 0x2000003;
    const int gone = 0x2000004;
    // Has no kind, so it is stored as a row with NULL for both kind and value.
    const QmlPuppetCommunication::Int64Record binding{key(b, 1)};
    const std::vector<PropertyEntry> first{{key(a, 1), 2.5},
                                           {key(a, 2), std::string("text")},
                                           {key(a, 3), QColor(1, 2, 3)},
                                           {key(a, 4), QRectF(1, 2, 3, 4)},
                                           {key(a, 5), QUrl("https://example.org/a b")},
                                           {key(a, 6), QList<double>{1, 2}},
                                           {key(a, 7), true},
                                           {key(a, 8), EnumeratorId(TypeId{5}, 2)},
                                           {key(b, 1), InstancePropertyValue{std::in_place_index<2>, 3}},
                                           {key(b, 2), binding},
                                           {key(far, 1), 1.0}};
    // These variants differ from the first report in one value, in the kind of one value, or in
    // nothing but the order.
    auto changed = first;
    changed[0].value = 3.5;
    auto otherKind = first;
    otherKind[0].value = InstancePropertyValue{std::in_place_index<2>, 2};
    auto reversed = first;
    std::ranges::reverse(reversed);

    struct Step
    {
        const char *what;
        std::vector<PropertyEntry> report;
        long long rowsWritten;
    };
    // The steps run on the rows left by the ones before. After the integer 2 is stored, the report
    // of 9.0 and then 2 under one key writes nothing, because just the last entry counts and it
    // matches the row. The forgotten node costs two changes, its old row deleted and the new one
    // inserted. The filter turns away the node that is gone, so its old row stays untouched.
    const Step steps[] = {
        {"a first report", first, 11},
        {"the same report", first, 0},
        {"the same report in another order", reversed, 0},
        {"one value changed", changed, 1},
        {"a number of another kind", otherKind, 1},
        {"a key twice: the last counts",
         {{key(a, 1), 9.0}, {key(a, 1), InstancePropertyValue{std::in_place_index<2>, 2}}},
         0},
        {"a key twice, changed", {{key(a, 1), InstancePropertyValue{std::in_place_index<2>, 2}}, {key(a, 1), 7.0}}, 1},
        {"the empty value deletes", {{key(a, 2), std::monostate{}}, {key(a, 3), QColor(1, 2, 3)}}, 1},
        {"a binding over a number", {{key(b, 1), binding}}, 1},
        {"the null key", {{0, 1.0}}, 0},
        {"a forgotten node's report: its old rows go first", {{key(forgotten, 1), 4.0}}, 2},
        {"a report of a forgotten node that is gone", {{key(gone, 1), 4.0}}, 0},
        {"an empty report", {}, 0},
    };
    // Includes the storage class and the quoted value, so that 2 and 2.0, or a text and a blob
    // with the same bytes, do not pass as equal.
    const auto content = [](Sqlite::SingleThreadedDatabase &database) {
        return queryTexts(database, "SELECT property_id || ' ' || ifnull(kind, 'NULL') || ' ' || typeof(value) || ' ' "
                                    "|| quote(value) FROM instance_properties ORDER BY property_id");
    };
    // What two rolled-back nodes left stays in the file until their ids are
    // reported again; one of them the project no longer has.
    for (ProjectCacheStorage *cache : {&storage, &reference}) {
        // The rows have to be committed before their nodes are forgotten. Both storages get the
        // same preparation, as their tables are compared in full after every step.
        cache->beginTransaction();
        cache->storeInstanceProperty(PropertyId{NodeId{forgotten}, PropertyDeclarationId{2}}, 1.0);
        cache->storeInstanceProperty(PropertyId{NodeId{gone}, PropertyDeclarationId{2}}, 1.0);
        cache->commitTransaction();
        cache->forgetNodes(std::vector<NodeId>{NodeId{forgotten}, NodeId{gone}});
        cache->setNodeFilter([&](NodeId node) { return node != NodeId{gone}; });
    }
    for (const Step &step : steps) {
        // Measured on the database that takes the report at once. The reference may write more on
        // the way, as with a key that comes twice, and just its final rows matter.
        const long long before = std::stoll(rows("SELECT total_changes()").front());
        storage.beginTransaction();
        storage.storeInstanceProperties(step.report);
        storage.commitTransaction();
        reference.beginTransaction();
        for (const PropertyEntry &entry : step.report)
            reference.storeInstanceProperty(PropertyId::create(entry.key), entry.value);
        reference.commitTransaction();

        EXPECT_EQ(std::stoll(rows("SELECT total_changes()").front()) - before, step.rowsWritten) << step.what;
        EXPECT_EQ(content(database), content(referenceDatabase)) << step.what;
    }

    // Rows another program or a damage left: a kind of no value, and a text
    // where a list of numbers belongs, with the reported value as their bytes.
    for (Sqlite::SingleThreadedDatabase *file : {&database, &referenceDatabase}) {
        Sqlite::DatabaseLockGuard lock{*file};
        file->execute(std::format("UPDATE instance_properties SET kind = 99 WHERE property_id = {}", key(a, 1)));
        // The cast changes the storage class but leaves the bytes as they are, so a comparison of
        // bytes alone would take the row for unchanged.
        file->execute(std::format("UPDATE instance_properties SET value = CAST(value AS TEXT) WHERE property_id = {}",
                                  key(a, 6)));
    }
    // The same values these two keys held before the damage, so it is the kind and the storage
    // class that call for a write.
    const std::vector<PropertyEntry> overDamage{{key(a, 1), 7.0}, {key(a, 6), QList<double>{1, 2}}};
    const long long before = std::stoll(rows("SELECT total_changes()").front());
    storage.beginTransaction();
    storage.storeInstanceProperties(overDamage);
    storage.commitTransaction();
    reference.beginTransaction();
    for (const PropertyEntry &entry : overDamage)
        reference.storeInstanceProperty(PropertyId::create(entry.key), entry.value);
    reference.commitTransaction();
    // One write for each damaged row.
    EXPECT_EQ(std::stoll(rows("SELECT total_changes()").front()) - before, 2);
    EXPECT_EQ(content(database), content(referenceDatabase));

    EXPECT_EQ(storage.fetchInstanceProperty(PropertyId::create(key(a, 1))), InstancePropertyValue{7.0});
    EXPECT_EQ(storage.fetchInstanceProperty(PropertyId::create(key(a, 6))), InstancePropertyValue(QList<double>{1, 2}));
    // The forgotten node has its new value, while the old row under declaration 2 went when the id
    // was reported again.
    EXPECT_EQ(storage.fetchInstanceProperty(PropertyId::create(key(forgotten, 1))), InstancePropertyValue{4.0});
    EXPECT_EQ(storage.fetchInstanceProperty(PropertyId::create(key(forgotten, 2))), InstancePropertyValue{});
}
