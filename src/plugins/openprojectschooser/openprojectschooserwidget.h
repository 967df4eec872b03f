#pragma once

#include <zizidozivezbase/zizidozivezquickwidget.h>

namespace ProjectManagement {
class ProjectManager;
}

namespace TileManagement {
class TileManager;
}

namespace OpenProjectsChooser {

// The host of the open-projects strip; the panel is loaded later, once every
// plugin is initialised.
class OpenProjectsChooserWidget : public ZizIdozivez::ZizIdozivezQuickWidget
{
    Q_OBJECT

public:
    OpenProjectsChooserWidget(ProjectManagement::ProjectManager *projectManager,
                              TileManagement::TileManager *tileManager);
};

} // namespace OpenProjectsChooser
