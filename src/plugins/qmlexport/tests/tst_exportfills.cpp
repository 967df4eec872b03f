// What the canvas shows of a fill and a frame's edge, in exported files and
// in the preview, drawn by Qt Quick.
#include <qmlexport/qmlexporter.h>
#include <qmlexport/qmlpreview.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstorage.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickView>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

using namespace DesignerCore;
using namespace QmlExport;

namespace {

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleShapeType = BuiltinIds::Type::RectangleShape;
constexpr TypeId linearGradientType = BuiltinIds::Type::LinearGradient;
constexpr TypeId gradientStopType = BuiltinIds::Type::GradientStop;

// Runs as the initializer of the fixture's first member, so the backend is chosen before a test
// builds its first QQuickWindow; Qt does not let the graphics API change after that. The software
// backend draws without a GPU. The returned reference comes from qGuiApp, so an application object
// must exist before a fixture is constructed.
QGuiApplication &fillsApplication()
{
    Sqlite::LibraryInitializer::initialize();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return *qGuiApp;
}

// A file that cannot be opened yields a marker instead of an empty string, so text checks on it
// fail and the failure message shows why.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Compares channel by channel and ignores alpha. The slack is needed because samples are taken a
// little inside a gradient's ends: pixel 8 of 200 lies about 4% along, so red has already dropped
// to about 244 and blue risen to about 11.
bool near(const QColor &p, const QColor &q)
{
    constexpr int tolerance = 40;
    return std::abs(p.red() - q.red()) <= tolerance && std::abs(p.green() - q.green()) <= tolerance
           && std::abs(p.blue() - q.blue()) <= tolerance;
}

class ExportFills : public testing::Test
{
protected:
    ExportFills()
    {
        resources = std::make_unique<ProjectResources>(dir.filePath("Demo.orvex").toStdString(), &observers, nullptr,
                                                       ProjectActivationContext{});
        // The model was given the address of this pointer, not the storage itself, so it is filled
        // in before the project is attached.
        currentStorage = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
    }

    // Members are destroyed in reverse order, resources before model, so the model has to let go
    // of the project here, while the storage still exists.
    ~ExportFills() override { model.detachProject(); }

    PropertyDeclarationId declaration(TypeId type, std::string_view name)
    {
        return resources->storage().propertyDeclarationId(type, name);
    }

    // Resolves each property name against the type and makes the object in a single request. The
    // names are views, so they must outlive the call; the literals used here do.
    ObjectId create(TypeId type, NodeId parent, std::string_view displayName, std::uint32_t kind,
                    std::vector<std::pair<std::string_view, PropertyValue>> properties)
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = kind;
        request.placement = Placement::under(parent);
        request.displayName = displayName;
        for (auto &[name, value] : properties)
            request.properties.push_back({declaration(type, name), value});
        return model.createObjects(request);
    }

    // A 200 x 100 design rectangle filled red on the left, blue on the right,
    // its gradient made as the inspector makes one.
    ObjectId gradientRectangle(PageId page)
    {
        const ObjectId shape = create(rectangleShapeType, page, "Swatch", 0,
                                      {{"width", 200.0}, {"height", 100.0}, {"strokeWidth", 0.0}});
        // The gradient and its two stops are described as one tree and created by one call below.
        // Its line runs from x 0 to 200 at constant y, so colour depends on x alone and spans the
        // shape's full width.
        ObjectDescription gradient;
        gradient.typeId = linearGradientType;
        gradient.kind = 1;
        // Only the first entry spells out std::pair; the braced ones take their type from it, so
        // an entry put in front must spell it too.
        for (auto [name, value] : {std::pair{"x1", 0.0}, {"y1", 0.0}, {"x2", 200.0}, {"y2", 0.0}})
            gradient.properties.push_back({declaration(linearGradientType, name), value});
        for (auto [position, color] : {std::pair{0.0, QColor(Qt::red)}, {1.0, QColor(Qt::blue)}}) {
            ChildCreationRequest stop;
            stop.typeId = gradientStopType;
            stop.properties = {{declaration(gradientStopType, "position"), position},
                               {declaration(gradientStopType, "color"), color}};
            gradient.children.push_back(std::move(stop));
        }
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns one. The same holds in draw.
        EXPECT_TRUE(model.createObjectInProperty(PropertyId(shape, declaration(rectangleShapeType, "fillGradient")),
                                                 gradient)
                        .isValid());
        return shape;
    }

    // The exported file whose root is the object.
    static QString fileOf(const QString &folder, ObjectId object)
    {
        // The underscore and the newline bound the number on both sides: 12 matches an id line
        // ending in _12, but not _112 or _123.
        const QString idSuffix = QStringLiteral("_%1\n").arg(object.internalId());
        for (QDirIterator it(folder, {"*.qml"}, QDir::Files); it.hasNext();) {
            const QString file = it.next();
            const QString text = readText(file);
            // Only the first id in the text is examined, so a file that holds the object deeper
            // down is not returned. With no match the result is an empty path.
            const qsizetype idLine = text.indexOf("id: ");
            if (idLine >= 0 && text.mid(idLine, text.indexOf('\n', idLine) - idLine + 1).endsWith(idSuffix))
                return file;
        }
        return {};
    }

    // The file drawn by Qt Quick at its root's own size.
    QImage draw(const QString &file, const QString &importPath)
    {
        QQuickView view;
        // The import path and the warnings handler are both in place before setSource, which loads
        // a local file at once.
        view.engine()->addImportPath(importPath);
        QStringList warnings;
        QObject::connect(view.engine(), &QQmlEngine::warnings, [&](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings << error.toString();
        });
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setSource(QUrl::fromLocalFile(file));
        EXPECT_EQ(view.status(), QQuickView::Ready) << file.toStdString();
        view.show();
        const QImage image = view.grabWindow();
        // Checked after the grab, so warnings raised while drawing count as well as those from
        // loading.
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        return image;
    }

    QGuiApplication &app = fillsApplication();
    QTemporaryDir dir;
    ProjectModelObservers observers;
    ProjectStorageInterface *currentStorage = nullptr;
    // Declared after currentStorage and observers, whose addresses it takes, so both outlive it.
    ProjectModel model{&currentStorage, &observers, nullptr, nullptr};
    std::unique_ptr<ProjectResources> resources;
};

TEST_F(ExportFills, AGradientFillShowsBothStopsInTheFileAndInThePreview)
{
    ObjectId swatch;
    {
        ProjectModelTransaction transaction{model, "Swatch"};
        const PageId home = model.createPage(PageCreationRequest{NodeId{}, false, {}, "Home"});
        swatch = gradientRectangle(home);
        model.setActivePage(home);
    }
    const QString out = dir.filePath("out");
    QmlExporter(model, out.toStdString(), "Demo").exportProject();
    const QString file = fileOf(out + "/Home", swatch);
    // Checking the text first separates a gradient that was not written from one that was written
    // but drawn wrongly.
    ASSERT_TRUE(readText(file).contains("fillGradient: LinearGradient {")) << readText(file).toStdString();

    const QImage exported = draw(file, out);
    ASSERT_EQ(exported.size(), QSize(200, 100));
    EXPECT_TRUE(near(exported.pixelColor(8, 50), Qt::red)) << exported.pixelColor(8, 50).name().toStdString();
    EXPECT_TRUE(near(exported.pixelColor(191, 50), Qt::blue)) << exported.pixelColor(191, 50).name().toStdString();

    QTemporaryDir shown;
    ASSERT_TRUE(shown.isValid());
    ASSERT_TRUE(writePreview(model, shown.path(), "Demo"));
    // The dialog takes over the temporary directory, so the preview is written and the path read
    // before the move.
    QmlPreviewDialog dialog(std::move(shown), QSize(400, 300));
    dialog.show();
    ASSERT_EQ(dialog.quickWidget()->status(), QQuickWidget::Ready);
    const QImage previewed = dialog.quickWidget()->grabFramebuffer();
    // The sample points below hold only at this size: (400 - 200) / 2 and (300 - 100) / 2 both
    // give an offset of 100, so file pixels (8, 50) and (191, 50) become (108, 150) and (291,
    // 150).
    ASSERT_EQ(previewed.size(), QSize(400, 300));
    // The swatch sits centred: 100, 100 to 300, 200.
    EXPECT_TRUE(near(previewed.pixelColor(108, 150), Qt::red)) << previewed.pixelColor(108, 150).name().toStdString();
    EXPECT_TRUE(near(previewed.pixelColor(291, 150), Qt::blue)) << previewed.pixelColor(291, 150).name().toStdString();
}

// The canvas clips a frame's children only where its clip is stored.
TEST_F(ExportFills, AFrameClipsInTheFileOnlyWhereItsClipIsStored)
{
    struct Case
    {
        const char *name;
        // Three states: empty means no clip is stored, which differs from a stored false.
        std::optional<bool> clip;
        ObjectId frame;
    } cases[] = {{"Plain", std::nullopt, {}}, {"Clipped", true, {}}, {"Open", false, {}}};
    {
        ProjectModelTransaction transaction{model, "Frames"};
        const PageId home = model.createPage(PageCreationRequest{NodeId{}, false, {}, "Home"});
        // Taken by reference so the new id stays in the table for the second loop.
        for (Case &entry : cases) {
            std::vector<std::pair<std::string_view, PropertyValue>> properties{{"width", 50.0}, {"height", 50.0}};
            if (entry.clip)
                properties.push_back({"clip", *entry.clip});
            entry.frame = create(itemType, home, entry.name, 1, properties);
        }
    }
    const QString out = dir.filePath("out");
    QmlExporter(model, out.toStdString(), "Demo").exportProject();

    // Declared outside the loop so that it outlives the components and root objects made with it.
    QQmlEngine engine;
    engine.addImportPath(out);
    for (const Case &entry : cases) {
        const QString file = fileOf(out + "/Home", entry.frame);
        const QString text = readText(file);
        // A stored false must be written out too, so Open expects one line and Plain none. Both
        // load with clip false, so only this count tells them apart.
        EXPECT_EQ(text.count("clip:"), entry.clip ? 1 : 0) << entry.name << "\n" << text.toStdString();
        QQmlComponent component(&engine, QUrl::fromLocalFile(file));
        // The caller owns what create returns, and it is null when the file fails to load, hence
        // the assertion before the property is read.
        std::unique_ptr<QObject> root(component.create());
        ASSERT_TRUE(root) << entry.name << ": " << component.errorString().toStdString();
        EXPECT_EQ(root->property("clip").toBool(), entry.clip.value_or(false)) << entry.name;
    }
}

} // namespace
