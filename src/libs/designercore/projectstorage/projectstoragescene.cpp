#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

SceneObjectStream ProjectStorage::sceneObjects()
{
    notAvailable("sceneObjects");
}

ScenePropertyStream ProjectStorage::sceneProperties()
{
    notAvailable("sceneProperties");
}

SceneAssetStream ProjectStorage::sceneAssets()
{
    notAvailable("sceneAssets");
}

} // namespace DesignerCore
