/*
 * Runs the shared menus' plugin inside a test process and checks its theme model, its restart
 * question and the QML menus built on them. A test prepares the theme files first and then calls
 * start(), because the model reads the theme directory just once, when the plugin initializes. The
 * helpers read the model through its roles, as a view would. Restart questions are modal, so a
 * timer-driven object has to exist to dismiss them before a test chooses another theme.
 */
#include <coreplugin/testsupport/coretestsupport.h>

#include <sharedmenus/crashreports.h>
#include <sharedmenus/sharedmenusplugin.h>
#include <sharedmenus/thememodel.h>

#include <coreplugin/icore.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>

#include <QMessageBox>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <testsupport/treepaths.h>

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_PLUGIN(SharedMenusPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)
Q_IMPORT_QML_PLUGIN(SharedMenusQmlModulePlugin)

using SharedMenus::ThemeModel;

namespace {

class SharedMenusTest : public CoreTest::CoreTestBase
{
protected:
    void start()
    {
        // The IID and the search paths have to be set before loadPlugins(), which works from them.
        // The IID must equal the one in the plugin's Q_PLUGIN_METADATA, and the empty path list
        // leaves the statically imported plugins as the source.
        ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
        ExtensionSystem::PluginManager::setSearchPaths({});
        ExtensionSystem::PluginManager::loadPlugins();
        const ExtensionSystem::PluginSpec *spec = ExtensionSystem::PluginManager::specById("sharedmenus");
        ASSERT_TRUE(spec);
        ASSERT_FALSE(spec->hasError()) << spec->errorString().toStdString();
    }

    // Makes a theme by copying the design theme and giving it another name. The copied ThemeName
    // key is renamed so that it can't compete with the new one, which goes on the first line,
    // ahead of any section header, where the model's ungrouped lookup of "ThemeName" finds it.
    void writeTheme(const QString &file, const QString &name)
    {
        QFile source(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)) + "/design.theme");
        QFile target(installThemesPath() + '/' + file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly));
        QByteArray content = source.readAll();
        content.replace(QByteArray("ThemeName="), "OldThemeName=");
        target.write("ThemeName=" + name.toUtf8() + "\n" + content);
    }

    static QStringList names(const ThemeModel &model)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.data(model.index(row), ThemeModel::NameRole).toString());
        return result;
    }

    // Returns the first row marked current, or -1 when no row is.
    static int currentRow(const ThemeModel &model)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), ThemeModel::CurrentRole).toBool())
                return row;
        }
        return -1;
    }
};

// Answers every restart question with "Later" and counts them.
class RestartQuestions : public QObject
{
public:
    RestartQuestions()
    {
        // The timer keeps firing inside the message box's own event loop, which is what lets a
        // blocking act() call return. Ticks without an active message box do nothing, as the cast
        // then gives null.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++count;
                box->reject();
            }
        });
        m_timer.start(10);
    }
    int count = 0;

private:
    QTimer m_timer;
};

} // namespace

TEST_F(SharedMenusTest, ThemesListByNameIgnoringCaseAndChoosingOneAsksForARestart)
{
    // The names follow the order of the file names without regard to case. A case-sensitive sort
    // would give the same order here only because "A" is the sole capital; "x.dark.theme" checks
    // that an id may contain a dot.
    writeTheme("b.theme", "Bee");
    writeTheme("A.theme", "Ay");
    writeTheme("c.theme", "Cee");
    writeTheme("x.dark.theme", "Dark X");
    start();
    ThemeModel *model = qobject_cast<SharedMenus::SharedMenusPlugin *>(
                            ExtensionSystem::PluginManager::specById("sharedmenus")->plugin())
                            ->themeModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(names(*model), QStringList({"Ay", "Bee", "Cee", "Dark X"}));
    const int inEffect = currentRow(*model);
    ASSERT_GE(inEffect, 0) << "the theme in effect is current";

    RestartQuestions questions;
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Choosing the theme already in effect returns early: no signal, no question, and no key
    // written to the settings.
    model->act(inEffect);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(questions.count, 0);
    EXPECT_FALSE(Core::ICore::settings()->contains("Core/MavrenTheme"));

    // Picks a row that differs from the current one: row 3 ("x.dark") normally, or row 2 ("c") if
    // row 3 is already in effect.
    const int other = inEffect == 3 ? 2 : 3;
    model->act(other);
    EXPECT_EQ(Core::ICore::settings()->value("Core/MavrenTheme").toString(), other == 3 ? "x.dark" : "c");
    EXPECT_EQ(currentRow(*model), other);
    // One signal covers the whole list, and its third argument names CurrentRole as the sole
    // changed role.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(2).value<QList<int>>(), QList<int>({ThemeModel::CurrentRole}));
    EXPECT_EQ(questions.count, 1);

    // Rows outside 0 to 3 are ignored, so the signal count stays at 1.
    model->act(-1);
    model->act(99);
    EXPECT_EQ(changed.count(), 1);

    // The theme menu lists the themes in that order and checks the current one.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick; import SharedMenus; ThemeMenu {}", QUrl("test.qml"));
    std::unique_ptr<QObject> menu(component.createWithInitialProperties({{"model", QVariant::fromValue<QObject *>(model)}}));
    ASSERT_TRUE(menu) << component.errorString().toStdString();
    ASSERT_EQ(menu->property("count").toInt(), 4);
    auto itemAt = [&menu](int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu.get(), "itemAt", qReturnArg(item), index);
        return item;
    };
    EXPECT_EQ(itemAt(0)->property("text").toString(), "Ay");
    EXPECT_TRUE(itemAt(other)->property("checked").toBool());
    EXPECT_FALSE(itemAt(inEffect)->property("checked").toBool());
    // The current row is now the other one, so triggering the first choice again is a real change:
    // the check mark moves back and a second question appears.
    QMetaObject::invokeMethod(itemAt(inEffect), "triggered");
    EXPECT_TRUE(itemAt(inEffect)->property("checked").toBool());
    EXPECT_FALSE(itemAt(other)->property("checked").toBool());
    EXPECT_EQ(questions.count, 2);
}

TEST_F(SharedMenusTest, CrashReportMenuGainsTheTestCommandsWhenAsked)
{
    installProgramThemes();
    start();
    struct Case
    {
        bool set;
        int entries;
    };
    // The variable must be set or cleared before the menu is created. testActionsAvailable is a
    // CONSTANT property without a change signal, so each case builds a new engine, menu and
    // CrashReports object.
    for (const Case &c : {Case{false, 2}, Case{true, 6}}) {
        if (c.set)
            qputenv("QD_SHOW_CRASHBUTTON", "");
        else
            qunsetenv("QD_SHOW_CRASHBUTTON");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick; import SharedMenus; CrashReportMenu { reports: CrashReports {} }",
                          QUrl("test.qml"));
        std::unique_ptr<QObject> menu(component.create());
        ASSERT_TRUE(menu) << component.errorString().toStdString();
        EXPECT_EQ(menu->property("count").toInt(), c.entries) << c.set;
        if (c.set) {
            QQuickItem *last = nullptr;
            // Index 5 is the last of the six entries, so this also checks that the test commands
            // come at the end.
            QMetaObject::invokeMethod(menu.get(), "itemAt", qReturnArg(last), 5);
            ASSERT_TRUE(last);
            EXPECT_EQ(last->property("actionId").toString(), "ZizIdozivez.CrashReporter.SendTestError");
        }
    }
    // The environment belongs to the whole process; clearing the variable keeps it from reaching
    // later tests.
    qunsetenv("QD_SHOW_CRASHBUTTON");
}
