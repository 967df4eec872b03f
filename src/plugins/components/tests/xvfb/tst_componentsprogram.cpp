// build/bin/orvex on Xvfb with a page holding a red component: a rectangle
// drawn into it with the canvas's rectangle tool shows on the canvas, and
// so it does again after an undo and a redo. The project file is read with
// sqlite3, the screen from the Xvfb frame buffer.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/testsupport/programtest.h>
#include <systemstorage/builtinids.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

using namespace DesignerCore;
using TestSupport::pollUntil;

constexpr int Timeout = 30000;

// The canvas of the 1260 x 700 main window, and the rectangle tool of the
// floating toolbox over it.
const QRect Canvas{262, 76, 720, 580};
const QPoint RectangleTool{290, 167};

// With an instance of the card above it, 200 units up.
ComponentId prepare(const QString &file, const QString &cache, bool withInstance = false)
{
    ComponentId card;
    DesignerCoreTest::editProjectFile(
        file.toStdString(), cache.toStdString(), [&](ProjectModel &model, ProjectStorage &storage) {
            ProjectModelTransaction transaction{model, "Set up"};
            const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            const TypeId rectangle = BuiltinIds::Type::RectangleShape;
            const auto declaration = [&](const char *name) { return storage.propertyDeclarationId(rectangle, name); };
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.componentName = "Card";
            request.placement = Placement::under(page);
            request.displayName = "Card";
            request.properties = {{declaration("width"), 200.0},
                                  {declaration("height"), 160.0},
                                  {declaration("radius"), 0},
                                  {declaration("fillColor"), QColor(Qt::red)}};
            card = model.createComponent(request);
            if (withInstance) {
                ObjectCreationRequest instance;
                instance.typeId = TypeId{card.internalId()};
                instance.placement = Placement::under(page);
                instance.displayName = "Card instance";
                instance.properties = {{declaration("y"), -200.0}};
                model.createObjects(instance);
            }
            model.setActivePage(page);
        });
    return card;
}

// The red component's place on the screen.
QRect redArea(const QImage &screen)
{
    QRect area;
    for (int y = Canvas.top(); y <= Canvas.bottom(); y += 2) {
        for (int x = Canvas.left(); x <= Canvas.right(); x += 2) {
            if ((screen.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// The red areas on the screen, top to bottom, apart where a row shows no
// red.
std::vector<QRect> redAreas(const QImage &screen)
{
    std::vector<QRect> areas;
    bool inArea = false;
    for (int y = Canvas.top(); y <= Canvas.bottom(); y += 2) {
        QRect row;
        for (int x = Canvas.left(); x <= Canvas.right(); x += 2) {
            if ((screen.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                row |= QRect(x, y, 1, 1);
        }
        if (row.isEmpty()) {
            inArea = false;
            continue;
        }
        if (!inArea)
            areas.emplace_back();
        areas.back() |= row;
        inArea = true;
    }
    return areas;
}

class ComponentsProgram : public DesignerCoreTest::ProgramTest
{
protected:
    // Draws a rectangle with the canvas's tool from 30 to 110 pixels into
    // the area; its middle.
    QPoint drawRectangleInto(const QRect &area)
    {
        program.xdotool({"mousemove", "--sync", QString::number(RectangleTool.x()),
                         QString::number(RectangleTool.y()), "click", "1"});
        const QPoint from = area.topLeft() + QPoint(30, 30);
        const QPoint to = area.topLeft() + QPoint(110, 110);
        const QPoint middle = (from + to) / 2;
        program.xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
        program.xdotool({"mousemove", "--sync", QString::number(middle.x()), QString::number(middle.y())});
        program.xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
        return middle;
    }
};

TEST_F(ComponentsProgram, ARectangleDrawnIntoAComponentShowsOnTheCanvas)
{
    useProject("Cards");
    const ComponentId card = prepare(file, prepareCache());
    const QString inside = QString("SELECT COUNT(*) FROM nodes WHERE parent_id >> 32 = %1").arg(card.internalId());
    const auto query = [&](const QString &sql) { return TestSupport::sqliteQuery(file, sql); };

    ASSERT_TRUE(startAndOpen(QDeadlineTimer(3 * Timeout)));
    QRect component;
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        component = redArea(program.screen());
        return component.width() > 150 && component.height() > 120;
    })) << "the component is drawn red at " << component.x() << "," << component.y() << " "
        << component.width() << "x" << component.height();

    const QPoint middle = drawRectangleInto(component);
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(inside) == "1"; }))
        << query("SELECT id, parent_id >> 32, display_name FROM nodes").toStdString();
    // The new rectangle's own fill, not the component's red, at its middle.
    const auto drawnInside = [&] {
        const int colour = program.pixel(middle.x(), middle.y());
        return colour != -1 && colour != 0xFF0000;
    };
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), drawnInside))
        << "the drawn rectangle shows: " << std::hex << program.pixel(middle.x(), middle.y());
    program.saveScreen("components-drawn-inside.png", QRect(0, 0, 1260, 700));

    program.xdotool({"key", "ctrl+z"});
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(inside) == "0"; }));
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return program.pixel(middle.x(), middle.y()) == 0xFF0000; }));
    program.xdotool({"key", "ctrl+shift+z"});
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(inside) == "1"; }));
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), drawnInside))
        << "the rectangle shows again after the redo: " << std::hex << program.pixel(middle.x(), middle.y());
}

// The instance above the component is drawn by the render processes from
// their copy of the component's tree: a rectangle drawn into the component
// shows in the instance at the same place, leaves it with the undo and
// comes back with the redo.
TEST_F(ComponentsProgram, ARectangleDrawnIntoAComponentShowsInItsInstance)
{
    useProject("Cards");
    const ComponentId card = prepare(file, prepareCache(), true);
    const QString inside = QString("SELECT COUNT(*) FROM nodes WHERE parent_id >> 32 = %1").arg(card.internalId());
    const auto query = [&](const QString &sql) { return TestSupport::sqliteQuery(file, sql); };

    ASSERT_TRUE(startAndOpen(QDeadlineTimer(3 * Timeout)));
    std::vector<QRect> areas;
    const auto bothDrawn = [&] {
        areas = redAreas(program.screen());
        return areas.size() == 2
               && std::ranges::all_of(areas, [](const QRect &area) { return area.width() > 60 && area.height() > 50; })
               && areas[0].size() == areas[1].size();
    };
    const bool drawn = pollUntil(QDeadlineTimer(Timeout), bothDrawn);
    program.saveScreen("components-instance-opened.png", QRect(0, 0, 1260, 700));
    ASSERT_TRUE(drawn) << "the card and its instance are drawn red: " << areas.size() << " areas";
    const QRect instance = areas[0];
    const QRect component = areas[1];

    const QPoint middle = drawRectangleInto(component);
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(inside) == "1"; }));
    const QPoint inInstance = instance.topLeft() + (middle - component.topLeft());
    const auto drawnIn = [&](QPoint spot) {
        const int colour = program.pixel(spot.x(), spot.y());
        return colour != -1 && colour != 0xFF0000;
    };
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return drawnIn(middle) && drawnIn(inInstance); }))
        << "the rectangle shows in the instance: " << std::hex << program.pixel(inInstance.x(), inInstance.y());
    EXPECT_EQ(program.pixel(inInstance.x(), inInstance.y()), program.pixel(middle.x(), middle.y()));
    program.saveScreen("components-drawn-into-instance.png", QRect(0, 0, 1260, 700));

    program.xdotool({"key", "ctrl+z"});
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(inside) == "0"; }));
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        return program.pixel(inInstance.x(), inInstance.y()) == 0xFF0000;
    })) << "the undo takes the rectangle out of the instance";
    program.xdotool({"key", "ctrl+shift+z"});
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(inside) == "1"; }));
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return drawnIn(inInstance); }))
        << "the redo brings it back into the instance";
}

} // namespace
