// build/bin/orvex as a user meets the inspector: on Xvfb, a project whose
// page has a text input selected is opened from the welcome page with the
// mouse; a width typed into widthSpinBox with Enter, and then a drag on it,
// each land in the file as one history entry.
#include <designercore/model/projectmodel.h>
#include <designercore/model/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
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
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectActivationContext context{std::filesystem::path(cache.toStdString())};
    ProjectResources resources{file.toStdString(), &observers, &notifier, context};
    current = &resources.storage();
    model.attachProject(resources.storage(), resources.cacheStorage());
    PreparedProject prepared;
    {
        ProjectModelTransaction transaction{model, "Set up"};
        const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
        ObjectCreationRequest request;
        request.typeId = TypeId{511}; // TextInput
        request.placement = Placement::under(page);
        request.displayName = "Field";
        prepared.textInput = model.createObjects(request);
        const TypeId type = resources.storage().objectType(prepared.textInput);
        model.setProperty(PropertyId{prepared.textInput, resources.storage().propertyDeclarationId(type, "width")}, 100.0);
        model.setActivePage(page);
        const NodeId selected[] = {prepared.textInput};
        model.replaceSelection(page, selected);
    }
    model.detachProject();
    return prepared;
}

QString query(const QString &file, const QString &sql)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {"-readonly", file, sql});
    sqlite.waitForFinished(Timeout);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

bool xdotool(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start("xdotool", arguments);
    return process.waitForFinished(Timeout) && process.exitCode() == 0;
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
    const QString folder = home.filePath("Documents/Orvex");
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

    TestSupport::XvfbDisplay display;
    ASSERT_TRUE(display.start());
    QProcessEnvironment environment = display.environment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    environment.insert("XDG_DOCUMENTS_DIR", home.filePath("Documents"));
    environment.insert("QD_DISABLE_SEND_CRASH_REPORT_DIALOG", "1");
    {
        // The usage-data question of a first start is answered already.
        QSettings settings(home.filePath("settings/Tarnwick/ZIZIdozivez.ini"), QSettings::IniFormat);
        settings.setValue("WelcomePage/TelemetryPromptAnswered", true);
    }
    QProcess orvex;
    orvex.setProcessEnvironment(environment);
    orvex.setProcessChannelMode(QProcess::MergedChannels);
    orvex.start(ORVEX_PROGRAM, {"-settingspath", home.filePath("settings")});
    ASSERT_TRUE(orvex.waitForStarted(Timeout));
    const auto stop = qScopeGuard([&] {
        orvex.terminate();
        if (!orvex.waitForFinished(Timeout))
            orvex.kill();
        orvex.waitForFinished(Timeout);
    });
    ASSERT_TRUE(xdotool(environment, {"search", "--sync", "--onlyvisible", "--name", "Orvex"}));

    // Places in the 1260 x 700 main window: the preview of the project's card
    // on the welcome page (below the tab bar and the page header) and, in design
    // mode, the width spin box of the text-input panel at the top of the
    // inspector (below the tab bar and the tool bar).
    // The card is double-clicked until the render process has drawn the
    // opened project (it keeps a pipeline cache only then); the spin box is
    // clicked and typed into until the width is stored.
    const QDeadlineTimer deadline(3 * Timeout);
    const QString rendered = home.filePath(".cache/orvexstage");
    while (!QFileInfo::exists(rendered) && !deadline.hasExpired()) {
        xdotool(environment, {"mousemove", "478", "210", "click", "--repeat", "2", "1"});
        QThread::msleep(500);
    }
    while (query(file, storedWidth) != "240.0" && !deadline.hasExpired()) {
        xdotool(environment, {"mousemove", "1042", "154", "click", "1"});
        xdotool(environment, {"key", "ctrl+a"});
        xdotool(environment, {"type", "240"});
        xdotool(environment, {"key", "Return"});
        QThread::msleep(300);
    }

    EXPECT_EQ(query(file, storedWidth), "240.0") << orvex.readAll().toStdString();
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore.toInt() + 1);
    EXPECT_TRUE(query(file, "SELECT description FROM history ORDER BY id DESC LIMIT 1").startsWith("Set property"));

    // A drag sideways on the number passes many values and leaves one entry.
    xdotool(environment, {"mousemove", "1042", "154", "mousedown", "1"});
    for (int step = 0; step < 12; ++step) {
        xdotool(environment, {"mousemove_relative", "--", "4", "0"});
        QThread::msleep(30);
    }
    xdotool(environment, {"mouseup", "1"});
    const QDeadlineTimer dragged(Timeout);
    while (query(file, storedWidth) == "240.0" && !dragged.hasExpired())
        QThread::msleep(100);
    EXPECT_GT(query(file, storedWidth).toDouble(), 240.0);
    EXPECT_EQ(query(file, "SELECT COUNT(*) FROM history").toInt(), historyBefore.toInt() + 2);
}

} // namespace
