// build/bin/orvex as a user meets the inspector: on Xvfb, a project whose
// page has a text input selected is opened from the welcome page with the
// mouse; a width typed into widthSpinBox with Enter, and then a drag on it,
// each land in the file as one history entry.
#include <designercore/model/projectmodeltransaction.h>
#include <projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <format>

namespace {

using namespace DesignerCore;

constexpr int Timeout = 60000;

struct PreparedProject
{
    ObjectId textInput;
    int historyRows = 0;
};

// A project file as the program keeps them, with a page holding a text
// input 100 wide that is selected on the active page.
PreparedProject prepareProject(const QString &file, const QString &cache)
{
    PreparedProject prepared;
    DesignerCoreTest::editProjectFile(
        file.toStdString(), cache.toStdString(), [&](ProjectModel &model, ProjectStorage &storage) {
            ProjectModelTransaction transaction{model, "Set up"};
            const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            ObjectCreationRequest request;
            request.typeId = TypeId{511}; // TextInput
            request.placement = Placement::under(page);
            request.displayName = "Field";
            prepared.textInput = model.createObjects(request);
            const TypeId type = storage.objectType(prepared.textInput);
            model.setProperty(PropertyId{prepared.textInput, storage.propertyDeclarationId(type, "width")}, 100.0);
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
    QCoreApplication application(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    registerIdMetaTypes();
    QTemporaryDir home;
    TestSupport::WholeProgram program(home.path());
    const QString folder = program.projectsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/Inspector.orvex";
    const PreparedProject prepared = prepareProject(file, home.filePath("prepare-cache"));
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

    // Places in the 1260 x 700 main window: the width spin box of the
    // text-input panel at the top of the inspector in design mode (below
    // the tab bar and the tool bar). The spin box is clicked and typed into
    // until the width is stored.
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

} // namespace
