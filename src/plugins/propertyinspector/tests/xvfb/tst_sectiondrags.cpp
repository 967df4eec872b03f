// build/bin/orvex as a user meets the appearance sections: on Xvfb, a
// project with a rectangle and an image is opened from the welcome page;
// the spin boxes are found on the accessibility bus below their labels and
// dragged sideways with the real pointer: the rectangle's opacity, corner
// radius, fill alpha and stroke width, and, with the image picked in the
// hierarchy, the image section's opacity, which the image holds no value of
// and shows as 100 %. Each drag leaves one history row and, in the file, the
// value the spin box ended on.

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectstorage.h>
#include <designercore/model/projectstoragetypes.h>
#include <designercore/testsupport/programtest.h>
#include <systemstorage/builtinids.h>
#include <testsupport/accessibilitybus.h>
#include <testsupport/screenimage.h>
#include <testsupport/wholeprogram.h>
#include <testsupport/imagebytes.h>

#include <propertyinspector/testsupport/inspectorprogram.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

using namespace DesignerCore;
using InspectorScreen::Accessible;
using InspectorScreen::Finder;
using InspectorScreen::shownOf;
using InspectorScreen::spinBoxUnder;
using TestSupport::pollUntil;
using TestSupport::sqliteQuery;
using TestSupport::screenImage;

constexpr int Timeout = InspectorScreen::Timeout;

struct Prepared
{
    ObjectId rectangle;
    ObjectId image;
    PropertyDeclarationId fillColor;
    PropertyDeclarationId opacity;
    PropertyDeclarationId radius;
    PropertyDeclarationId strokeWidth;
    PropertyDeclarationId imageOpacity;
};

class SectionDrags : public InspectorScreen::InspectorProgram
{};

TEST_F(SectionDrags, EachSpinBoxDragIsOneHistoryRowEndingOnTheShownValue)
{
    Prepared p;
    writeProject("Sections", [&](ProjectModel &model, ProjectStorage &storage) {
        DesignerCoreTest::PageSetUp page{model, storage};
        p.rectangle = page.rectangle("Box");
        p.fillColor = page.write(p.rectangle, "fillColor", QColor::fromRgba(0x80FF0000));
        page.write(p.rectangle, "strokeColor", QColor(Qt::blue));
        p.strokeWidth = page.write(p.rectangle, "strokeWidth", 2.0);
        p.radius = page.write(p.rectangle, "radius", 4.0);
        p.opacity = page.write(p.rectangle, "opacity", 0.5);

        p.image = page.add(BuiltinIds::Type::Image, "Photo");
        const QByteArray png = TestSupport::imageFileBytes(QSize(16, 16), Qt::green);
        const AssetId asset = model.addAsset(
            NewAsset{"image", "png", std::as_bytes(std::span(png.constData(), std::size_t(png.size()))), "Green"});
        model.setProperty(PropertyId{p.image, page.declaration(p.image, "source")}, asset);
        // No opacity of its own: the render process reports the image's.
        p.imageOpacity = page.declaration(p.image, "opacity");
        page.select(p.rectangle);
    });

    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));

    const auto stored = [&](ObjectId object, PropertyDeclarationId declaration) {
        return sqliteQuery(file, QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                     .arg(object.internalId())
                                     .arg(declaration.internalId()));
    };
    const auto rows = [&] { return sqliteQuery(file, "SELECT COUNT(*) FROM history").toInt(); };
    const auto lastRow = [&] { return sqliteQuery(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1"); };
    const auto reveal = [&](const Finder &find, const QStringList &foldable) { return inspector.reveal(find, foldable); };

    // A sideways drag over the spin box's number in steps of 4 pixels;
    // `read` gives the file's value in the spin box's units.
    struct Drag
    {
        const char *what;
        Finder find;
        QStringList foldable;
        std::function<double()> read;
        int dx;
        QString description;
    };
    // Not a number while the file holds none.
    const auto number = [&](ObjectId object, PropertyDeclarationId declaration, double scale) {
        return [=] {
            const QString text = stored(object, declaration);
            return text.isEmpty() ? qQNaN() : text.toDouble() / scale;
        };
    };
    // A colour's alpha is the high byte of the 16-bit word after its spec.
    const auto alphaPercent = [&](ObjectId object, PropertyDeclarationId declaration) {
        return [=, this] {
            const QString hex = sqliteQuery(
                file, QString("SELECT hex(value) FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                          .arg(object.internalId())
                          .arg(declaration.internalId()));
            return hex.mid(10, 2).toInt(nullptr, 16) * 100.0 / 255;
        };
    };
    const Finder fillAlpha = InspectorScreen::fillAlpha;
    const QString setProperty = "Set property";
    const QList<Drag> rectangleDrags{
        {"opacity", spinBoxUnder("Opacity"), {}, number(p.rectangle, p.opacity, 0.01), 4, setProperty},
        {"corner radius", spinBoxUnder("Corner Radius"), {}, number(p.rectangle, p.radius, 1), 4, "Set corner radius"},
        {"fill alpha", fillAlpha, {}, alphaPercent(p.rectangle, p.fillColor), -4, "set fill color"},
        {"stroke width", spinBoxUnder("Width", "Stroke"), {}, number(p.rectangle, p.strokeWidth, 1), 4, setProperty},
    };
    const auto dragged = [&](const Drag &drag) {
        SCOPED_TRACE(drag.what);
        const std::optional<Accessible> box = reveal(drag.find, drag.foldable);
        ASSERT_TRUE(box) << inspector.lastTree().toStdString() << program.output().toStdString();
        const double before = std::isnan(drag.read()) ? box->value.toDouble() : drag.read();
        const int rowsBefore = rows();
        // Only the number's first digits take a drag; the rest of the field
        // takes the text cursor.
        const QRect number = box->children.isEmpty() ? box->extents : box->children.first().extents;
        inspector.drag(QPoint(number.left() + 2, number.center().y()), drag.dx, 10);
        ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return !std::isnan(drag.read()) && drag.read() != before; }))
            << program.output().toStdString();
        // The file holds the value the spin box shows last.
        double shown = qQNaN();
        EXPECT_TRUE(inspector.settled(drag.find, drag.read, &shown)) << drag.read() << " in the file, shown " << shown;
        EXPECT_EQ(rows(), rowsBefore + 1);
        EXPECT_TRUE(lastRow().startsWith(drag.description)) << lastRow().toStdString();
        EXPECT_GT(drag.read() * drag.dx, before * drag.dx);
    };

    // The rectangle panel, for tools/screenshot wholeprogram.
    ASSERT_TRUE(reveal(spinBoxUnder("Width", "Stroke"), {"Position", "Layout"})) << inspector.lastTree().toStdString();
    if (const QString shots = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !shots.isEmpty())
        screenImage(program.screenFile()).save(shots + "/wholeprogram-sections.png");

    for (const Drag &drag : rectangleDrags)
        dragged(drag);

    // The image, picked in the hierarchy.
    std::optional<Accessible> photo = reveal(
        [](const Accessible &tree) {
            const auto items = shownOf(tree, "tree item", "Photo");
            return items.isEmpty() ? nullptr : items.first();
        },
        {});
    ASSERT_TRUE(photo) << inspector.lastTree().toStdString();
    inspector.click(photo->extents);
    // The image section's opacity: the first spin box below its header.
    const Finder imageOpacity = [](const Accessible &tree) -> const Accessible * {
        const Accessible *header = nullptr;
        for (const Accessible *label : shownOf(tree, "label", "Image")) {
            if (label->extents.width() > 150)
                header = label;
        }
        const Accessible *best = nullptr;
        for (const Accessible *node : header ? shownOf(tree, "spin box") : QList<const Accessible *>{}) {
            if (node->extents.top() >= header->extents.bottom() && (!best || node->extents.top() < best->extents.top()))
                best = node;
        }
        return best;
    };
    // Without a value of its own the image shows the rendered 100 %, and a
    // drag from there is one step too.
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        const std::optional<Accessible> box = reveal(imageOpacity, {"Position", "Layout"});
        return box && box->value.toDouble() == 100;
    })) << inspector.lastTree().toStdString();
    dragged({"image opacity", imageOpacity, {"Position", "Layout"}, number(p.image, p.imageOpacity, 0.01), -4,
             setProperty});
}

} // namespace
