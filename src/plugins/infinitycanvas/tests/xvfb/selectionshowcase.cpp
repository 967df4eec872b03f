// Draws the selection feedback of the canvas tools: a selected rotated
// rectangle whose x is bound and a selected frame, each at 25 % and 800 %,
// and saves the four views side by side as one image.
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/items/layeritem.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>
#include <infinitycanvas/tools/canvastoolsetup.h>

#include "showcasecanvas.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

using namespace DesignerCore;

// Sets up the canvas with a tool context, so that selecting a node through the model brings up the
// tools' feedback. Geometry, images and the rotation are reported to the model by hand, in place
// of a render process. Each pass of the nested loops selects one node, zooms and centres the view,
// processes events and paints a grab of the widget into its cell of the sheet. At the end the tool
// context is taken out of the scene, observer and widget before it is destroyed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CanvasShowcase::Canvas canvas;
    auto &model = canvas.model;
    auto &scene = canvas.scene;
    auto &widget = canvas.widget;
    auto &observer = canvas.observer;
    InfinityCanvas::ToolContextHolder tools;
    // The context is built with the address of its own holder, and the scene, widget and observer
    // get that same address. The holder must therefore stay where it is until they have all been
    // given null.
    tools = std::make_unique<InfinityCanvas::CanvasToolContext>(&scene, &widget, &model, &tools);
    InfinityCanvas::setUpCanvasTools(*tools, &scene, &widget, &model, &tools);
    scene.setToolContext(&tools);
    widget.setToolContext(&tools);
    observer.setToolContext(&tools);
    canvas.attach();

    const auto declaration = CanvasShowcase::rectangleDeclaration;
    PageId page;
    ObjectId frame;
    ObjectId rotated;
    {
        ProjectModelTransaction transaction{model, "Create"};
        page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        frame = model.createObjects(CanvasShowcase::rectangleUnder(page, "Card frame", 1));
        rotated = model.createObjects(CanvasShowcase::rectangleUnder(page, "Rotated"));
        model.setActivePage(page);
    }
    {
        // x bound to the frame's width: a red line on the left edge.
        ProjectModelTransaction transaction{model, "Bind"};
        model.setProperty(PropertyId(rotated, declaration("x")), PropertyId(frame, declaration("width")));
    }
    QmlPuppetCommunication::Information frameGeometry;
    frameGeometry.size = QSizeF(240, 160);
    frameGeometry.boundingRect = QRectF(0, 0, 240, 160);
    frameGeometry.isMovable = true;
    model.instanceInformationChanged(frame, frameGeometry);
    model.instanceImageChanged(frame, CanvasShowcase::filledImage({240, 160}, QColor(0xF4, 0xF4, 0xF4)));

    QmlPuppetCommunication::Information rotatedGeometry;
    rotatedGeometry.position = QPointF(400, 20);
    // The width is fractional on purpose of the geometry only: the image reported below is 100
    // pixels wide, since an image has whole pixels.
    rotatedGeometry.size = QSizeF(99.5, 60);
    rotatedGeometry.boundingRect = QRectF(0, 0, 99.5, 60);
    QTransform turn;
    // The call nearest the end acts first on a point: the rectangle's middle is moved to the
    // origin, turned there and moved out again. The middle 49.75, 30 thus lands on 449.75, 50
    // whatever the angle, while the bottom left corner 0, 60 lands near 391.7, 51.1.
    turn.translate(400 + 49.75, 20 + 30).rotate(30).translate(-49.75, -30);
    rotatedGeometry.parentTransform = turn;
    rotatedGeometry.isMovable = true;
    model.instanceInformationChanged(rotated, rotatedGeometry);
    model.instanceImageChanged(rotated, CanvasShowcase::filledImage({100, 60}, QColor(0x55, 0xFF, 0xFF)));
    // The angle is reported as a value too, and has to agree with the 30 degrees in the transform
    // above.
    model.instanceValueChanged(PropertyId(rotated, declaration("rotation")), 30.0);

    widget.resize(420, 300);
    widget.show();
    // The cells take the widget's size, so it is read after the resize. At 420 by 300 the sheet is
    // 840 by 600.
    const QSize cellSize = widget.size();
    QImage sheet(cellSize.width() * 2, cellSize.height() * 2, QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    int cell = 0;
    for (double zoom : {0.25, 8.0}) {
        // At 25 % the centre is the middle of the node. At 800 % a 420 by 300 view covers only
        // about 52 by 37 scene units, so it looks at a corner instead: the rotated rectangle's
        // bottom left, or the frame's top left.
        for (const auto &[node, centre] : {std::pair{NodeId(rotated), zoom > 1 ? QPointF(396, 51) : QPointF(450, 50)},
                                           std::pair{NodeId(frame), QPointF(zoom > 1 ? 10 : 120, zoom > 1 ? 5 : 80)}}) {
            {
                ProjectModelTransaction transaction{model, "Select"};
                model.replaceSelection(page, std::span<const NodeId>(&node, 1));
            }
            widget.view()->setZoom(zoom);
            widget.view()->centerOn(centre);
            for (int round = 0; round < 10; ++round)
                app.processEvents();
            // Cells fill row by row: the 25 % views on top, the 800 % views below, with the
            // rotated rectangle on the left. Cell 3 goes to column 1, row 1.
            painter.drawImage(QPoint((cell % 2) * cellSize.width(), (cell / 2) * cellSize.height()),
                              widget.grab().toImage());
            ++cell;
        }
    }
    painter.end();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/canvas-selection.png");
    const bool saved = sheet.save(out);
    // The observer leaves the model first, then the pointers to the holder are cleared, and only
    // then is the context destroyed. Another order would leave the scene, widget or observer
    // pointing at a holder whose context is gone.
    model.removeObserver(&observer);
    scene.setToolContext(nullptr);
    observer.setToolContext(nullptr);
    widget.setToolContext(nullptr);
    tools.reset();
    canvas.detach();
    return saved ? 0 : 1;
}
