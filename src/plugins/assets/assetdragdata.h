#pragma once

#include <designercore/model/modelids.h>

#include <QByteArray>
#include <QVariantMap>

#include <expected>
#include <string>
#include <vector>

namespace Assets {

inline constexpr char assetDragMimeType[] = "application/vnd.dravikapp.assetid.image";

// One entry, the MIME type to the encoded list, for a valid id; else empty.
QVariantMap imageDragMimeData(DesignerCore::AssetId assetId);

// A BEVE generic array of signed 32-bit ids.
QByteArray encodeAssetIds(std::span<const DesignerCore::AssetId> ids);
// Accepts every element width the format allows, but only integers that fit
// an id; anything else is an error, never a wrapped-around id.
std::expected<std::vector<DesignerCore::AssetId>, std::string> decodeAssetIds(const QByteArray &bytes);

} // namespace Assets
