#pragma once

#include "projectstorageinterface.h"

#include <QUrl>

namespace DesignerCore {

// The image source the rendering process gets for an asset:
// "image://assets/" and the content id, so assets with equal bytes share
// one image.
QUrl assetImageUrl(AssetContentId content);

// The same for an asset, looked up first; empty for an unknown asset.
QUrl assetImageUrl(const ProjectStorageInterface &storage, AssetId asset);

} // namespace DesignerCore
