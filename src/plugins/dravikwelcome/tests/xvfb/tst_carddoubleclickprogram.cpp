// build/bin/orvex as a user meets a project card: on Xvfb, a double-click
// on the card opens the project with its first click; its second click
// comes to the canvas, over a red rectangle that fills the page around the
// card's place, and must do nothing there. The desktop's double-click time
// is made a minute, so the second click comes once the canvas has drawn the
// rectangle and still counts, as on a machine that opens a project at once.
// File > Add Page afterwards is the proof that the clicks were handled: the
// history then holds the new page and no selection.
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <testsupport/treepaths.h>

namespace {

using namespace DesignerCore;
using TestSupport::pollUntil;
using TestSupport::sqliteQuery;

constexpr int Timeout = 60000;
// The first card's preview on the welcome page.
constexpr QPoint Card{478, 210};

bool reddish(int colour)
{
    return colour != -1 && (colour >> 16 & 0xFF) > 0xC0 && (colour >> 8 & 0xFF) < 0x40 && (colour & 0xFF) < 0x40;
}

TEST(CardDoubleClick, TheSecondClickOfTheDoubleClickThatOpensAProjectDoesNothing)
{
    Sqlite::LibraryInitializer::initialize();
    registerIdMetaTypes();
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    const QString file = program.projectsFolder() + "/Cards.orvex";
    DesignerCoreTest::editProjectFile(
        file.toStdString(), home.filePath("prepare-cache").toStdString(), [](ProjectModel &model, ProjectStorage &storage) {
            ProjectModelTransaction transaction{model, "Set up"};
            const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            model.setActivePage(page);
            ObjectCreationRequest request;
            request.typeId = BuiltinIds::Type::RectangleShape;
            request.placement = Placement::under(page);
            request.displayName = "Backdrop";
            const ObjectId backdrop = model.createObjects(request);
            const TypeId type = storage.objectType(backdrop);
            for (const auto &[property, value] :
                 {std::pair{"x", -2000.0}, {"y", -2000.0}, {"width", 4000.0}, {"height", 4000.0}})
                model.setProperty(PropertyId{backdrop, storage.propertyDeclarationId(type, property)}, value);
            model.setProperty(PropertyId{backdrop, BuiltinIds::Property::RectangleShape::fillColor}, QColor(Qt::red));
        });
    const int preparedRows = sqliteQuery(file, "SELECT MAX(id) FROM history").toInt();
    const auto rowsSince = [&] {
        return sqliteQuery(file, QString("SELECT description FROM history WHERE id > %1 ORDER BY id").arg(preparedRows));
    };

    // Qt takes the double-click time from the desktop's settings.
    ASSERT_TRUE(QDir().mkpath(home.filePath(".config")));
    QFile desktop(home.filePath(".config/kdeglobals"));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    desktop.write(QByteArray("[KDE]\nDoubleClickInterval=") + QByteArray::number(Timeout) + '\n');
    desktop.close();
    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORMTHEME", "kde");
    environment.insert("KDE_SESSION_VERSION", "6");
    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), environment));
    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_FALSE(program.mainWindow(deadline).isEmpty());

    // The card shows once its preview differs from the empty page beside it.
    ASSERT_TRUE(pollUntil(deadline, [&] {
        const int card = program.pixel(Card.x(), Card.y());
        const int page = program.pixel(800, 600);
        return card != -1 && page != -1 && card != page;
    }));
    QDeadlineTimer doubleClick(Timeout);
    program.click(Card);
    // Read beside the pointer, which the screen shows over the spot.
    ASSERT_TRUE(pollUntil(doubleClick, [&] { return reddish(program.pixel(Card.x() - 6, Card.y() - 6)); }))
        << program.output().toStdString();
    program.click(Card);

    // File > Add Page, the first entry of File, the main menu's seventh line.
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        program.mainMenu(6, 0);
        added = pollUntil(QDeadlineTimer(20000), [&] { return !rowsSince().isEmpty(); });
        if (!added) {
            program.key({"Escape"});
            program.key({"Escape"});
        }
    }
    ASSERT_TRUE(added) << program.output().toStdString();
    EXPECT_FALSE(rowsSince().contains("Select")) << rowsSince().toStdString();
}

} // namespace
