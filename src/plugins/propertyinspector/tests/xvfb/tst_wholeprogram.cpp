// build/bin/orvex as a user meets the inspector: on Xvfb, a project whose
// page has a text input selected is opened from the welcome page with the
// mouse; a width typed into widthSpinBox with Enter, and then a drag on it,
// each land in the file as one history entry. A rectangle's fill: an alpha
// drag is one entry, "Remove fill" one more, and one undo restores it. With
// a text selected, a 30-pixel drag over x and "Bottom right" picked twice
// from the origin list.

#include <designercore/model/projectmodel.h>
#include <designercore/model/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <projectfilesetup.h>
#include <testsupport/screenimage.h>
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <QColor>

#include <format>
#include <optional>
#include <utility>

namespace {

using namespace DesignerCore;
using TestSupport::screenImage;

// Found with tools/screenshot-wholeprogram.
constexpr int FillAlphaX = 1146, FillAlphaY = 356;
constexpr int FillRemoveX = 1234, FillRemoveY = 356;

constexpr int Timeout = 60000;

struct PreparedProject
{
    ObjectId textInput;
    int historyRows = 0;
};

// A project file as the program keeps them, with a page holding a text
// item of the given type, 100 wide (and at the given x), selected on the
// active page.
PreparedProject prepareTextItem(const QString &file,
                                const QString &cache,
                                TypeId textType,
                                const char *displayName,
                                std::optional<double> x = {})
{
    PreparedProject prepared;
    DesignerCoreTest::editProjectFile(
        file.toStdString(), cache.toStdString(), [&](ProjectModel &model, ProjectStorage &storage) {
            ProjectModelTransaction transaction{model, "Set up"};
            const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            ObjectCreationRequest request;
            request.typeId = textType;
            request.placement = Placement::under(page);
            request.displayName = displayName;
            prepared.textInput = model.createObjects(request);
            const TypeId type = storage.objectType(prepared.textInput);
            model.setProperty(PropertyId{prepared.textInput, storage.propertyDeclarationId(type, "width")}, 100.0);
            if (x)
                model.setProperty(PropertyId{prepared.textInput, storage.propertyDeclarationId(type, "x")}, *x);
            model.setActivePage(page);
            const NodeId selected[] = {prepared.textInput};
            model.replaceSelection(page, selected);
        });
    return prepared;
}

QString query(const QString &file, const QString &sql)
{
    return TestSupport::sqliteQuery(file, sql);
}

TEST(WholeProgram, TypedAndDraggedWidthsAreOneHistoryEntryEach)
{
    static int argc = 1;
    static char name[] = "propertyinspector_xvfb_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    registerIdMetaTypes();
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const QString file = program.projectsFolder() + "/Inspector.orvex";
    const PreparedProject prepared = prepareTextItem(file, home.filePath("prepare-cache"), TypeId{511} /* TextInput */, "Field");
    const QString historyBefore = query(file, "SELECT COUNT(*) FROM history");
    const QString widthDeclaration = query(
        file,
        QString("SELECT property_declaration_id FROM properties WHERE node_id=%1 AND value=100.0").arg(prepared.textInput.internalId()));
    ASSERT_FALSE(widthDeclaration.isEmpty());
    const QString storedWidth = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                    .arg(prepared.textInput.internalId())
                                    .arg(widthDeclaration);

    ASSERT_TRUE(program.start(ORVEX_PROGRAM));
    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };

    // Places in the 1260 x 700 main window: the preview of the project's card
    // on the welcome page (below the tab bar and the page header) and, in design
    // mode, the width spin box of the text-input panel at the top of the
    // inspector (below the tab bar and the tool bar).
    // The card is double-clicked until the render process has drawn the
    // opened project (it keeps a pipeline cache only then); the spin box is
    // clicked and typed into until the width is stored.
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(program.openFirstProject(deadline)) << program.output().toStdString();
    while (query(file, storedWidth) != "240.0" && !deadline.hasExpired()) {
        xdotool({"mousemove", "1042", "154", "click", "1"});
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "240"});
        xdotool({"key", "Return"});
        QThread::msleep(300);
    }

    EXPECT_EQ(query(file, storedWidth), "240.0") << program.output().toStdString();
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore.toInt() + 1);
    EXPECT_TRUE(query(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1").startsWith("Set property"));

    // A drag sideways on the number passes many values and leaves one entry.
    xdotool({"mousemove", "1042", "154", "mousedown", "1"});
    for (int step = 0; step < 12; ++step) {
        xdotool({"mousemove_relative", "--", "4", "0"});
        QThread::msleep(30);
    }
    xdotool({"mouseup", "1"});
    const QDeadlineTimer dragged(Timeout);
    while (query(file, storedWidth) == "240.0" && !dragged.hasExpired())
        QThread::msleep(100);
    EXPECT_GT(query(file, storedWidth).toDouble(), 240.0);
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore.toInt() + 2);
}

// A project with one rectangle, filled opaque red and selected; returns
// the rectangle and its fill colour's declaration.
std::pair<ObjectId, PropertyDeclarationId> prepareRectangle(const QString &file, const QString &cache)
{
    ObjectId rectangle;
    PropertyDeclarationId fillColor;
    DesignerCoreTest::editProjectFile(
        file.toStdString(), cache.toStdString(), [&](ProjectModel &model, ProjectStorage &storage) {
            ProjectModelTransaction transaction{model, "Set up"};
            const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            ObjectCreationRequest request;
            request.typeId = TypeId{397}; // RectangleShape
            request.placement = Placement::under(page);
            request.displayName = "Box";
            rectangle = model.createObjects(request);
            fillColor = storage.propertyDeclarationId(storage.objectType(rectangle), "fillColor");
            model.setProperty(PropertyId{rectangle, fillColor}, QColor(Qt::red));
            model.setActivePage(page);
            const NodeId selected[] = {rectangle};
            model.replaceSelection(page, selected);
        });
    return {rectangle, fillColor};
}

TEST(WholeProgram, FillAlphaDragAndRemoveFillAreOneHistoryEntryEach)
{
    static int argc = 1;
    static char name[] = "propertyinspector_xvfb_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    registerIdMetaTypes();
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const QString file = program.projectsFolder() + "/Fill.orvex";
    const auto [rectangle, fillColor] = prepareRectangle(file, home.filePath("prepare-cache"));
    const QString stored = QString("SELECT hex(value) FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                               .arg(rectangle.internalId())
                               .arg(fillColor.internalId());
    // The colour's alpha is the high byte of the 16-bit word after its spec.
    const auto alphaOf = [](const QString &hex) { return hex.mid(10, 2); };
    const QString red = query(file, stored);
    ASSERT_EQ(alphaOf(red), "FF");
    const int historyBefore = query(file, "SELECT COUNT(*) FROM history").toInt();
    const auto lastDescription = [&] {
        return query(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1");
    };

    ASSERT_TRUE(program.start(ORVEX_PROGRAM));
    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(program.openFirstProject(deadline)) << program.output().toStdString();
    QThread::msleep(1000);
    // The position, layout and appearance sections above the fill are
    // folded one after the other (each folded header 59 px high), so the
    // fill shows.
    for (const char *headerY : {"146", "205", "264"}) {
        xdotool({"mousemove", "1100", headerY, "click", "1"});
        QThread::msleep(800);
    }
    if (const QString shots = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        screenImage(program.screenFile()).save(shots + "/wholeprogram-rectangle.png");
    }

    // Places in the 1260 x 700 window: the fill's alpha spin box and its
    // remove button in the rectangle panel.
    constexpr int alphaX = FillAlphaX, alphaY = FillAlphaY;
    constexpr int removeX = FillRemoveX, removeY = FillRemoveY;
    xdotool({"mousemove", QString::number(alphaX), QString::number(alphaY), "mousedown", "1"});
    for (int step = 0; step < 12; ++step) {
        xdotool({"mousemove_relative", "--", "-4", "0"});
        QThread::msleep(30);
    }
    xdotool({"mouseup", "1"});
    const QDeadlineTimer dragged(Timeout);
    while (query(file, stored) == red && !dragged.hasExpired())
        QThread::msleep(100);
    const QString faded = query(file, stored);
    EXPECT_NE(alphaOf(faded), "FF") << program.output().toStdString();
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore + 1);
    EXPECT_EQ(lastDescription(), "set fill color");

    xdotool({"mousemove", QString::number(removeX), QString::number(removeY), "click", "1"});
    const QDeadlineTimer removed(Timeout);
    while (query(file, stored) == faded && !removed.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(alphaOf(query(file, stored)), "00");
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore + 2);
    EXPECT_EQ(lastDescription(), "Remove fill");

    xdotool({"key", "ctrl+z"});
    const QDeadlineTimer undone(Timeout);
    while (query(file, stored) != faded && !undone.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(query(file, stored), faded);
}

TEST(WholeProgram, GeometryAndTypographyEditsAreOneHistoryEntryEach)
{
    static int argc = 1;
    static char name[] = "propertyinspector_xvfb_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    registerIdMetaTypes();
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const QString file = program.projectsFolder() + "/Texts.orvex";
    const PreparedProject prepared = prepareTextItem(file, home.filePath("prepare-cache"), TypeId{489} /* Text */, "Label", 7.0);
    const int historyBefore = query(file, "SELECT COUNT(*) FROM history").toInt();

    ASSERT_TRUE(program.start(ORVEX_PROGRAM));
    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(program.openFirstProject(deadline)) << program.output().toStdString();

    // Places in the 1260 x 700 main window, in the text panel at the top of
    // the inspector: the number of xSpinBox and originComboBox.
    const QString xDeclaration = query(
        file, QString("SELECT property_declaration_id FROM properties WHERE node_id=%1 AND value=7.0")
                  .arg(prepared.textInput.internalId()));
    ASSERT_FALSE(xDeclaration.isEmpty());
    const QString storedX = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                .arg(prepared.textInput.internalId())
                                .arg(xDeclaration);
    const auto history = [&] { return query(file, "SELECT COUNT(*) FROM history").toInt(); };

    // A 30-pixel drag sideways over the number of x.
    xdotool({"mousemove", "1048", "258", "mousedown", "1"});
    for (int step = 0; step < 6; ++step) {
        xdotool({"mousemove_relative", "--", "5", "0"});
        QThread::msleep(30);
    }
    xdotool({"mouseup", "1"});
    const QDeadlineTimer dragged(Timeout);
    while (query(file, storedX) == "7.0" && !dragged.hasExpired())
        QThread::msleep(100);
    QThread::msleep(500);
    // The drag starts counting once it passes the start distance, so the
    // stored x lies between the two ends; it is the field's last value.
    const double x = query(file, storedX).toDouble();
    EXPECT_GT(x, 7.0) << program.output().toStdString();
    EXPECT_LE(x, 37.0);
    EXPECT_EQ(history(), historyBefore + 1);

    // "Bottom right" picked twice in the origin popup's grid, which opens
    // on originPopupButton and stays open after a pick.
    const int afterDrag = history();
    xdotool({"mousemove", "1235", "314", "click", "1"});
    QThread::msleep(1500);
    xdotool({"mousemove", "1256", "396", "click", "1"});
    const QDeadlineTimer picked(Timeout);
    while (history() == afterDrag && !picked.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(history(), afterDrag + 1);
    xdotool({"click", "1"});
    QThread::msleep(1500);
    EXPECT_EQ(history(), afterDrag + 1);
    xdotool({"key", "Escape"});
    QThread::msleep(500);
    // Position and Layout folded, then the inspector scrolled to its end.
    xdotool({"mousemove", "1040", "146", "click", "1"});
    QThread::msleep(800);
    xdotool({"mousemove", "1040", "204", "click", "1"});
    QThread::msleep(800);
    xdotool({"mousemove", "1120", "300", "click", "--repeat", "8", "5"});
    QThread::msleep(800);
    if (const QString shots = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        screenImage(program.screenFile()).save(shots + "/wholeprogram-text.png");
    }

    // 18 typed into lineHeightSpinBox over "Auto" (the inspector scrolled to
    // its end): the fixed mode and the height are one entry, and one undo
    // takes both back.
    const QString heights = QString("SELECT COUNT(*) FROM properties WHERE node_id=%1 AND value=18.0")
                                .arg(prepared.textInput.internalId());
    ASSERT_EQ(query(file, heights), "0");
    const QString properties = QString("SELECT COUNT(*) FROM properties WHERE node_id=%1")
                                   .arg(prepared.textInput.internalId());
    const QString propertiesBefore = query(file, properties);
    const int beforeHeight = history();
    xdotool({"mousemove", "1055", "159", "click", "1"});
    QThread::msleep(500);
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "18"});
    xdotool({"key", "Return"});
    const QDeadlineTimer typed(Timeout);
    while (query(file, heights) != "1" && !typed.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(query(file, heights), "1");
    EXPECT_EQ(query(file, properties).toInt(), propertiesBefore.toInt() + 2);
    EXPECT_EQ(history(), beforeHeight + 1);

    xdotool({"mousemove", "75", "52", "click", "1"});
    const QDeadlineTimer undone(Timeout);
    while (query(file, heights) != "0" && !undone.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(query(file, heights), "0");
    EXPECT_EQ(query(file, properties), propertiesBefore);
}

} // namespace
