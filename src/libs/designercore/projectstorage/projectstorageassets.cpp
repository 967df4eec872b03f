/*
 * Stores, finds and removes the assets of a project and builds the URLs under which their images
 * are requested. An asset row refers to a content row, and content is found by its SHA-256 hash,
 * so addAsset and updateAssetContent both pass through storeContent to share equal bytes. New ids
 * come from the counters in the data block. The statements that change an asset give back its id
 * when they hit a row, and an empty result is how a missing asset is noticed.
 */
#include "projectstorage.h"

#include "assetimageurl.h"
#include "projectstoragedata.h"

#include <designercore/model/exceptions.h>

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace DesignerCore {

std::optional<AssetRecord> ProjectStorage::fetchAsset(AssetId asset) const
{
    return data().selectAssetStatement.optionalValue<AssetRecord>(asset);
}

AssetRecords ProjectStorage::fetchAssetsOfType(std::string_view mimeType) const
{
    return data().selectAssetsByMimeTypeStatement.values<AssetRecord>(mimeType);
}

AssetIds ProjectStorage::fetchAssetIdsOfType(std::string_view mimeType) const
{
    return data().selectAssetIdsByMimeTypeStatement.values<AssetId>(mimeType);
}

void ProjectStorage::readAssetContent(AssetContentId content, const AssetContentSink &sink) const
{
    // The sink gets a view of the row being read, so bytes needed after it returns have to be
    // copied. With no matching row the sink is not called.
    data().selectAssetContentStatement.readCallback([&](Sqlite::BlobView bytes) { sink(bytes); }, content);
}

std::vector<PropertyId> ProjectStorage::fetchPropertyIdsUsingAsset(AssetId asset) const
{
    return data().selectPropertyIdsByAssetStatement.values<PropertyId>(asset);
}

namespace {

AssetContentHash sha256(std::span<const std::byte> content)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(content.data()), static_cast<qsizetype>(content.size())),
        QCryptographicHash::Sha256);
    AssetContentHash hash;
    // A SHA-256 digest has 32 bytes, so AssetContentHash must not be longer than that.
    std::memcpy(hash.data(), digest.constData(), hash.size());
    return hash;
}

// Equal bytes are stored once: the content row of an existing hash is reused.
AssetContentId storeContent(ProjectStorage::Data &data, std::span<const std::byte> content)
{
    const AssetContentHash hash = sha256(content);
    // Refers to the local hash without copying it, so hash has to stay alive until the insert
    // below is done.
    const Sqlite::BlobView hashBlob{hash};
    if (auto existing = data.selectAssetContentIdByHashStatement.optionalValue<AssetContentId>(hashBlob))
        return *existing;

    const AssetContentId contentId{data.idCounters.nextAssetContentId};
    data.insertAssetContentStatement.write(contentId, Sqlite::BlobView{content}, hashBlob);
    // Raised after the write, so an insert that throws uses up no id: with the counter at 7,
    // success stores row 7 and leaves 8, failure leaves 7.
    ++data.idCounters.nextAssetContentId;
    return contentId;
}

} // namespace

bool ProjectStorage::setAssetDisplayName(AssetId asset, std::string_view displayName)
{
    Data &data = this->data();
    if (data.updateAssetDisplayNameStatement.optionalValue<AssetId>(asset, displayName))
        return true;
    // Tells apart the two reasons for an update without a result: the asset exists and its row was
    // left alone, or there is no such asset.
    if (data.selectAssetIdStatement.optionalValue<AssetId>(asset))
        return false;
    throw AssetDoesNotExist(asset);
}

std::optional<AssetContentHash> ProjectStorage::assetContentHash(AssetContentId content) const
{
    std::optional<AssetContentHash> hash;
    data().selectAssetContentHashStatement.readCallback(
        [&](Sqlite::BlobView stored) {
            // A stored hash of another length is left out, as copying it could overrun the array
            // or fill it only in part.
            if (stored.size() == std::tuple_size_v<AssetContentHash>) {
                hash.emplace();
                std::ranges::copy(stored, hash->begin());
            }
        },
        content);
    return hash;
}

AssetRecords ProjectStorage::fetchAssetsByDisplayNames(std::string_view mimeType,
                                                       std::string_view mimeSubtype,
                                                       std::span<const std::string_view> displayNames) const
{
    if (displayNames.empty())
        return {};

    // carray() takes zero-terminated texts.
    const std::vector<std::string> names(displayNames.begin(), displayNames.end());
    // These point into the strings of names, which therefore has to stay unchanged until the query
    // has run.
    std::vector<const char *> namePointers;
    namePointers.reserve(names.size());
    for (const std::string &name : names)
        namePointers.push_back(name.c_str());

    return data().selectAssetsByDisplayNamesStatement.values<AssetRecord>(mimeType, mimeSubtype, namePointers);
}

AssetId ProjectStorage::addAsset(const NewAsset &asset)
{
    Data &data = this->data();
    // Content goes first because the asset row carries its id.
    const AssetContentId contentId = storeContent(data, asset.content);
    const AssetId id{data.idCounters.nextAssetId};
    data.insertAssetStatement.write(id, asset.mimeType, asset.mimeSubtype, contentId, asset.displayName);
    ++data.idCounters.nextAssetId;
    return id;
}

AssetContentId ProjectStorage::updateAssetContent(AssetId asset, std::span<const std::byte> content)
{
    Data &data = this->data();
    // Checked first, so that a refused call leaves no content row behind even
    // when the caller goes on and commits.
    if (!data.selectAssetIdStatement.optionalValue<AssetId>(asset))
        throw AssetDoesNotExist(asset);

    const AssetContentId contentId = storeContent(data, content);
    // Points the asset at another content row and leaves the old bytes untouched, since other
    // assets may share them.
    if (!data.updateAssetContentIdStatement.optionalValue<AssetId>(asset, contentId))
        throw AssetDoesNotExist(asset);
    return contentId;
}

// A property that still shows the asset makes the foreign key refuse the
// delete; the asset then stays.
bool ProjectStorage::removeAsset(AssetId asset)
{
    // The foreign key's refusal alone is translated; other database errors reach the caller as
    // they are.
    try {
        return data().deleteAssetStatement.optionalValue<AssetId>(asset).has_value();
    } catch (const Sqlite::ForeignKeyConstraintPreventsModification &) {
        throw AssetInUse(asset);
    }
}

// Built from the content id, not the asset id, so new content also means a new URL: content 12
// gives one that ends in 12.
QUrl assetImageUrl(AssetContentId content)
{
    return QUrl(QStringLiteral("image://assets/%1").arg(content.internalId()));
}

// An unknown asset gives an empty URL.
QUrl assetImageUrl(const ProjectStorageInterface &storage, AssetId asset)
{
    if (const std::optional<AssetRecord> record = storage.fetchAsset(asset))
        return assetImageUrl(record->contentId);
    return {};
}

} // namespace DesignerCore
