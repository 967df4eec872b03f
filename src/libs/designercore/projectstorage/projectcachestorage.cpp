#include "projectcachestorage.h"

#include <sqlite3.h>

#include <designercore/model/propertyvalue.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqliteschemabuilder.h>
#include <sqlite/sqlitetransaction.h>
#include <sqlite/sqlitewritestatement.h>

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace DesignerCore {

namespace {

// The kind column of instance_properties; the numbering is the cache's own.
enum class CacheKind : int {
    Integer = 1,
    Number = 2,
    Text = 3,
    Color = 4,
    Point = 5,
    Rect = 6,
    Size = 7,
    Url = 8,
    Enumerator = 9,
    NumberList = 10,
    Flag = 11,
};

static_assert(std::is_trivially_copyable_v<InstanceInformation> && sizeof(InstanceInformation) == 368);

Sqlite::StrictTable cacheTable(std::string_view name)
{
    Sqlite::StrictTable table(name);
    table.setUseIfNotExists(true);
    return table;
}

InstancePropertyValue instanceValueFromStorage(const Sqlite::ValueView &kind, const Sqlite::ValueView &value)
{
    if (kind.type() != Sqlite::ValueType::Integer)
        return {};

    const Sqlite::ValueType type = value.type();
    auto fromBlob = [&](auto read) -> InstancePropertyValue {
        if (type != Sqlite::ValueType::Blob)
            return {};
        if (auto decoded = read(value.toBlobView()))
            return *decoded;
        return {};
    };

    switch (static_cast<CacheKind>(kind.toInteger())) {
    case CacheKind::Integer:
        if (type == Sqlite::ValueType::Integer)
            return InstancePropertyValue{std::in_place_index<2>, value.toInteger()};
        return {};
    case CacheKind::Number:
        if (type == Sqlite::ValueType::Float)
            return value.toFloat();
        return {};
    case CacheKind::Text:
        if (type == Sqlite::ValueType::Text)
            return std::string(value.toStringView());
        return {};
    case CacheKind::Color:
        return fromBlob(colorFromBlob);
    case CacheKind::Point:
        return fromBlob(pointFromBlob);
    case CacheKind::Rect:
        return fromBlob(rectFromBlob);
    case CacheKind::Size:
        return fromBlob(sizeFromBlob);
    case CacheKind::Url:
        if (type == Sqlite::ValueType::Text) {
            const std::string_view text = value.toStringView();
            return QUrl::fromEncoded(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        }
        return {};
    case CacheKind::Enumerator:
        if (type == Sqlite::ValueType::Integer)
            return EnumeratorId::create(value.toInteger());
        return {};
    case CacheKind::NumberList:
        // An empty list binds as NULL.
        if (type == Sqlite::ValueType::Null)
            return QList<double>{};
        return fromBlob(numbersFromBlob);
    case CacheKind::Flag:
        if (type == Sqlite::ValueType::Integer)
            return value.toInteger() != 0;
        return {};
    }
    return {};
}

// The rows are written by this program, but the file may be damaged: an
// image is built only over a blob that holds every line it describes.
bool isStoredImage(long long width, long long height, long long format, long long bytesPerLine, long long size)
{
    if (format < 1 || format >= QImage::NImageFormats)
        return false;
    if (width < 1 || width > INT_MAX || height < 1 || height > INT_MAX || bytesPerLine < 1 || size < 0)
        return false;
    if (static_cast<unsigned long long>(bytesPerLine) > static_cast<unsigned long long>(size)
                                                          / static_cast<unsigned long long>(height))
        return false;
    // Shorter lines than the width needs give Qt's null image.
    const long long depth = QImage::toPixelFormat(static_cast<QImage::Format>(format)).bitsPerPixel();
    return bytesPerLine >= (width * depth + 7) / 8;
}

QImage imageFromStorage(long long width,
                        long long height,
                        long long format,
                        long long bytesPerLine,
                        double devicePixelRatio,
                        Sqlite::BlobView pixels)
{
    if (!isStoredImage(width, height, format, bytesPerLine, static_cast<long long>(pixels.size())))
        return {};

    const QImage view(reinterpret_cast<const uchar *>(pixels.data()),
                      static_cast<int>(width),
                      static_cast<int>(height),
                      static_cast<qsizetype>(bytesPerLine),
                      static_cast<QImage::Format>(format));
    QImage image = view.copy();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

constexpr long long InlineImageBytes = 256 * 1024;

// Read from the row straight into the image's lines: a value read whole is
// first put together in a buffer of SQLite's own, which for a large frame's
// picture costs as much again as the copy.
QImage readStoredImage(sqlite3 *database,
                       NodeId node,
                       long long width,
                       long long height,
                       long long format,
                       long long bytesPerLine,
                       double devicePixelRatio,
                       long long size)
{
    if (!isStoredImage(width, height, format, bytesPerLine, size))
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), static_cast<QImage::Format>(format));
    if (image.isNull())
        return {};

    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(database, "main", "instance_images", "pixels", node.internalId(), 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return {};
    }
    bool read = true;
    const qsizetype lineBytes = std::min<qsizetype>(image.bytesPerLine(), static_cast<qsizetype>(bytesPerLine));
    if (lineBytes == bytesPerLine && lineBytes == image.bytesPerLine() && image.sizeInBytes() <= INT_MAX) {
        read = sqlite3_blob_read(blob, image.bits(), static_cast<int>(image.sizeInBytes()), 0) == SQLITE_OK;
    } else {
        for (int line = 0; read && line < image.height(); ++line) {
            const long long offset = line * bytesPerLine;
            read = offset <= INT_MAX
                   && sqlite3_blob_read(blob, image.scanLine(line), static_cast<int>(lineBytes), static_cast<int>(offset))
                          == SQLITE_OK;
        }
    }
    sqlite3_blob_close(blob);
    if (!read)
        return {};
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

class ProjectCacheStorage::Data
{
public:
    explicit Data(Sqlite::SingleThreadedDatabase &database)
        : database(database)
    {}

    Sqlite::SingleThreadedDatabase &database;

    // A reopened page reports what the cache already holds: a row that
    // stays the same is not written again, which spares the log a copy of
    // every image of the page.
    Sqlite::WriteStatement<3> upsertInstancePropertyStatement{
        "INSERT INTO instance_properties(property_id, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(property_id) DO "
        "UPDATE SET kind=excluded.kind, value=excluded.value WHERE kind IS NOT excluded.kind OR "
        "typeof(value) IS NOT typeof(excluded.value) OR value IS NOT excluded.value",
        database};
    Sqlite::WriteStatement<1> deleteInstancePropertyStatement{
        "DELETE FROM instance_properties WHERE property_id=?1", database};
    Sqlite::ReadStatement<2, 1> selectInstancePropertyStatement{
        "SELECT kind, value FROM instance_properties WHERE property_id=?1", database};
    // A node's properties are the keys with its id in the high half.
    Sqlite::ReadStatement<3, 1> selectInstancePropertiesOfNodeStatement{
        "SELECT property_id, kind, value FROM instance_properties WHERE property_id IN carray(?1)", database};
    Sqlite::ReadStatement<3, 2> selectInstancePropertiesBetweenStatement{
        "SELECT property_id, kind, value FROM instance_properties WHERE property_id BETWEEN ?1 AND ?2", database};
    Sqlite::WriteStatement<1> deleteInstanceImageStatement{"DELETE FROM instance_images WHERE node_id=?1", database};
    Sqlite::WriteStatement<7> upsertInstanceImageStatement{
        "INSERT INTO instance_images(node_id, width, height, format, bytes_per_line, device_pixel_ratio, pixels) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(node_id) DO UPDATE SET width=excluded.width, "
        "height=excluded.height, format=excluded.format, bytes_per_line=excluded.bytes_per_line, "
        "device_pixel_ratio=excluded.device_pixel_ratio, pixels=excluded.pixels WHERE width IS NOT excluded.width OR "
        "height IS NOT excluded.height OR format IS NOT excluded.format OR bytes_per_line IS NOT "
        "excluded.bytes_per_line OR device_pixel_ratio IS NOT excluded.device_pixel_ratio OR pixels IS NOT "
        "excluded.pixels",
        database};
    // A small image comes with its row; a large one's pixels are left to
    // readStoredImage. length() of a blob reads no overflow page.
    Sqlite::ReadStatement<7, 2> selectInstanceImageStatement{
        "SELECT width, height, format, bytes_per_line, device_pixel_ratio, length(pixels), CASE WHEN length(pixels) "
        "<= ?2 THEN pixels END FROM instance_images WHERE node_id=?1",
        database};
    // length() of a blob reads no overflow page: the pixels stay on disk.
    Sqlite::ReadStatement<6, 1> selectInstanceImageRatioStatement{
        "SELECT width, height, format, bytes_per_line, device_pixel_ratio, length(pixels) FROM instance_images "
        "WHERE node_id=?1",
        database};
    Sqlite::WriteStatement<2> upsertInstanceInfoStatement{
        "INSERT INTO instance_infos(node_id, info) VALUES(?1, ?2) ON CONFLICT(node_id) DO UPDATE SET "
        "info=excluded.info WHERE info IS NOT excluded.info",
        database};
    Sqlite::ReadStatement<1, 1> selectInstanceInfoStatement{"SELECT info FROM instance_infos WHERE node_id=?1",
                                                            database};

    Sqlite::WriteStatement<1> deleteInstanceInfoStatement{"DELETE FROM instance_infos WHERE node_id=?1", database};
    Sqlite::WriteStatement<1> deleteInstancePropertiesOfNodeStatement{
        "DELETE FROM instance_properties WHERE property_id BETWEEN (?1 << 32) AND ((?1 << 32) | 4294967295)",
        database};

    // Handed over but not yet written; sorted by id, one entry per id.
    std::vector<std::pair<NodeId, QImage>> pendingImages;
    // Reports kept while another program writes the file, the newest of
    // each key.
    std::map<NodeId, InstanceInformation> keptInfos;
    std::map<long long, InstancePropertyValue> keptValues;
    // What the open transaction wrote: a write the disk refuses takes it
    // back with the transaction, and what the render processes reported
    // must not go with it. Kept again then, and written with the next.
    std::vector<std::pair<NodeId, InstanceInformation>> unsavedInfos;
    std::vector<std::pair<long long, InstancePropertyValue>> unsavedValues;
    std::vector<std::pair<NodeId, QImage>> unsavedImages;
    std::vector<NodeId> unsavedAccepted;
    bool unsavedForgottenRows = false;

    void settle()
    {
        unsavedInfos.clear();
        unsavedValues.clear();
        unsavedImages.clear();
        unsavedAccepted.clear();
        unsavedForgottenRows = false;
    }

    // Taken back on purpose: the rows of the ids forgotten before are back.
    void dropUnsaved()
    {
        if (!unsavedAccepted.empty()) {
            forgottenNodes.insert(forgottenNodes.end(), unsavedAccepted.begin(), unsavedAccepted.end());
            std::ranges::sort(forgottenNodes);
            const auto [first, last] = std::ranges::unique(forgottenNodes);
            forgottenNodes.erase(first, last);
        }
        forgottenRowsStored = forgottenRowsStored || unsavedForgottenRows || !unsavedAccepted.empty();
        settle();
    }

    // Taken back by the disk: what is kept or pending now is newer than
    // anything written before it.
    void takeBack()
    {
        for (auto written = unsavedInfos.rbegin(); written != unsavedInfos.rend(); ++written)
            keptInfos.try_emplace(written->first, written->second);
        for (auto written = unsavedValues.rbegin(); written != unsavedValues.rend(); ++written)
            keptValues.try_emplace(written->first, written->second);
        if (!unsavedImages.empty()) {
            std::vector<std::pair<NodeId, QImage>> newest(unsavedImages.rbegin(), unsavedImages.rend());
            std::ranges::stable_sort(newest, {}, &std::pair<NodeId, QImage>::first);
            const auto [first, last] = std::ranges::unique(newest, {}, &std::pair<NodeId, QImage>::first);
            newest.erase(first, last);
            std::vector<std::pair<NodeId, QImage>> merged;
            merged.reserve(pendingImages.size() + newest.size());
            std::ranges::set_union(pendingImages, newest, std::back_inserter(merged), {},
                                   &std::pair<NodeId, QImage>::first, &std::pair<NodeId, QImage>::first);
            pendingImages = std::move(merged);
        }
        dropUnsaved();
    }

    // Ids the project hands out again, whose reports belong to nodes that
    // are gone until the render process reports the node made anew; sorted.
    std::vector<NodeId> forgottenNodes;
    // Their rows may still be in the file.
    bool forgottenRowsStored = false;

    bool isForgotten(NodeId node) const { return std::ranges::binary_search(forgottenNodes, node); }

    // The image handed over for the node and not yet written, else null.
    const QImage *pendingImage(NodeId node) const
    {
        auto found = std::ranges::lower_bound(pendingImages, node, {}, &std::pair<NodeId, QImage>::first);
        return node.isValid() && found != pendingImages.end() && found->first == node ? &found->second : nullptr;
    }

    void deleteRowsOf(NodeId node)
    {
        deleteInstanceInfoStatement.write(node);
        deleteInstancePropertiesOfNodeStatement.write(static_cast<long long>(node.internalId()));
    }
};

ProjectCacheStorage::ProjectCacheStorage(Sqlite::SingleThreadedDatabase &database)
    : m_database(database)
{}

ProjectCacheStorage::~ProjectCacheStorage() = default;

void ProjectCacheStorage::initializeTables(Sqlite::SingleThreadedDatabase &database)
{
    initializeInstancePropertiesTable(database);
    initializeInstanceImagesTable(database);
    initializeInstanceInfosTable(database);
    Sqlite::StrictTable table = cacheTable("project_file");
    table.addColumn("stamp", Sqlite::StrictColumnType::Text);
    table.initialize(database);
}

void ProjectCacheStorage::initializeInstancePropertiesTable(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::StrictTable table = cacheTable("instance_properties");
    table.addColumn("property_id", Sqlite::StrictColumnType::Integer, {Sqlite::PrimaryKey{}});
    table.addColumn("kind", Sqlite::StrictColumnType::Integer);
    table.addColumn("value", Sqlite::StrictColumnType::Any);
    table.initialize(database);
}

void ProjectCacheStorage::initializeInstanceImagesTable(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::StrictTable table = cacheTable("instance_images");
    table.addColumn("node_id", Sqlite::StrictColumnType::Integer, {Sqlite::PrimaryKey{}});
    table.addColumn("width", Sqlite::StrictColumnType::Integer);
    table.addColumn("height", Sqlite::StrictColumnType::Integer);
    table.addColumn("format", Sqlite::StrictColumnType::Integer);
    table.addColumn("bytes_per_line", Sqlite::StrictColumnType::Integer);
    table.addColumn("device_pixel_ratio", Sqlite::StrictColumnType::Real);
    table.addColumn("pixels", Sqlite::StrictColumnType::Blob);
    table.initialize(database);
}

void ProjectCacheStorage::initializeInstanceInfosTable(Sqlite::SingleThreadedDatabase &database)
{
    Sqlite::StrictTable table = cacheTable("instance_infos");
    table.addColumn("node_id", Sqlite::StrictColumnType::Integer, {Sqlite::PrimaryKey{}});
    table.addColumn("info", Sqlite::StrictColumnType::Blob);
    table.initialize(database);
}

void ProjectCacheStorage::createData()
{
    m_data.reset();
    Sqlite::DatabaseLockGuard lock{m_database};
    m_data = std::make_unique<Data>(m_database);
}

void ProjectCacheStorage::dropData() noexcept
{
    m_data.reset();
}

ProjectCacheStorage::Data &ProjectCacheStorage::data() const
{
    if (!m_data)
        throw std::logic_error("the project cache storage is not set up");
    return *m_data;
}

void ProjectCacheStorage::forgetNodes(std::span<const NodeId> nodes)
{
    if (nodes.empty())
        return;
    Data &data = this->data();
    for (NodeId node : nodes) {
        if (node.isNull())
            continue;
        setInstanceImage(node, QImage{});
        data.forgottenNodes.push_back(node);
        // What was kept of the id, or written and not yet committed, is the
        // old node's.
        data.keptInfos.erase(node);
        const long long first = static_cast<long long>(node.internalId()) << 32;
        data.keptValues.erase(data.keptValues.lower_bound(first), data.keptValues.lower_bound(first + (1LL << 32)));
    }
    std::vector<NodeId> gone(nodes.begin(), nodes.end());
    std::ranges::sort(gone);
    const auto isGone = [&](NodeId node) { return std::ranges::binary_search(gone, node); };
    std::erase_if(data.unsavedInfos, [&](const auto &written) { return isGone(written.first); });
    std::erase_if(data.unsavedValues,
                  [&](const auto &written) { return isGone(PropertyId::create(written.first).nodeId()); });
    std::erase_if(data.unsavedImages, [&](const auto &written) { return isGone(written.first); });
    std::ranges::sort(data.forgottenNodes);
    const auto [first, last] = std::ranges::unique(data.forgottenNodes);
    data.forgottenNodes.erase(first, last);
    data.forgottenRowsStored = true;
}

// A report of a forgotten id counts once a node has the id again: it is then
// the new node's, and what the old one left goes first.
bool ProjectCacheStorage::acceptReportOf(NodeId node)
{
    Data &data = this->data();
    if (!data.isForgotten(node))
        return true;
    if (m_nodeExists && !m_nodeExists(node))
        return false;
    // Kept outside a transaction (another program writes the file), the
    // report leaves the old rows to the next write: taken away now, they
    // waited for the other program and threw, and the report was lost.
    if (!m_database.isLocked())
        return true;
    data.deleteRowsOf(node);
    data.forgottenNodes.erase(std::ranges::lower_bound(data.forgottenNodes, node));
    data.unsavedAccepted.push_back(node);
    return true;
}

// Another program's exclusive lock of the file (its commit, a large edit of
// its own spilled into the file, a VACUUM) is not waited for: the read finds
// nothing, as for a layer never reported. Waited for, each read held the
// program for the busy timeout and then threw into whatever read, a layer
// being made among them, which was refused.
template<typename Read>
void ProjectCacheStorage::readUnlessBusy(Read &&read) const
{
    try {
        m_database.withoutBusyWait(read);
    } catch (const Sqlite::StatementIsBusy &) {
        m_heldRead = true;
    }
}

InstancePropertyValue ProjectCacheStorage::fetchInstanceProperty(PropertyId property) const
{
    InstancePropertyValue value;
    // Kept reports of a forgotten id are the new node's.
    if (auto kept = data().keptValues.find(property.internalId()); kept != data().keptValues.end())
        return kept->second;
    if (data().isForgotten(property.nodeId()))
        return value;
    readUnlessBusy([&] {
        data().selectInstancePropertyStatement.readCallback(
            [&](Sqlite::ValueView kind, Sqlite::ValueView stored) { value = instanceValueFromStorage(kind, stored); },
            property);
    });
    return value;
}

std::vector<InstancePropertyValue> ProjectCacheStorage::fetchInstanceProperties(
    NodeId node, std::span<const PropertyDeclarationId> declarations) const
{
    std::vector<InstancePropertyValue> values(declarations.size());
    if (node.internalId() <= 0)
        return values;
    // The asked rows alone: a node holds many more reported values.
    std::vector<long long> properties;
    properties.reserve(declarations.size());
    for (PropertyDeclarationId declaration : declarations) {
        if (declaration.internalId() > 0)
            properties.push_back(PropertyId(node, declaration).internalId());
    }
    if (properties.empty())
        return values;
    // A forgotten id's rows are the old node's; what was kept is the new one's.
    if (!data().isForgotten(node)) {
        readUnlessBusy([&] {
            data().selectInstancePropertiesOfNodeStatement.readCallback(
                [&](long long property, Sqlite::ValueView kind, Sqlite::ValueView stored) {
                    const PropertyDeclarationId declaration = PropertyId::create(property).declarationId();
                    for (std::size_t index = 0; index < declarations.size(); ++index) {
                        if (declarations[index] == declaration)
                            values[index] = instanceValueFromStorage(kind, stored);
                    }
                },
                std::span<const long long>(properties));
        });
    }
    const auto &kept = data().keptValues;
    if (!kept.empty()) {
        for (std::size_t index = 0; index < declarations.size(); ++index) {
            if (auto found = kept.find(PropertyId(node, declarations[index]).internalId()); found != kept.end())
                values[index] = found->second;
        }
    }
    return values;
}

QImage ProjectCacheStorage::fetchInstanceImage(NodeId node) const
{
    if (const QImage *pending = data().pendingImage(node))
        return *pending;

    QImage image;
    readUnlessBusy([&] {
        data().selectInstanceImageStatement.readCallback(
            [&](long long width,
                long long height,
                long long format,
                long long bytesPerLine,
                double devicePixelRatio,
                long long size,
                Sqlite::BlobView pixels) {
                if (size <= InlineImageBytes) {
                    image = imageFromStorage(width, height, format, bytesPerLine, devicePixelRatio, pixels);
                    return;
                }
                image = readStoredImage(m_database.sqliteDatabaseHandle(), node, width, height, format, bytesPerLine,
                                        devicePixelRatio, size);
            },
            node, InlineImageBytes);
    });
    return image;
}

double ProjectCacheStorage::fetchInstanceImageRatio(NodeId node) const
{
    if (const QImage *pending = data().pendingImage(node))
        return pending->devicePixelRatio(); // 1 for a null image

    double ratio = 1.0;
    readUnlessBusy([&] {
        data().selectInstanceImageRatioStatement.readCallback(
            [&](long long width, long long height, long long format, long long bytesPerLine, double devicePixelRatio,
                long long size) {
                if (isStoredImage(width, height, format, bytesPerLine, size))
                    ratio = devicePixelRatio;
            },
            node);
    });
    return ratio;
}

InstanceInformation ProjectCacheStorage::fetchInstanceInfo(NodeId node) const
{
    InstanceInformation information;
    if (auto kept = data().keptInfos.find(node); kept != data().keptInfos.end())
        return kept->second;
    if (data().isForgotten(node))
        return information;
    readUnlessBusy([&] {
        data().selectInstanceInfoStatement.readCallback(
            [&](Sqlite::BlobView stored) {
                // A record of another size comes only from a damaged file.
                if (stored.size() == sizeof(InstanceInformation))
                    std::memcpy(&information, stored.data(), sizeof(InstanceInformation));
            },
            node);
    });
    return information;
}

// A NULL key would make SQLite pick a fresh row id, which could be the id of
// a node created later; such writes are dropped.

namespace {

// Hands the kind and value the row of a value holds to use(kind, value):
// the kind a number, or null with a null value for the alternatives the
// cache has no kind for. False for the empty value, which has no row.
template<typename Use>
bool withStoredForm(const InstancePropertyValue &value, Use &&use)
{
    return std::visit(
        [&](const auto &alternative) {
            using Type = std::decay_t<decltype(alternative)>;
            auto store = [&](CacheKind kind, const auto &stored) { use(static_cast<long long>(kind), stored); };
            if constexpr (std::is_same_v<Type, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<Type, std::int64_t>) {
                store(CacheKind::Integer, static_cast<long long>(alternative));
            } else if constexpr (std::is_same_v<Type, double>) {
                store(CacheKind::Number, alternative);
            } else if constexpr (std::is_same_v<Type, std::string>) {
                store(CacheKind::Text, std::string_view(alternative));
            } else if constexpr (std::is_same_v<Type, QColor>) {
                const ColorBytes bytes = colorBytes(alternative);
                store(CacheKind::Color, Sqlite::BlobView(bytes));
            } else if constexpr (std::is_same_v<Type, QPointF>) {
                store(CacheKind::Point, blobOf(alternative));
            } else if constexpr (std::is_same_v<Type, QRectF>) {
                store(CacheKind::Rect, blobOf(alternative));
            } else if constexpr (std::is_same_v<Type, QSizeF>) {
                store(CacheKind::Size, blobOf(alternative));
            } else if constexpr (std::is_same_v<Type, QUrl>) {
                const QByteArray encoded = alternative.toEncoded(QUrl::FullyEncoded);
                store(CacheKind::Url, std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
            } else if constexpr (std::is_same_v<Type, EnumeratorId>) {
                store(CacheKind::Enumerator, static_cast<long long>(alternative.internalId()));
            } else if constexpr (std::is_same_v<Type, QList<double>>) {
                store(CacheKind::NumberList,
                      blobOf(std::span<const double>(alternative.constData(),
                                                     static_cast<std::size_t>(alternative.size()))));
            } else if constexpr (std::is_same_v<Type, bool>) {
                store(CacheKind::Flag, alternative ? 1LL : 0LL);
            } else {
                // Bindings, assets and objects have no cache kind.
                use(nullptr, nullptr);
            }
            return true;
        },
        value);
}

Sqlite::ValueView viewOf(std::nullptr_t)
{
    return Sqlite::NullValue{};
}

template<typename Value>
Sqlite::ValueView viewOf(const Value &value)
{
    return Sqlite::ValueView(value);
}

// Whether the row already holds the value, as the upsert's condition
// compares them.
bool holds(const Sqlite::ValueView &kind, const Sqlite::ValueView &stored, const InstancePropertyValue &value)
{
    bool same = false;
    withStoredForm(value, [&](const auto &newKind, const auto &newValue) {
        same = kind == viewOf(newKind) && stored == viewOf(newValue);
    });
    return same;
}

} // namespace

void ProjectCacheStorage::storeInstanceProperty(PropertyId property, const InstancePropertyValue &value)
{
    if (property.packed() == 0 || !acceptReportOf(property.nodeId()))
        return;
    writeInstanceProperty(property, value);
}

void ProjectCacheStorage::writeInstanceProperty(PropertyId property, const InstancePropertyValue &value)
{
    Data &data = this->data();
    data.unsavedValues.emplace_back(property.internalId(), value);
    const bool stored = withStoredForm(value, [&](const auto &kind, const auto &stored) {
        data.upsertInstancePropertyStatement.write(property, kind, stored);
    });
    if (!stored)
        data.deleteInstancePropertyStatement.write(property);
}

// A reopened page reports two million values at fifty thousand layers, most
// of them as the cache holds them: their rows are read in key order, a run
// of neighbouring nodes at a time, which is cheaper than an upsert each, and
// only the values that differ are written.
void ProjectCacheStorage::storeInstanceProperties(std::span<const QmlPuppetCommunication::PropertyEntry> entries)
{
    // The key and the entry of its last report, in key order.
    std::vector<std::pair<long long, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PropertyId property = PropertyId::create(entries[index].key);
        if (property.packed() != 0)
            keys.emplace_back(property.internalId(), index);
    }
    std::ranges::stable_sort(keys, {}, &std::pair<long long, std::size_t>::first);
    const auto nodeOf = [](long long key) { return key >> 32; };
    {
        std::vector<std::pair<long long, std::size_t>> last;
        last.reserve(keys.size());
        std::optional<long long> askedNode;
        bool accepted = false;
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (index + 1 < keys.size() && keys[index + 1].first == keys[index].first)
                continue;
            // Once per node, before its rows are read: a forgotten node's
            // rows go when it is accepted.
            if (const long long node = nodeOf(keys[index].first); node != askedNode) {
                askedNode = node;
                accepted = acceptReportOf(PropertyId::create(keys[index].first).nodeId());
            }
            if (accepted)
                last.push_back(keys[index]);
        }
        keys = std::move(last);
    }

    // A run ends where more than a few node ids lie between two reported
    // nodes: the rows of the nodes between are read for nothing.
    constexpr long long nodeGap = 8;
    std::vector<bool> unchanged(keys.size(), false);
    Data &data = this->data();
    for (std::size_t begin = 0; begin < keys.size();) {
        std::size_t end = begin + 1;
        while (end < keys.size() && nodeOf(keys[end].first) - nodeOf(keys[end - 1].first) <= nodeGap)
            ++end;
        std::size_t next = begin;
        data.selectInstancePropertiesBetweenStatement.readCallback(
            [&](long long key, Sqlite::ValueView kind, Sqlite::ValueView stored) {
                while (next < end && keys[next].first < key)
                    ++next;
                if (next < end && keys[next].first == key)
                    unchanged[next] = holds(kind, stored, entries[keys[next].second].value);
            },
            keys[begin].first,
            keys[end - 1].first);
        begin = end;
    }

    for (std::size_t index = 0; index < keys.size(); ++index) {
        if (!unchanged[index])
            writeInstanceProperty(PropertyId::create(keys[index].first), entries[keys[index].second].value);
    }
}

void ProjectCacheStorage::setInstanceImage(NodeId node, const QImage &image)
{
    if (!image.isNull() && !acceptReportOf(node))
        return;
    auto &pending = data().pendingImages;
    auto found = std::ranges::lower_bound(pending, node, {}, &std::pair<NodeId, QImage>::first);
    if (found != pending.end() && found->first == node)
        found->second = image;
    else
        pending.emplace(found, node, image);
}

void ProjectCacheStorage::storeInstanceImages()
{
    Data &data = this->data();
    if (std::exchange(data.forgottenRowsStored, false)) {
        data.unsavedForgottenRows = true;
        for (NodeId node : data.forgottenNodes)
            data.deleteRowsOf(node);
    }
    for (const auto &[node, image] : data.pendingImages) {
        if (node.isNull())
            continue;
        if (image.isNull() || (m_nodeExists && !m_nodeExists(node))) {
            data.deleteInstanceImageStatement.write(node);
        } else {
            const Sqlite::BlobView pixels(reinterpret_cast<const std::byte *>(image.constBits()),
                                          static_cast<std::size_t>(image.sizeInBytes()));
            data.upsertInstanceImageStatement.write(node,
                                                    image.width(),
                                                    image.height(),
                                                    static_cast<int>(image.format()),
                                                    static_cast<long long>(image.bytesPerLine()),
                                                    image.devicePixelRatio(),
                                                    pixels);
        }
    }
    // Shared with what the canvas holds: no copy of the pixels.
    data.unsavedImages.insert(data.unsavedImages.end(), std::make_move_iterator(data.pendingImages.begin()),
                              std::make_move_iterator(data.pendingImages.end()));
    data.pendingImages.clear();
}

void ProjectCacheStorage::keepOnlyForProjectFile(std::string_view stamp)
{
    Sqlite::ExclusiveTransaction transaction{m_database};
    bool same = false;
    Sqlite::ReadStatement<1> stored("SELECT stamp FROM project_file", m_database);
    stored.readCallback([&](Sqlite::ValueView value) {
        same = same || (!stamp.empty() && value.type() == Sqlite::ValueType::Text && value.toStringView() == stamp);
    });
    if (!same) {
        m_database.execute("DELETE FROM instance_images");
        m_database.execute("DELETE FROM instance_infos");
        m_database.execute("DELETE FROM instance_properties");
    }
    m_database.execute("DELETE FROM project_file");
    transaction.commit();
}

void ProjectCacheStorage::rememberProjectFile(std::string_view stamp)
{
    Sqlite::ExclusiveTransaction transaction{m_database};
    m_database.execute("DELETE FROM project_file");
    Sqlite::WriteStatement<1> insert("INSERT INTO project_file(stamp) VALUES(?1)", m_database);
    insert.write(stamp);
    transaction.commit();
}

void ProjectCacheStorage::keepOnlyNodes(std::span<const int> nodes)
{
    keepOnlyNodesBetween(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), nodes);
    giveBackFreeSpace();
}

// The rows between two kept nodes go a range at a time. A project's nodes
// mostly follow one another, so there are few such ranges; looking each row
// up in the kept list took most of a second at fifty thousand layers, at
// every close.
void ProjectCacheStorage::keepOnlyNodesBetween(int first, int last, std::span<const int> nodes)
{
    std::vector<int> kept(nodes.begin(), nodes.end());
    std::ranges::sort(kept);
    Sqlite::ExclusiveTransaction transaction{m_database};
    Sqlite::WriteStatement<2> images("DELETE FROM instance_images WHERE node_id BETWEEN ?1 AND ?2", m_database);
    Sqlite::WriteStatement<2> infos("DELETE FROM instance_infos WHERE node_id BETWEEN ?1 AND ?2", m_database);
    // A node's properties are the keys with its id in the high half.
    Sqlite::WriteStatement<2> properties(
        "DELETE FROM instance_properties WHERE property_id BETWEEN (?1 << 32) AND ((?2 << 32) | 4294967295)",
        m_database);
    const auto drop = [&](long long from, long long to) {
        if (from > to)
            return;
        images.write(from, to);
        infos.write(from, to);
        properties.write(from, to);
    };
    long long from = first;
    for (const int node : kept) {
        if (node < first || node > last)
            continue;
        drop(from, node - 1LL);
        from = std::max(from, node + 1LL);
    }
    drop(from, last);
    transaction.commit();
}

void ProjectCacheStorage::giveBackFreeSpace()
{
    Sqlite::DatabaseLockGuard lock{m_database};
    auto &backend = m_database.backend();
    const auto count = [&](std::string_view pragma) {
        const Utils::ShortString text = backend.pragmaValue(pragma);
        long long value = 0;
        std::from_chars(text.toStringView().data(), text.toStringView().data() + text.toStringView().size(), value);
        return value;
    };
    const long long freePages = count("PRAGMA main.freelist_count");
    if (freePages == 0)
        return;
    if (backend.pragmaValue("PRAGMA main.auto_vacuum").toStringView() == "2") {
        m_database.execute("PRAGMA main.incremental_vacuum");
        return;
    }
    // A file from before the cache gave pages back is rebuilt once, which
    // also switches it over. The rebuild holds what is kept in memory, so
    // only a file that is mostly free space is worth it.
    const long long pages = count("PRAGMA main.page_count");
    if (freePages * 4 < pages)
        return;
    m_database.execute("PRAGMA main.auto_vacuum=2");
    m_database.execute("VACUUM");
}

void ProjectCacheStorage::storeInstanceInfo(NodeId node, const InstanceInformation &information)
{
    if (node.isNull() || !acceptReportOf(node))
        return;
    const auto bytes = std::as_bytes(std::span<const InstanceInformation, 1>(&information, 1));
    data().unsavedInfos.emplace_back(node, information);
    data().upsertInstanceInfoStatement.write(node, Sqlite::BlobView(bytes));
}

void ProjectCacheStorage::keepInstanceInfo(NodeId node, const InstanceInformation &information)
{
    if (!node.isNull())
        data().keptInfos.insert_or_assign(node, information);
}

void ProjectCacheStorage::keepInstanceProperties(std::span<const QmlPuppetCommunication::PropertyEntry> entries)
{
    auto &kept = data().keptValues;
    for (const QmlPuppetCommunication::PropertyEntry &entry : entries) {
        const PropertyId property = PropertyId::create(entry.key);
        if (property.packed() != 0)
            kept.insert_or_assign(property.internalId(), entry.value);
    }
}

// Kept until all are written: a write that fails leaves them for the next.
void ProjectCacheStorage::storeKeptReports()
{
    Data &data = this->data();
    for (const auto &[node, information] : data.keptInfos)
        storeInstanceInfo(node, information);
    if (!data.keptValues.empty()) {
        std::vector<QmlPuppetCommunication::PropertyEntry> entries;
        entries.reserve(data.keptValues.size());
        for (const auto &[key, value] : data.keptValues)
            entries.push_back({key, value});
        storeInstanceProperties(entries);
    }
    data.keptInfos.clear();
    data.keptValues.clear();
}

bool ProjectCacheStorage::hasKeptReports() const
{
    return m_data && (!m_data->keptInfos.empty() || !m_data->keptValues.empty());
}

bool ProjectCacheStorage::missedWrites() const noexcept
{
    return m_missedWrites || hasKeptReports() || (m_data && !m_data->pendingImages.empty());
}

void ProjectCacheStorage::readTogether(const std::function<void()> &reads) const
{
    Sqlite::inOneRead(&m_database, reads);
}

void ProjectCacheStorage::beginTransaction()
{
    m_database.lock();
    try {
        m_database.immediateBegin();
    } catch (...) {
        m_database.unlock();
        throw;
    }
}

bool ProjectCacheStorage::beginTransactionUnlessBusy()
{
    m_database.lock();
    bool busy = false;
    try {
        m_database.withoutBusyWait([&] {
            try {
                m_database.immediateBegin();
            } catch (const Sqlite::StatementIsBusy &) {
                busy = true;
            }
        });
    } catch (...) {
        m_database.unlock();
        throw;
    }
    if (busy)
        m_database.unlock();
    return !busy;
}

void ProjectCacheStorage::commitTransaction()
{
    finishCommit(false);
}

bool ProjectCacheStorage::commitTransactionUnlessBusy()
{
    bool committed = false;
    m_database.withoutBusyWait([&] { committed = finishCommit(true); });
    return committed;
}

// SQLite keeps a transaction whose commit was busy open, and this
// connection's pending lock keeps new readers out until it commits: kept
// when asked, it stays locked for a later commit.
bool ProjectCacheStorage::finishCommit(bool keepWhenBusy)
{
    try {
        m_database.commit();
    } catch (const Sqlite::StatementIsBusy &) {
        if (keepWhenBusy && !sqlite3_get_autocommit(m_database.sqliteDatabaseHandle()))
            return false;
        takeBackFailedCommit();
        throw;
    } catch (...) {
        takeBackFailedCommit();
        throw;
    }
    if (m_data)
        m_data->settle();
    m_database.unlock();
    return true;
}

// The commit's own failure is what the caller learns of.
void ProjectCacheStorage::takeBackFailedCommit() noexcept
{
    m_missedWrites = true;
    if (m_data)
        m_data->takeBack();
    try {
        if (!sqlite3_get_autocommit(m_database.sqliteDatabaseHandle()))
            m_database.rollback();
    } catch (...) {
    }
    m_database.unlock();
}

bool ProjectCacheStorage::unlessBusy(const std::function<void()> &work)
{
    try {
        m_database.withoutBusyWait(work);
    } catch (const Sqlite::StatementIsBusy &) {
        return false;
    }
    return true;
}

void ProjectCacheStorage::rollbackTransaction()
{
    if (m_data)
        m_data->dropUnsaved();
    rollback();
}

void ProjectCacheStorage::rollbackKeepingReports()
{
    if (m_data)
        m_data->takeBack();
    rollback();
}

void ProjectCacheStorage::rollback()
{
    struct Unlocker
    {
        Sqlite::SingleThreadedDatabase &database;
        ~Unlocker() { database.unlock(); }
    } unlocker{m_database};
    m_missedWrites = true;
    // A full disk, a failing one or a lack of memory makes SQLite roll the
    // transaction back itself; a rollback after it would fail and take the
    // place of the error that caused it.
    if (!sqlite3_get_autocommit(m_database.sqliteDatabaseHandle()))
        m_database.rollback();
}

} // namespace DesignerCore
