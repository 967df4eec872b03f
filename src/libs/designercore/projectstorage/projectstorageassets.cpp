#include "projectstorage.h"

#include "projectstoragedata.h"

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
    data().selectAssetContentStatement.readCallback([&](Sqlite::BlobView bytes) { sink(bytes); }, content);
}

std::vector<PropertyId> ProjectStorage::fetchPropertyIdsUsingAsset(AssetId asset) const
{
    return data().selectPropertyIdsByAssetStatement.values<PropertyId>(asset);
}

bool ProjectStorage::setAssetDisplayName(AssetId asset, std::string_view displayName)
{
    notAvailable("setAssetDisplayName");
}

std::optional<AssetContentHash> ProjectStorage::assetContentHash(AssetContentId content) const
{
    notAvailable("assetContentHash");
}

AssetRecords ProjectStorage::fetchAssetsByDisplayNames(std::string_view mimeType,
                                                       std::string_view mimeSubtype,
                                                       std::span<const std::string_view> displayNames) const
{
    notAvailable("fetchAssetsByDisplayNames");
}

AssetId ProjectStorage::addAsset(const NewAsset &asset)
{
    notAvailable("addAsset");
}

AssetContentId ProjectStorage::updateAssetContent(AssetId asset, std::span<const std::byte> content)
{
    notAvailable("updateAssetContent");
}

bool ProjectStorage::removeAsset(AssetId asset)
{
    notAvailable("removeAsset");
}

} // namespace DesignerCore
