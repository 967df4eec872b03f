// build/bin/orvex as a user meets the inspector: on Xvfb, a project whose
// page has a text input selected is opened from the welcome page with the
// mouse; a width typed into widthSpinBox with Enter, and then a drag on it,
// each land in the file as one history entry. A rectangle's fill: an alpha
// drag is one entry, "Remove fill" one more, and one undo restores it. With
// a text selected, a 30-pixel drag over x and "Bottom right" picked twice
// from the origin list. The controls' values are read on the accessibility
// bus: a drag's entries are counted once the file holds the value shown.

#include <designercore/testsupport/programtest.h>
#include <systemstorage/builtinids.h>
#include <testsupport/screenimage.h>

#include <propertyinspector/testsupport/inspectorprogram.h>

#include <mcpserver/testsupport/programagent.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <QColor>

#include <format>
#include <optional>
#include <utility>

namespace {

using namespace DesignerCore;
using InspectorScreen::Accessible;
using TestSupport::pollUntil;
using TestSupport::screenImage;

constexpr int Timeout = InspectorScreen::Timeout;

class WholeProgram : public InspectorScreen::InspectorProgram
{};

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

TEST_F(WholeProgram, TypedAndDraggedWidthsAreOneHistoryEntryEach)
{
    useProject("Inspector");
    const PreparedProject prepared = prepareTextItem(file, prepareCache(), BuiltinIds::Type::TextInput, "Field");
    const QString historyBefore = query(file, "SELECT COUNT(*) FROM history");
    const QString widthDeclaration = query(
        file,
        QString("SELECT property_declaration_id FROM properties WHERE node_id=%1 AND value=100.0").arg(prepared.textInput.internalId()));
    ASSERT_FALSE(widthDeclaration.isEmpty());
    const QString storedWidth = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                    .arg(prepared.textInput.internalId())
                                    .arg(widthDeclaration);

    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };

    // In design mode the width spin box of the text-input panel sits at the
    // top of the inspector (below the tab bar and the tool bar) in the
    // 1260 x 700 main window; it is clicked and typed into once it shows.
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    const InspectorScreen::Finder widthBox = InspectorScreen::spinBoxAt(QPoint(1042, 154));
    ASSERT_TRUE(inspector.reveal(widthBox)) << inspector.lastTree().toStdString();
    xdotool({"mousemove", "--sync", "1042", "154", "click", "1"});
    xdotool({"key", "--delay", "60", "ctrl+a"});
    xdotool({"type", "--delay", "40", "240"});
    xdotool({"key", "Return"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(file, storedWidth) == "240.0"; }))
        << query(file, storedWidth).toStdString() << program.output().toStdString();
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore.toInt() + 1);
    EXPECT_TRUE(query(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1").startsWith("Set property"));

    // A drag sideways on the number passes many values and leaves one entry,
    // counted once the file holds the value the spin box ended on.
    inspector.drag(QPoint(1042, 154), 4, 12);
    const auto width = [&] {
        const QString text = query(file, storedWidth);
        return text.isEmpty() ? qQNaN() : text.toDouble();
    };
    double shown = qQNaN();
    EXPECT_TRUE(inspector.settled(widthBox, width, &shown))
        << width() << " in the file, shown " << shown << inspector.lastTree().toStdString();
    EXPECT_GT(width(), 240.0);
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore.toInt() + 2);
}

// A text longer than Qt's own limit of a field, as another program or an
// agent writes it: clicked into in the inspector and left with Tab, it stays
// whole in the file, and a letter typed at its end keeps all of it. The
// field once held only the first 32767 characters, and the Tab wrote them.
TEST_F(WholeProgram, ATextPastAFieldsOwnLimitStaysWholeThroughTheInspector)
{
    useProject("Long");
    const std::string longText = std::string(40000, 'a') + "end";
    PropertyDeclarationId textDeclaration;
    const QString cache = prepareCache();
    const PreparedProject prepared = prepareTextItem(file, cache, BuiltinIds::Type::Text, "Label");
    DesignerCoreTest::editProjectFile(
        file.toStdString(), cache.toStdString(), [&](ProjectModel &model, ProjectStorage &storage) {
            ProjectModelTransaction transaction{model, "Long text"};
            textDeclaration = storage.propertyDeclarationId(storage.objectType(prepared.textInput), "text");
            model.setProperty(PropertyId{prepared.textInput, textDeclaration}, longText);
        });
    const QString storedText = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                   .arg(prepared.textInput.internalId())
                                   .arg(textDeclaration.internalId());
    ASSERT_EQ(query(file, storedText).toStdString(), longText);
    const auto history = [&] { return query(file, "SELECT COUNT(*) FROM history").toInt(); };
    const int before = history();

    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    // The text field heads the typography section.
    const std::optional<Accessible> field = inspector.reveal(InspectorScreen::firstUnderTitle("Typography", "text"),
                                                             {"Position", "Layout", "Appearance"});
    ASSERT_TRUE(field) << inspector.lastTree().toStdString();
    inspector.click(field->extents);
    program.key({"Tab"});
    // Proof the Tab was handled: the letter typed after it lands.
    inspector.click(field->extents);
    program.key({"End", "s", "Return"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return history() > before; }));
    const QString stored = query(file, storedText);
    EXPECT_EQ(stored.size(), longText.size() + 1) << stored.right(20).toStdString();
    EXPECT_TRUE(stored.toStdString() == longText + "s");
    EXPECT_EQ(history(), before + 1);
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
            request.typeId = BuiltinIds::Type::RectangleShape;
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

TEST_F(WholeProgram, FillAlphaDragAndRemoveFillAreOneHistoryEntryEach)
{
    useProject("Fill");
    const auto [rectangle, fillColor] = prepareRectangle(file, prepareCache());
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

    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    // The fill's alpha spin box, with the position, layout and appearance
    // sections above the fill folded one after the other.
    const std::optional<Accessible> alpha = inspector.reveal(InspectorScreen::fillAlpha,
                                                             {"Position", "Layout", "Appearance"});
    ASSERT_TRUE(alpha) << inspector.lastTree().toStdString();
    if (const QString shots = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        screenImage(program.screenFile()).save(shots + "/wholeprogram-rectangle.png");
    }
    // The fill's remove button: the last button on the alpha's row, after
    // the visibility button, which writes a transparent colour too.
    const Accessible *remove = nullptr;
    const Accessible shownTree = inspector.tree();
    for (const Accessible *button : InspectorScreen::shownOf(shownTree, "push button")) {
        const QRect place = button->extents;
        if (place.left() > alpha->extents.right() && std::abs(place.center().y() - alpha->extents.center().y()) < 8
            && (!remove || place.left() > remove->extents.left()))
            remove = button;
    }
    ASSERT_TRUE(remove) << inspector.lastTree().toStdString();
    const QRect removeButton = remove->extents;

    // Only the number's first digits take a drag; the rest of the field
    // takes the text cursor.
    const QRect number = alpha->children.isEmpty() ? alpha->extents : alpha->children.first().extents;
    inspector.drag(QPoint(number.left() + 2, number.center().y()), -4, 12);
    const auto alphaPercent = [&] {
        const QString hex = query(file, stored);
        return hex.isEmpty() ? qQNaN() : alphaOf(hex).toInt(nullptr, 16) * 100.0 / 255;
    };
    double shown = qQNaN();
    EXPECT_TRUE(inspector.settled(InspectorScreen::fillAlpha, alphaPercent, &shown))
        << alphaPercent() << " in the file, shown " << shown << program.output().toStdString();
    const QString faded = query(file, stored);
    EXPECT_NE(alphaOf(faded), "FF") << program.output().toStdString();
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore + 1);
    EXPECT_EQ(lastDescription(), "set fill color");

    inspector.click(removeButton);
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return alphaOf(query(file, stored)) == "00"; }))
        << query(file, stored).toStdString();
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore + 2);
    EXPECT_EQ(lastDescription(), "Remove fill");

    xdotool({"key", "ctrl+z"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(file, stored) == faded; }))
        << query(file, stored).toStdString() << " after the undo, " << faded.toStdString() << " before the removal";
}

TEST_F(WholeProgram, GeometryAndTypographyEditsAreOneHistoryEntryEach)
{
    useProject("Texts");
    const PreparedProject prepared = prepareTextItem(file, prepareCache(), BuiltinIds::Type::Text, "Label", 7.0);
    const int historyBefore = query(file, "SELECT COUNT(*) FROM history").toInt();

    const auto xdotool = [&](const QStringList &arguments) { return program.xdotool(arguments); };
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));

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

    // A 30-pixel drag sideways over the number of x, counted once the file
    // holds the value the spin box ended on.
    const InspectorScreen::Finder xBox = InspectorScreen::spinBoxAt(QPoint(1048, 258));
    ASSERT_TRUE(inspector.reveal(xBox)) << inspector.lastTree().toStdString();
    inspector.drag(QPoint(1048, 258), 5, 6);
    const auto storedNumber = [&] {
        const QString text = query(file, storedX);
        return text.isEmpty() ? qQNaN() : text.toDouble();
    };
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(file, storedX) != "7.0"; }));
    double shownX = qQNaN();
    EXPECT_TRUE(inspector.settled(xBox, storedNumber, &shownX)) << storedNumber() << " in the file, shown " << shownX;
    // The drag starts counting once it passes the start distance, so the
    // stored x lies between the two ends; it is the field's last value.
    const double x = storedNumber();
    EXPECT_GT(x, 7.0) << program.output().toStdString();
    EXPECT_LE(x, 37.0);
    EXPECT_EQ(history(), historyBefore + 1);

    // "Bottom right" picked twice in the origin popup's grid, which opens
    // on originPopupButton as a window of its own and stays open after a
    // pick. The second pick changes nothing: Escape, which comes after it,
    // closes the popup once the pick has been handled.
    const int afterDrag = history();
    const QStringList windowsBefore = program.windows();
    QString popup;
    xdotool({"mousemove", "--sync", "1235", "314", "click", "1"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        for (const QString &window : program.windows()) {
            if (!windowsBefore.contains(window))
                popup = window;
        }
        // Drawn: a new window is black until its first frame.
        return !popup.isEmpty() && program.pixel(1256, 396) > 0;
    })) << "the origin popup opens";
    xdotool({"mousemove", "--sync", "1256", "396", "click", "1"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return history() != afterDrag; }));
    EXPECT_EQ(history(), afterDrag + 1);
    xdotool({"click", "1"});
    xdotool({"key", "Escape"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return !program.windows().contains(popup); }))
        << "Escape closes the popup";
    EXPECT_EQ(history(), afterDrag + 1);

    // Position and Layout folded, then the inspector scrolled to the line
    // height, the first spin box of the typography section.
    const std::optional<Accessible> lineHeightBox = inspector.reveal(
        InspectorScreen::firstUnderTitle("Typography", "spin box"), {"Position", "Layout"});
    ASSERT_TRUE(lineHeightBox) << inspector.lastTree().toStdString();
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
    inspector.click(lineHeightBox->extents);
    xdotool({"key", "--delay", "60", "ctrl+a"});
    xdotool({"type", "--delay", "40", "18"});
    xdotool({"key", "Return"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(file, heights) == "1"; }));
    EXPECT_EQ(query(file, properties).toInt(), propertiesBefore.toInt() + 2);
    EXPECT_EQ(history(), beforeHeight + 1);

    xdotool({"mousemove", "75", "52", "click", "1"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(file, heights) == "0"; }));
    EXPECT_EQ(query(file, properties), propertiesBefore);
}

} // namespace

namespace {

// The paint popup is open for the selected rectangle when the selection
// goes to another one, here by undoing the step that selected the first.
// The popup closes, and the other rectangle keeps its colour.
TEST_F(WholeProgram, ThePaintPopupClosesWhenTheSelectionLeavesItsObject)
{
    useProject("Popup");
    ObjectId other;
    PropertyDeclarationId fillColor;
    DesignerCoreTest::editProjectFile(
        file.toStdString(), prepareCache().toStdString(), [&](ProjectModel &model, ProjectStorage &storage) {
            PageId page;
            ObjectId box;
            {
                ProjectModelTransaction transaction{model, "Set up"};
                page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
                ObjectCreationRequest request;
                request.typeId = BuiltinIds::Type::RectangleShape;
                request.placement = Placement::under(page);
                request.displayName = "Other";
                other = model.createObjects(request);
                request.displayName = "Box";
                box = model.createObjects(request);
                fillColor = storage.propertyDeclarationId(storage.objectType(box), "fillColor");
                model.setProperty(PropertyId{other, fillColor}, QColor(Qt::red));
                model.setProperty(PropertyId{box, fillColor}, QColor(Qt::blue));
                model.setActivePage(page);
                const NodeId selected[] = {other};
                model.replaceSelection(page, selected);
            }
            ProjectModelTransaction transaction{model, "Select Box"};
            const NodeId selected[] = {box};
            model.replaceSelection(page, selected);
        });
    const QString otherFill = QString("SELECT hex(value) FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                  .arg(other.internalId())
                                  .arg(fillColor.internalId());
    const QString red = query(file, otherFill);
    ASSERT_FALSE(red.isEmpty());
    const auto rows = [&] { return query(file, "SELECT COUNT(*) FROM history").toInt(); };

    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    ASSERT_TRUE(inspector.reveal(InspectorScreen::fillAlpha, {"Position", "Layout", "Appearance"}))
        << inspector.lastTree().toStdString();
    // The swatch at the start of the colour field opens the popup.
    const Accessible tree = inspector.tree();
    const auto titles = InspectorScreen::shownOf(tree, "label", "Fill");
    ASSERT_FALSE(titles.isEmpty()) << inspector.lastTree().toStdString();
    const Accessible *field = InspectorScreen::below(tree, *titles.last(), "text");
    ASSERT_TRUE(field) << inspector.lastTree().toStdString();
    const TestSupport::WholeProgram::Popup popup = program.openPopup(
        {field->extents.left() + 10, field->extents.center().y()});
    ASSERT_FALSE(popup.window.isEmpty()) << program.output().toStdString();
    program.saveScreen("paintpopup-open.png");

    const int before = rows();
    program.key({"ctrl+z"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return !program.windows().contains(popup.window); }))
        << "the popup stays open for the other rectangle";

    ASSERT_TRUE(program.quit(800, 550)) << program.output().toStdString();
    EXPECT_EQ(query(file, otherFill), red);
    EXPECT_EQ(rows(), before);
}

} // namespace

namespace {

using McpProgramTest::Agent;

// An agent's `visible: false` leaves the layer in the designer's reach: the
// Visibility switch brings it back, on the canvas and in the file. The
// switch is found on the accessibility bus and clicked with the pointer;
// the agent writes through the MCP endpoint, as any agent does.
TEST_F(WholeProgram, ALayerAnAgentMadeInvisibleComesBackWithTheVisibilitySwitch)
{
    ObjectId box;
    writeProject("Agent", [&](ProjectModel &model, ProjectStorage &storage) {
        DesignerCoreTest::PageSetUp page{model, storage};
        box = page.rectangle("Box", {{"width", 200.0}, {"height", 150.0}, {"fillColor", QColor(0xFF, 0x00, 0x00)}});
        page.select(box);
    });
    const QString storedVisible = QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                      .arg(box.internalId())
                                      .arg(int(BuiltinIds::Property::Item::visible));
    // The box's rows in the page's sets: its selection, and no Hide of the switch.
    const QString inSets = QString("SELECT COUNT(*) FROM selections WHERE node_id=%1").arg(box.internalId());
    // The box's red on the canvas, away from the panels.
    const auto redPixels = [&] {
        const QImage screen = program.screen();
        int count = 0;
        for (int y = 100; y < 650; y += 3) {
            for (int x = 300; x < 1000; x += 3)
                count += screen.valid(x, y) && (screen.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        }
        return count;
    };

    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    ASSERT_TRUE(pollUntil(deadline, [&] { return redPixels() > 100; })) << program.output().toStdString();
    Agent agent;
    ASSERT_TRUE(agent.connect(program, home, deadline));
    const std::string reply = agent.apply(
        std::format(R"({{"op":"set_property","objectId":{},"name":"visible","value":false}})", box.internalId()));
    ASSERT_TRUE(pollUntil(deadline, [&] { return query(file, storedVisible) == "0"; }))
        << query(file, storedVisible).toStdString() << ' ' << reply;
    ASSERT_TRUE(pollUntil(deadline, [&] { return redPixels() == 0; }));

    // The switch shows it hidden, takes the click and brings it back. It is
    // found by its text, below the Appearance title; a click on it toggles.
    const InspectorScreen::Finder visibilitySwitch = [](const Accessible &tree) -> const Accessible * {
        const auto titles = InspectorScreen::shownOf(tree, "label", "Appearance");
        if (titles.isEmpty())
            return nullptr;
        for (const Accessible *label : InspectorScreen::shownOf(tree, "label", "Visibility")) {
            if (label->extents.top() > titles.last()->extents.bottom())
                return label;
        }
        return nullptr;
    };
    const std::optional<Accessible> eye = inspector.reveal(visibilitySwitch, {"Position", "Layout"});
    ASSERT_TRUE(eye) << inspector.lastTree().toStdString();
    const int rows = query(file, "SELECT COUNT(*) FROM history").toInt();
    const QString setsBefore = query(file, inSets);
    inspector.click(eye->extents);
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return query(file, storedVisible) == "1"; }))
        << query(file, storedVisible).toStdString();
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] { return redPixels() > 100; }));
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), rows + 1);
    EXPECT_EQ(query(file, inSets), setsBefore);

    ASSERT_TRUE(program.quit(800, 550)) << program.output().toStdString();
    EXPECT_EQ(query(file, storedVisible), "1");
}

// The paint editor open on a rectangle an agent removes lets go of it:
// the next rectangle selected shows its own fill, and its swatch opens the
// editor again.
TEST_F(WholeProgram, ThePaintEditorLetsGoOfARectangleAnAgentRemoves)
{
    ObjectId box;
    writeProject("Agent", [&](ProjectModel &model, ProjectStorage &storage) {
        DesignerCoreTest::PageSetUp page{model, storage};
        const auto rectangle = [&](std::string_view name, double x, const QColor &fill) {
            return page.rectangle(name, {{"x", x}, {"width", 150.0}, {"height", 150.0}, {"fillColor", fill}});
        };
        rectangle("Other", 0, QColor(0xFF, 0x00, 0x00));
        box = rectangle("Box", 250, QColor(0x00, 0x00, 0xFF));
        page.select(box);
    });
    // Where the canvas shows a colour, away from the panels.
    const auto spotOf = [&](int colour) -> std::optional<QPoint> {
        const QImage screen = program.screen();
        for (int y = 100; y < 650; y += 3) {
            for (int x = 330; x < 1000; x += 3) {
                if (screen.valid(x, y) && (screen.pixel(x, y) & 0xFFFFFF) == uint(colour))
                    return QPoint(x + 6, y + 6);
            }
        }
        return std::nullopt;
    };
    const auto fillField = [](const Accessible &tree) -> const Accessible * {
        const auto titles = InspectorScreen::shownOf(tree, "label", "Fill");
        return titles.isEmpty() ? nullptr : InspectorScreen::below(tree, *titles.last(), "text");
    };

    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    ASSERT_TRUE(pollUntil(deadline, [&] { return spotOf(0xFF0000) && spotOf(0x0000FF); }))
        << program.output().toStdString();
    Agent agent;
    ASSERT_TRUE(agent.connect(program, home, deadline));
    std::optional<Accessible> field = inspector.reveal(fillField, {"Position", "Layout", "Appearance"});
    ASSERT_TRUE(field) << inspector.lastTree().toStdString();
    const TestSupport::WholeProgram::Popup open = program.openPopup(
        {field->extents.left() + 10, field->extents.center().y()});
    ASSERT_FALSE(open.window.isEmpty()) << program.output().toStdString();

    const std::string reply = agent.apply(std::format(R"({{"op":"remove_node","nodeId":{}}})", box.internalId()));
    EXPECT_TRUE(pollUntil(deadline, [&] { return !program.windows().contains(open.window); })) << reply;
    ASSERT_TRUE(pollUntil(deadline, [&] { return !spotOf(0x0000FF); })) << reply;

    // The other rectangle, clicked on the canvas, shows its fill.
    const std::optional<QPoint> other = spotOf(0xFF0000);
    ASSERT_TRUE(other);
    program.click(*other);
    EXPECT_TRUE(pollUntil(deadline, [&] {
        field = inspector.reveal(fillField, {"Position", "Layout", "Appearance"});
        return field && field->text == "FF0000";
    })) << inspector.lastTree().toStdString();
    ASSERT_TRUE(field);
    const TestSupport::WholeProgram::Popup again = program.openPopup(
        {field->extents.left() + 10, field->extents.center().y()});
    EXPECT_FALSE(again.window.isEmpty()) << program.output().toStdString();
    program.key({"Escape"});

    ASSERT_TRUE(program.quit(800, 550)) << program.output().toStdString();
}


// The paint editor on a fill's gradient of thousands of stops, from a file
// and from an agent's call while it is open: it built and drew a row and a
// handle for every stop, seconds of the program's time, and stood taller
// than the screen, the rows past its bottom out of reach. Now its list
// shows ten rows and scrolls, and a tap on the last stop's handle brings
// that stop's row into view; the file keeps every stop.
TEST_F(WholeProgram, TheGradientEditorOfThousandsOfStopsFitsTheScreenAndReachesEveryRow)
{
    constexpr int Stops = 4000;
    constexpr int Added = 500;
    constexpr int Last = 0x00FF00;
    ObjectId gradient;
    writeProject("Stops", [&](ProjectModel &model, ProjectStorage &storage) {
        DesignerCoreTest::PageSetUp page{model, storage};
        const ObjectId sky = page.rectangle("Sky", {{"x", 0.0}, {"width", 200.0}, {"height", 200.0}});
        gradient = DesignerCoreTest::linearGradientOf(model, storage, sky, Stops, [](int index) {
            return index == Stops - 1 ? QColor(QRgb(Last)) : QColor(index % 2 ? Qt::red : Qt::blue);
        });
        page.select(sky);
    });
    const auto stopsInTheFile = [&] {
        return query(file, QString("SELECT COUNT(*) FROM nodes WHERE parent_id >> 32 = %1").arg(gradient.internalId()))
            .toInt();
    };
    const auto fillField = [](const Accessible &tree) -> const Accessible * {
        const auto titles = InspectorScreen::shownOf(tree, "label", "Fill");
        return titles.isEmpty() ? nullptr : InspectorScreen::below(tree, *titles.last(), "text");
    };
    // Where the screen shows a colour within an area.
    const auto spotOf = [&](int colour, const QRect &area) -> std::optional<QPoint> {
        const QImage screen = program.screen();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (screen.valid(x, y) && (screen.pixel(x, y) & 0xFFFFFF) == uint(colour))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    };
    const QDeadlineTimer deadline(3 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    Agent agent;
    ASSERT_TRUE(agent.connect(program, home, deadline));
    const std::optional<Accessible> field = inspector.reveal(fillField, {"Position", "Layout", "Appearance"});
    ASSERT_TRUE(field) << inspector.lastTree().toStdString();
    const TestSupport::WholeProgram::Popup popup = program.openPopup(
        {field->extents.left() + 10, field->extents.center().y()});
    ASSERT_FALSE(popup.window.isEmpty()) << program.output().toStdString();
    // The pop-up's window takes its place and size before it draws: its
    // stop bar above the header "Stops", its list below.
    QRect placed;
    ASSERT_TRUE(pollUntil(deadline, [&] {
        placed = program.geometry(popup.window);
        return placed.height() > 300;
    })) << placed.height();
    const int screenHeight = program.screen().height();
    EXPECT_LE(placed.bottom(), screenHeight) << placed.height();
    const QRect bar(placed.left(), placed.top() + 60, placed.width(), 100);
    const QRect list(placed.left(), placed.top() + 170, placed.width(), placed.height() - 170);
    ASSERT_TRUE(pollUntil(deadline, [&] { return spotOf(0x0000FF, list) && spotOf(0xFF0000, list); }))
        << program.output().toStdString();
    EXPECT_FALSE(spotOf(Last, list));
    const std::optional<QPoint> handle = spotOf(Last, bar);
    ASSERT_TRUE(handle);
    program.saveScreen("gradient-editor-many-stops.png");

    // The last stop's handle, tapped: its colour editor opens beside, and
    // its row comes into view.
    const QStringList before = program.windows();
    program.click(*handle);
    EXPECT_TRUE(pollUntil(deadline, [&] { return spotOf(Last, list).has_value(); }))
        << "the last stop's row stays out of view";
    program.saveScreen("gradient-editor-last-row.png");
    EXPECT_TRUE(pollUntil(deadline, [&] { return program.windows().size() > before.size(); }));
    program.key({"Escape"});
    EXPECT_TRUE(pollUntil(deadline, [&] { return program.windows().size() == before.size(); }));

    // An agent's stops, each a change of its own, while the editor shows.
    std::string add;
    for (int index = 0; index < Added; ++index) {
        add += std::format(R"({}{{"op":"create_object","typeName":"QtQuick.GradientStop","displayName":"S",)"
                           R"("parentId":{},"properties":{{"position":{},"color":"#ffff00"}}}})",
                           index ? "," : "", gradient.internalId(), (index + 0.5) / Added);
    }
    const std::string reply = agent.apply(add);
    EXPECT_EQ(reply.find("\"isError\":true"), std::string::npos) << reply;
    EXPECT_EQ(stopsInTheFile(), Stops + Added);
    ASSERT_TRUE(program.windows().contains(popup.window));
    EXPECT_LE(program.geometry(popup.window).bottom(), screenHeight);
    program.key({"Escape"});
    EXPECT_TRUE(pollUntil(deadline, [&] { return !program.windows().contains(popup.window); }));

    ASSERT_TRUE(program.quit(800, 550)) << program.output().toStdString();
    EXPECT_EQ(stopsInTheFile(), Stops + Added);
}
} // namespace
