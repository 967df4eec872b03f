// The dialogs that tell the user which plugins failed, and why.
#include "testplugin.h"

#include <extensionsystem/plugindetailsview.h>
#include <extensionsystem/pluginerroroverview.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginmanager_p.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

using namespace ExtensionSystem;

namespace {

// The manager is a member, so it exists before the constructor body runs and goes away with the
// fixture; a test therefore starts with a fresh one.
class ErrorOverviewTest : public ::testing::Test
{
protected:
    // Has to be set before plugins are read, because static plugins with another IID are dropped
    // at that point.
    ErrorOverviewTest() { PluginManager::setRequiredIid("tarnwick.ZizIdozivezPlugin"); }

    // Searches the whole widget tree, so an additional label anywhere in the dialog makes the
    // comparison fail.
    static QStringList texts(const QWidget *widget)
    {
        QStringList result;
        const QList<QLabel *> labels = widget->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            result << label->text();
        return result;
    }

    // The text of the field in the form row with that label.
    static QString field(const PluginDetailsView &view, const QString &rowLabel)
    {
        auto form = qobject_cast<QFormLayout *>(view.layout());
        // Testing form in the loop condition lets a view without a form layout end in "<no row>"
        // instead of using a null pointer.
        for (int row = 0; form && row < form->rowCount(); ++row) {
            auto label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            if (!label || label->text() != rowLabel)
                continue;
            // The value may sit in a label or a text edit. A label returns its text with markup,
            // as the URL row shows; a text edit returns plain text.
            QWidget *widget = form->itemAt(row, QFormLayout::FieldRole)->widget();
            if (auto fieldLabel = qobject_cast<QLabel *>(widget))
                return fieldLabel->text();
            if (auto edit = qobject_cast<QTextEdit *>(widget))
                return edit->toPlainText();
        }
        // Differs from an empty string on purpose of the checks below: an empty "Location:" field
        // must not look the same as a row that does not exist.
        return QStringLiteral("<no row>");
    }

    PluginManager manager;
};

} // namespace

TEST_F(ErrorOverviewTest, ListsEnabledPluginsWithErrorsAndShowsTheFirstError)
{
    registerStaticTestPlugins({"core", "missing"});
    PluginManager::setSearchPaths({});
    ASSERT_TRUE(PluginManager::hasError());

    // Lives on the heap because WA_DeleteOnClose makes Qt delete the dialog when it is closed. It
    // is not closed here, so the test deletes it at the end.
    auto overview = new PluginErrorOverview;
    EXPECT_EQ(overview->size(), QSize(434, 361));
    EXPECT_TRUE(overview->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(overview->isModal());
    EXPECT_EQ(texts(overview), (QStringList{"The following plugins have errors and cannot be loaded:", "Details:"}));

    auto list = overview->findChild<QListWidget *>();
    ASSERT_TRUE(list);
    // core has no error and is left out. The entry shows the plugin's name, "Missing", not its id.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Missing");
    EXPECT_EQ(list->currentRow(), 0);
    auto error = overview->findChild<QTextEdit *>();
    ASSERT_TRUE(error);
    // Only the start is compared, since the text goes on with the second unresolved dependency.
    EXPECT_TRUE(error->toPlainText().startsWith("Could not resolve dependency 'nosuch(1.0)'"))
        << error->toPlainText().toStdString();

    auto buttons = overview->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    QStringList buttonTexts;
    for (QAbstractButton *button : buttons->buttons())
        buttonTexts << button->text();
    // Sorting makes the check independent of the order in which the button box returns its
    // buttons.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, (QStringList{"Continue", "Details"}));

    // Details opens the read-only form of the selected plugin.
    for (QAbstractButton *button : buttons->buttons()) {
        if (button->text() == "Details")
            button->click();
    }
    QDialog *details = nullptr;
    // The click returns while the details dialog is still open, so it can be found as a child of
    // the overview, told apart by its title.
    for (QDialog *dialog : overview->findChildren<QDialog *>()) {
        if (dialog->windowTitle() == "Plugin Details of Missing")
            details = dialog;
    }
    ASSERT_TRUE(details);
    // Fonts that need more room than that enlarge it.
    EXPECT_EQ(details->size(), QSize(400, 500).expandedTo(details->minimumSizeHint()));
    EXPECT_TRUE(details->isVisible());
    auto view = details->findChild<PluginDetailsView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(field(*view, "Id:"), "missing");
    EXPECT_EQ(field(*view, "Group:"), "None");
    EXPECT_EQ(field(*view, "Platforms:"), "All (current: \"" + PluginSpec::hostPlatformName() + "\")");
    EXPECT_EQ(field(*view, "Location:"), QString()) << "a static plugin has no file";
    EXPECT_EQ(field(*view, "Description:"), "The missing test plugin.") << "no blank lines after it";
    EXPECT_EQ(field(*view, "URL:"), "<a href=\"\"></a>");
    // Also deletes the details dialog, which is a child, so details and view are dangling from
    // here on.
    delete overview;
}

TEST_F(ErrorOverviewTest, DisabledPluginsWithErrorsAreNotListed)
{
    registerStaticTestPlugins({"core", "missing"});
    PluginManager::setSearchPaths({});
    // The same set-up reports an error in the test above; disabling the plugin is enough to take
    // it out of hasError() and of the list.
    PluginManager::specById("missing")->setForceDisabled(true);
    EXPECT_FALSE(PluginManager::hasError());

    PluginErrorOverview overview;
    auto list = overview.findChild<QListWidget *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);

    // Details with nothing selected opens nothing.
    TestSupport::MessageCapture capture;
    // currentItem() is null because the list is empty. The call has to return early and log the
    // failed check on item, and the capture must already exist to catch that message.
    PluginErrorOverview::showDetails(&overview, list->currentItem());
    EXPECT_TRUE(overview.findChildren<QDialog *>().isEmpty());
    EXPECT_TRUE(capture.contains("\"item\" in")) << capture.messages().join("\n").toStdString();
}

namespace {

// These slots are not run; only their meta objects are inspected. Q_OBJECT in a source file is why
// the .moc file is included at the end.
class Base : public QObject
{
    Q_OBJECT

private slots:
    void testBase() {}
    void initTestCase() {}
};

// Holds the cases to be left out: testFirst_data() supplies data, cleanup() and helper() lack the
// "test" prefix, and testPublic() has the prefix but is not private.
class Derived : public Base
{
    Q_OBJECT

private slots:
    void testSecond() {}
    void testFirst_data() {}
    void testFirst() {}
    void cleanup() {}
    void helper() {}

public slots:
    void testPublic() {}
};

} // namespace

TEST(TestFunctionNames, ListPrivateTestSlotsBaseClassesFirst)
{
    // Within a class the order is that of declaration, not the alphabet: testSecond comes before
    // testFirst.
    EXPECT_EQ(testFunctionNames(&Derived::staticMetaObject), (QStringList{"testBase", "testSecond", "testFirst"}));
    // A null meta object gives an empty list, so a caller need not check first.
    EXPECT_EQ(testFunctionNames(nullptr), QStringList());
}

#include "tst_pluginerroroverview.moc"
