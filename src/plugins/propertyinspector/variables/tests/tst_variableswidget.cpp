// The floating variables window: its visibility, QML errors and the rule
// that hides it when another window of the program takes the focus.
#include <testsupport/designtheme.h>
#include <variables/variablesmodel.h>
#include <variables/variableswidget.h>

#include <testsupport/eventloop.h>
#include <utils/theme/theme.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QWindow>
#include <testsupport/treepaths.h>

namespace {

// A Qt message handler is a plain function that can carry no state, so what it records lives in
// this static list, shared by all tests of the program.
QStringList &messages()
{
    static QStringList list;
    return list;
}

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages().append(message);
}

class VariablesWidgetTest : public testing::Test
{
protected:
    // Runs once, before the first test of the suite builds a widget, so the panel's QML finds the
    // theme in place.
    static void SetUpTestSuite()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
    }

    std::unique_ptr<Variables::VariablesWidget> widget(const QString &source = QStringLiteral(
                                                           "qrc:/qt/qml/Variables/VariablesPanel.qml"))
    {
        return std::make_unique<Variables::VariablesWidget>(&engine, QUrl(source), QStringList{});
    }

    // Outlives the widgets that use it: they are locals of the test bodies, gone before the
    // fixture's members are destroyed.
    QQmlEngine engine;
};

TEST_F(VariablesWidgetTest, ToggleShowsAndHides)
{
    auto panel = widget();
    EXPECT_EQ(panel->status(), QQuickWidget::Ready);
    EXPECT_EQ(panel->objectName(), "VariablesWidget");
    EXPECT_EQ(panel->minimumSize(), QSize(614, 360));
    EXPECT_FALSE(panel->panelVisible());
    QSignalSpy changed(panel.get(), &Variables::VariablesWidget::panelVisibleChanged);
    panel->togglePanel();
    EXPECT_TRUE(panel->panelVisible());
    EXPECT_GE(changed.size(), 1);
    panel->togglePanel();
    EXPECT_FALSE(panel->panelVisible());

    // Rows survive hiding and showing.
    panel->variablesModel()->addVariable("Kept", 0);
    panel->showPanel();
    panel->closePanel();
    panel->showPanel();
    EXPECT_EQ(panel->variablesModel()->rowCount(), 1);

    // A minimized panel counts as not visible, and showing it again must also clear the minimized
    // state rather than only call for visibility.
    panel->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(panel->panelVisible());
    panel->showPanel();
    EXPECT_FALSE(panel->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(panel->panelVisible());
}

TEST_F(VariablesWidgetTest, APanelLoadedWhenShownIsBuiltByItsFirstShowOrWhenAsked)
{
    const QUrl source(QStringLiteral("qrc:/qt/qml/Variables/VariablesPanel.qml"));
    using Loading = Variables::VariablesWidget::Loading;
    Variables::VariablesWidget shown(&engine, source, {}, Loading::WhenShown);
    Variables::VariablesWidget asked(&engine, source, {}, Loading::WhenShown);
    // With WhenShown the constructor loads nothing, so there is neither a status nor a root object
    // yet.
    EXPECT_EQ(shown.status(), QQuickWidget::Null);
    EXPECT_EQ(shown.rootObject(), nullptr);

    shown.showPanel();
    EXPECT_EQ(shown.status(), QQuickWidget::Ready);
    QObject *root = shown.rootObject();
    EXPECT_TRUE(root);
    shown.closePanel();
    shown.showPanel();
    shown.loadSource();
    // The same root pointer shows that neither a second show nor an explicit load builds the QML
    // again, which would lose the panel's state.
    EXPECT_EQ(shown.rootObject(), root);

    // Loading on request builds the QML but leaves the window hidden.
    asked.loadSource();
    EXPECT_EQ(asked.status(), QQuickWidget::Ready);
    EXPECT_FALSE(asked.panelVisible());
}

TEST_F(VariablesWidgetTest, QmlErrorsAreLoggedAndTheWidgetStays)
{
    // The list is shared, so messages of earlier tests are dropped first. The handler is installed
    // just around the construction, which means the errors have to be logged by the time the
    // constructor returns.
    messages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    auto panel = widget(QStringLiteral("qrc:/qt/qml/Variables/Missing.qml"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(panel->status(), QQuickWidget::Error);
    const QStringList logged = messages().filter(QStringLiteral("VariablesWidget QML error:"));
    // One line is expected for each QML error; the check after it keeps 0 == 0 from passing.
    EXPECT_EQ(logged.size(), panel->errors().size());
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.front().startsWith("VariablesWidget QML error:"));
}

TEST_F(VariablesWidgetTest, FocusInAnotherWindowOfTheProgramHidesThePanel)
{
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    auto panel = widget();
    panel->showPanel();
    panel->windowHandle()->requestActivate();
    // Activation arrives asynchronously. Unless the panel really held the focus first, its later
    // hiding would not show that losing the focus caused it, so the test stops here if it did not.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QGuiApplication::focusWindow() == panel->windowHandle(); }));

    mainWindow.windowHandle()->requestActivate();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !panel->isVisible(); }));
}

} // namespace
