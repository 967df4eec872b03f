// Exports of a real project, read back as files and loaded by QML.
#include <qmlexport/qmlexporter.h>
#include <qmlexport/qmlpreview.h>

#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/hiddennodes.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstorage.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitereadstatement.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitewritestatement.h>
#include <systemstorage/builtinids.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <systemstorage/systemstorage.h>
#include <testsupport/eventloop.h>
#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/imagebytes.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QLibraryInfo>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <format>
#include <fstream>
#include <functional>
#include <memory>
#include <span>

#include <sys/stat.h>

using namespace DesignerCore;
using namespace QmlExport;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr TypeId rectangleShapeType = BuiltinIds::Type::RectangleShape;
constexpr TypeId textType = BuiltinIds::Type::Text;
constexpr TypeId imageType = BuiltinIds::Type::Image;

// The test main's application is a QApplication: the preview is a dialog.
QGuiApplication &application()
{
    Sqlite::LibraryInitializer::initialize();
    return *qGuiApp;
}

// The bytes as written, read past Qt, which opens no SVG past the limit once
// a preview has been shown.
std::string readFile(const QString &path)
{
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!file)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::span<const std::byte> bytesOf(std::string_view text)
{
    return std::as_bytes(std::span(text));
}

class Exporter : public testing::Test
{
protected:
    Exporter() { openProject("Demo.orvex"); }

    ~Exporter() override { model.detachProject(); }

    // The project of that file in the test's folder, in place of the one open.
    void openProject(const QString &name)
    {
        if (resources) {
            model.detachProject();
            currentStorage = nullptr;
            resources.reset();
        }
        resources = std::make_unique<ProjectResources>(dir.filePath(name).toStdString(), &observers, nullptr,
                                                       ProjectActivationContext{});
        currentStorage = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
    }

    ProjectStorage &storage() { return resources->storage(); }

    // As another program may have written it: the storage itself refuses such names.
    void renameDeclaration(PropertyDeclarationId declaration, const char *name)
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        Sqlite::DatabaseLockGuard lock(database);
        Sqlite::WriteStatement<2> rename{"UPDATE property_declarations SET name=?2 WHERE id=?1", database};
        rename.write(declaration, std::string_view(name));
    }
    // A picture's address as another program writes it, a text of the kind
    // `text` holds: the model gives one only as an asset.
    void writeAddress(ObjectId picture, std::string_view address, PropertyId text)
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        Sqlite::DatabaseLockGuard lock(database);
        const PropertyId source = property(picture, "source");
        Sqlite::WriteStatement<5> write{"INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                                        "SELECT ?1, ?2, ?3, kind, ?4 FROM properties WHERE id = ?5",
                                        database};
        write.write(source.internalId(), source.nodeId().internalId(), source.declarationId().internalId(), address,
                    text.internalId());
    }
    // Objects of the type in the Home page's frame, beside a label of the
    // text, each set up by `place` and holding its address as a text in its
    // source, as another program writes it; the export writes each address
    // as it stands.
    std::vector<ObjectId> objectsNaming(TypeId type, std::string_view name, std::span<const std::string> addresses,
                                        const std::function<void(ObjectId, std::size_t)> &place = {},
                                        const std::string &labelText = "x")
    {
        ObjectId label;
        std::vector<ObjectId> objects;
        {
            ProjectModelTransaction transaction{model, "Edit"};
            const PageId home = page("Home");
            const ObjectId frame = frameOf(home);
            label = create(textType, frame, "Label");
            model.setProperty(property(label, "text"), labelText);
            for (std::size_t index = 0; index < addresses.size(); ++index) {
                objects.push_back(create(type, frame, name));
                if (place)
                    place(objects.back(), index);
            }
            model.setActivePage(home);
        }
        for (std::size_t index = 0; index < objects.size(); ++index)
            writeAddress(objects[index], addresses[index], property(label, "text"));
        const std::string written = exportedQml(dir.filePath("out"));
        for (const std::string &address : addresses)
            EXPECT_NE(written.find("source: \"" + address + "\""), std::string::npos) << address << "\n" << written;
        return objects;
    }

    // The first top-level node of the page.
    NodeId badgeComponentOf(PageId page) { return storage().childNodes(page).front(); }

    PropertyId property(ObjectId object, std::string_view name)
    {
        return PropertyId(object, storage().propertyDeclarationId(storage().objectType(object), name));
    }

    PageId page(std::string_view displayName)
    {
        return model.createPage(PageCreationRequest{NodeId{}, false, {}, displayName});
    }

    ComponentId makeComponent(TypeId type, NodeId parent, std::string_view displayName)
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.placement = Placement::under(parent);
        request.displayName = displayName;
        return model.createComponent(request);
    }

    ObjectId create(TypeId type, NodeId parent, std::string_view displayName, std::uint32_t kind = 0)
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = kind;
        request.placement = Placement::under(parent);
        request.displayName = displayName;
        return model.createObjects(request);
    }

    void exportTo(const QString &folder)
    {
        QmlExporter exporter(model, folder.toStdString(), "Demo");
        exporter.exportProject();
    }

    // Every QML file an export to the folder writes, one after the other.
    std::string exportedQml(const QString &folder)
    {
        exportTo(folder);
        std::string written;
        for (QDirIterator files(folder, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            written += readFile(files.next());
        return written;
    }

    // A frame of 240 by 80 on the page, inside the caller's transaction.
    ObjectId frameOf(PageId page)
    {
        const ObjectId frame = create(itemType, page, "Frame", 1);
        model.setProperty(property(frame, "width"), 240.0);
        model.setProperty(property(frame, "height"), 80.0);
        return frame;
    }

    // The Preview's dialog shown with the software renderer, ready to grab;
    // null when no preview is written.
    std::unique_ptr<QmlPreviewDialog> shownPreview()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QTemporaryDir shown;
        const std::optional<QSize> size = shown.isValid() ? writePreview(model, shown.path(), "Demo") : std::nullopt;
        if (!size)
            return nullptr;
        auto dialog = std::make_unique<QmlPreviewDialog>(std::move(shown), *size);
        dialog->show();
        return dialog;
    }

    QStringList files(const QString &folder)
    {
        QStringList list;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            list << it.next().mid(folder.size() + 1);
        list.sort();
        return list;
    }

    // Every QML file of the folder loads and builds without an error or a
    // warning.
    void expectAllLoad(const QString &folder)
    {
        QQmlEngine engine;
        engine.addImportPath(folder);
        QList<QQmlError> warnings;
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) { warnings += list; });
        for (const QString &file : files(folder)) {
            if (!file.endsWith(".qml") || file.endsWith("Assets.qml"))
                continue;
            QQmlComponent component(&engine, QUrl::fromLocalFile(folder + '/' + file));
            EXPECT_TRUE(component.isReady()) << file.toStdString() << ": " << component.errorString().toStdString();
            std::unique_ptr<QObject> object(component.create());
            EXPECT_TRUE(object) << file.toStdString() << ": " << component.errorString().toStdString();
        }
        for (const QQmlError &warning : warnings)
            ADD_FAILURE() << warning.toString().toStdString();
        expectQmlRuntimeLoads(folder);
    }

    // Qt's own qml runtime loads every file into one engine, in the order
    // given. A last file of the test's own quits once it is built, so the
    // run's end proves that every file before it was loaded.
    void expectQmlRuntimeLoads(const QString &folder)
    {
        const QString last = dir.filePath("BuiltLast.qml");
        {
            QFile file(last);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("import QtQuick\nItem { Component.onCompleted: { console.info(\"every file built\"); "
                       "Qt.callLater(Qt.quit) } }\n");
        }
        QStringList arguments{"-I", folder};
        for (const QString &file : files(folder)) {
            if (file.endsWith(".qml") && !file.endsWith("Assets.qml"))
                arguments << folder + '/' + file;
        }
        arguments << last;
        QProcess qml;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        qml.setProcessEnvironment(environment);
        qml.start(QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/qml", arguments);
        ASSERT_TRUE(qml.waitForStarted());
        const bool ended = qml.waitForFinished(120000);
        if (!ended) {
            qml.kill();
            qml.waitForFinished();
        }
        const QString errors = QString::fromUtf8(qml.readAllStandardError());
        EXPECT_TRUE(ended && qml.exitStatus() == QProcess::NormalExit && qml.exitCode() == 0) << errors.toStdString();
        EXPECT_TRUE(errors.contains("every file built")) << errors.toStdString();
        // Every complaint of the engine names a file and a line.
        for (const char *mark : {".qml:", "failed", "rror", "arning"})
            EXPECT_FALSE(errors.contains(QLatin1String(mark))) << errors.toStdString();
    }

    QGuiApplication &app = application();
    QTemporaryDir dir;
    ProjectModelObservers observers;
    ProjectStorageInterface *currentStorage = nullptr;
    ProjectModel model{&currentStorage, &observers, nullptr, nullptr};
    std::unique_ptr<ProjectResources> resources;
};

TEST_F(Exporter, NamesPagesAndComponentsOnceAsOneUndoStep)
{
    {
        ProjectModelTransaction transaction{model, "Pages"};
        page("Page 1");
        page("Page 1");
        page("Page 1");
        page("Qt Demo");
        page("QML");
        page("123");
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    exportTo(out);

    std::vector<std::string> names;
    for (const PageName &page : storage().pages())
        names.push_back(page.name.toStdString());
    EXPECT_THAT(names, ElementsAre("Page1", "Page1_2", "Page1_3", "Demo", "Unnamed", "Unnamed_2"));
    model.undo();
    EXPECT_EQ(storage().unnamedPages().size(), 6u);
    // Pages without objects write nothing.
    EXPECT_THAT(files(out), IsEmpty());
}

TEST_F(Exporter, AStorageErrorInTheNamingPassLeavesNoNameAndWritesNothing)
{
    {
        ProjectModelTransaction transaction{model, "Pages"};
        create(itemType, page("First"), "Layer");
        page("Second");
    }
    {
        Sqlite::DatabaseLockGuard lock(resources->projectDatabase());
        resources->projectDatabase().execute(
            "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF name ON pages WHEN NEW.name = 'Second' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    const QString out = dir.filePath("out");

    EXPECT_ANY_THROW(exportTo(out));
    EXPECT_EQ(storage().unnamedPages().size(), 2u);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Exporter, WritesTheDemoProjectAsModules)
{
    ObjectId mainScreen, button, component, unnamed1, unnamed2, instance;
    PageId home, other;
    AssetId missing;
    {
        ProjectModelTransaction transaction{model, "Demo"};
        home = page("Home");
        other = page("Other");
        component = ObjectId{makeComponent(itemType, home, "Button").internalId()};
        mainScreen = create(itemType, home, "Main Screen", 1);
        button = create(textType, home, "button");
        unnamed1 = create(itemType, home, "");
        unnamed2 = create(itemType, home, "");
        instance = create(TypeId{component.internalId()}, other, "Instance");
        model.setProperty(property(mainScreen, "width"), 200.0);
        model.setProperty(property(mainScreen, "x"), 5.0);
        model.setProperty(property(instance, "width"), 20.0);
        model.addAsset({"image", "png", bytesOf("first"), "logo.png"});
        model.addAsset({"image", "png", bytesOf("second"), "Logo.png"});
        model.addAsset({"image", "svg+xml", bytesOf("<svg/>"), "icon.svg"});
        model.addAsset({"image", "jpeg", bytesOf("jpeg"), "photo.JPG"});
        model.addAsset({"image", "png", bytesOf("import"), "import.png"});
    }
    const QString out = dir.filePath("out");
    exportTo(out);

    const QString layer1 = QString("Home/layer%1.qml").arg(unnamed1.internalId());
    const QString layer2 = QString("Home/layer%1.qml").arg(unnamed2.internalId());
    QStringList expected{"Demo/Assets/Assets.qml", "Demo/Assets/images/Icon.svg", "Demo/Assets/images/Import.png",
                         "Demo/Assets/images/Logo.png", "Demo/Assets/images/Logo_2.png",
                         "Demo/Assets/images/PhotoJPG.jpg", "Demo/Assets/qmldir", "Home/Button.qml",
                         "Home/button_2.qml", "Home/main_Screen.qml", "Home/qmldir", layer1, layer2,
                         "Other/instance.qml", "Other/qmldir"};
    expected.sort();
    EXPECT_EQ(files(out).join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(readFile(out + "/Home/qmldir"), "module Home\nButton 1.0 Button.qml\n");
    EXPECT_EQ(readFile(out + "/Demo/Assets/qmldir"), "module Demo.Assets\nsingleton Assets 1.0 Assets.qml\n");
    EXPECT_EQ(readFile(out + "/Demo/Assets/Assets.qml"),
              "pragma Singleton\nimport QtQuick\n\nQtObject {\n"
              "    readonly property url logo: Qt.resolvedUrl(\"images/Logo.png\")\n"
              "    readonly property url logo_2: Qt.resolvedUrl(\"images/Logo_2.png\")\n"
              "    readonly property url icon: Qt.resolvedUrl(\"images/Icon.svg\")\n"
              "    readonly property url photoJPG: Qt.resolvedUrl(\"images/PhotoJPG.jpg\")\n"
              "    readonly property url import_: Qt.resolvedUrl(\"images/Import.png\")\n"
              "}\n");
    EXPECT_EQ(readFile(out + "/Demo/Assets/images/Logo_2.png"), "second");
    EXPECT_EQ(readFile(out + "/Home/main_Screen.qml"),
              std::format("import QtQuick\n\nItem {{\n    id: main_Screen_{}\n    width: 200\n}}\n\n",
                          mainScreen.internalId()));
    EXPECT_EQ(readFile(out + "/Home/button_2.qml"),
              std::format("import QtQuick\n\nText {{\n    id: button_{}\n    renderType: Text.CurveRendering\n}}\n\n",
                          button.internalId()));
    EXPECT_EQ(readFile(out + "/Other/instance.qml"),
              std::format("import QtQuick\nimport Home as Home\n\nHome.Button {{\n    id: instance_{}\n    width: 20\n}}\n\n",
                          instance.internalId()));
    expectAllLoad(out);
}

TEST_F(Exporter, ADesignRectangleBecomesAPlainRectangle)
{
    ObjectId rectangle;
    {
        ProjectModelTransaction transaction{model, "Shapes"};
        const PageId home = page("Home");
        const ObjectId frame = create(itemType, home, "Card", 1);
        rectangle = create(rectangleShapeType, frame, "Box");
        model.setProperty(property(rectangle, "width"), 10.0);
        model.setProperty(property(rectangle, "fillColor"), QColor(Qt::red));
    }
    const QString out = dir.filePath("out");
    exportTo(out);

    const std::string text = readFile(out + "/Home/card.qml");
    EXPECT_NE(text.find(std::format("    Rectangle {{\n        id: box_{}\n        antialiasing: true\n"
                                    "        radius: 10\n        border.color: \"black\"\n",
                                    rectangle.internalId())),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        color: \"#ff0000\"\n"), std::string::npos) << text;
    expectAllLoad(out);
}

// A corner count far past what the inspector offers, as a generated project
// can hold, is written as the canvas draws it: Qt would take for ever to
// outline 1e7 corners in the preview or any program that loads the file.
// Counts within that reach are written as they are; the project keeps its own.
TEST_F(Exporter, CornerCountsPastWhatIsDrawnAreWrittenAsDrawn)
{
    const struct
    {
        TypeId type;
        const char *name;
        const char *count;
        PropertyValue stored;
        const char *written;
    } cases[] = {
        {BuiltinIds::Type::RegularPolygonShape, "Round", "sideCount", 10000000LL, "sideCount: 1000\n"},
        {BuiltinIds::Type::StarShape, "Burst", "pointCount", 10000000LL, "pointCount: 1000\n"},
        {BuiltinIds::Type::StarShape, "Spiky", "pointCount", 1000LL, "pointCount: 1000\n"},
        {BuiltinIds::Type::RegularPolygonShape, "Heptagon", "sideCount", 7LL, "sideCount: 7\n"},
    };
    std::vector<ObjectId> shapes;
    {
        ProjectModelTransaction transaction{model, "Shapes"};
        const PageId home = page("Home");
        for (const auto &shape : cases) {
            shapes.push_back(create(shape.type, home, shape.name));
            // As a file from elsewhere holds it: the model would keep the
            // count within the range.
            storage().setProperty(property(shapes.back(), shape.count), viewOf(shape.stored));
        }
    }
    const QString out = dir.filePath("out");
    exportTo(out);

    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const std::string text = readFile(out + "/Home/" + QString::fromLatin1(cases[index].name).toLower() + ".qml");
        ASSERT_NE(text.find(cases[index].written), std::string::npos) << text;
        // The file keeps its own number; it reads as the drawn one.
        Sqlite::DatabaseLockGuard lock(resources->projectDatabase());
        Sqlite::ReadStatement<1, 1> stored{"SELECT value FROM properties WHERE id=?1", resources->projectDatabase()};
        EXPECT_EQ(stored.value<long long>(property(shapes[index], cases[index].count)),
                  std::get<long long>(cases[index].stored));
    }
    expectAllLoad(out);
}

TEST_F(Exporter, ANamedPageLikeAUsedTypeIsImportedUnderAnAlias)
{
    {
        ProjectModelTransaction transaction{model, "Pages"};
        const PageId item = page("Item");
        const PageId other = page("Other");
        const ComponentId component = makeComponent(itemType, item, "Button");
        const ObjectId frame = create(itemType, other, "Frame", 1);
        create(TypeId{component.internalId()}, frame, "Use");
    }
    const QString out = dir.filePath("out");
    exportTo(out);

    const std::string text = readFile(out + "/Other/frame.qml");
    EXPECT_NE(text.find("import Item as Item_\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Item_.Button {\n"), std::string::npos) << text;
    expectAllLoad(out);
}

// A component of the page named like a QtQuick type: an unqualified name
// would be QtQuick's type, which the file's explicit import puts first.
TEST_F(Exporter, AComponentNamedLikeABuiltInTypeIsItsOwnTypeInItsPagesFilesAndThePreview)
{
    PageId home;
    ObjectId card, use;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        home = page("Home");
        const ComponentId component = makeComponent(itemType, home, "Text");
        model.setProperty(property(ObjectId{component.internalId()}, "width"), 77.0);
        card = create(itemType, home, "Card", 1);
        use = create(TypeId{component.internalId()}, card, "Use");
        create(textType, card, "Label");
        const NodeId selected[] = {card};
        model.replaceSelection(home, selected);
        model.setActivePage(home);
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    expectAllLoad(out);

    const auto widthOfUse = [&](const QString &file) {
        QQmlEngine engine;
        engine.addImportPath(QFileInfo(file).absolutePath());
        QQmlComponent component(&engine, QUrl::fromLocalFile(file));
        std::unique_ptr<QObject> root(component.create());
        if (!root)
            return std::format("not built: {}", component.errorString().toStdString());
        const QString name = QString::fromStdString(std::format("use_{}", use.internalId()));
        if (const QObject *object = qmlContext(root.get())->objectForName(name)) {
            return std::format("{} {}", object->property("width").toDouble(),
                               object->property("text").isValid() ? "QtQuick Text" : "component");
        }
        return std::string("no use");
    };
    EXPECT_EQ(widthOfUse(out + "/Home/card.qml"), "77 component") << readFile(out + "/Home/card.qml");
    const std::string text = readFile(out + "/Home/card.qml");
    EXPECT_NE(text.find("import \".\" as Home\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Home.Text {\n"), std::string::npos) << text;
    // The built-in text beside it stays QtQuick's.
    EXPECT_NE(text.find("    Text {\n"), std::string::npos) << text;

    const QString shown = dir.filePath("preview");
    ASSERT_TRUE(writePreview(model, shown, "Demo"));
    EXPECT_EQ(widthOfUse(shown + "/Preview.qml"), "77 component") << readFile(shown + "/Preview.qml");
}

// The assets singleton is imported by name, before the document's own
// directory: a page's component called Assets is reached through the alias,
// and a page called Assets is imported under another namespace.
TEST_F(Exporter, TheAssetsSingletonKeepsItsNameBesideAComponentAndAPageCalledAssets)
{
    ObjectId use, picture;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ComponentId assets = makeComponent(itemType, home, "Assets");
        model.setProperty(property(ObjectId{assets.internalId()}, "width"), 77.0);
        const ComponentId badge = makeComponent(itemType, page("Assets"), "Badge");
        const ObjectId card = create(itemType, home, "Card", 1);
        use = create(TypeId{assets.internalId()}, card, "Use");
        create(TypeId{badge.internalId()}, card, "Mark");
        const QByteArray png = TestSupport::imageFileBytes(QImage(4, 4, QImage::Format_RGB32));
        const AssetId logo = model.addAsset({"image", "png", std::as_bytes(std::span(png.constData(), png.size())),
                                             "logo.png"});
        picture = create(BuiltinIds::Type::Image, card, "Picture");
        model.setProperty(property(picture, "source"), logo);
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    const std::string text = readFile(out + "/Home/card.qml");
    EXPECT_NE(text.find("import Demo.Assets\n"), std::string::npos) << text;
    EXPECT_NE(text.find("import Assets as Assets_\n"), std::string::npos) << text;
    expectAllLoad(out);

    QQmlEngine engine;
    engine.addImportPath(out);
    QQmlComponent component(&engine, QUrl::fromLocalFile(out + "/Home/card.qml"));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString() << text;
    const auto object = [&](std::string_view name, ObjectId node) {
        return qmlContext(root.get())->objectForName(QString::fromStdString(std::format("{}_{}", name, node.internalId())));
    };
    ASSERT_TRUE(object("use", use) && object("picture", picture)) << text;
    EXPECT_EQ(object("use", use)->property("width").toDouble(), 77.0) << text;
    EXPECT_TRUE(object("picture", picture)->property("source").toUrl().path().endsWith("/images/Logo.png")) << text;
}

TEST_F(Exporter, OnlyQmlNamesAndBindingsWithinTheFileAreWritten)
{
    ObjectId first, second, inner, use;
    PropertyDeclarationId crafted, dotted;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ComponentId card = makeComponent(itemType, home, "Card");
        // Named as a file written elsewhere may name them, below.
        crafted = storage().createPropertyDeclaration(card, "crafted", BuiltinIds::Type::Double, 0);
        dotted = storage().createPropertyDeclaration(card, "dotted", BuiltinIds::Type::Double, 0);
        first = create(itemType, home, "First");
        second = create(itemType, home, "Second", 1);
        inner = create(itemType, second, "Inner");
        use = create(TypeId{card.internalId()}, second, "Use");
        model.setProperty(property(first, "width"), 10.0);
        model.setProperty(property(second, "width"), property(first, "width"));
        model.setProperty(property(inner, "width"), property(second, "height"));
        model.setProperty(PropertyId(use, crafted), 1.0);
        model.setProperty(PropertyId(use, dotted), 1.0);
        model.setProperty(property(use, "opacity"), 0.5);
        // Grouped names are QML names too.
        const ObjectId label = create(textType, second, "Label");
        model.setProperty(property(label, "font.pixelSize"), 20LL);
    }
    renameDeclaration(crafted, "x: 1; Component.onCompleted: console.log('escaped')");
    renameDeclaration(dotted, "font.x: 1; Component.onCompleted: console.log('dotted')");
    const QString out = dir.filePath("out");
    exportTo(out);

    const std::string text = readFile(out + "/Home/second.qml");
    EXPECT_EQ(text.find("first_"), std::string::npos) << text;
    EXPECT_NE(text.find(std::format("        width: second_{}.height\n", second.internalId())), std::string::npos)
        << text;
    EXPECT_EQ(text.find("escaped"), std::string::npos) << text;
    EXPECT_EQ(text.find("dotted"), std::string::npos) << text;
    EXPECT_NE(text.find("        opacity: 0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("        font.pixelSize: 20\n"), std::string::npos) << text;
    expectAllLoad(out);
}

// A binding reads the target's property under the name the target is
// written with: a grouped name as it is, a design rectangle's fill as the
// plain Rectangle's color, and none at all where the written type lacks it
// or the document lacks the target.
TEST_F(Exporter, ABindingReadsTheTargetPropertyAsTheTargetIsWritten)
{
    PageId home;
    ObjectId card, plate, box, hidden, inner, label, ghost, star;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        home = page("Home");
        card = create(itemType, home, "Card", 1);
        plate = create(rectangleType, card, "Plate");
        model.setProperty(property(plate, "border.width"), 3.0);
        box = create(rectangleShapeType, card, "Box");
        model.setProperty(property(box, "fillColor"), QColor(200, 0, 0));
        // Transparent fill and stroke: written as a plain Item.
        hidden = create(rectangleShapeType, card, "Hidden");
        model.setProperty(property(hidden, "fillColor"), QColor(0, 0, 0, 0));
        model.setProperty(property(hidden, "strokeColor"), QColor(0, 0, 0, 0));
        inner = create(itemType, card, "Inner");
        model.setProperty(property(inner, "width"), property(plate, "border.width"));
        label = create(textType, card, "Label");
        model.setProperty(property(label, "color"), property(box, "fillColor"));
        ghost = create(textType, card, "Ghost");
        model.setProperty(property(ghost, "color"), property(hidden, "fillColor"));
        // Another layer: the preview of the card holds no object of it.
        const ObjectId other = create(itemType, home, "Other");
        model.setProperty(property(other, "width"), 9.0);
        model.setProperty(property(inner, "height"), property(other, "width"));
        // A component made of another one is written without its children.
        const ComponentId button = makeComponent(itemType, home, "Button");
        const ComponentId fancy = makeComponent(TypeId{button.internalId()}, home, "Fancy");
        star = create(itemType, NodeId{fancy.internalId()}, "Star");
        model.setProperty(property(ObjectId{fancy.internalId()}, "width"), property(star, "width"));
        const NodeId selected[] = {card};
        model.replaceSelection(home, selected);
        model.setActivePage(home);
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    const std::string text = readFile(out + "/Home/card.qml");
    EXPECT_NE(text.find(std::format("        width: plate_{}.border.width\n", plate.internalId())), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::format("        color: box_{}.color\n", box.internalId())), std::string::npos) << text;
    EXPECT_EQ(text.find(std::format("hidden_{}.", hidden.internalId())), std::string::npos) << text;
    EXPECT_EQ(readFile(out + "/Home/Fancy.qml").find("star_"), std::string::npos) << readFile(out + "/Home/Fancy.qml");
    expectAllLoad(out);

    const QString shown = dir.filePath("preview");
    ASSERT_TRUE(writePreview(model, shown, "Demo"));
    EXPECT_EQ(readFile(shown + "/Preview.qml").find("other_"), std::string::npos) << readFile(shown + "/Preview.qml");
    expectAllLoad(shown);

    QQmlEngine engine;
    engine.addImportPath(out);
    QQmlComponent component(&engine, QUrl::fromLocalFile(out + "/Home/card.qml"));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    const auto object = [&](std::string_view name, ObjectId node) {
        return qmlContext(root.get())->objectForName(QString::fromStdString(std::format("{}_{}", name, node.internalId())));
    };
    ASSERT_TRUE(object("inner", inner) && object("label", label));
    EXPECT_EQ(object("inner", inner)->property("width").toDouble(), 3.0);
    EXPECT_EQ(object("label", label)->property("color").value<QColor>(), QColor(200, 0, 0));
}

// A file another program wrote can hold bindings that come round and chains
// far longer than a designer makes, which QML would report as binding loops
// or take minutes to settle (in the program itself, for the preview): a
// ring, and what leads into it, is left out; past the longest chain written
// a property holds the value at the chain's end, within it a binding.
TEST_F(Exporter, BindingRingsAreLeftOutAndOverlongChainsHoldTheirEndValue)
{
    PageId home;
    ObjectId card, ringA, ringB, self, into, near;
    std::vector<ObjectId> links(300);
    {
        ProjectModelTransaction transaction{model, "Edit"};
        home = page("Home");
        card = create(itemType, home, "Card", 1);
        ringA = create(itemType, card, "RingA");
        ringB = create(itemType, card, "RingB");
        self = create(itemType, card, "Self");
        into = create(itemType, card, "Into");
        for (ObjectId &link : links)
            link = create(itemType, card, "Link");
        model.setProperty(property(links.back(), "width"), 42.0);
        near = links[links.size() - 3];
        model.setProperty(property(ringA, "width"), property(ringB, "width"));
        model.setProperty(property(into, "width"), property(ringA, "width"));
        model.setActivePage(home);
    }
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        Sqlite::DatabaseLockGuard lock(database);
        const auto bind = [&](PropertyId from, PropertyId to) {
            database.execute(std::format("UPDATE properties SET kind = 4, value = {} WHERE id = {}", to.internalId(),
                                         from.internalId()));
            database.execute(std::format("INSERT OR IGNORE INTO properties(id, node_id, property_declaration_id, kind, "
                                         "value) VALUES({}, {}, {}, 4, {})",
                                         from.internalId(), from.nodeId().internalId(),
                                         from.declarationId().internalId(), to.internalId()));
        };
        bind(property(ringB, "width"), property(ringA, "width"));
        bind(property(self, "width"), property(self, "width"));
        // Longer than the program lets a chain be.
        for (std::size_t index = links.size() - 1; index-- > 0;)
            bind(property(links[index], "width"), property(links[index + 1], "width"));
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    const std::string text = readFile(out + "/Home/card.qml");
    for (const auto &[name, node] : {std::pair{"ringA", ringA}, {"ringB", ringB}, {"self", self}, {"into", into}}) {
        const std::string block = std::format("id: {}_{}\n", name, node.internalId());
        const std::size_t at = text.find(block);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
        EXPECT_EQ(text.substr(at, text.find('}', at) - at).find("width:"), std::string::npos) << name;
    }
    // The first link is 299 links from the value, the third from the end 2.
    const std::string first = std::format("id: link_{}\n", links.front().internalId());
    ASSERT_NE(text.find(first), std::string::npos);
    EXPECT_EQ(text.substr(text.find(first), 80).find("width: 42\n") != std::string::npos, true)
        << text.substr(text.find(first), 80);
    const std::string close = std::format("id: link_{}\n", near.internalId());
    EXPECT_NE(text.substr(text.find(close), 80).find(std::format("width: link_{}.width", links[links.size() - 2].internalId())),
              std::string::npos)
        << text.substr(text.find(close), 80);
    expectAllLoad(out);
}

QStringList *g_messages = nullptr;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_messages)
        g_messages->append(message);
}

// A binding whose target property is named with script by a crafted file:
// neither the export nor the preview, which runs the text, carries it.
TEST_F(Exporter, ABindingTargetNamedWithScriptIsNotWrittenNorRunByThePreview)
{
    PageId home;
    ObjectId frame, inner;
    PropertyDeclarationId target;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        home = page("Home");
        const ComponentId card = makeComponent(itemType, home, "Card");
        target = storage().createPropertyDeclaration(card, "target", BuiltinIds::Type::Double, 0);
        frame = create(itemType, home, "Frame", 1);
        model.setProperty(property(frame, "width"), 100.0);
        model.setProperty(property(frame, "height"), 80.0);
        const ObjectId use = create(TypeId{card.internalId()}, frame, "Use");
        model.setProperty(PropertyId(use, target), 5.0);
        inner = create(itemType, frame, "Inner");
        model.setProperty(property(inner, "width"), PropertyId(use, target));
        const NodeId selected[] = {inner};
        model.replaceSelection(home, selected);
    }
    renameDeclaration(target, "x; Component.onCompleted: console.log(\"INJECTED\")");

    const QString out = dir.filePath("out");
    exportTo(out);
    const std::string text = readFile(out + "/Home/frame.qml");
    EXPECT_EQ(text.find("INJECTED"), std::string::npos) << text;
    EXPECT_NE(text.find("Item {"), std::string::npos) << text;

    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QTemporaryDir shown;
    ASSERT_TRUE(shown.isValid());
    ASSERT_TRUE(writePreview(model, shown.path(), "Demo"));
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    {
        QmlPreviewDialog dialog(std::move(shown), QSize(800, 600));
        dialog.show();
        // Completion handlers run while the root is created, before Ready.
        EXPECT_EQ(dialog.quickWidget()->status(), QQuickWidget::Ready);
    }
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    EXPECT_TRUE(messages.filter("INJECTED").isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(Exporter, PreviewShowsTheTopLevelObjectOfTheSelectionCentredWithItsOwnPagesComponents)
{
    PageId home;
    ObjectId frame, child, second;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        home = page("Home");
        const ComponentId badge = makeComponent(rectangleType, home, "Badge");
        const ObjectId badgeObject{badge.internalId()};
        model.setProperty(property(badgeObject, "width"), 40.0);
        model.setProperty(property(badgeObject, "height"), 20.0);
        model.setProperty(property(badgeObject, "color"), QColor(200, 0, 0));
        frame = create(itemType, home, "Frame", 1);
        model.setProperty(property(frame, "width"), 100.0);
        model.setProperty(property(frame, "height"), 80.0);
        child = create(TypeId{badge.internalId()}, frame, "Child");
        model.setProperty(property(child, "x"), 10.0);
        model.setProperty(property(child, "y"), 10.0);
        second = create(textType, home, "Second");
        model.setActivePage(home);
    }
    EXPECT_EQ(previewRoot(storage(), home), badgeComponentOf(home));

    {
        ProjectModelTransaction transaction{model, "Select"};
        const NodeId selected[] = {child};
        model.replaceSelection(home, selected);
    }
    EXPECT_EQ(previewRoot(storage(), home), NodeId{frame});

    const QString out = dir.filePath("preview");
    const std::optional<QSize> size = writePreview(model, out, "Demo");
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, QSize(800, 600));
    const std::string text = readFile(out + "/Preview.qml");
    EXPECT_NE(text.find(std::format("Item {{\n    Item {{\n        id: frame_{}\n        anchors.centerIn: parent\n",
                                    frame.internalId())),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        Badge {\n"), std::string::npos) << text;
    expectAllLoad(out);
    (void) second;

    // The dialog draws the frame centred, with the page's own component in
    // it at 10, 10.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QTemporaryDir shown;
    ASSERT_TRUE(shown.isValid());
    ASSERT_TRUE(writePreview(model, shown.path(), "Demo"));
    QmlPreviewDialog dialog(std::move(shown), QSize(800, 600));
    dialog.show();
    ASSERT_EQ(dialog.quickWidget()->status(), QQuickWidget::Ready);
    const QImage drawn = dialog.quickWidget()->grabFramebuffer();
    ASSERT_EQ(drawn.size(), QSize(800, 600));
    const QPoint frameCorner(350, 260);
    EXPECT_EQ(drawn.pixelColor(frameCorner + QPoint(30, 20)), QColor(200, 0, 0));
    EXPECT_NE(drawn.pixelColor(frameCorner + QPoint(70, 60)), QColor(200, 0, 0));
}

// The preview reads its pictures on the program's own thread, where an SVG
// of a few hundred bytes drawing a billion squares held the program: the
// preview shows it missing and the picture beside it, the export keeps it.
TEST_F(Exporter, APreviewLeavesAnSvgDrawingPastTheLimitOutAndTheExportKeepsIt)
{
    const QByteArray many = TestSupport::multiplyingSvg(9, 10);
    const QByteArray few = TestSupport::multiplyingSvg(2, 10);
    // Compressed, as another program may store them; the second under a
    // type that does not name an SVG at all. The last names a FIFO, which Qt
    // would open and wait on.
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray linking = TestSupport::picturingSvg(fifo);
    const struct
    {
        QByteArray bytes;
        const char *subtype;
        const char *name;
        bool shows;
    } pictures[] = {
        {many, "svg+xml", "many.svg", false},
        {few, "svg+xml", "few.svg", true},
        {TestSupport::gzipped(many), "svg+xml-compressed", "manycompressed.svgz", false},
        {TestSupport::gzipped(many), "png", "manyunnamed.png", false},
        {TestSupport::gzipped(few), "svg+xml-compressed", "fewcompressed.svgz", true},
        {linking, "svg+xml", "linking.svg", false},
    };
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ObjectId frame = create(itemType, home, "Frame", 1);
        model.setProperty(property(frame, "width"), 120.0 * std::size(pictures));
        model.setProperty(property(frame, "height"), 80.0);
        double x = 0;
        for (const auto &[bytes, subtype, name, shows] : pictures) {
            const AssetId asset = model.addAsset({"image", subtype,
                                                  std::as_bytes(std::span(bytes.constData(), bytes.size())), name});
            const ObjectId picture = create(BuiltinIds::Type::Image, frame, "Picture");
            model.setProperty(property(picture, "source"), asset);
            model.setProperty(property(picture, "x"), x);
            model.setProperty(property(picture, "width"), 120.0);
            model.setProperty(property(picture, "height"), 80.0);
            x += 120;
        }
        model.setActivePage(home);
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    EXPECT_EQ(QByteArray::fromStdString(readFile(out + "/Demo/Assets/images/Many.svg")), many);

    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    const QImage drawn = dialog->quickWidget()->grabFramebuffer();
    const QPoint corner((drawn.width() - 120 * int(std::size(pictures))) / 2, (drawn.height() - 80) / 2);
    for (int index = 0; index < int(std::size(pictures)); ++index) {
        EXPECT_EQ(drawn.pixelColor(corner + QPoint(60 + 120 * index, 40)) == QColor(Qt::red), pictures[index].shows)
            << pictures[index].name;
    }
}

// The preview draws the page as the canvas shows it: a layer hidden on the
// page is not drawn, nor is what a hidden frame holds, whatever `visible`
// they store; the export itself keeps them. Show draws them again.
TEST_F(Exporter, PreviewLeavesOutTheLayersHiddenOnThePageUntilShown)
{
    PageId home;
    ObjectId frame, red, inner, blue;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        home = page("Home");
        frame = create(itemType, home, "Frame", 1);
        model.setProperty(property(frame, "width"), 100.0);
        model.setProperty(property(frame, "height"), 80.0);
        const auto box = [&](NodeId parent, const char *name, QColor color, double x, std::uint32_t kind = 0) {
            const ObjectId object = create(rectangleType, parent, name, kind);
            model.setProperty(property(object, "x"), x);
            model.setProperty(property(object, "y"), 10.0);
            model.setProperty(property(object, "width"), 20.0);
            model.setProperty(property(object, "height"), 20.0);
            model.setProperty(property(object, "color"), color);
            model.setProperty(property(object, "visible"), true);
            return object;
        };
        red = box(frame, "Red", QColor(200, 0, 0), 10);
        inner = box(frame, "Inner", QColor(0, 200, 0), 40, 1);
        blue = box(inner, "Blue", QColor(0, 0, 200), 0);
        const NodeId selected[] = {frame};
        model.replaceSelection(home, selected);
        model.setActivePage(home);
    }
    const auto hide = [&](bool hidden) {
        const NodeId nodes[] = {red, inner};
        setNodesHidden(model, home, nodes, hidden);
    };
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The frame stands centred in 800 x 600; each box's centre.
    const QPoint frameCorner(350, 260);
    const auto drawn = [&](QPoint at) {
        QTemporaryDir shown;
        EXPECT_TRUE(shown.isValid() && writePreview(model, shown.path(), "Demo"));
        QmlPreviewDialog dialog(std::move(shown), QSize(800, 600));
        dialog.show();
        EXPECT_EQ(dialog.quickWidget()->status(), QQuickWidget::Ready);
        return dialog.quickWidget()->grabFramebuffer().pixelColor(frameCorner + at);
    };
    const QPoint redCentre(20, 20), blueCentre(50, 35);

    hide(true);
    EXPECT_NE(drawn(redCentre), QColor(200, 0, 0));
    EXPECT_NE(drawn(blueCentre), QColor(0, 0, 200));
    const QString out = dir.filePath("hidden");
    ASSERT_TRUE(writePreview(model, out, "Demo"));
    expectAllLoad(out);
    EXPECT_EQ(readFile(out + "/Home/frame.qml").find("visible: false"), std::string::npos)
        << readFile(out + "/Home/frame.qml");

    hide(false);
    EXPECT_EQ(drawn(redCentre), QColor(200, 0, 0));
    EXPECT_EQ(drawn(blueCentre), QColor(0, 0, 200));
    (void) blue;
}

TEST_F(Exporter, NamesFromAFileThatWouldLeaveTheFolderStopTheExport)
{
    {
        ProjectModelTransaction transaction{model, "Pages"};
        const PageId home = page("Home");
        create(itemType, home, "Layer");
        model.addAsset({"image", "png", bytesOf("x"), "logo.png"});
    }
    // Written by another program: the storage itself refuses such names.
    Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
    {
        Sqlite::DatabaseLockGuard lock(database);
        database.execute("UPDATE pages SET name='../x'");
        database.execute("UPDATE asset SET mime_subtype='png/../../x'");
    }
    const QString out = dir.filePath("out");

    EXPECT_THROW(exportTo(out), InvalidPageName);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));

    {
        Sqlite::DatabaseLockGuard lock(database);
        database.execute("UPDATE pages SET name='Home'");
    }
    exportTo(out);
    // The stored name keeps its ending, which is no longer the extension.
    EXPECT_TRUE(files(out).contains("Demo/Assets/images/Logopng.bin")) << files(out).join(' ').toStdString();
}

// An export that fails leaves nothing it made, folders or files, and keeps
// what the folder held before: a file the export cannot write after it has
// made the assets' folder and a page's, or the file cut short by another
// program under the open project (last: the project is gone then).
TEST_F(Exporter, AFailedExportLeavesNothingItMadeAndKeepsWhatWasThere)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &out)> breakIt;
    };
    const Case cases[] = {
        {"a file that cannot be written",
         [](const QString &out) { ASSERT_TRUE(QDir().mkpath(out + "/Work/qmldir/kept")); }},
        {"file cut short", [&](const QString &) { ASSERT_TRUE(QFile::resize(dir.filePath("Demo.orvex"), 0)); }},
    };
    {
        ProjectModelTransaction transaction{model, "Pages"};
        create(itemType, page("Home"), "Layer");
        create(itemType, page("Work"), "Panel");
        model.addAsset({"image", "png", bytesOf("x"), "logo.png"});
    }
    // Named first, so that the export's own step to name them is no part
    // of what fails.
    exportTo(dir.filePath("first"));
    const auto folders = [](const QString &out) {
        QStringList list;
        for (QDirIterator it(out, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
            list << it.next().mid(out.size() + 1);
        list.sort();
        return list;
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const QString out = dir.filePath(QString("out-%1").arg(&each - cases));
        ASSERT_TRUE(QDir().mkpath(out + "/Demo/Old"));
        ASSERT_TRUE(QFile(out + "/Demo/Old/Keep.qml").open(QIODevice::WriteOnly));
        each.breakIt(out);
        const QStringList filesBefore = files(out);
        const QStringList foldersBefore = folders(out);
        EXPECT_ANY_THROW(exportTo(out));
        EXPECT_EQ(files(out), filesBefore) << files(out).join(' ').toStdString();
        EXPECT_EQ(folders(out), foldersBefore) << folders(out).join(' ').toStdString();
    }
}

// Another program makes a frame and its child each other's parent and a
// layer its own parent while the file is open, and the file is opened
// again so: the export and the preview's choice of layer end each time,
// and what they write loads.
TEST_F(Exporter, ParentCyclesInTheFileEndTheExportAndThePreviewsChoice)
{
    PageId home;
    ObjectId frame;
    ObjectId child;
    ObjectId self;
    ObjectId kept;
    {
        ProjectModelTransaction transaction{model, "Layers"};
        home = page("Home");
        model.setActivePage(home);
        kept = create(itemType, home, "Kept");
        frame = create(itemType, home, "Card", 1);
        child = create(itemType, frame, "Title", 1);
        self = create(itemType, home, "Self");
        const NodeId selected[] = {child};
        model.replaceSelection(home, selected);
    }
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        Sqlite::DatabaseLockGuard lock(database);
        database.execute(std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}", child.internalId(),
                                     frame.internalId()));
        database.execute(std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}", self.internalId(),
                                     self.internalId()));
    }
    EXPECT_EQ(previewRoot(storage(), home), NodeId{kept});
    exportTo(dir.filePath("underneath"));
    expectAllLoad(dir.filePath("underneath"));

    openProject("Demo.orvex");
    EXPECT_TRUE(previewRoot(storage(), home).isValid());
    exportTo(dir.filePath("reopened"));
    expectAllLoad(dir.filePath("reopened"));
}

} // namespace

TEST(PreviewDialog, OpensAtTheGivenSizeAndItsFolderGoesWhenItCloses)
{
    application();
    for (const bool rejected : {false, true}) {
        SCOPED_TRACE(rejected ? "Escape" : "close");
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        const QString path = directory.path();
        QFile file(path + "/Preview.qml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem {}\n");
        file.close();

        // A size that fits the offscreen screen, so it is kept as given.
        QPointer<QmlPreviewDialog> dialog = new QmlPreviewDialog(std::move(directory), QSize(375, 512));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        EXPECT_EQ(dialog->size(), QSize(375, 512));
        EXPECT_TRUE(QFileInfo::exists(path + "/Preview.qml"));
        if (rejected)
            dialog->reject();
        else
            dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_FALSE(QFileInfo::exists(path));
        delete dialog.data();
    }
}

TEST(PreviewDialog, ARootLargerThanTheScreenOpensNoLargerThanTheScreen)
{
    application();
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case
    {
        QSize root;
        QSize shown;
    };
    // Each backing buffer of a 30000 x 30000 view takes 3.6 GB.
    const Case cases[] = {{{30000, 30000}, available},
                          {{200, 30000}, {200, available.height()}},
                          {{30000, 200}, {available.width(), 200}}};
    for (const Case &c : cases) {
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        QFile file(directory.path() + "/Preview.qml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem {}\n");
        file.close();

        QmlPreviewDialog dialog(std::move(directory), c.root);
        dialog.show();
        EXPECT_EQ(dialog.size(), c.shown) << c.root.width() << "x" << c.root.height();
    }
}

// A text's markup, or a picture's address, may name a FIFO or an SVG drawing
// a billion squares, which Qt Quick would read on the program's own thread:
// the preview shows the text without it and the picture as missing, and the
// export keeps both as the file holds them.
TEST_F(Exporter, APreviewShowsATextWhosePictureNamesAFifoWithoutItAndTheExportKeepsIt)
{
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const std::string text = "<b>x</b><img src=\"" + QUrl::fromLocalFile(QString::fromUtf8(fifo)).toString().toStdString()
                             + "\">";
    const QString multiplying = dir.filePath("multiplying.svg");
    ASSERT_TRUE(TestSupport::writeFile(multiplying, TestSupport::multiplyingSvg(9, 10)));
    const std::string addresses[] = {QUrl::fromLocalFile(QString::fromUtf8(fifo)).toString().toStdString(),
                                     fifo.toStdString(), "/dev/stdin", multiplying.toStdString()};
    objectsNaming(imageType, "Picture", addresses, {}, text);
    const std::string written = exportedQml(dir.filePath("out"));
    const std::string markup = "<img src=\\\"" + addresses[0];
    EXPECT_NE(written.find(markup), std::string::npos) << markup << "\n" << written;

    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    EXPECT_FALSE(dialog->quickWidget()->grabFramebuffer().isNull());
}

// However a text's markup names a FIFO or an SVG past the limit, as Qt's
// reader of rich text reads it (an entity in the address, a style sheet it
// links or imports, a style's picture, a data address holding the SVG), the
// Preview shows without it; tables
// and lists nested deeper than Qt lays out in good time (30 tables would
// take days) are shown taken apart. A markdown text, which Qt reads into a
// document of its own (a line changing format 50,000 times took minutes),
// is shown as the rich text Qt's reader makes of it, looked at so, where Qt
// would lay it out for too long, and a word of a megabyte wrapped at words or
// anywhere (Qt looks for its end again for each line) breakable. The export
// keeps every text and format as written.
TEST_F(Exporter, APreviewShowsTextsWhoseMarkupWouldHoldItAndTheExportKeepsThem)
{
    const QString fifo = dir.filePath("pipe");
    TestSupport::FifoStandIn standIn(QFile::encodeName(fifo).toStdString());
    ASSERT_TRUE(standIn.created());
    const QString multiplying = dir.filePath("multiplying.svg");
    ASSERT_TRUE(TestSupport::writeFile(multiplying, TestSupport::multiplyingSvg(9, 10)));
    const std::string address = QUrl::fromLocalFile(fifo).toString().toStdString();
    const auto repeated = [](const std::string &part, int times) {
        std::string text;
        for (int time = 0; time < times; ++time)
            text += part;
        return text;
    };
    const std::string word(1 << 20, 'a');
    // The last letter of each name written as an entity.
    const std::pair<std::string, std::string_view> texts[] = {
        {"<img src=\"" + fifo.chopped(1).toStdString() + "&#101;\">", "RichText"},
        {"<img src=\"" + multiplying.chopped(1).toStdString() + "&#103;\">", "RichText"},
        {"<p>x</p><link rel=\"stylesheet\" type=\"text/css\" href=\"" + address + "\">", "RichText"},
        {"<style>@import url(" + address + ");</style><p>x</p>", "RichText"},
        {"<style>p { background-image: url(" + address + ") }</style><p>x</p>", "RichText"},
        {repeated("<table border=1><tr><td>", 30) + repeated("<ol><li>", 8000) + "deep words", "RichText"},
        {repeated("*a* b ", 50000) + "![a picture](" + fifo.toStdString() + ")", "MarkdownText"},
        {"# A *markdown* text", "MarkdownText"},
        {"<img src=\"data:image/svg+xml;base64," + TestSupport::multiplyingSvg(9, 10).toBase64().toStdString() + "\">",
         "RichText"},
    };
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ObjectId frame = frameOf(home);
        for (const auto &[text, formatName] : texts) {
            const ObjectId label = create(textType, frame, "Label");
            model.setProperty(property(label, "text"), text);
            const PropertyId format = property(label, "textFormat");
            const TypeId formats = storage().fetchPropertyDeclaration(format.declarationId())->propertyTypeId;
            for (const std::uint64_t id : SystemStorage::type(formats.internalId()).enumeratorIds) {
                if (SystemStorage::enumeratorName(id) == formatName)
                    model.setProperty(format, EnumeratorId::create((long long)id));
            }
        }
        // A word of a megabyte, wrapped at words or anywhere.
        const ObjectId wrapped = create(textType, frame, "Wrapped");
        model.setProperty(property(wrapped, "text"), word);
        model.setProperty(property(wrapped, "width"), 100.0);
        const PropertyId wrapMode = property(wrapped, "wrapMode");
        const TypeId wraps = storage().fetchPropertyDeclaration(wrapMode.declarationId())->propertyTypeId;
        for (const std::uint64_t id : SystemStorage::type(wraps.internalId()).enumeratorIds) {
            if (SystemStorage::enumeratorName(id) == "Wrap")
                model.setProperty(wrapMode, EnumeratorId::create((long long)id));
        }
        model.setActivePage(home);
    }
    const std::string written = exportedQml(dir.filePath("out"));
    EXPECT_NE(written.find("\"" + word + "\""), std::string::npos);
    for (const auto &[text, formatName] : texts) {
        const std::string quoted = QString::fromStdString(text).replace("\"", "\\\"").toStdString();
        EXPECT_NE(written.find(quoted), std::string::npos) << quoted << "\n" << written;
    }
    EXPECT_NE(written.find("textFormat: Text.MarkdownText"), std::string::npos) << written;

    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    EXPECT_FALSE(dialog->quickWidget()->grabFramebuffer().isNull());
    EXPECT_FALSE(standIn.done()) << "the Preview opened the FIFO";
    // The long markdown text is shown as rich text, the other as written.
    int asMarkdown = 0;
    int asRichText = 0;
    for (const QObject *label : dialog->quickWidget()->rootObject()->findChildren<QObject *>()) {
        if (!label->inherits("QQuickText"))
            continue;
        const QString shown = label->property("text").toString();
        asMarkdown += label->property("textFormat").toInt() == 3 ? 1 : 0;
        asRichText += shown.contains(QStringLiteral("font-style:italic")) && !shown.contains(fifo) ? 1 : 0;
    }
    EXPECT_EQ(asMarkdown, 1);
    EXPECT_EQ(asRichText, 1);
    int breakable = 0;
    for (const QObject *label : dialog->quickWidget()->rootObject()->findChildren<QObject *>()) {
        if (label->inherits("QQuickText") && label->property("text").toString().count(QChar(0x200B)) == (1 << 20) - 1)
            ++breakable;
    }
    EXPECT_EQ(breakable, 1);
}

TEST_F(Exporter, APreviewRunsNoQmlTheFileNamesAndTheExportKeepsIt)
{
    const QByteArray code = "import QtQuick\nRectangle { anchors.fill: parent; color: \"red\" }\n";
    const QString path = dir.filePath("Design.qml");
    ASSERT_TRUE(TestSupport::writeFile(path, code));
    const std::string addresses[] = {
        QUrl::fromLocalFile(path).toString().toStdString(),
        "data:text/plain," + QUrl::toPercentEncoding(QString::fromUtf8(code)).toStdString(),
    };
    const TypeId loaderType = storage().typeId(storage().moduleId("QtQuick"), "Loader");
    const std::vector<ObjectId> loaders = objectsNaming(loaderType, "Loader", addresses, [&](ObjectId loader, std::size_t index) {
        model.setProperty(property(loader, "x"), 120.0 * double(index));
        model.setProperty(property(loader, "width"), 120.0);
        model.setProperty(property(loader, "height"), 80.0);
    });

    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    const QImage drawn = dialog->quickWidget()->grabFramebuffer();
    ASSERT_FALSE(drawn.isNull());
    const QPoint corner((drawn.width() - 240) / 2, (drawn.height() - 80) / 2);
    for (std::size_t index = 0; index < loaders.size(); ++index)
        EXPECT_NE(drawn.pixelColor(corner + QPoint(60 + 120 * int(index), 40)), QColor(Qt::red)) << addresses[index];
}

namespace {
// What Qt told from any thread while a test ran.
QMutex toldLock;
QStringList told;
void keepTold(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const QMutexLocker locker(&toldLock);
    told.append(message);
}
bool toldSomething(QStringView part)
{
    const QMutexLocker locker(&toldLock);
    return std::ranges::any_of(told, [&](const QString &message) { return message.contains(part); });
}
} // namespace

// A worker's script, which a file written elsewhere names, would run in the
// program for as long as the Preview is open, as a script or as a module.
// Neither does; the export keeps their addresses.
TEST_F(Exporter, APreviewRunsNoScriptOfAWorkerTheFileNamesAndTheExportKeepsIt)
{
    std::vector<std::string> addresses;
    for (const char *name : {"script.js", "module.mjs"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(TestSupport::writeFile(path, QByteArray("console.log(\"the design's ") + name + " ran\");\n"));
        addresses.push_back(QUrl::fromLocalFile(path).toString().toStdString());
    }
    const TypeId workerType = storage().typeId(storage().moduleId("QtQml.WorkerScript"), "WorkerScript");
    objectsNaming(workerType, "Worker", addresses);

    {
        const QMutexLocker locker(&toldLock);
        told.clear();
    }
    const QtMessageHandler before = qInstallMessageHandler(keepTold);
    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    // Each script runs, or its worker tells that it could not read it.
    const bool answered = TestSupport::waitUntil([] {
        return (toldSomething(u"script.js") || toldSomething(u"the design's script.js ran"))
               && (toldSomething(u"module.mjs") || toldSomething(u"the design's module.mjs ran"));
    });
    qInstallMessageHandler(before);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    const std::string all = [] {
        const QMutexLocker locker(&toldLock);
        return told.join(u'\n').toStdString();
    }();
    EXPECT_TRUE(answered) << all;
    EXPECT_FALSE(toldSomething(u" ran")) << all;
}

// A shader effect's grid may hold a resolution Qt dies of, in the program
// itself for the Preview: the model keeps the file's, as another program
// may write it. The Preview draws it as the canvas does, also the grid bound
// to it; the export keeps the file's.
TEST_F(Exporter, APreviewDrawsAHugeGridAsTheCanvasAndTheExportKeepsIt)
{
    const TypeId effectType = storage().typeId(storage().moduleId("QtQuick"), "ShaderEffect");
    const TypeId meshType = storage().typeId(storage().moduleId("QtQuick"), "GridMesh");
    std::vector<ObjectId> meshes;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ObjectId frame = frameOf(home);
        for (int index = 0; index < 2; ++index) {
            const ObjectId effect = create(effectType, frame, "Effect");
            model.setProperty(property(effect, "width"), 100.0);
            model.setProperty(property(effect, "height"), 100.0);
            ObjectCreationRequest request;
            request.typeId = meshType;
            request.placement = Placement::inProperty(property(effect, "mesh"));
            meshes.push_back(model.createObjects(request));
        }
        model.setProperty(property(meshes[0], "resolution"), QSizeF(60000, 60000));
        model.setProperty(property(meshes[1], "resolution"), property(meshes[0], "resolution"));
        model.setActivePage(home);
    }
    const std::string written = exportedQml(dir.filePath("out"));
    EXPECT_NE(written.find("resolution: Qt.size(60000, 60000)"), std::string::npos) << written;

    QTemporaryDir shown;
    ASSERT_TRUE(writePreview(model, shown.path(), "Demo"));
    const std::string previewed = readFile(shown.path() + "/Preview.qml");
    EXPECT_EQ(previewed.find("60000"), std::string::npos) << previewed;
    for (std::size_t at = previewed.find("resolution: "), found = 0; found < 2; ++found) {
        ASSERT_NE(at, std::string::npos) << previewed;
        EXPECT_EQ(previewed.substr(at, 30), "resolution: Qt.size(100, 100)\n") << previewed;
        at = previewed.find("resolution: ", at + 1);
    }
}

// Qt makes a layer's texture, and an effect source's, of its textureSize,
// else of its source rectangle's size, as large as the graphics allow: a few
// of 60000 by 60000, which an agent or a file can give, ended the program in
// the Preview. The Preview draws them no larger than a screen shows, in
// proportion, also at a binding's end; a texture within that is written as
// it stands, and the export keeps every value.
TEST_F(Exporter, APreviewDrawsALayerNoLargerThanAScreenAndTheExportKeepsIt)
{
    struct Case
    {
        const char *name;
        const char *value;
        const char *exported;
        const char *previewed;
    };
    const Case cases[] = {
        {"layer.textureSize", "size", "layer.textureSize: Qt.size(60000, 30000)", "layer.textureSize: Qt.size(4096, 2048)"},
        {"layer.sourceRect", "rectangle", "layer.sourceRect: Qt.rect(0, 0, 30000, 60000)",
         "layer.textureSize: Qt.size(2048, 4096)"},
        {"layer.textureSize", "binding", "layer.textureSize: cell_", "layer.textureSize: Qt.size(4096, 2048)"},
        {"layer.textureSize", "within", "layer.textureSize: Qt.size(4000, 300)", "layer.textureSize: Qt.size(4000, 300)"},
        // An effect source's own texture, of the item it shows.
        {"textureSize", "size", "textureSize: Qt.size(60000, 30000)", "textureSize: Qt.size(4096, 2048)"},
    };
    const TypeId sourceType = storage().typeId(storage().moduleId("QtQuick"), "ShaderEffectSource");
    std::vector<ObjectId> cells;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ObjectId frame = frameOf(home);
        const auto redCell = [&](ObjectId cell) {
            model.setProperty(property(cell, "width"), 10.0);
            model.setProperty(property(cell, "height"), 10.0);
            model.setProperty(property(cell, "color"), QColor(Qt::red));
        };
        for (const Case &c : cases) {
            const bool isSource = std::string_view(c.name) == "textureSize";
            const ObjectId cell = create(isSource ? sourceType : rectangleType, frame, "Cell");
            model.setProperty(property(cell, "x"), 20.0 * double(cells.size()));
            if (isSource) {
                model.setProperty(property(cell, "width"), 10.0);
                model.setProperty(property(cell, "height"), 10.0);
                ObjectCreationRequest request;
                request.typeId = rectangleType;
                request.placement = Placement::inProperty(property(cell, "sourceItem"));
                redCell(model.createObjects(request));
            } else {
                redCell(cell);
                model.setProperty(property(cell, "layer.enabled"), true);
            }
            const std::string_view value = c.value;
            if (value == "size")
                model.setProperty(property(cell, c.name), QSizeF(60000, 30000));
            else if (value == "rectangle")
                model.setProperty(property(cell, c.name), QRectF(0, 0, 30000, 60000));
            else if (value == "binding")
                model.setProperty(property(cell, c.name), property(cells.front(), c.name));
            else
                model.setProperty(property(cell, c.name), QSizeF(4000, 300));
            cells.push_back(cell);
        }
        model.setActivePage(home);
    }
    const std::string written = exportedQml(dir.filePath("out"));
    QTemporaryDir shown;
    ASSERT_TRUE(writePreview(model, shown.path(), "Demo"));
    const std::string previewed = readFile(shown.path() + "/Preview.qml");
    std::size_t exportedAt = 0;
    std::size_t previewedAt = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        exportedAt = written.find(c.exported, exportedAt);
        EXPECT_NE(exportedAt, std::string::npos) << written;
        previewedAt = previewed.find(c.previewed, previewedAt);
        ASSERT_NE(previewedAt, std::string::npos) << previewed;
    }
    // The source rectangle stays what it is.
    EXPECT_EQ(previewed.find("Qt.size(60000"), std::string::npos) << previewed;

    // The layers and the effect source show their items.
    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    // The frame of 240 by 80 stands in the middle.
    const auto redAt = [&](const QImage &grabbed, std::size_t index) {
        return grabbed.pixelColor(grabbed.width() / 2 - 120 + 20 * int(index) + 5, grabbed.height() / 2 - 40 + 5)
               == QColor(Qt::red);
    };
    QImage grabbed;
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        grabbed = dialog->quickWidget()->grabFramebuffer();
        return !grabbed.isNull() && redAt(grabbed, 0);
    }));
    // A source rectangle that large shows the item too small to see, at any
    // texture.
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(redAt(grabbed, index), std::string_view(cases[index].value) != "rectangle") << cases[index].value;
}

// A file written elsewhere may give a picture a remote address, in the
// file itself or by a binding. The canvas shows it missing; the Preview
// showed it fetched, telling the file's author when and where it was
// opened. It fetches nothing from elsewhere now, and the export keeps it.
TEST_F(Exporter, APreviewFetchesNothingFromElsewhereAndTheExportKeepsTheAddress)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const std::string address = std::format("http://127.0.0.1:{}/remote.png", listener.serverPort());
    const ObjectId picture = objectsNaming(imageType, "Picture", std::span(&address, 1)).front();

    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    // The picture has had its answer (status Error): it failed without one
    // from elsewhere.
    QObject *image = nullptr;
    for (QObject *item : dialog->quickWidget()->rootObject()->findChildren<QObject *>()) {
        if (item->inherits("QQuickImage"))
            image = item;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return image->property("status").toInt() == 3; }, 10000))
        << image->property("status").toInt();
    EXPECT_FALSE(listener.waitForNewConnection(0)) << "the Preview sent a request";
}

// A relative address is taken from the folder of the exported file that
// holds it, wherever that lies in the preview's folder.
TEST_F(Exporter, APreviewLeavesOutARelativeAddressNamingAFifoFromTheFileThatHoldsIt)
{
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ObjectId label, picture;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        const ObjectId frame = create(itemType, home, "Frame", 1);
        label = create(textType, frame, "Label");
        model.setProperty(property(label, "text"), std::string("x"));
        picture = create(imageType, frame, "Picture");
        model.setActivePage(home);
    }
    // The deepest file of a preview's folder that writes the picture, and the
    // way from there to the FIFO.
    const auto fileShowing = [](const QString &folder, const std::string &what) {
        QString deepest;
        for (QDirIterator files(folder, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            if (readFile(path).find(what) != std::string::npos && path.count(u'/') > deepest.count(u'/'))
                deepest = path;
        }
        return deepest;
    };
    QTemporaryDir first;
    ASSERT_TRUE(writePreview(model, first.path(), "Demo"));
    const QString holder = QDir(first.path()).relativeFilePath(fileShowing(first.path(), "Image {"));
    ASSERT_TRUE(holder.contains(u'/')) << holder.toStdString();
    QTemporaryDir second;
    const std::string relative = QFileInfo(second.filePath(holder)).dir().relativeFilePath(fifo).toStdString();
    ASSERT_TRUE(relative.starts_with("../")) << relative;
    writeAddress(picture, relative, property(label, "text"));

    ASSERT_TRUE(writePreview(model, second.path(), "Demo"));
    EXPECT_TRUE(fileShowing(second.path(), relative).isEmpty());
    const QString out = dir.filePath("out");
    exportTo(out);
    EXPECT_FALSE(fileShowing(out, relative).isEmpty());
}

// Qt builds the layer the Preview shows on the program's own thread, each
// copy a component or a delegate makes too, and lays out their texts: a
// count in a file, a binding or components held in one another can ask for
// more objects than the machine holds, and a file's text or copies of one
// for minutes of layout. Such a preview is refused with a message before Qt
// builds anything, and the export keeps the design; a repeater within
// bounds shows its copies.
TEST_F(Exporter, APreviewOfMoreThanTheProgramHoldsIsRefusedAndTheExportKeepsIt)
{
    const TypeId repeaterType = storage().typeId(storage().moduleId("QtQuick"), "Repeater");
    const TypeId listModelType = storage().typeId(storage().moduleId("QtQml.Models"), "ListModel");
    const TypeId elementType = storage().typeId(storage().moduleId("QtQml.Models"), "ListElement");
    ASSERT_TRUE(repeaterType.isValid() && listModelType.isValid() && elementType.isValid());
    const auto repeaterIn = [&](NodeId parent, const PropertyValue &count) {
        const ObjectId repeater = create(repeaterType, parent, "Copies", 1);
        model.setProperty(property(repeater, "model"), count);
        return repeater;
    };
    const auto cellIn = [&](NodeId parent) {
        const ObjectId cell = create(rectangleType, parent, "Cell");
        model.setProperty(property(cell, "width"), 10.0);
        model.setProperty(property(cell, "height"), 10.0);
        return cell;
    };
    struct Case
    {
        const char *name;
        std::function<void(ObjectId frame, PageId home)> make;
        const char *exported;
        std::function<void()> changeFile = {};
        const char *refusal = "The layer would build more than 500000 objects, too many to preview at once.";
    };
    const char *tooLong = "The layer's texts hold more than 16777216 characters, too many to preview at once.";
    const auto textIn = [&](NodeId parent, std::size_t length) {
        const ObjectId label = create(textType, parent, "Label");
        model.setProperty(property(label, "text"), std::string(length, 'a'));
    };
    ObjectId list, held;
    std::vector<ObjectId> elements;
    const Case cases[] = {
        {"a repeater's count",
         [&](ObjectId frame, PageId) { cellIn(repeaterIn(frame, 100000000.0)); },
         "model: 1e+08"},
        {"a count at the end of a binding",
         [&](ObjectId frame, PageId) {
             const ObjectId counted = repeaterIn(frame, 10000000.0);
             cellIn(repeaterIn(frame, property(counted, "model")));
         },
         "model: copies_"},
        {"a delegate a property holds",
         [&](ObjectId frame, PageId) {
             held = repeaterIn(frame, 100000000.0);
             elements = {cellIn(frame)};
         },
         "delegate: Rectangle",
         [&] {
             Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
             Sqlite::DatabaseLockGuard lock(database);
             const PropertyId delegate = property(held, "delegate");
             database.execute(std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind) "
                                          "VALUES ({}, {}, {}, 12)",
                                          delegate.internalId(), delegate.nodeId().internalId(),
                                          delegate.declarationId().internalId()));
             database.execute(std::format("UPDATE nodes SET parent_id={} WHERE id={}", delegate.packed(),
                                          elements.front().internalId()));
         }},
        {"repeaters in repeaters",
         [&](ObjectId frame, PageId) { cellIn(repeaterIn(repeaterIn(repeaterIn(frame, 1000.0), 1000.0), 1000.0)); },
         "model: 1000"},
        {"a list model's elements, each a repeater's",
         [&](ObjectId frame, PageId) {
             const ObjectId outer = create(repeaterType, frame, "Copies", 1);
             ObjectCreationRequest request;
             request.typeId = listModelType;
             request.placement = Placement::inProperty(property(outer, "model"));
             list = model.createObjects(request);
             elements.clear();
             for (int element = 0; element < 1000; ++element)
                 elements.push_back(create(elementType, frame, "Element"));
             cellIn(repeaterIn(outer, 1000.0));
         },
         "ListElement",
         // A list model holds its elements as no other object may: another
         // program writes them so.
         [&] {
             Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
             Sqlite::DatabaseLockGuard lock(database);
             for (const ObjectId element : elements)
                 database.execute(std::format("UPDATE nodes SET parent_id={} WHERE id={}",
                                              std::int64_t(list.internalId()) << 32, element.internalId()));
         }},
        {"components held in one another",
         [&](ObjectId frame, PageId home) {
             ComponentId inner = makeComponent(itemType, home, "Level");
             cellIn(NodeId{inner.internalId()});
             for (int level = 0; level < 6; ++level) {
                 const ComponentId outer = makeComponent(itemType, home, "Level");
                 for (int copy = 0; copy < 10; ++copy)
                     create(TypeId{inner.internalId()}, NodeId{outer.internalId()}, "Copy");
                 inner = outer;
             }
             create(TypeId{inner.internalId()}, frame, "Copy");
         },
         "Level"},
        {"a long text", [&](ObjectId frame, PageId) { textIn(frame, 17 * 1024 * 1024); }, "aaaa", {}, tooLong},
        {"copies of a text",
         [&](ObjectId frame, PageId) { textIn(repeaterIn(frame, 100.0), 200 * 1024); },
         "model: 100",
         {},
         tooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(QString("%1.orvex").arg(&c - cases));
        {
            ProjectModelTransaction transaction{model, "Edit"};
            const PageId home = page("Home");
            c.make(frameOf(home), home);
            model.setActivePage(home);
        }
        if (c.changeFile)
            c.changeFile();
        const std::string written = exportedQml(dir.filePath(QString("out%1").arg(&c - cases)));
        EXPECT_NE(written.find(c.exported), std::string::npos) << written;
        QTemporaryDir shown;
        try {
            writePreview(model, shown.path(), "Demo");
            ADD_FAILURE() << "a preview was written";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), c.refusal);
        }
    }

    openProject("Within.orvex");
    {
        ProjectModelTransaction transaction{model, "Edit"};
        const PageId home = page("Home");
        cellIn(repeaterIn(frameOf(home), 3.0));
        model.setActivePage(home);
    }
    const std::unique_ptr<QmlPreviewDialog> dialog = shownPreview();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->quickWidget()->status(), QQuickWidget::Ready);
    // The copies stand beside the repeater, items of its parent's alone.
    int copies = 0;
    for (std::vector<QQuickItem *> items{dialog->quickWidget()->rootObject()}; !items.empty();) {
        QQuickItem *item = items.back();
        items.pop_back();
        copies += item->inherits("QQuickRectangle");
        const QList<QQuickItem *> children = item->childItems();
        items.insert(items.end(), children.begin(), children.end());
    }
    EXPECT_EQ(copies, 3);
}

// Names longer than a file system takes for a file (an agent's names go to
// 1024 bytes, a designer's further): a page, a component, two layers alike
// in their first 300 letters and an asset. Each file and folder of the
// export once took the name whole, and the export stopped at the first.
// Now every name the export writes fits, alike names stay apart, and all
// of it loads.
TEST_F(Exporter, NamesPastWhatAFileNameHoldsAreCutToFitAndStayApart)
{
    const std::string letters(300, 'a');
    {
        ProjectModelTransaction transaction{model, "Pages"};
        const PageId home = page("Home " + letters);
        create(itemType, home, letters + "1");
        create(itemType, home, letters + "2");
        ObjectCreationRequest request;
        request.typeId = itemType;
        request.placement = Placement::under(home);
        request.displayName = "Card " + letters;
        model.createComponent(request);
        model.addAsset({"image", "png", bytesOf("x"), "Logo " + letters + ".png"});
    }
    const QString out = dir.filePath("out");
    exportTo(out);
    const QStringList written = files(out);
    EXPECT_EQ(written.size(), 7) << written.join(' ').toStdString();
    QSet<QString> layerFiles;
    for (const QString &file : written) {
        for (const QString &part : file.split('/'))
            EXPECT_LE(part.toUtf8().size(), 255) << part.toStdString();
        if (file.endsWith(".qml") && file.section('/', -1).startsWith("aaa"))
            layerFiles.insert(file);
    }
    EXPECT_EQ(layerFiles.size(), 2) << written.join(' ').toStdString();
    expectAllLoad(out);
}
