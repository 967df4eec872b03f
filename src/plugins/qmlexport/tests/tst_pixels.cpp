// Exported layers drawn by Qt Quick look as the render puppet draws their
// nodes.
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <qmlexport/qmlexporter.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/builtinids.h>

#include <testsupport/imagebytes.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

// The graphics API has to be chosen before the first Qt Quick window exists. The fixture calls
// this while it is being constructed, which is ahead of any view that render() opens. The
// application object must already exist, since qGuiApp is dereferenced.
QGuiApplication &pixelApplication()
{
    // The exported files are drawn without a GPU in this process.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return *qGuiApp;
}

// Keeps the latest image of each node, a newer one replacing the older. A node that is present in
// the map has therefore been drawn at least once, which is what the tests wait for.
struct ImageObserver final : ProjectModelObserver
{
    void instanceImageChanged(NodeId node, const QImage &image) override { images[node] = image; }
    std::map<NodeId, QImage> images;
};

// A file that can't be opened reads as empty, so the checks on its text fail in the ordinary way.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The limit is inclusive and applies to each channel by itself, alpha included: with a tolerance
// of 24, 20 and 44 are near, 20 and 45 are not.
bool near(const QColor &p, const QColor &q, int tolerance)
{
    return std::abs(p.red() - q.red()) <= tolerance && std::abs(p.green() - q.green()) <= tolerance
           && std::abs(p.blue() - q.blue()) <= tolerance && std::abs(p.alpha() - q.alpha()) <= tolerance;
}

// The share of pixels away from edges whose channels all lie within the
// tolerance; on an edge the renderers smooth differently.
double matchingShare(const QImage &first, const QImage &second, int tolerance)
{
    // Images of different sizes can't be compared pixel by pixel. They score 0, which fails the
    // threshold of the tests.
    if (first.size() != second.size() || first.isNull())
        return 0;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    // A pixel is on an edge when one of its up to eight neighbours differs from it by more than
    // the tolerance. Neighbours outside the image are passed over, so the pixels along the border
    // are compared too if their surroundings are even.
    const auto onEdge = [&](const QImage &image, int x, int y) {
        const QColor centre = image.pixelColor(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint neighbour(x + dx, y + dy);
                if (image.rect().contains(neighbour) && !near(image.pixelColor(neighbour), centre, tolerance))
                    return true;
            }
        }
        return false;
    };
    qint64 compared = 0;
    qint64 matching = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // An edge in either image is enough to leave the pixel out, as the two may place the
            // same edge a pixel apart.
            if (onEdge(a, x, y) || onEdge(b, x, y))
                continue;
            ++compared;
            if (near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance))
                ++matching;
        }
    }
    // With 3600 pixels compared and 3540 of them matching the share is 0.983. If every pixel lies
    // on an edge nothing was compared, and the result is 0 and not a division by zero.
    return compared ? double(matching) / double(compared) : 0;
}

class ExportPixels : public PuppetRoad
{
protected:
    void SetUp() override
    {
        PuppetRoad::SetUp();
        // The observer is registered before a test attaches its project, so it is there for the
        // first image.
        m_model.addObserver(&m_images);
    }

    void TearDown() override
    {
        PuppetRoad::TearDown();
        // m_images belongs to this class and is destroyed before the members of the base class. It
        // has to leave the model here, or the model would be left with a pointer to a dead
        // observer.
        m_model.removeObserver(&m_images);
    }

    // The layer file drawn at its root's own size, placed in the puppet's
    // picture frame: the item's bounding rectangle, which may reach past it.
    QImage render(const QString &file, const QRectF &boundingRect)
    {
        QQuickView view;
        // The parent of the page's folder is the export's root: for export/Home/plain.qml it is
        // export. Modules that lie beside the page's folder are found from there.
        view.engine()->addImportPath(QFileInfo(file).absolutePath() + "/..");
        // What the layer doesn't cover must keep alpha 0, because both the wait for ink below and
        // the comparison with the puppet's image read alpha.
        view.setColor(Qt::transparent);
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        QStringList warnings;
        // Connected before the source is set, so that warnings raised while the file loads are
        // collected as well.
        QObject::connect(view.engine(), &QQmlEngine::warnings, [&](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings << error.toString();
        });
        view.setSource(QUrl::fromLocalFile(file));
        EXPECT_EQ(view.status(), QQuickView::Ready) << file.toStdString();
        view.show();
        // A polygon or star can take its path a few frames after the first.
        const auto inked = [](const QImage &image) {
            // Converted once so that pixel() reads the same ARGB layout whatever format the grab
            // has. A null image has no rows and counts as not inked.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x)
                    if (qAlpha(argb.pixel(x, y)) != 0)
                        return true;
            return false;
        };
        QImage grabbed;
        // Each try stores its grab in grabbed, so after a successful wait it holds the very image
        // that passed the check.
        EXPECT_TRUE(waitFor([&] { return inked(grabbed = view.grabWindow()); })) << file.toStdString();
        // One QML warning fails the layer even when its picture looks right.
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        QImage frame(boundingRect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and those the grab doesn't cover would otherwise be
        // compared as noise.
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        // The grab begins at the root's origin, the frame at the bounding rectangle's corner. With
        // a corner at -3, -3 the grab lands at 3, 3 and the strip around it stays transparent.
        painter.drawImage(-boundingRect.topLeft(), grabbed);
        return frame;
    }

    // Held for the call that initialises it: the software renderer is chosen each time a fixture
    // is constructed.
    QGuiApplication &m_application = pixelApplication();
    ImageObserver m_images;
};

// One page gets a layer of each kind, the project is exported once, and then each file is drawn
// and compared with the puppet's image of the same node. A new kind of layer needs an entry in the
// list with the file name its display name leads to, such as "Plain" and plain.qml.
TEST_F(ExportPixels, LayersDrawAsTheRenderPuppetDrawsTheirNodes)
{
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    struct Layer
    {
        ObjectId node;
        QString file;
        // True when the pixel in the middle is sure to be covered, so that it can be compared
        // exactly. Text sets it to false.
        bool solidCentre = true;
    };
    // Declared outside the block because the nodes are needed after the transaction has ended.
    std::vector<Layer> layers;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        const auto create = [&](std::string_view name, QColor color, double radius, QColor border) {
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.placement = Placement::under(page);
            request.displayName = name;
            request.properties = {{declaration(rectangle, "width"), 120.0},
                                  {declaration(rectangle, "height"), 60.0},
                                  {declaration(rectangle, "color"), color},
                                  {declaration(rectangle, "radius"), radius},
                                  {declaration(rectangle, "border.color"), border},
                                  {declaration(rectangle, "border.width"), 4.0}};
            return m_model.createObjects(request);
        };
        layers.push_back({create("Plain", QColor(200, 30, 30), 0, QColor(20, 20, 200)), "plain.qml"});
        layers.push_back({create("Rounded", QColor(30, 160, 60), 12, QColor(250, 200, 0)), "rounded.qml"});
        // A design rectangle is written as a plain Rectangle.
        const TypeId shape = BuiltinIds::Type::RectangleShape;
        // The property ids are looked up on the shape type itself, not on Rectangle, though
        // several properties share their names.
        const auto shapeDeclaration = [&](const char *name) {
            return m_resources->storage().propertyDeclarationId(shape, name);
        };
        ObjectCreationRequest request;
        request.typeId = shape;
        request.placement = Placement::under(page);
        request.displayName = "Shape";
        request.properties = {{shapeDeclaration("width"), 100.0},
                              {shapeDeclaration("height"), 80.0},
                              {shapeDeclaration("fillColor"), QColor(40, 90, 200)},
                              {shapeDeclaration("strokeColor"), QColor(240, 240, 240)},
                              {shapeDeclaration("strokeWidth"), 6.0},
                              {shapeDeclaration("radius"), 8LL}};
        layers.push_back({m_model.createObjects(request), "shape.qml"});

        // A dashed stroke only the design rectangle draws: it stays a
        // RectangleShape of QtQuick.Shapes.DesignHelpers.
        const TypeId strokeStyle{447};
        // The enumerator is found by its name among those of the type, so the test holds no
        // enumerator id of its own.
        const auto dashLine = std::ranges::find_if(SystemStorage::type(strokeStyle.internalId()).enumeratorIds,
                                                   [](std::uint64_t id) {
                                                       return SystemStorage::enumeratorName(id) == "DashLine";
                                                   });
        // Stops the test before the end iterator could be dereferenced below.
        ASSERT_NE(dashLine, SystemStorage::type(strokeStyle.internalId()).enumeratorIds.end());
        ObjectCreationRequest dashed;
        dashed.typeId = shape;
        dashed.placement = Placement::under(page);
        dashed.displayName = "Dashed";
        dashed.properties = {{shapeDeclaration("width"), 120.0},
                             {shapeDeclaration("height"), 90.0},
                             {shapeDeclaration("fillColor"), QColor(230, 120, 20)},
                             {shapeDeclaration("strokeColor"), QColor(20, 20, 120)},
                             {shapeDeclaration("strokeWidth"), 8.0},
                             {shapeDeclaration("strokeStyle"), EnumeratorId::create(*dashLine)},
                             {shapeDeclaration("radius"), 0LL}};
        layers.push_back({m_model.createObjects(dashed), "dashed.qml"});

        // The polygon and the star keep their Qt Quick types, corner counts
        // and stroke.
        const auto cornered = [&](TypeId type, std::string_view name, const char *count, long long corners,
                                  QColor fill) {
            // Looked up on the type passed in, so the same lambda serves the polygon with its
            // sideCount and the star with its pointCount.
            const auto typeDeclaration = [&](const char *property) {
                return m_resources->storage().propertyDeclarationId(type, property);
            };
            ObjectCreationRequest request;
            request.typeId = type;
            request.placement = Placement::under(page);
            request.displayName = name;
            request.properties = {{typeDeclaration("width"), 110.0},
                                  {typeDeclaration("height"), 100.0},
                                  {typeDeclaration("fillColor"), fill},
                                  {typeDeclaration("strokeColor"), QColor(20, 20, 20)},
                                  {typeDeclaration("strokeWidth"), 3.0},
                                  {typeDeclaration(count), corners}};
            return m_model.createObjects(request);
        };
        layers.push_back({cornered(BuiltinIds::Type::RegularPolygonShape, "Pentagon", "sideCount", 5,
                                   QColor(60, 200, 120)),
                          "pentagon.qml"});
        layers.push_back(
            {cornered(BuiltinIds::Type::StarShape, "Seven", "pointCount", 7, QColor(240, 210, 60)), "seven.qml"});
        // A count no one could see drawn: both draw it as the same 1000.
        layers.push_back({cornered(BuiltinIds::Type::StarShape, "Burst", "pointCount", 10000000,
                                   QColor(200, 80, 200)),
                          "burst.qml"});

        // Text: only the glyphs' insides are compared, the centre may fall
        // between letters.
        const TypeId text = BuiltinIds::Type::Text;
        ObjectCreationRequest label;
        label.typeId = text;
        label.placement = Placement::under(page);
        label.displayName = "Caption";
        // No width or height is set, so the size of this layer follows from the text and its font.
        label.properties = {{declaration(text, "text"), Utils::ShortString("Orvex")},
                            {declaration(text, "color"), QColor(10, 10, 10)},
                            {declaration(text, "font.pixelSize"), 32LL}};
        layers.push_back({m_model.createObjects(label), "caption.qml", false});


        // A picture from the project's assets: the puppet reads the stored
        // bytes, the export a file beside its Assets singleton.
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(QColor(20, 140, 90));
        // The patch covers x 15 to 44 and y 10 to 29. The centre of the picture at 30, 20 falls
        // inside it, so the exact check of the centre pixel sees the patch and not the background.
        for (int y = 10; y < 30; ++y)
            for (int x = 15; x < 45; ++x)
                picture.setPixelColor(x, y, QColor(230, 210, 40));
        const QByteArray png = TestSupport::imageFileBytes(picture);
        // The span only points into png, which therefore has to outlive this call.
        const AssetId logo = m_model.addAsset({"image", "png", std::as_bytes(std::span(png.constData(), png.size())),
                                               "logo"});
        const TypeId image{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Image"))};
        ObjectCreationRequest pictureRequest;
        pictureRequest.typeId = image;
        pictureRequest.placement = Placement::under(page);
        pictureRequest.displayName = "Picture";
        // The item has the picture's own 60 x 40, so the picture isn't stretched.
        pictureRequest.properties = {{declaration(image, "width"), 60.0},
                                     {declaration(image, "height"), 40.0},
                                     {declaration(image, "source"), logo}};
        layers.push_back({m_model.createObjects(pictureRequest), "picture.qml"});
        m_model.setActivePage(page);
    }

    for (const Layer &layer : layers) {
        // The image and the bounding rectangle are both needed below and are waited for together.
        // Going on without the image would make the later at() throw.
        ASSERT_TRUE(waitFor([&] {
            return m_images.images.contains(layer.node)
                   && !m_resources->cacheStorage().fetchInstanceInfo(layer.node).boundingRect.isEmpty();
        })) << layer.file.toStdString();
    }

    const QString out = m_dir.filePath("export");
    QmlExport::QmlExporter exporter(m_model, out.toStdString(), "Demo");
    exporter.exportProject();

    for (const Layer &layer : layers) {
        SCOPED_TRACE(layer.file.toStdString());
        const QImage puppet = m_images.images.at(layer.node);
        const QRectF bounds = m_resources->cacheStorage().fetchInstanceInfo(layer.node).boundingRect;
        // toSize() rounds to whole pixels, as render() does for its frame, so both images get the
        // same size and matchingShare() can compare them.
        const QSize size = bounds.size().toSize();
        const QImage exported = render(out + "/Home/" + layer.file, bounds);
        // The puppet's image need not have the item's size in pixels, so it is brought to the size
        // of the frame first.
        const QImage scaledPuppet = puppet.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Both drew the fill, not nothing.
        const QPoint centre(size.width() / 2, size.height() / 2);
        if (layer.solidCentre) {
            // Exact equality is asked here, unlike the tolerance of 24 below: inside an even fill
            // there is nothing to smooth.
            EXPECT_EQ(exported.pixelColor(centre), scaledPuppet.pixelColor(centre));
            EXPECT_EQ(scaledPuppet.pixelColor(centre).alpha(), 255);
        } else {
            const auto opaque = [](const QImage &image) {
                qint64 count = 0;
                const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < argb.height(); ++y)
                    for (int x = 0; x < argb.width(); ++x)
                        count += qAlpha(argb.pixel(x, y)) == 255;
                return count;
            };
            // Without a known solid pixel, a minimum of fully opaque ones shows that glyphs were
            // drawn. Two blank images would otherwise match perfectly.
            EXPECT_GT(opaque(scaledPuppet), 20);
            EXPECT_GT(opaque(exported), 20);
        }
        EXPECT_GE(matchingShare(exported, scaledPuppet, 24), 0.98);
    }

    // Dashes on both sides: a solid stroke differs only in a few pixels
    // away from edges, so the gaps along the top stroke are counted.
    const auto dashesAndGaps = [](const QImage &image) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // A pair value-initialises both counts to 0. The first counts pixels in the stroke's
        // colour, the second those in the fill's colour, which shows in the gaps.
        std::pair<int, int> counts;
        for (int x = 0; x < argb.width(); ++x) {
            // The row scales with the image, since the puppet's image is used unscaled here: row 6
            // at a height of 90, row 12 at 180. It lies within the stroke, which is 8 wide.
            const QColor pixel = argb.pixelColor(x, argb.height() * 6 / 90);
            counts.first += near(pixel, QColor(20, 20, 120), 24);
            counts.second += near(pixel, QColor(230, 120, 20), 24);
        }
        return counts;
    };
    // The plain, rounded and design rectangles come before it in the list, so a layer inserted
    // ahead of the dashed one would shift this index.
    const Layer &dashed = layers.at(3);
    const QRectF dashedBounds = m_resources->cacheStorage().fetchInstanceInfo(dashed.node).boundingRect;
    for (const QImage &image : {m_images.images.at(dashed.node), render(out + "/Home/" + dashed.file, dashedBounds)}) {
        const auto [dashPixels, gapPixels] = dashesAndGaps(image);
        EXPECT_GT(dashPixels, 10);
        // A solid stroke would leave no fill colour along this row and fail here, while a missing
        // stroke fails the check before.
        EXPECT_GT(gapPixels, 10);
    }
    // Exactly one means the import is there and isn't repeated.
    EXPECT_EQ(readAll(out + "/Home/dashed.qml").count("import QtQuick.Shapes.DesignHelpers\n"), 1);
}

// The component lives on the Library page and its instance on Home, so the instance's file has to
// reach into the other page's module to draw anything.
TEST_F(ExportPixels, AnInstanceOfAComponentOnAnotherPageDrawsAsItsComponent)
{
    const TypeId item = BuiltinIds::Type::Item;
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    ObjectId instance;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId library = m_model.createPage(PageCreationRequest{NodeId{}, false, "Library", {}});
        const PageId home = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        // A card of 40 x 30 whose right half is a red child.
        ObjectCreationRequest cardRequest;
        cardRequest.typeId = item;
        cardRequest.placement = Placement::under(library);
        cardRequest.displayName = "Card";
        cardRequest.componentName = "Card";
        cardRequest.properties = {{declaration(item, "width"), 40.0}, {declaration(item, "height"), 30.0}};
        const ComponentId card = m_model.createComponent(cardRequest);
        ASSERT_TRUE(card.isValid());
        ObjectCreationRequest child;
        child.typeId = rectangle;
        // The component's id serves twice: as a node it is the parent of the child, and as a type
        // further down it is what the instance is made of.
        child.placement = Placement::under(NodeId(card));
        child.displayName = "Half";
        // The child covers x 20 to 39. The Item around it draws nothing itself, so the left half
        // stays transparent.
        child.properties = {{declaration(rectangle, "x"), 20.0},
                            {declaration(rectangle, "width"), 20.0},
                            {declaration(rectangle, "height"), 30.0},
                            {declaration(rectangle, "color"), QColor(Qt::red)}};
        m_model.createObjects(child);

        ObjectCreationRequest use;
        use.typeId = TypeId(card);
        use.placement = Placement::under(home);
        use.displayName = "cardcopy";
        instance = m_model.createObjects(use);
        ASSERT_TRUE(instance.isValid());
        m_model.setActivePage(home);
    }

    ASSERT_TRUE(waitFor([&] {
        return m_images.images.contains(instance)
               && !m_resources->cacheStorage().fetchInstanceInfo(instance).boundingRect.isEmpty();
    }));
    const QRectF bounds = m_resources->cacheStorage().fetchInstanceInfo(instance).boundingRect;
    // The request for the instance sets no size, so 40 x 30 can only come from the component.
    EXPECT_EQ(bounds, QRectF(0, 0, 40, 30));

    const QString out = m_dir.filePath("export");
    QmlExport::QmlExporter exporter(m_model, out.toStdString(), "Demo");
    exporter.exportProject();
    // The component's name is qualified with that of its page. The test stops here if the
    // reference is missing, as the drawing would then prove nothing about it.
    ASSERT_TRUE(readAll(out + "/Home/cardcopy.qml").contains("Library.Card {"));

    const QImage puppet = m_images.images.at(instance).scaled(bounds.size().toSize(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation);
    const QImage exported = render(out + "/Home/cardcopy.qml", bounds);
    // One point in the red half and one in the empty half are checked in both images, so two
    // images that are wrong in the same way can't pass by matching each other.
    for (const QImage &image : {puppet, exported}) {
        EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(10, 15).alpha(), 0);
    }
    EXPECT_GE(matchingShare(exported, puppet, 24), 0.98);
}

} // namespace
