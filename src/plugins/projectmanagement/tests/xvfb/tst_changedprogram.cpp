// build/bin/orvex on Xvfb with a project of two pages whose first holds a
// rectangle, a text, an image of an asset and an instance of a component.
// Another program changes the open file (cuts it to nothing, writes another
// project over it in place, deletes its log, or renames another project onto
// its name); then every panel is visited: a layer picked on the canvas and in
// the layers panel, the inspector read and a value typed into it, the assets
// and components panels, the QML export and the Preview. (The variables
// panel opens from the tool bar of developer builds only and keeps its
// variables in memory, not in the file.) After each the program still
// answers, and it tells the designer once; afterwards the file holds what the
// other program left, or, with the log deleted, all that was saved before.

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectstorage.h>
#include <designercore/testsupport/programtest.h>
#include <systemstorage/builtinids.h>
#include <testsupport/imagebytes.h>

#include <propertyinspector/testsupport/inspectorprogram.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

namespace {

using namespace DesignerCore;
using InspectorScreen::Accessible;
using InspectorScreen::shownOf;
using TestSupport::pollUntil;
using TestSupport::WholeProgram;

constexpr int Timeout = InspectorScreen::Timeout;
constexpr QRgb Magenta = 0xff00ff;
const QString MessageTitle = QStringLiteral("^Changes Not Saved$");
const QString ExportMessageTitle = QStringLiteral("^Export to QML$");
const QString PreviewMessageTitle = QStringLiteral("^Preview QML$");
const QString ExportTitle = QStringLiteral("Export to QML \u2014 Select Output Directory");
// "Export to QML..." is the main menu's sixth entry.
constexpr int ExportLine = 5;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Change
{
    const char *name;
    // Changes the open project's file; `other` is another project's bytes,
    // `spare` a path beside it.
    std::function<bool(const QString &file, const QByteArray &other, const QString &spare)> make;
    // What the file holds afterwards: the other program's bytes, or (with
    // only the log deleted) the project as it was saved.
    enum class Left { Nothing, Other, Saved } left;
};

void PrintTo(const Change &change, std::ostream *os)
{
    *os << change.name;
}

const Change Changes[] = {
    {"Truncated",
     [](const QString &file, const QByteArray &, const QString &) { return QFile::resize(file, 0); },
     Change::Left::Nothing},
    // The same file, its bytes written over from the start, as a copy
    // program that opens it for writing does.
    {"OverwrittenInPlace",
     [](const QString &file, const QByteArray &other, const QString &) {
         QFile target(file);
         return target.open(QIODevice::ReadWrite) && target.write(other) == other.size() && target.resize(other.size());
     },
     Change::Left::Other},
    {"LogDeleted",
     [](const QString &file, const QByteArray &, const QString &) { return QFile::remove(file + "-wal"); },
     Change::Left::Saved},
    {"ReplacedByRename",
     [](const QString &file, const QByteArray &other, const QString &spare) {
         return writeAll(spare, other) && ::rename(spare.toLocal8Bit().constData(), file.toLocal8Bit().constData()) == 0;
     },
     Change::Left::Other},
};

struct Prepared
{
    PageId page;
    ObjectId rectangle;
    ObjectId text;
    ObjectId image;
    ObjectId instance;
    PropertyDeclarationId x;
};

class ChangedProgram : public InspectorScreen::InspectorProgram, public ::testing::WithParamInterface<Change>
{
protected:
    Prepared prepare()
    {
        Prepared p;
        writeProject("Changed", [&](ProjectModel &model, ProjectStorage &storage) {
            const auto declaration = [&](TypeId type, const char *name) {
                return storage.propertyDeclarationId(type, name);
            };
            const PageId library = model.createPage(PageCreationRequest{NodeId{}, false, "Library", "Library"});
            p.page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            const TypeId rectangle = BuiltinIds::Type::RectangleShape;
            ObjectCreationRequest card;
            card.typeId = rectangle;
            card.placement = Placement::under(library);
            card.displayName = "Card";
            card.componentName = "Card";
            card.properties = {{declaration(rectangle, "width"), 80.0},
                               {declaration(rectangle, "height"), 60.0},
                               {declaration(rectangle, "fillColor"), QColor(Qt::yellow)}};
            const ComponentId component = model.createComponent(card);

            ObjectCreationRequest use;
            use.typeId = TypeId(component);
            use.placement = Placement::under(p.page);
            use.displayName = "CardCopy";
            use.properties = {{declaration(TypeId(component), "x"), 200.0}, {declaration(TypeId(component), "y"), 160.0}};
            p.instance = model.createObjects(use);

            ObjectCreationRequest image;
            image.typeId = BuiltinIds::Type::Image;
            image.placement = Placement::under(p.page);
            image.displayName = "Photo";
            image.properties = {{declaration(BuiltinIds::Type::Image, "y"), 160.0}};
            p.image = model.createObjects(image);
            const QByteArray png = TestSupport::imageFileBytes(QSize(32, 32), Qt::green);
            const AssetId asset = model.addAsset(
                NewAsset{"image", "png", std::as_bytes(std::span(png.constData(), std::size_t(png.size()))), "Green"});
            model.setProperty(PropertyId{p.image, declaration(storage.objectType(p.image), "source")}, asset);

            // Made last, the text and the rectangle head the layers panel.
            ObjectCreationRequest text;
            text.typeId = BuiltinIds::Type::Text;
            text.placement = Placement::under(p.page);
            text.displayName = "Label";
            text.properties = {{declaration(BuiltinIds::Type::Text, "x"), 200.0},
                               {declaration(BuiltinIds::Type::Text, "text"), QStringLiteral("Hello")}};
            p.text = model.createObjects(text);

            ObjectCreationRequest box;
            box.typeId = rectangle;
            box.placement = Placement::under(p.page);
            box.displayName = "Box";
            box.properties = {{declaration(rectangle, "x"), 0.0},
                              {declaration(rectangle, "y"), 0.0},
                              {declaration(rectangle, "width"), 160.0},
                              {declaration(rectangle, "height"), 120.0},
                              {declaration(rectangle, "fillColor"), QColor(Magenta)}};
            p.rectangle = model.createObjects(box);
            p.x = declaration(rectangle, "x");

            model.setActivePage(p.page);
        });
        return p;
    }

    // Another project's file, as the other program writes it.
    QByteArray otherProject()
    {
        const QString other = home.filePath(QStringLiteral("Other.orvex"));
        DesignerCoreTest::editProjectFile(other.toStdString(), prepareCache().toStdString(),
                                          [](ProjectModel &model, ProjectStorage &) {
                                              ProjectModelTransaction transaction{model, "Set up"};
                                              model.setActivePage(model.createPage(
                                                  PageCreationRequest{NodeId{}, false, "Elsewhere", "Elsewhere"}));
                                          });
        return readAll(other);
    }

    QString query(const QString &sql) const { return TestSupport::sqliteQuery(file, sql); }

    // The project as a copy of its file and log reads it, without touching
    // the file itself.
    QString queryCopy(const QString &sql) const
    {
        const QString copy = home.filePath(QStringLiteral("copy"));
        QDir(copy).removeRecursively();
        QDir().mkpath(copy);
        QFile::copy(file, copy + "/p.orvex");
        if (QFile::exists(file + "-wal"))
            QFile::copy(file + "-wal", copy + "/p.orvex-wal");
        return TestSupport::sqliteQuery(copy + "/p.orvex", sql);
    }

    // A message shown now is kept with its text and closed: the project's
    // (counted), or the export's or the preview's, which tell why they
    // could not be made. The key goes to the box itself, the newest first
    // (a box above blocks those below): a box that opened between a focus
    // and a key would take a typed key and go unread.
    void closeMessages()
    {
        const QDeadlineTimer deadline(Timeout);
        while (!deadline.hasExpired()) {
            QList<std::pair<QString, QString>> open;
            for (const QString &title : {MessageTitle, ExportMessageTitle, PreviewMessageTitle}) {
                for (const QString &window : program.windows(title)) {
                    if (!shown.contains(window)) {
                        shown.insert(window, title + ' ' + messageText(window));
                        if (title == MessageTitle)
                            ++messages;
                    }
                    open.emplace_back(window, title);
                }
            }
            if (open.isEmpty())
                return;
            std::ranges::sort(open, std::greater{}, [](const auto &box) { return box.first.toULongLong(); });
            for (const auto &[window, title] : std::as_const(open)) {
                program.keyToWindow(window, "Return");
                if (pollUntil(QDeadlineTimer(Timeout / 4), [&] { return !program.windows(title).contains(window); }))
                    break;
            }
        }
    }

    // The labels the bus shows inside the window.
    QString messageText(const QString &window)
    {
        const QRect area = program.geometry(window);
        QStringList texts;
        pollUntil(QDeadlineTimer(Timeout), [&] {
            const Accessible tree = inspector.tree();
            texts.clear();
            for (const Accessible *label : shownOf(tree, "label")) {
                if (area.contains(label->extents) && !label->name.isEmpty())
                    texts << label->name;
            }
            return !texts.isEmpty();
        });
        return texts.join(' ');
    }

    // Proof that the program has handled what came before: the main menu
    // opens and closes again. A message in the way is closed first.
    bool handled()
    {
        const QDeadlineTimer deadline(Timeout);
        while (!deadline.hasExpired() && !program.ended(0)) {
            closeMessages();
            const WholeProgram::Popup menu = program.openPopup(program.origin() + WholeProgram::MainMenuButton, false, 1,
                                                               10000);
            if (menu.window.isEmpty()) {
                lastAttempt = QStringLiteral("no menu opened: a message may be in its way");
                continue;
            }
            // To the menu itself: a message that opened meanwhile keeps its key.
            program.keyToWindow(menu.window, "Escape");
            if (pollUntil(QDeadlineTimer(Timeout), [&] { return !program.windows().contains(menu.window); }))
                return true;
            lastAttempt = QStringLiteral("the menu %1 stayed open after Escape").arg(menu.window);
        }
        return false;
    }

    // After a visit: the program has handled it and still answers on the
    // accessibility bus with its main window.
    ::testing::AssertionResult stillUp(const char *visit)
    {
        if (!handled())
            return ::testing::AssertionFailure() << visit << ": the program did not answer (" << lastAttempt.toStdString()
                                                 << ")\nits windows:\n" << program.describeWindows().toStdString()
                                                 << "\nit said:\n" << saidSoFar().toStdString();
        const Accessible tree = inspector.tree();
        if (!tree.find([](const Accessible &a) { return a.name == "Orvex" && !a.extents.isEmpty(); }))
            return ::testing::AssertionFailure() << visit << ": no main window on the bus\n"
                                                 << tree.dump().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Where the first shown node of a role and name is on the screen.
    std::optional<QRect> placeOf(const QString &role, const QString &name)
    {
        std::optional<QRect> place;
        pollUntil(QDeadlineTimer(Timeout), [&] {
            const Accessible tree = inspector.tree();
            const QList<const Accessible *> found = shownOf(tree, role, name);
            if (!found.isEmpty())
                place = found.first()->extents;
            return place.has_value();
        });
        return place;
    }

    void clickAt(QPoint at) const
    {
        program.xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }

    int messages = 0;
    // Why handled() last failed to see the menu come and go.
    QString lastAttempt;
    // What the program wrote so far: reading its output takes it.
    QString said;
    QString saidSoFar() { return said += program.output(); }
    // Every message shown, by window: its title and text.
    QMap<QString, QString> shown;
    QTemporaryDir exportFolder;
};

TEST_P(ChangedProgram, EveryPanelVisitedAfterwardsLeavesTheProgramUpAndTellsItOnce)
{
    const Change change = GetParam();
    const Prepared p = prepare();
    const QByteArray other = otherProject();
    ASSERT_FALSE(other.isEmpty());

    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(startAndOpenOnBus(deadline));
    program.mainWindow(QDeadlineTimer(Timeout));

    // Before the change: the places of what is visited, and one edit the
    // program acknowledges, the rectangle picked in the layers panel.
    QRect box;
    ASSERT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        const QImage screen = program.screen();
        box = {};
        for (int y = 80; y < 660; y += 3) {
            for (int x = 270; x < 980; x += 3) {
                if ((screen.pixel(x, y) & 0xFFFFFF) == Magenta)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box.width() > 60;
    })) << "the rectangle shows on the canvas";
    const std::optional<QRect> boxRow = placeOf("tree item", "Box");
    const std::optional<QRect> labelRow = placeOf("tree item", "Label");
    ASSERT_TRUE(boxRow && labelRow) << inspector.lastTree().toStdString();
    const QString selected = QString("SELECT COUNT(*) FROM selections WHERE node_id=%1").arg(p.rectangle.internalId());
    // Under load the first click can come before the panel takes input.
    bool picked = false;
    for (int attempt = 0; attempt < 5 && !picked; ++attempt) {
        clickAt(boxRow->center());
        picked = pollUntil(QDeadlineTimer(10000), [&] { return query(selected) == "1"; });
    }
    ASSERT_TRUE(picked) << query("SELECT * FROM selections").toStdString() << " "
                        << query("SELECT id, display_name FROM nodes").toStdString();
    const std::optional<QRect> xBox = inspector.reveal(InspectorScreen::spinBoxUnder("Position")).transform(
        [](const Accessible &a) { return a.extents; });
    ASSERT_TRUE(xBox) << inspector.lastTree().toStdString();
    // Written through the back end's sets, not the property's handle.
    const std::optional<QRect> radiusBox = inspector.reveal(InspectorScreen::spinBoxUnder("Corner Radius"))
                                               .transform([](const Accessible &a) { return a.extents; });
    ASSERT_TRUE(radiusBox) << inspector.lastTree().toStdString();
    // The cards of the assets and components panels, each on its tab.
    QMap<QString, QRect> tabs;
    for (const char *panel : {"Assets", "Components"}) {
        const std::optional<QRect> tab = placeOf("page tab", panel);
        ASSERT_TRUE(tab) << panel << inspector.lastTree().toStdString();
        tabs.insert(panel, *tab);
    }
    clickAt(tabs["Components"].center());
    const std::optional<QRect> cardCard = placeOf("label", "Card");
    program.saveScreen(QString("changed-%1-components.png").arg(change.name));
    clickAt(tabs["Assets"].center());
    const std::optional<QRect> greenCard = placeOf("label", "Green");
    ASSERT_TRUE(cardCard && greenCard) << inspector.lastTree().toStdString();
    ASSERT_TRUE(stillUp("before the change"));
    program.saveScreen(QString("changed-%1-before.png").arg(change.name));

    ASSERT_TRUE(change.make(file, other, program.projectsFolder() + "/.spare"));

    // The canvas: the label's place, then the rectangle.
    clickAt(box.center());
    EXPECT_TRUE(stillUp("a click on the canvas"));
    // The layers panel.
    clickAt(labelRow->center());
    EXPECT_TRUE(stillUp("a click in the layers panel"));
    clickAt(boxRow->center());
    EXPECT_TRUE(stillUp("a second click in the layers panel"));
    // The inspector: read, then a value typed into x and one into the
    // corner radius; refused, each edit is taken back in its field too.
    inspector.tree();
    for (const QRect &field : {*xBox, *radiusBox}) {
        clickAt(field.center());
        program.key({"ctrl+a"});
        program.type(QStringLiteral("77"));
        program.key({"Return"});
        EXPECT_TRUE(stillUp("an edit in the inspector"));
        EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
            const Accessible tree = inspector.tree();
            const Accessible *box = InspectorScreen::spinBoxAt(field.center())(tree);
            return box && box->value.isValid() && box->value.toDouble() != 77;
        })) << inspector.lastTree().toStdString();
    }
    program.saveScreen(QString("changed-%1-inspector.png").arg(change.name));
    // The assets, components and variables panels.
    // The assets and components panels: each tab, then a double-click on
    // its card (the components panel goes to the main component).
    for (const auto &[panel, card] : {std::pair{"Assets", *greenCard}, std::pair{"Components", *cardCard}}) {
        clickAt(tabs[panel].center());
        EXPECT_TRUE(stillUp(panel));
        program.xdotool({"mousemove", "--sync", QString::number(card.center().x()), QString::number(card.center().y()),
                         "click", "--repeat", "2", "1"});
        EXPECT_TRUE(stillUp(panel));
        program.saveScreen(QString("changed-%1-%2.png").arg(change.name, panel));
    }
    // The export into a folder of the test's.
    if (program.openFromMainMenu(ExportTitle, ExportLine)) {
        program.saveScreen(QString("changed-%1-export-dialog.png").arg(change.name));
        EXPECT_TRUE(program.chooseInFileDialog(ExportTitle, exportFolder.path()));
        program.saveScreen(QString("changed-%1-export-chosen.png").arg(change.name));
    }
    else
        ADD_FAILURE() << "the export's folder dialog did not open";
    // The export wrote the project, or said why it could not and left
    // nothing it made behind.
    const auto toldWhyNow = [&] {
        return std::ranges::any_of(shown, [](const QString &text) {
            return text.startsWith(ExportMessageTitle + " The project could not be exported: ");
        });
    };
    // Either shows once the export is done, which a loaded machine delays.
    // It is awaited before the menu proves the program answers: a message
    // opening while the menu is asked for would otherwise be in its way.
    pollUntil(QDeadlineTimer(Timeout), [&] {
        closeMessages();
        return !QDir(exportFolder.path()).isEmpty() || toldWhyNow();
    });
    EXPECT_TRUE(stillUp("the export"));
    const bool exported = !QDir(exportFolder.path()).isEmpty();
    const bool toldWhy = toldWhyNow();
    EXPECT_TRUE(toldWhy ? !exported : exported) << QDir(exportFolder.path()).entryList().join(", ").toStdString()
                                                << '\n' << QStringList(shown.values()).join('\n').toStdString()
                                                << "\nthe program said: " << saidSoFar().right(3000).toStdString();
    program.saveScreen(QString("changed-%1-export-judged.png").arg(change.name));
    // The Preview: a window that opens is closed again.
    const QStringList previews = program.windows(QStringLiteral("^QML Preview$"));
    program.clickInWindow(WholeProgram::PreviewButton);
    // Its window or the message saying why it could not be made, first.
    EXPECT_TRUE(pollUntil(QDeadlineTimer(Timeout), [&] {
        closeMessages();
        return std::ranges::any_of(shown, [](const QString &text) { return text.startsWith(PreviewMessageTitle); })
               || std::ranges::any_of(program.windows(QStringLiteral("^QML Preview$")),
                                      [&](const QString &window) { return !previews.contains(window); });
    })) << "the Preview neither opened nor said why";
    EXPECT_TRUE(stillUp("the Preview"));
    for (const QString &window : program.windows(QStringLiteral("^QML Preview$"))) {
        if (!previews.contains(window))
            program.keyTo(window, {"Escape"});
    }
    EXPECT_TRUE(stillUp("the Preview closed"));

    // Told once, and only once.
    EXPECT_EQ(messages, 1) << QStringList(shown.values()).join('\n').toStdString();
    for (const QString &text : std::as_const(shown))
        std::cerr << "shown: " << text.toStdString() << '\n';
    // Every message gives its cause in words, never an exception's name,
    // and the same cause: the project's, the export's and the preview's.
    for (const QString &text : std::as_const(shown)) {
        EXPECT_FALSE(text.contains("Sqlite::") || text.contains("std::")) << text.toStdString();
        EXPECT_TRUE(text.contains("the file was changed by another program while it was open"))
            << text.toStdString();
    }
    ASSERT_TRUE(program.quit(700, 400)) << saidSoFar().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    const QString output = saidSoFar();
    EXPECT_EQ(output.count(QStringLiteral("Changes Not Saved")), 1) << output.toStdString();
    // A deleted log is written back once: it stays open, and a watch on it
    // that each write-back woke again kept the program busy.
    EXPECT_LE(output.count(QStringLiteral("Another program deleted the project's log")), 1);

    switch (change.left) {
    case Change::Left::Nothing:
        EXPECT_EQ(QFileInfo(file).size(), 0);
        break;
    case Change::Left::Other:
        EXPECT_EQ(readAll(file), other);
        break;
    case Change::Left::Saved:
        // What was acknowledged before the log went: every layer and the
        // selection; the edit typed afterwards is not.
        EXPECT_EQ(queryCopy("SELECT group_concat(display_name, ',') FROM (SELECT display_name FROM nodes "
                            "WHERE parent_node_id=" + QString::number(p.page.internalId()) + " ORDER BY display_name)"),
                  "Box,CardCopy,Label,Photo");
        EXPECT_EQ(queryCopy(selected), "1");
        EXPECT_EQ(queryCopy(QString("SELECT value FROM properties WHERE node_id=%1 AND property_declaration_id=%2")
                                .arg(p.rectangle.internalId())
                                .arg(p.x.internalId())),
                  "0.0");
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedProgram, ::testing::ValuesIn(Changes),
                         [](const ::testing::TestParamInfo<Change> &info) { return std::string(info.param.name); });

} // namespace
