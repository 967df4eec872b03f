// Draws a frame, a rectangle and a hidden rectangle on the canvas with
// "Show Bounds" on, the floating toolbox over it, and saves the widget as an
// image.
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/items/layeritem.h>

#include "showcasecanvas.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <utils/theme/theme.h>

#include <QAction>
#include <QQuickWidget>
#include <QApplication>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QQuickItem>

#include <cstdio>

using namespace DesignerCore;
using CanvasShowcase::geometry;

// Plays the part of the render process itself: the objects are created in one transaction, then
// their geometry, images and visibility are reported to the model by direct calls. The canvas is
// attached before anything is created, so its observer is in place for the whole run. A separate
// toolbox widget is laid over the view, events are processed, and the widget is grabbed to a file.
// The first argument names that file, and the exit code is 0 only when saving worked.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CanvasShowcase::Canvas canvas;
    auto &model = canvas.model;
    auto &widget = canvas.widget;
    canvas.attach();

    const TypeId rectangle = CanvasShowcase::rectangleType();
    const auto declaration = CanvasShowcase::rectangleDeclaration;
    ObjectId frame;
    ObjectId hidden;
    {
        ProjectModelTransaction transaction{model, "Create"};
        const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        // The child travels inside the frame's request, and createObjects hands back one id, kept
        // as the frame's. The child's own id is therefore read from the storage further down,
        // where front() relies on this one child being there.
        ObjectCreationRequest request = CanvasShowcase::rectangleUnder(page, "Frame", 1);
        ChildCreationRequest child;
        child.typeId = rectangle;
        child.displayName = "Rectangle";
        request.children.push_back(child);
        frame = model.createObjects(request);
        hidden = model.createObjects(CanvasShowcase::rectangleUnder(page, "Hidden rectangle"));
        model.setActivePage(page);
    }
    const NodeId child = canvas.resources.storage().childNodes(frame).front();
    model.instanceInformationChanged(frame, geometry({0, 0}, {320, 240}));
    model.instanceImageChanged(frame, CanvasShowcase::roundedImage({320, 240}, QColor(0xF0, 0xF0, 0xF0), 0));
    model.instanceInformationChanged(child, geometry({40, 40}, {160, 100}));
    model.instanceImageChanged(child, CanvasShowcase::roundedImage({160, 100}, QColor(0xE0, 0x40, 0x40), 12));
    model.instanceInformationChanged(hidden, geometry({380, 0}, {120, 200}));
    // The hidden rectangle gets geometry but no image, and its visible value is reported as false.
    model.instanceValueChanged(PropertyId(NodeId(hidden), declaration("visible")), false);

    // The toolbox as the widget hosts it, on an engine of its own.
    QQuickWidget toolbox(&widget);
    // The toolbox is a stack object parented to the widget. Declared after the canvas, it is
    // destroyed first and so leaves the parent before the parent deletes its children. The alpha
    // bits, the translucent attribute, stacking on top and the clear colour belong together: they
    // let the canvas show through around the toolbox.
    QSurfaceFormat format = toolbox.format();
    format.setAlphaBufferSize(8);
    toolbox.setFormat(format);
    toolbox.setAttribute(Qt::WA_TranslucentBackground);
    toolbox.setAttribute(Qt::WA_AlwaysStackOnTop);
    toolbox.setResizeMode(QQuickWidget::SizeViewToRootObject);
    toolbox.setClearColor(Qt::transparent);
    // Initial properties are applied while the root object is created, so they must be set before
    // the load.
    toolbox.setInitialProperties({{QStringLiteral("toolboxBackend"), QVariant::fromValue(&widget)}});
    toolbox.loadFromModule(QStringLiteral("ZizIdozivez.InfinityCanvas"), QStringLiteral("FloatingToolbox"));
    toolbox.move(10, 10);
    toolbox.show();

    widget.showBoundsAction()->setChecked(true);
    widget.resize(800, 500);
    widget.show();
    // The content spans x from 0 to 380 + 120 = 500 and y from 0 to 240, which puts its middle at
    // 250, 120.
    widget.view()->centerOn(250, 120);
    for (int round = 0; round < 10; ++round)
        app.processEvents();
    // The toolbox figures are printed only with a second argument, so the output path has to be
    // given as well.
    if (argc > 2)
        std::printf("toolbox at %d,%d size %dx%d radius %s\n", toolbox.x(), toolbox.y(), toolbox.width(),
                    toolbox.height(),
                    toolbox.rootObject() ? qPrintable(toolbox.rootObject()->property("radius").toString()) : "none");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/canvas.png");
    const bool saved = widget.grab().save(out);
    canvas.detach();
    return saved ? 0 : 1;
}
