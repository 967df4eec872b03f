/*
 * Deletes nodes inside one transaction and turns the project's refusal into a modal warning, so
 * callers only have to look at the returned bool.
 */
#include "noderemoval.h"

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <sqlite/sqliteexception.h>

#include <QCoreApplication>
#include <QMessageBox>

namespace UIComponents {

bool removeNodesUnlessInUse(DesignerCore::ProjectModel &model,
                            std::span<const DesignerCore::NodeId> nodes,
                            std::string_view description,
                            QWidget *parent)
{
    try {
        // Being local to the try block, the transaction is gone before the handler or the final
        // return runs. The warning box therefore does not spin its event loop with the transaction
        // still open.
        DesignerCore::ProjectModelTransaction transaction{model, description};
        model.removeNodes(nodes);
    } catch (const Sqlite::ConstraintPreventsModification &) {
        // The layers panel's words, wherever the delete came from.
        QMessageBox box(QMessageBox::Warning,
                        QCoreApplication::translate("Hierarchy::LayersTreeModel", "Item in Use"),
                        QCoreApplication::translate("Hierarchy::LayersTreeModel",
                                                    "The selected items cannot be deleted because other items in "
                                                    "the project still reference them. Remove those references first."),
                        QMessageBox::Ok,
                        parent);
        // Blocks until the user closes the box, so the caller gets its false only after that.
        box.exec();
        return false;
    }
    return true;
}

} // namespace UIComponents
