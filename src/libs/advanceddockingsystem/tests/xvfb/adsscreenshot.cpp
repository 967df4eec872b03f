// Three areas of closable panels, laid out as the main window configures
// docking, saved as a picture: adsscreenshot OUTPUT.png
#include <advanceddockingsystem/dockareawidget.h>
#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/dockmanageradapter.h>
#include <advanceddockingsystem/dockwidget.h>

#include <coreplugin/zodazizedorode.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

using namespace ADS;

// Renders a fixed arrangement of seven panels in three dock areas and writes a grab of the window
// to the path given as first argument. The static configuration is set before the manager is
// created, and the adapter then makes the panels, which are regrouped by hand into tabbed areas.
// The picture is taken from a timer once the event loop runs, so layout and painting can happen
// first. The exit code is 2 without an argument, 1 when saving fails and 0 otherwise.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication::setStyle(new ZodazizedOrode("Fusion"));

    // The main window's steps, one flag at a time.
    DockManager::setConfigFlags(ConfigFlags(DefaultConfig));
    DockManager::setConfigFlag(FocusTracking, true);
    DockManager::setConfigFlag(AreaHasCloseButton, false);
    DockManager::setConfigFlag(AreaHasDetachButton, false);
    DockManager::setConfigFlag(AreaHasTabsMenuButton, false);
    DockManager::setConfigFlag(OpaqueSplitterResize, true);
    DockManager::setConfigFlag(AllTabsHaveCloseButton, false);
    DockManager::setConfigFlag(TabCloseButtonKeepsSpace, true);
    DockManager::setConfigFlag(NoTabContextMenu, true);

    QMainWindow window;
    window.resize(900, 500);
    auto manager = new DockManager(&window);
    manager->setStyleSheet("ADS--DockWidgetTab { background: #d8d8d8; padding: 2px; }"
                           "ADS--DockWidgetTab[activeTab=\"true\"] { background: #ffffff; }"
                           "ADS--DockAreaTitleBar { background: #c8c8c8; }");
    DockManagerAdapter adapter(manager);

    const QList<QStringList> groups = {{"Layers", "Pages"}, {"Canvas", "Code", "Preview"}, {"Properties", "Assets"}};
    // Parallel to groups: entry g is the side where group g opens its area, so both lists must
    // keep the same length.
    const QList<DockWidgetArea> places = {LeftArea, RightArea, RightArea};
    for (int g = 0; g < groups.size(); ++g) {
        DockAreaWidget *area = nullptr;
        for (const QString &name : groups.at(g)) {
            DockWidget *dock = adapter.createDockWidget(new QLineEdit(name), name, name);
            dock->setFeature(DockWidget::WithoutTab, false);
            dock->setFeature(DockWidget::Closable, true);
            // The adapter hands the panel over already sitting in an area, so it is taken out of
            // there before it joins its group. For the second group, "Canvas" opens a new area on
            // the right, then "Code" and "Preview" are appended to it as tabs.
            DockAreaWidget *own = dock->dockAreaWidget();
            if (!area) {
                own->removeDockWidget(dock);
                area = manager->addDockWidget(places.at(g), dock);
            } else {
                own->removeDockWidget(dock);
                area->appendDockWidget(dock);
            }
        }
        area->setCurrentIndex(0);
    }

    window.show();
    // Capturing by reference works because main stays inside exec() until this lambda calls
    // exit().
    QTimer::singleShot(500, &window, [&] {
        const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
