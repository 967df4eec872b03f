#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

void ProjectStorage::beginTransaction()
{
    notAvailable("beginTransaction");
}

void ProjectStorage::commitTransaction(std::string_view undoDescription)
{
    notAvailable("commitTransaction");
}

void ProjectStorage::commitTransactionMerged(std::string_view undoDescription)
{
    notAvailable("commitTransactionMerged");
}

void ProjectStorage::rollbackTransaction()
{
    notAvailable("rollbackTransaction");
}

void ProjectStorage::undo()
{
    notAvailable("undo");
}

void ProjectStorage::redo()
{
    notAvailable("redo");
}

} // namespace DesignerCore
