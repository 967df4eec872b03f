// Help > About: one dialog, its texts and the version summary.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/coreconstants.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <coreplugin/versiondialog.h>

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

using namespace Core;

namespace {

// Runs the About command through a real CorePlugin. Tests that only compare texts leave out
// start() and so have no plugin.
class AboutTest : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        CoreTestBase::SetUp();
        // Shared by the whole process, so the values are set anew for each test; one test changes
        // them.
        Utils::ApplicationInfo &info = Utils::applicationInfo();
        info.versionText = "0.6.0";
        info.sourceRevision = "0123456789abcdef0123456789abcdef01234567";
        info.sourceRevisionLink.clear();
        info.buildNumber = "14";
        info.rightsNotice = "Copyright (C) 2025 Tarnwick";
        QCoreApplication::setApplicationVersion("0.6.0");
    }

    void TearDown() override
    {
        // Dialogs a test leaves open go while the plugin still exists, and cannot be counted by
        // aboutDialogs() in the next test.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget))
                delete widget;
        }
        m_plugin.reset();
        CoreTestBase::TearDown();
    }

    // Takes the plugin through both start-up steps in order; the About command can be triggered
    // only after this.
    void start()
    {
        installProgramThemes();
        m_plugin = std::make_unique<CorePlugin>();
        m_plugin->initialize({});
        m_plugin->extensionsInitialized();
    }

    // Counts by title and visibility, so a dialog that is closed but not yet deleted is left out.
    static QList<QDialog *> aboutDialogs()
    {
        QList<QDialog *> dialogs;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto dialog = qobject_cast<QDialog *>(widget);
            if (dialog && dialog->windowTitle() == "About Orvex" && dialog->isVisible())
                dialogs << dialog;
        }
        return dialogs;
    }

    static void triggerAbout() { ActionManager::command(Utils::Id(Constants::ABOUT))->action()->trigger(); }

    std::unique_ptr<CorePlugin> m_plugin;
};

} // namespace

// Checks the texts against the values from SetUp: the 40 digit revision is cut to its first ten,
// and the compiler and architecture parts come from the running build.
TEST_F(AboutTest, VersionTextsFollowTheApplicationInformation)
{
    EXPECT_EQ(Internal::productVersionText(), "Orvex 0.6.0");
    const QString basedOn = QStringLiteral("Based on: Qt %1 (GCC ").arg(qVersion());
    const QString summary = Internal::plainVersionSummary();
    EXPECT_TRUE(summary.startsWith("Product: Orvex 0.6.0\n" + basedOn)) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(", " + QSysInfo::buildCpuArchitecture() + ")\nFrom revision: 0123456789\nBuild: 14\n"))
        << summary.toStdString();
    EXPECT_TRUE(Internal::aboutText().contains("<br/>From revision 0123456789<br/>"));
    EXPECT_TRUE(Internal::aboutText().startsWith("<h3>Orvex 0.6.0</h3><br/>Based on Qt "));

    // The application version is added in brackets only when it differs from the version text; in
    // SetUp both are "0.6.0".
    QCoreApplication::setApplicationVersion("0.6.0-rc");
    EXPECT_EQ(Internal::productVersionText(), "Orvex 0.6.0 (0.6.0-rc)");

    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.sourceRevision.clear();
    info.buildNumber.clear();
    // Without a revision and a build number their lines are left out whole, so two lines remain,
    // the product and what it is based on.
    EXPECT_EQ(Internal::plainVersionSummary().count('\n'), 2);
    EXPECT_FALSE(Internal::aboutText().contains("revision"));
    EXPECT_FALSE(Internal::aboutText().contains("Build"));
}

TEST_F(AboutTest, TheCommandShowsOneDialogAndCopyAndCloseCopiesTheSummary)
{
    start();
    triggerAbout();
    // The second trigger has to reuse the open dialog, not add another.
    triggerAbout();
    QCoreApplication::processEvents();
    const QList<QDialog *> dialogs = aboutDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    QPointer<QDialog> dialog = dialogs.constFirst();
    EXPECT_FALSE(dialog->isModal());

    QPushButton *copy = nullptr;
    for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons()) {
        if (button->text() == "Copy and Close")
            copy = qobject_cast<QPushButton *>(button);
    }
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Internal::plainVersionSummary());
    // processEvents() outside a running event loop leaves deferred deletions waiting, so they are
    // delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    triggerAbout();
    EXPECT_EQ(aboutDialogs().size(), 1) << "a new one after the first was closed";
}

TEST_F(AboutTest, EscapeClosesTheDialogEvenWhenACommandOwnsIt)
{
    start();
    QWidget window;
    int shortcutHits = 0;
    // A competing shortcut for the whole application: without special care in the dialog it would
    // take the Escape key first.
    auto shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window, [&shortcutHits] { ++shortcutHits; },
                                  Qt::ApplicationShortcut);
    Q_UNUSED(shortcut)
    window.show();
    triggerAbout();
    ASSERT_EQ(aboutDialogs().size(), 1);
    QPointer<QDialog> dialog = aboutDialogs().constFirst();
    dialog->activateWindow();
    // Shortcuts are matched against the active window, so the key must not be sent before the
    // dialog is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 20000));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(shortcutHits, 0);
    // Either outcome counts as closed: the dialog is deleted, which clears the pointer, or it is
    // just hidden.
    EXPECT_FALSE(dialog && dialog->isVisible());
}
