// The welcome page's project list and mode controller over the real project
// manager, as the plugin manager runs it, with real project files.
#include <coreplugin/testsupport/coretestsupport.h>

#include <dravikwelcome/projectslistmodel.h>
#include <crashreporting/crashreporting.h>
#include <coreplugin/icore.h>
#include <dravikwelcome/telemetrybackend.h>
#include <dravikwelcome/usagestatisticcontext.h>
#include <dravikwelcome/welcomemodecontroller.h>
#include <posthog/telemetry.h>
#include <projectcommands/projectcommandsplugin.h>
#include <projectmanagement/failurereason.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <sqlite/sqliteexception.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <tilemanagement/tilebackend.h>
#include <tilemanagement/tilemanager.h>
#include <utils/fileutils.h>
#include <utils/settings.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <set>

// Checks the project list model, the window's mode controller and the consent classes against real
// plugins, settings and files in a temporary home. A fixture test has two stages: SetUp() prepares
// the home, the themes and SQLite, then start() writes the project files, loads the plugins and
// connects a fresh model to the manager. The test acts through the model, the manager or a backend
// and compares rows, signals, settings and files. Changes made straight on disk stay unknown to
// the manager until refreshProjects(), which several tests use on purpose.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ProjectManagementPlugin)
Q_IMPORT_PLUGIN(ProjectCommandsPlugin)

using DravikWelcome::ProjectsListModel;
using namespace ProjectManagement;

namespace {

namespace fs = std::filesystem;

// A Qt message handler is a plain function pointer and cannot capture anything, so the messages
// land in a global. A test clears it before use.
QStringList g_messages;

// Messages are kept and not passed on, so nothing is printed while this handler is installed.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Keeps the workspaces it was asked to load instead of touching a window.
class RecordingTileBackend : public TileManagement::TileBackend
{
public:
    RecordingTileBackend()
        : TileBackend(nullptr)
    {}
    // Repeated switches to the same workspace are kept too, so a test can count them.
    void switchWorkspace(const QString &fileName) override { workspaces.append(fileName); }
    void bindPanelAction(QAction *, QStringView) override {}
    QStringList workspaces;
};

// Installs itself as the telemetry interface for its own lifetime. Two at once would not work: the
// end of either one leaves no interface installed.
class RecordingTelemetry : public TelemetryInterface
{
public:
    RecordingTelemetry() { Telemetry::setTelemetryInterface(this); }
    ~RecordingTelemetry() { Telemetry::setTelemetryInterface(nullptr); }
    void capture(QStringView event, std::string) override
    {
        events.append(event.toString());
        // Read while the event is being sent, which shows whether tracking was already on at that
        // moment and not just afterwards.
        trackingWhenSent.append(Telemetry::isTrackingEnabled());
    }
    QStringList events;
    QList<bool> trackingWhenSent;
};

// The plugins are not loaded by SetUp(), so that each test can first choose the files they will
// find.
class Welcome : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        // The home comes first, so that the steps below already see the temporary folder.
        TestSupport::useHome(m_home.path());
        CoreTestBase::SetUp();
        installProgramThemes();
        Sqlite::LibraryInitializer::initialize();
    }

    void TearDown() override
    {
        // The model was given a pointer to the manager, which belongs to a plugin, so it has to go
        // before the plugins are shut down.
        m_model.reset();
        // A test that never got as far as loading the plugins has nothing to shut down.
        if (m_started)
            ExtensionSystem::PluginManager::shutdown();
        CoreTestBase::TearDown();
    }

    // Call it once, at the start of a test. A failed ASSERT in here returns from start() alone;
    // the calling test goes on.
    void start(std::initializer_list<const char *> projectFiles = {})
    {
        for (const char *name : projectFiles)
            ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(folder() / name), ""));
        ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
        // No folder is searched, which leaves the plugins linked in by the import lines above.
        ExtensionSystem::PluginManager::setSearchPaths({});
        ExtensionSystem::PluginManager::loadPlugins();
        m_started = true;
        auto plugin = ExtensionSystem::PluginManager::specById(QStringLiteral("projectmanagement"))->plugin();
        m_management = qobject_cast<ProjectManagementPlugin *>(plugin);
        ASSERT_TRUE(m_management);
        // The manager looks at the folder before the model is connected, so the model gets the
        // full list when it is given the manager.
        manager().refreshProjects();
        m_model = std::make_unique<ProjectsListModel>();
        // Attached while the model is still empty, so the arrival of the rows is checked too.
        // Fatal aborts the run at the first breach of the item model rules, such as a row count
        // that does not match the announced insert.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_model->setProjectManager(&manager());
    }

    fs::path folder() const { return Utils::toPath(m_home.path()) / "Documents" / "Orvex"; }
    // Usable only after start(), which sets m_management.
    ProjectManager &manager() const { return m_management->projectManager(); }

    QString text(int row, int role) const { return m_model->data(m_model->index(row), role).toString(); }

    // Gives -1 when no row has the name. Rows move with each insert or removal, so look the row up
    // again after a command and do not keep the number.
    int rowNamed(const QString &name) const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (text(row, ProjectsListModel::ProjectNameRole) == name)
                return row;
        }
        return -1;
    }

    QStringList names() const
    {
        QStringList result;
        for (int row = 0; row < m_model->rowCount(); ++row)
            result.append(text(row, ProjectsListModel::ProjectNameRole));
        // Sorting makes comparisons independent of the manager's order. It is case sensitive, so
        // capitals come first: MyFirstProject stands before already Spaced.
        result.sort();
        return result;
    }

    // Members are destroyed in reverse order: first the tester, then the model it watches, and the
    // home folder last.
    QTemporaryDir m_home;
    bool m_started = false;
    ProjectManagementPlugin *m_management = nullptr;
    std::unique_ptr<ProjectsListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Each unit begins exactly at its limit and only full units count: 59 s is just now and 60 s is
// 1m, 3599 s is 59 full minutes, and 604799 s is one second short of seven days, so 6d. A time 30
// s in the future also reads as just now.
TEST(ProjectsListTexts, AgesAreCutAtMinutesHoursDaysAndWeeks)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    const std::pair<qint64, const char *> cases[] = {
        {59, "Edited just now"},  {60, "Edited 1m ago"},     {3599, "Edited 59m ago"}, {3600, "Edited 1h ago"},
        {86400, "Edited 1d ago"}, {604799, "Edited 6d ago"}, {604800, "Edited 1w ago"}, {-30, "Edited just now"},
    };
    for (const auto &[seconds, expected] : cases)
        EXPECT_EQ(ProjectsListModel::relativeTimeText(now.addSecs(-seconds), now, false), expected) << seconds;
    EXPECT_EQ(ProjectsListModel::relativeTimeText(now.addSecs(-7200), now, true), "Created 2h ago");
    // An invalid time has no age, so a dash is shown instead.
    EXPECT_EQ(ProjectsListModel::relativeTimeText({}, now, false), QString(QChar(0x2014)));
}

// File names may hold characters with a meaning in URLs. Left unescaped, # would start a fragment
// and ? a query, and %41 would decode to A, so that Q%41.orvex and QA.orvex would share one
// preview.
TEST(ProjectsListTexts, PreviewIdsKeepEveryFileApart)
{
    const char *names[] = {"/home/u/Orvex/A#1.orvex", "/home/u/Orvex/Q%41.orvex", "/home/u/Orvex/QA.orvex",
                           "/home/u/Orvex/A?.orvex", "/home/u/Orvex/A B.orvex"};
    QSet<QString> ids;
    for (const char *name : names) {
        // The URL's path begins with two slashes, one after the authority and one from the file
        // path itself; mid(1) drops the first to get the file path back.
        const QUrl url(ProjectsListModel::previewUrl(name));
        // The id the engine hands to an image provider, which decodes it once.
        const QString id = QUrl::fromPercentEncoding(
            url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1).toUtf8());
        EXPECT_EQ(id, name) << name;
        ids.insert(id);
    }
    // A set drops duplicates, so equal sizes mean that no two files share an id.
    EXPECT_EQ(ids.size(), std::size(names));
    EXPECT_EQ(ProjectsListModel::previewUrl("/home/u/Orvex/A B.orvex"),
              "image://project_preview//home/u/Orvex/A B.orvex");
}

TEST_F(Welcome, RowsMirrorTheProjectFolder)
{
    start({"MyFirstProject.orvex", "already Spaced.orvex", "my.project.orvex", "HTMLParser.orvex"});

    ASSERT_EQ(names(), QStringList({"HTMLParser", "MyFirstProject", "already Spaced", "my.project"}));
    // Expected titles break the base name before capitals: MyFirstProject becomes My First
    // Project, while the run in HTMLParser stays together as HTML Parser. The first letter is
    // raised, a space already there is kept beside the added one, which gives two, and my.project
    // is cut at its dot.
    const std::pair<const char *, const char *> descriptions[] = {{"MyFirstProject", "My First Project\n\nCreated: "},
                                                                  {"already Spaced", "Already  Spaced\n\nCreated: "},
                                                                  {"HTMLParser", "HTML Parser\n\nCreated: "},
                                                                  {"my.project", "My\n\nCreated: "}};
    for (const auto &[name, start] : descriptions) {
        const int row = rowNamed(name);
        EXPECT_TRUE(text(row, ProjectsListModel::DescriptionRole).startsWith(start)) << name;
        EXPECT_TRUE(text(row, ProjectsListModel::DescriptionRole).endsWith("\nUnknown editor version: 1.0.0"));
        EXPECT_EQ(text(row, ProjectsListModel::FileBaseNameRole), name);
        EXPECT_EQ(text(row, ProjectsListModel::TagDataRole), "Project Tag");
        // The role must equal the row, because views hand this number back when they call a
        // command.
        EXPECT_EQ(m_model->data(m_model->index(row), ProjectsListModel::ProjectIndexRole).toInt(), row);
        EXPECT_EQ(text(row, ProjectsListModel::ProjectDirectoryRole), Utils::toQString(folder()));
    }
    // Adding a role to the model changes this count. The next line asks for role 270, Qt::UserRole
    // + 14, which must stay without a value.
    EXPECT_EQ(m_model->roleNames().size(), 13);
    EXPECT_FALSE(m_model->data(m_model->index(0), Qt::UserRole + 14).isValid());
    EXPECT_TRUE(m_model->isRefreshing()) << "no project is current";
}

TEST_F(Welcome, TimeTextsFollowTheFileAndNow)
{
    start({"Dated.orvex", "Gone.orvex"});
    const int dated = rowNamed("Dated");
    const QDateTime modified = QFileInfo(text(dated, ProjectsListModel::FilePathRole)).lastModified();

    // Now is set from the file's own time, so the result does not depend on the clock: 3600 s
    // later is exactly 1h.
    m_model->setNow(modified.addSecs(3600));
    EXPECT_EQ(text(dated, ProjectsListModel::LastEditedTimeTextRole), "Edited 1h ago");

    const int gone = rowNamed("Gone");
    // The file goes without a refresh, so its row stays listed and the time roles have to cope
    // with a missing file.
    ASSERT_TRUE(QFile::remove(text(gone, ProjectsListModel::FilePathRole)));
    EXPECT_EQ(text(gone, ProjectsListModel::LastEditedTimeTextRole), QString(QChar(0x2014)));
    EXPECT_EQ(text(gone, ProjectsListModel::CreatedTimeTextRole), QString(QChar(0x2014)));
    EXPECT_FALSE(m_model->data(m_model->index(gone), ProjectsListModel::FileModificationTimeRole).toDateTime().isValid());

    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->reloadPeripheralData();
    ASSERT_EQ(changes.size(), 1);
    // Entry 2 of the signal is the role list. The roles are written as numbers, 263 being
    // Qt::UserRole + 7, so renumbering them means changing this line.
    EXPECT_EQ(changes[0][2].value<QList<int>>(), (QList<int>{263, 264, 266, 267}));
}

// An open project's last edits sit in its log; the card tells them, and a
// log older than the file (or none) leaves the file's own time.
TEST_F(Welcome, TheLastEditIsTheLaterOfTheFileAndItsLog)
{
    start({"Open.orvex", "Closed.orvex", "Stale.orvex"});
    const QDateTime base = QFileInfo(text(rowNamed("Open"), ProjectsListModel::FilePathRole)).lastModified();
    // Opens with ReadWrite so that dating a file does not empty it, and reports failure to the
    // ASSERT around the call.
    const auto setTime = [](const QString &path, const QDateTime &time) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    const QString open = text(rowNamed("Open"), ProjectsListModel::FilePathRole);
    const QString stale = text(rowNamed("Stale"), ProjectsListModel::FilePathRole);
    // SQLite keeps its write-ahead log beside the database under the same name with -wal added.
    // Open gets a log 600 s newer than base, Stale one 600 s older than base, and Closed none.
    ASSERT_TRUE(TestSupport::writeFile(open + "-wal", "log"));
    ASSERT_TRUE(setTime(open + "-wal", base.addSecs(600)));
    ASSERT_TRUE(TestSupport::writeFile(stale + "-wal", "log"));
    ASSERT_TRUE(setTime(stale + "-wal", base.addSecs(-600)));
    // Now is base + 7800 s. The log of Open is dated base + 600 s, which leaves 7200 s, or 2h.
    m_model->setNow(base.addSecs(600 + 7200));

    const std::pair<const char *, QDateTime> cases[] = {
        {"Open", base.addSecs(600)}, {"Closed", QFileInfo(text(rowNamed("Closed"), ProjectsListModel::FilePathRole)).lastModified()},
        {"Stale", QFileInfo(stale).lastModified()}};
    for (const auto &[name, expected] : cases) {
        const int row = rowNamed(name);
        EXPECT_EQ(m_model->data(m_model->index(row), ProjectsListModel::FileModificationTimeRole).toDateTime(), expected)
            << name;
        EXPECT_TRUE(text(row, ProjectsListModel::DescriptionRole).contains("Last Edited: " + expected.toString(Qt::TextDate)))
            << name;
    }
    EXPECT_EQ(text(rowNamed("Open"), ProjectsListModel::LastEditedTimeTextRole), "Edited 2h ago");
}

TEST_F(Welcome, OutOfRangeIndicesAndKnownPathsChangeNothing)
{
    // Five files make 0 to 4 the valid rows, so 5 below is the first index past the end; -1 is
    // what a failed lookup gives.
    start({"A.orvex", "B.orvex", "C.orvex", "D.orvex", "E.orvex"});
    ASSERT_EQ(m_model->rowCount(), 5);

    g_messages.clear();
    // Installed just around the calls, so that the list holds only what they log: a bad index must
    // be ignored without even a warning.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    for (int index : {5, -1}) {
        m_model->renameProjectAt(index, "Renamed");
        m_model->deleteProjectAt(index);
        m_model->openProjectAt(index);
        m_model->duplicateProjectAt(index);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join('\n').toStdString();
    EXPECT_EQ(m_model->rowCount(), 5);
    EXPECT_FALSE(manager().currentProject());

    // Announces a project the model already lists; it must not get a second row.
    m_model->projectsChanged({}, {manager().projects().front()});
    EXPECT_EQ(m_model->rowCount(), 5);
}

TEST_F(Welcome, CommandsReachTheProjectManager)
{
    start({"Old.orvex"});

    // A new project gets the name Untitled and its file at once, with no name asked for.
    m_model->createNewProject();
    ASSERT_TRUE(fs::exists(folder() / "Untitled.orvex"));
    EXPECT_EQ(names(), QStringList({"Old", "Untitled"}));

    // Closed first, so that the rename below works on a project that is not open.
    manager().closeAllProjects();
    m_model->renameProjectAt(rowNamed("Untitled"), "Fresh");
    EXPECT_TRUE(fs::exists(folder() / "Fresh.orvex"));
    EXPECT_EQ(names(), QStringList({"Fresh", "Old"}));

    m_model->deleteProjectAt(rowNamed("Old"));
    EXPECT_EQ(names(), QStringList({"Fresh"}));

    m_model->openProjectAt(rowNamed("Fresh"));
    ASSERT_TRUE(manager().currentProject());
    // Opening goes by row, so the name shows that the row led to the right project.
    EXPECT_EQ(manager().currentProject()->name, "Fresh");
    EXPECT_FALSE(m_model->isRefreshing()) << "a project is current";
}

// Views call back by the projectIndex role they were given: every row whose
// index an insert or removal shifts must announce its new one.
TEST_F(Welcome, RowsShiftedByAChangeAnnounceTheirNewIndex)
{
    start({"A.orvex", "B.orvex", "C.orvex", "D.orvex"});
    // Runs one change and collects the rows whose index was announced as changed. A signal covers
    // a range, so one from row 2 to 4 adds 2, 3 and 4. An empty role list means that all roles
    // changed, so it counts as well. The spy lives in here and hears nothing of other changes.
    auto announced = [&](const std::function<void()> &change) {
        QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
        change();
        std::set<int> told;
        for (const QList<QVariant> &signal : changes) {
            const QList<int> roles = signal[2].value<QList<int>>();
            if (!roles.isEmpty() && !roles.contains(ProjectsListModel::ProjectIndexRole))
                continue;
            for (int row = signal[0].toModelIndex().row(); row <= signal[1].toModelIndex().row(); ++row)
                told.insert(row);
        }
        return told;
    };
    struct Case
    {
        const char *what;
        std::function<void()> change;
    };
    // The cases run in this order on one list, each building on the last: 4 rows, 5 after the
    // duplicate, 4 after the removal, 204 with the new files, then 103 once B and the 100
    // even-numbered files are gone. The lambdas look up their rows when run, not when the table is
    // built.
    const Case cases[] = {
        {"duplicate B", [&] { m_model->duplicateProjectAt(rowNamed("B")); }},
        {"remove A", [&] { m_model->deleteProjectAt(rowNamed("A")); }},
        // Another program's files, many at once, the next look finds.
        {"200 come",
         [&] {
             for (int i = 0; i < 200; ++i)
                 ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(folder() / ("E" + std::to_string(i) + ".orvex")), ""));
             manager().refreshProjects();
         }},
        {"B and 100 go",
         [&] {
             // The error code keeps a failed removal from throwing; it would show in the final
             // count instead.
             std::error_code error;
             fs::remove(folder() / "B.orvex", error);
             for (int i = 0; i < 200; i += 2)
                 fs::remove(folder() / ("E" + std::to_string(i) + ".orvex"), error);
             manager().refreshProjects();
         }},
    };
    for (const Case &testCase : cases) {
        // Paths by row before the change, to tell afterwards which rows have moved.
        QStringList before;
        for (int row = 0; row < m_model->rowCount(); ++row)
            before.append(text(row, ProjectsListModel::FilePathRole));
        const std::set<int> told = announced(testCase.change);
        for (int row = 0; row < m_model->rowCount(); ++row) {
            EXPECT_EQ(m_model->data(m_model->index(row), ProjectsListModel::ProjectIndexRole).toInt(), row);
            const QString path = text(row, ProjectsListModel::FilePathRole);
            // For a new file indexOf() gives -1, so it looks moved as well; the contains() check
            // leaves it out, since a new row has no earlier index to correct. With A at row 0 and
            // B at 1, removing A moves B to 0, and row 0 must have been announced.
            const bool moved = before.indexOf(path) != row;
            if (moved && before.contains(path))
                EXPECT_TRUE(told.contains(row)) << testCase.what << ": row " << row << " keeps a stale index";
            EXPECT_EQ(m_model->projectIndexOf(path), row);
        }
    }
    // A removed project and an empty path both give -1, never the row of another project.
    EXPECT_EQ(m_model->projectIndexOf(Utils::toQString(folder() / "A.orvex")), -1);
    EXPECT_EQ(m_model->projectIndexOf(""), -1);
    QStringList rows;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.append(text(row, ProjectsListModel::FilePathRole));
    QStringList listed;
    for (const ProjectManagement::ProjectEntry &entry : manager().projects())
        listed.append(Utils::toQString(entry.path));
    // Unlike names(), neither list is sorted, so the model must follow the manager's order
    // exactly.
    EXPECT_EQ(rows, listed);
    EXPECT_EQ(rows.size(), 103);
}

// A command that fails tells the page why; nothing else changes.
TEST_F(Welcome, AFailedCommandIsReported)
{
    start({"A.orvex", "B.orvex"});
    QSignalSpy failures(m_model.get(), &ProjectsListModel::actionFailed);
    // Kept so that only the one removal below runs with the unusable trash.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The desktop trash cannot be made under a plain file.
    ASSERT_TRUE(TestSupport::writeFile(m_home.path() + "/blocker", "x"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + "/blocker/data"));
    m_model->deleteProjectAt(rowNamed("B"));
    qputenv("XDG_DATA_HOME", dataHome);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "Remove Project");
    EXPECT_EQ(failures[0][1].toString(), "\"B\" could not be removed: Unable to move file to trash");
    // The failed removal must leave the project listed.
    EXPECT_EQ(names(), QStringList({"A", "B"}));

    failures.clear();
    // Deleted without a refresh, so A keeps its row and the commands below reach a file that no
    // longer exists.
    ASSERT_TRUE(QFile::remove(text(rowNamed("A"), ProjectsListModel::FilePathRole)));
    m_model->duplicateProjectAt(rowNamed("A"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "Duplicate Project");
    // Just the opening is compared; the reason after the colon comes from the layer that failed.
    EXPECT_TRUE(failures[0][1].toString().startsWith("\"A\" could not be duplicated: ")) << failures[0][1].toString().toStdString();

    failures.clear();
    m_model->renameProjectAt(rowNamed("A"), "Renamed");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "Rename Project");
    EXPECT_TRUE(failures[0][1].toString().startsWith("\"A\" could not be renamed: ")) << failures[0][1].toString().toStdString();

    // A plain file where the projects folder must be: no project file can be made.
    failures.clear();
    // The folder has to go first, since a file cannot take its name while it exists.
    fs::remove_all(folder());
    ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(folder()), "x"));
    m_model->createNewProject();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "New Project");
    EXPECT_EQ(failures[0][1].toString(),
              QString("The project could not be created: the folder \"%1\" does not exist or is not a folder")
                  .arg(Utils::toQString(folder())));
    EXPECT_FALSE(manager().currentProject());
}

// The reason after a failure's sentence is one the user can act on; the
// database layer's class names stay in the log.
TEST(FailureReason, SqliteFailuresAreToldInPlainWords)
{
    // Pairs a way to fail with the sentence the user should read. The exceptions are thrown for
    // real, because the reason depends on their type.
    struct Case
    {
        std::function<void()> raise;
        std::string reason;
    };
    // WrongFilePath names the folder and not the file: /home/u/Gone/Untitled.orvex is told as
    // /home/u/Gone. The unique constraint has no sentence of its own and gets the general one that
    // points to the log. An exception from outside the database layer keeps its own text.
    const std::vector<Case> cases{
        {[] { throw Sqlite::WrongFilePath("/home/u/Gone/Untitled.orvex"); },
         "the folder \"/home/u/Gone\" does not exist or is not a folder"},
        {[] { throw Sqlite::CannotOpen(); },
         "the file cannot be opened; check that its folder exists and may be written to"},
        {[] { throw Sqlite::CannotWriteToReadOnlyConnection("attempt to write a readonly database"); },
         "the file or its folder is read-only"},
        {[] { throw Sqlite::StatementIsBusyTimeout("database is locked"); },
         "another program is using the file; close it and try again"},
        {[] { throw Sqlite::InputOutputCannotWrite(); },
         "the disk could not be read or written; check that it is connected and has free space"},
        {[] { throw Sqlite::DatabaseIsCorrupt(); }, "the file is damaged"},
        {[] { throw Sqlite::NotADatabase(); }, "the file is not an Orvex project"},
        {[] { throw Sqlite::UniqueConstraintPreventsModification("UNIQUE constraint failed: nodes.id"); },
         "the project file could not be read or written (the log has the details)"},
        {[] { throw std::runtime_error("Unable to move file to trash"); }, "Unable to move file to trash"},
    };
    for (const Case &c : cases) {
        try {
            c.raise();
            FAIL() << "nothing thrown";
        } catch (const std::exception &error) {
            // Caught by reference, the exception keeps the type it was thrown with; a copy as
            // std::exception would lose it.
            EXPECT_EQ(failureReason(error), c.reason) << error.what();
        }
    }
}

TEST_F(Welcome, TheWindowFollowsTheCurrentProject)
{
    start();
    // The declaration order matters: the controller is destroyed first, then the tile manager,
    // then the backend, so none outlives what it was given.
    RecordingTileBackend backend;
    TileManagement::TileManager tiles(&backend);
    // Starting from design mode with an empty record makes the first entry below the controller's
    // own switch.
    tiles.setMode(TileManagement::DesignMode);
    backend.workspaces.clear();
    DravikWelcome::WelcomeModeController controller(manager(), tiles);

    QCoreApplication::processEvents();
    EXPECT_EQ(backend.workspaces, QStringList({"WelcomeMode.wrk"})) << "nothing current at start";

    const ProjectEntry first = manager().createProject("First");
    const ProjectEntry second = manager().createProject("Second");
    // Several changes in one pass: one switch.
    manager().openProject(second);
    // The project opened last wins, so First is the current one after the pass.
    manager().openProject(first);
    EXPECT_EQ(tiles.mode(), TileManagement::WelcomeMode) << "only on the next pass of the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.workspaces, QStringList({"WelcomeMode.wrk", "DesignMode.wrk"}));
    EXPECT_EQ(manager().currentProject()->name, "First");

    // The link works the other way too: the mode is set by hand and the project is closed at once,
    // before any events run.
    tiles.setMode(TileManagement::WelcomeMode);
    EXPECT_FALSE(manager().currentProject()) << "welcome mode closes the project";
    QCoreApplication::processEvents();
    EXPECT_EQ(tiles.mode(), TileManagement::WelcomeMode);
    // The third entry is the switch made by hand; the pass after it must not add a fourth.
    EXPECT_EQ(backend.workspaces.size(), 3);
}

TEST_F(Welcome, ConsentSwitchesTrackingAndCrashReportsTogether)
{
    start();
    // Belongs to the plugin manager, so it can be used from start() until TearDown().
    Utils::Settings &settings = *ExtensionSystem::PluginManager::settings();
    // Installed before the backend is made, so that no event can slip past it.
    RecordingTelemetry telemetry;
    DravikWelcome::TelemetryBackend backend;
    QSignalSpy answered(&backend, &DravikWelcome::TelemetryBackend::telemetryPromptAnsweredChanged);
    QSignalSpy enabled(&backend, &DravikWelcome::TelemetryBackend::telemetryEnabledChanged);
    EXPECT_FALSE(backend.telemetryPromptAnswered());
    EXPECT_FALSE(backend.telemetryEnabled());

    backend.setTelemetryPromptAnswered(true);
    // Each setter is called twice with the same value; the second call must neither signal nor
    // send again.
    backend.setTelemetryPromptAnswered(true);
    EXPECT_EQ(answered.size(), 1);
    EXPECT_TRUE(settings.value("WelcomePage/TelemetryPromptAnswered").toBool());

    backend.setTelemetryEnabled(true);
    backend.setTelemetryEnabled(true);
    // Two calls with true start one session, so one event is recorded.
    EXPECT_EQ(telemetry.events, QStringList({"app_session_start"}));
    EXPECT_EQ(telemetry.trackingWhenSent, QList<bool>({true})) << "sent only once allowed";
    EXPECT_EQ(enabled.size(), 1);
    EXPECT_TRUE(settings.value("Telemetry/TrackingEnabled").toBool());
    EXPECT_TRUE(settings.value("CrashReportingEnabled").toBool());

    backend.setTelemetryEnabled(false);
    backend.setTelemetryEnabled(false);
    // The count goes from 1 to 2: one signal for turning on and one for turning off, none for the
    // repeats.
    EXPECT_EQ(enabled.size(), 2);
    EXPECT_FALSE(settings.value("Telemetry/TrackingEnabled").toBool());
    EXPECT_FALSE(settings.value("CrashReportingEnabled").toBool());
    EXPECT_FALSE(CrashReporting::isEnabled());
    EXPECT_TRUE(CrashReporting::sessionLocks().isEmpty()) << "declining releases the session lock";
    EXPECT_TRUE(backend.telemetryPromptAnswered()) << "turning off keeps the answer";
    // Still the one event from turning on; turning off sends nothing.
    EXPECT_EQ(telemetry.events.size(), 1);
}

TEST_F(Welcome, AUsageStatisticsChoiceIsStoredEvenWhenItIsNo)
{
    start();
    Utils::Settings &settings = *ExtensionSystem::PluginManager::settings();
    // No restart box in a test.
    Core::ICore::requestRestart(true);

    DravikWelcome::UsageStatisticContext first;
    first.setTelemetryEnabled(true);
    EXPECT_FALSE(first.usageStatisticEnabled()) << "a snapshot taken at creation";
    // Checked before the choice is stored: setTelemetryEnabled() alone has to write the crash
    // reporting setting.
    EXPECT_TRUE(settings.value("CrashReportingEnabled").toBool());
    DravikWelcome::UsageStatisticContext::storeUsageStatisticChoice();
    EXPECT_TRUE(settings.value("UsageStatistic/TrackingEnabled").toBool());

    // A new context is needed to see the stored yes, since the first one keeps the values it was
    // created with.
    DravikWelcome::UsageStatisticContext second;
    EXPECT_TRUE(second.usageStatisticEnabled() && second.crashReporterEnabled());
    second.setTelemetryEnabled(false);
    EXPECT_FALSE(settings.value("CrashReportingEnabled").toBool());
    // Storing has to write false over the earlier true; skipping the write for a no would leave
    // tracking on.
    DravikWelcome::UsageStatisticContext::storeUsageStatisticChoice();
    EXPECT_FALSE(settings.value("UsageStatistic/TrackingEnabled").toBool()) << "the earlier yes must not outlive the no";
    // Takes back the restart request made at the top, so that the test leaves none pending.
    Core::ICore::requestRestart(false);
}

} // namespace
