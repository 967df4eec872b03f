#pragma once

#include <designercore/projectmodel/projectmodel.h>

#include <span>
#include <string_view>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace UIComponents {

// Removes the nodes as one undo step. When items elsewhere in the project
// still reference one of them the project refuses: the step is rolled back
// and a warning over `parent` tells the user why. Returns whether the nodes
// were removed; other failures go on to the caller.
bool removeNodesUnlessInUse(DesignerCore::ProjectModel &model,
                            std::span<const DesignerCore::NodeId> nodes,
                            std::string_view description,
                            QWidget *parent);

} // namespace UIComponents
