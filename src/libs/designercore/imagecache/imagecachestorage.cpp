/*
 * Keeps images and icons as serialized blobs in two SQLite tables, one row per name. The
 * constructor brings the schema up to date and then prepares the statements that the other methods
 * share. Values pass through encode on the way in and decode on the way out, with a null image or
 * icon stored without a blob. Reads take the database's mutex and repeat while the database is
 * busy; writes run in an immediate transaction.
 */
#include "imagecachestorage.h"

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqliteschemabuilder.h>
#include <sqlite/sqlitetransaction.h>
#include <sqlite/sqlitewritestatement.h>

#include <QBuffer>
#include <QDataStream>

#include <mutex>

namespace DesignerCore {

namespace {

using Sqlite::ReadStatement;
using Sqlite::WriteStatement;

// A null value becomes an empty array, which decode turns back into a null value. Streaming it
// instead would give a blob that isn't empty, and fetchHasImage would then report an image.
template<typename Value>
QByteArray encode(const Value &value)
{
    if (value.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream << value;
    return bytes;
}

template<typename Value>
Value decode(const QByteArray &bytes)
{
    Value value;
    if (bytes.isEmpty())
        return value;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream >> value;
    return value;
}

// The view doesn't own its bytes: the array must live until the statement has been written. Empty
// input gives a default value, because SQLite counts even a zero-length blob as NOT NULL.
Sqlite::ValueView blobOrNull(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    return Sqlite::BlobView(reinterpret_cast<const std::byte *>(bytes.constData()), std::size_t(bytes.size()));
}

// A busy database is asked again until it answers.
template<typename Function>
auto retryWhileBusy(Function &&function)
{
    // There is no limit and no pause between attempts; any other exception leaves the loop and
    // reaches the caller.
    for (;;) {
        try {
            return function();
        } catch (const Sqlite::StatementIsBusy &) {
        }
    }
}

bool hasImagesTable(Sqlite::Database &database)
{
    ReadStatement<1> statement("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='images'", database);
    return statement.value<int>() > 0;
}

void createImagesTable(Sqlite::Database &database)
{
    Sqlite::Table images("images");
    images.setUseIfNotExists(true);
    images.addColumn("id", Sqlite::ColumnType::Integer, {Sqlite::PrimaryKey{}});
    // The upserts need this uniqueness, as ON CONFLICT(name) is an error in SQLite without a
    // matching unique constraint. The same holds for the icons.
    images.addColumn("name", Sqlite::ColumnType::Text, {Sqlite::NotNull{}, Sqlite::Unique{}});
    images.addColumn("mtime", Sqlite::ColumnType::Integer);
    images.addColumn("image", Sqlite::ColumnType::Blob);
    images.addColumn("smallImage", Sqlite::ColumnType::Blob);
    images.addColumn("midSizeImage", Sqlite::ColumnType::Blob);
    images.initialize(database);

    // When only the images table was lost, an icons table still there is kept with its rows.
    Sqlite::Table icons("icons");
    icons.setUseIfNotExists(true);
    icons.addColumn("id", Sqlite::ColumnType::Integer, {Sqlite::PrimaryKey{}});
    icons.addColumn("name", Sqlite::ColumnType::Text, {Sqlite::NotNull{}, Sqlite::Unique{}});
    icons.addColumn("mtime", Sqlite::ColumnType::Integer);
    icons.addColumn("icon", Sqlite::ColumnType::Blob);
    icons.initialize(database);

    database.setVersion(1);
}

void updateTableToVersion1(Sqlite::Database &database)
{
    // At version 0 the rows are deleted, the column added and the version set to 1, so the next
    // start returns here. Running the ALTER TABLE a second time would fail on the duplicate
    // column.
    if (database.version() >= 1)
        return;
    // The mid-size column is new: every cached image is made again once.
    database.execute("DELETE FROM images");
    database.execute("ALTER TABLE images ADD COLUMN midSizeImage");
    database.setVersion(1);
}

} // namespace

// The prepared statements, made once and reused for each call. They are bound to one connection,
// so they may only be used while its mutex is held.
struct ImageCacheStorage::Statements
{
    explicit Statements(Sqlite::Database &database)
        : selectImage("SELECT image FROM images WHERE name=?1 AND mtime >= ?2", database)
        , selectMidSizeImage("SELECT midSizeImage FROM images WHERE name=?1 AND mtime >= ?2", database)
        , selectSmallImage("SELECT smallImage FROM images WHERE name=?1 AND mtime >= ?2", database)
        , selectIcon("SELECT icon FROM icons WHERE name=?1 AND mtime >= ?2", database)
        , upsertImage("INSERT INTO images(name, mtime, image, midSizeImage, smallImage) VALUES (?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(name) DO UPDATE SET mtime=excluded.mtime, image=excluded.image, "
                      "midSizeImage=excluded.midSizeImage, smallImage=excluded.smallImage",
                      database)
        , upsertIcon("INSERT INTO icons(name, mtime, icon) VALUES (?1, ?2, ?3) ON CONFLICT(name) DO UPDATE SET "
                     "mtime=excluded.mtime, icon=excluded.icon",
                     database)
        , selectModifiedImageTime("SELECT mtime FROM images WHERE name=?1", database)
        , selectHasImage("SELECT image IS NOT NULL FROM images WHERE name=?1", database)
    {}

    // The first number is the count of result columns, the second that of bound parameters; both
    // must match the SQL above.
    ReadStatement<1, 2> selectImage;
    ReadStatement<1, 2> selectMidSizeImage;
    ReadStatement<1, 2> selectSmallImage;
    ReadStatement<1, 2> selectIcon;
    WriteStatement<5> upsertImage;
    WriteStatement<3> upsertIcon;
    ReadStatement<1, 1> selectModifiedImageTime;
    ReadStatement<1, 1> selectHasImage;
};

namespace {

// Keeps two cases apart that the queue reports differently: no matching row gives nullopt, while a
// row without a blob gives a null value.
template<typename Value>
std::optional<Value> fetchBlob(Sqlite::Database &database,
                               const ReadStatement<1, 2> &statement,
                               std::string_view name,
                               long long minimumTimeStamp)
{
    const std::optional<QByteArray> bytes = retryWhileBusy([&] {
        // The lock is taken anew for each attempt, so other threads can use the connection between
        // two tries.
        std::lock_guard lock{database};
        return statement.optionalValue<QByteArray>(name, minimumTimeStamp);
    });
    if (!bytes)
        return std::nullopt;
    // Decoding works on a copy of the bytes and needs neither the mutex nor a retry.
    return decode<Value>(*bytes);
}

} // namespace

ImageCacheStorage::ImageCacheStorage(Sqlite::Database &database)
    : m_database(database)
{
    {
        // The check and the change of the schema share one exclusive transaction, so another
        // process opening the same file can't come in between.
        Sqlite::ExclusiveTransaction transaction{database};
        // A file that lost its tables (a crash while it was made) is set up
        // as a new one instead of failing at every start.
        if (database.isInitialized() && hasImagesTable(database))
            updateTableToVersion1(database);
        else
            createImagesTable(database);
        // SQLite compiles a statement against the existing schema, so the tables and the mid-size
        // column must be there first.
        m_statements = std::make_unique<Statements>(database);
        transaction.commit();
    }
    // Comes after the transaction's scope, since SQLite refuses a checkpoint on a connection that
    // is inside a write transaction.
    walCheckpointFull();
}

ImageCacheStorage::~ImageCacheStorage()
{
    // The statements are released under the mutex while the database is still there. The storage
    // only refers to the database, which must outlive it.
    std::lock_guard lock{m_database};
    m_statements.reset();
}

std::optional<QImage> ImageCacheStorage::fetchImage(std::string_view name, long long minimumTimeStamp) const
{
    return fetchBlob<QImage>(m_database, m_statements->selectImage, name, minimumTimeStamp);
}

std::optional<QImage> ImageCacheStorage::fetchMidSizeImage(std::string_view name, long long minimumTimeStamp) const
{
    return fetchBlob<QImage>(m_database, m_statements->selectMidSizeImage, name, minimumTimeStamp);
}

std::optional<QImage> ImageCacheStorage::fetchSmallImage(std::string_view name, long long minimumTimeStamp) const
{
    return fetchBlob<QImage>(m_database, m_statements->selectSmallImage, name, minimumTimeStamp);
}

std::optional<QIcon> ImageCacheStorage::fetchIcon(std::string_view name, long long minimumTimeStamp) const
{
    return fetchBlob<QIcon>(m_database, m_statements->selectIcon, name, minimumTimeStamp);
}

void ImageCacheStorage::storeImage(std::string_view name,
                                   long long timeStamp,
                                   const QImage &image,
                                   const QImage &midSizeImage,
                                   const QImage &smallImage)
{
    // Encoding is done before the transaction begins, to hold the write lock only briefly. The
    // arrays are named because the bound views point into them.
    const QByteArray imageBytes = encode(image);
    const QByteArray midSizeBytes = encode(midSizeImage);
    const QByteArray smallBytes = encode(smallImage);

    Sqlite::ImmediateTransaction transaction{m_database};
    m_statements->upsertImage.write(name, timeStamp, blobOrNull(imageBytes), blobOrNull(midSizeBytes),
                                    blobOrNull(smallBytes));
    transaction.commit();
}

void ImageCacheStorage::storeIcon(std::string_view name, long long timeStamp, const QIcon &icon)
{
    const QByteArray iconBytes = encode(icon);

    // Unlike the reads, a write isn't repeated here: a busy exception goes to the caller.
    Sqlite::ImmediateTransaction transaction{m_database};
    m_statements->upsertIcon.write(name, timeStamp, blobOrNull(iconBytes));
    transaction.commit();
}

void ImageCacheStorage::walCheckpointFull()
{
    // Takes the mutex itself and skips a busy database.
    m_database.walCheckpointFull();
}

// Applies no minimum time, so it also finds an entry that a fetch would pass over as too old.
long long ImageCacheStorage::fetchModifiedImageTime(std::string_view name) const
{
    return retryWhileBusy([&] {
        std::lock_guard lock{m_database};
        return m_statements->selectModifiedImageTime.optionalValue<long long>(name).value_or(-1);
    });
}

// Looks at the full-size image only; an entry with just a small or mid-size image counts as having
// none.
bool ImageCacheStorage::fetchHasImage(std::string_view name) const
{
    return retryWhileBusy([&] {
        std::lock_guard lock{m_database};
        return m_statements->selectHasImage.value<bool>(name);
    });
}

} // namespace DesignerCore
