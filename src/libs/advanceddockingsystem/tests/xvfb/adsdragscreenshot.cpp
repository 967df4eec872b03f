// Pictures of the drag machinery under a real X server, composed the way a
// compositing window manager would show the translucent windows:
// adsdragscreenshot OUTPUT-DIRECTORY
//   area-drop.png       a tab dragged over an area's right indicator
//   container-drop.png  the same drag over the container's right indicator
//   floating.png        a floating window with its title bar
//   sidebar.png         a left side bar with an expanded panel
#include <advanceddockingsystem/autohidedockcontainer.h>
#include <advanceddockingsystem/autohidesidebar.h>
#include <advanceddockingsystem/dockareawidget.h>
#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/dockoverlay.h>
#include <advanceddockingsystem/dockwidget.h>
#include <advanceddockingsystem/dockwidgettab.h>
#include <advanceddockingsystem/floatingdockcontainer.h>
#include <advanceddockingsystem/floatingdragpreview.h>

#include <coreplugin/zodazizedorode.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>

#include <cstdio>

using namespace ADS;

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The main window with every shown top-level docking window painted over it
// at its own opacity.
QImage compose(QWidget *window, const QList<QWidget *> &above)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, window->grab());
    for (QWidget *widget : above) {
        if (!widget || !widget->isVisible())
            continue;
        painter.setOpacity(widget->windowOpacity());
        painter.drawPixmap(widget->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), widget->grab());
    }
    return image;
}

DockWidget *panel(DockManager *manager, const QString &name, DockWidgetArea area, DockAreaWidget *into = nullptr)
{
    auto dock = new DockWidget(name);
    dock->setWidget(new QLineEdit(name), DockWidget::ForceNoScrollArea);
    manager->addDockWidget(area, dock);
    if (into) {
        dock->dockAreaWidget()->removeDockWidget(dock);
        into->appendDockWidget(dock);
    }
    return dock;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QApplication::setStyle(new ZodazizedOrode("Fusion"));
    // The program's word; the panels keep their default features here.
    DockManager::setConfigFlags(ConfigFlags(0x00A40919));

    QMainWindow window;
    window.move(20, 20);
    window.resize(900, 520);
    auto manager = new DockManager(&window);
    manager->setStyleSheet("ADS--DockWidgetTab { background: #d8d8d8; padding: 2px; }"
                           "ADS--DockWidgetTab[activeTab=\"true\"] { background: #ffffff; }"
                           "ADS--DockAreaTitleBar { background: #c8c8c8; }");
    DockWidget *layers = panel(manager, "Layers", LeftArea);
    DockWidget *pages = panel(manager, "Pages", LeftArea, layers->dockAreaWidget());
    DockWidget *canvas = panel(manager, "Canvas", RightArea);
    DockWidget *properties = panel(manager, "Properties", RightArea);
    window.show();
    settle();

    bool ok = true;
    auto save = [&](const QImage &image, const QString &name) {
        const bool saved = image.save(out.filePath(name));
        std::printf("%s %s\n", qPrintable(out.filePath(name)), saved ? "saved" : "FAILED");
        ok = ok && saved;
    };

    // Mid-drag over an area: the preview follows the cursor, the area
    // overlay shades the right half of the target.
    DockAreaWidget *target = canvas->dockAreaWidget();
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
    settle();
    auto preview = new FloatingDragPreview(pages);
    preview->beginFloating(QPoint(30, 10), pages->size(), DragFloatingWidget, nullptr);
    manager->containerOverlay()->setAllowedAreas(OuterAreas);
    settle();
    preview->followCursor();
    settle();
    DockOverlay *areaOverlay = manager->dockAreaOverlay();
    DockOverlay *containerOverlay = manager->containerOverlay();
    QWidget *right = areaOverlay->cross()->indicator(RightArea);
    QCursor::setPos(right->mapToGlobal(right->rect().center()));
    preview->followCursor();
    settle();
    const QList<QWidget *> layers_ = {containerOverlay, containerOverlay->cross(), areaOverlay, areaOverlay->cross(),
                                      preview};
    save(compose(&window, layers_), "area-drop.png");

    // Over the container's right edge a third of the container is shaded.
    QWidget *edge = containerOverlay->cross()->indicator(RightArea);
    QCursor::setPos(edge->mapToGlobal(edge->rect().center()));
    preview->followCursor();
    settle();
    save(compose(&window, layers_), "container-drop.png");
    std::printf("area preview %d,%d %dx%d; container preview %d,%d %dx%d\n", areaOverlay->previewRect().x(),
                areaOverlay->previewRect().y(), areaOverlay->previewRect().width(),
                areaOverlay->previewRect().height(), containerOverlay->previewRect().x(),
                containerOverlay->previewRect().y(), containerOverlay->previewRect().width(),
                containerOverlay->previewRect().height());
    preview->close();
    areaOverlay->dismiss();
    containerOverlay->dismiss();
    settle();

    // A floating window with its own title bar.
    auto floating = new FloatingDockContainer(properties);
    floating->setGeometry(100, 100, 360, 240);
    floating->show();
    settle();
    save(floating->grab().toImage(), "floating.png");

    // A side bar on the left with its panel open.
    auto sideBar = new AutoHideSideBar(manager, SideBarLeft);
    AutoHideDockContainer *pinned = sideBar->pinDockWidget(-1, layers);
    settle();
    pinned->collapseView(false);
    settle();
    save(window.grab().toImage(), "sidebar.png");

    return ok ? 0 : 1;
}
