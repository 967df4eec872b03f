// build/bin/orvex as a user meets a project card: on Xvfb, a double-click
// on the card opens the project with its first click; its second click
// comes to the canvas, over a frame that fills the page, and must do
// nothing there. File > Add Page afterwards is the proof that the clicks
// were handled: the history then holds the new page and no selection.
#include <designercore/model/projectmodeltransaction.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace DesignerCore;
using TestSupport::pollUntil;
using TestSupport::sqliteQuery;

constexpr int Timeout = 60000;

TEST(CardDoubleClick, TheSecondClickOfTheDoubleClickThatOpensAProjectDoesNothing)
{
    static int argc = 1;
    static char name[] = "dravikwelcome_card_tests";
    static char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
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
            // Wherever the canvas shows the page, the second click hits it.
            ObjectCreationRequest request;
            request.typeId = BuiltinIds::Type::Item;
            request.placement = Placement::under(page);
            request.displayName = "Backdrop";
            request.kind = 1;
            const ObjectId frame = model.createObjects(request);
            const TypeId type = storage.objectType(frame);
            for (const auto &[property, value] :
                 {std::pair{"x", -20000.0}, {"y", -20000.0}, {"width", 40000.0}, {"height", 40000.0}})
                model.setProperty(PropertyId{frame, storage.propertyDeclarationId(type, property)}, value);
        });
    const int preparedRows = sqliteQuery(file, "SELECT MAX(id) FROM history").toInt();
    const auto rowsSince = [&] {
        return sqliteQuery(file, QString("SELECT description FROM history WHERE id > %1 ORDER BY id").arg(preparedRows));
    };

    ASSERT_TRUE(program.start(ORVEX_PROGRAM));
    const QDeadlineTimer deadline(4 * Timeout);
    ASSERT_TRUE(program.openFirstProject(deadline)) << program.output().toStdString();
    ASSERT_FALSE(program.mainWindow(deadline).isEmpty());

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
