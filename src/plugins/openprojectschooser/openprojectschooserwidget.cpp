/*
 * Prepares the Quick widget that shows the strip and hands the two managers to its QML as initial
 * properties; the QML itself is loaded later by the plugin.
 */
#include "openprojectschooserwidget.h"

#include <projectmanagement/projectmanager.h>
#include <tilemanagement/tilemanager.h>

namespace OpenProjectsChooser {

OpenProjectsChooserWidget::OpenProjectsChooserWidget(ProjectManagement::ProjectManager *projectManager,
                                                     TileManagement::TileManager *tileManager)
    : ZizIdozivez::ZizIdozivezQuickWidget(nullptr)
{
    setMinimumSize(640, 32);
    setObjectName("OpenProjectsChooserWidget");
    quickWidget()->setObjectName("OpenProjectsChooserQuickWidget");
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    // The keys have to match property names of the QML root object, which receives the values
    // while it is being created.
    setInitialProperties({{"projectManager", QVariant::fromValue(projectManager)},
                          {"tileManager", QVariant::fromValue(tileManager)}});
}

} // namespace OpenProjectsChooser
