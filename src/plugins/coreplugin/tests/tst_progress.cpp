// The progress area of the status bar, its floating view, the progress bar
// and the notification cards of the core info bar.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <coreplugin/icore_p.h>
#include <coreplugin/progressmanager/popupnotification.h>
#include <coreplugin/progressmanager/progressbar.h>
#include <coreplugin/progressmanager/progressmanager_p.h>
#include <coreplugin/progressmanager/progressview.h>

#include <utils/infobar.h>
#include <utils/settings.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QToolButton>

using namespace Core;

namespace {

// Drives the progress manager, its floating view, the progress bar and the notification cards
// through the calls and mouse events a user would cause, then reads back widget state, stored
// settings and painted pixels. Tests that need the manager or the core info bar call start()
// first; the others build their widgets directly or call a static function. Entries go in through
// ICore::infoBar() and come out as cards in the manager's notification area, where button() finds
// the controls to click.
class ProgressTest : public CoreTest::CoreTestBase
{
protected:
    void TearDown() override
    {
        m_plugin.reset();
        // Repeated here for a test that leaves early, because the variable belongs to the process
        // and would change the card type in later tests.
        qunsetenv("QD_DEBUG_POPUPNOTIFICATION_TYPE");
        CoreTestBase::TearDown();
    }

    void start()
    {
        installProgramThemes();
        m_plugin = std::make_unique<CorePlugin>();
        m_plugin->initialize({});
        m_plugin->extensionsInitialized();
    }

    static Internal::ProgressManagerPrivate *manager()
    {
        return static_cast<Internal::ProgressManagerPrivate *>(ProgressManager::instance());
    }

    // Reads the value from disk, past the in-memory settings: sync() writes pending changes, then
    // a separate QSettings parses the file. An invalid QVariant means that the key is absent.
    QVariant storedPinned()
    {
        Utils::Settings *settings = ICore::settings();
        settings->sync();
        QSettings file(settingsPath(), QSettings::IniFormat);
        return file.value("Progress/DetailsPinned");
    }

    // Compares the text and the tool tip, so buttons that show just an icon are found as well. The
    // first match wins, and null means that the card has no such button.
    static QToolButton *button(QWidget *card, const QString &text)
    {
        for (QToolButton *candidate : card->findChildren<QToolButton *>()) {
            if (candidate->text() == text || candidate->toolTip() == text)
                return candidate;
        }
        return nullptr;
    }

    // Delivers the event synchronously, so its effect can be checked on the next line. The last
    // but one argument is the set of buttons still held, which is empty on release although the
    // left button caused the event.
    static void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local)
    {
        const QPointF global = widget->mapToGlobal(QPointF(local));
        QMouseEvent event(type, QPointF(local), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    std::unique_ptr<CorePlugin> m_plugin;
};

} // namespace

TEST_F(ProgressTest, DetailsArePinnedUntilTheUserUnpinsThem)
{
    start();
    ASSERT_TRUE(manager());
    EXPECT_TRUE(manager()->detailsPinned());
    EXPECT_EQ(manager()->statusBarWidget()->objectName(), "ProgressInfo");
    EXPECT_EQ(manager()->progressView()->windowTitle(), "Processes");
    // The default is not written, so a fresh settings file has no key even though the details are
    // pinned.
    EXPECT_FALSE(storedPinned().isValid());

    QAction *toggle = manager()->toggleAction();
    EXPECT_TRUE(toggle->isChecked());
    toggle->setChecked(false);
    EXPECT_FALSE(manager()->detailsPinned());
    // An INI file keeps a boolean as text, so the value comes back as the string "false".
    EXPECT_EQ(storedPinned(), QVariant(QStringLiteral("false")));
    toggle->setChecked(true);
    EXPECT_FALSE(storedPinned().isValid()) << "pinning removes the key";
}

TEST_F(ProgressTest, TheWarningShowsOnlyWhileUnpinnedWithNotifications)
{
    start();
    Utils::InfoBar *bar = ICore::infoBar();
    QLabel *warning = manager()->warningLabel();
    auto area = manager()->notificationArea();
    EXPECT_TRUE(area->isHidden()) << "no entries";

    bar->addInfo(Utils::InfoBarEntry(Utils::Id("Test.Note"), "Something happened", "Note"));
    EXPECT_FALSE(area->isHidden());
    EXPECT_EQ(area->cards().size(), 1);
    EXPECT_TRUE(warning->isHidden()) << "pinned details never show the warning";
    // Same entry as before, now unpinned: both conditions for the warning hold. Removing the entry
    // then takes away the other condition and hides the warning again.
    manager()->toggleAction()->setChecked(false);
    EXPECT_FALSE(warning->isHidden());
    bar->removeInfo(Utils::Id("Test.Note"));
    EXPECT_TRUE(warning->isHidden());
    EXPECT_TRUE(area->isHidden());
}

TEST_F(ProgressTest, AShortDragLeavesTheViewAnchored)
{
    QWidget parent;
    parent.resize(400, 300);
    auto anchor = new QWidget(&parent);
    anchor->setGeometry(360, 280, 40, 20);
    auto view = new Internal::ProgressView(&parent);
    auto content = new QWidget;
    content->setFixedSize(100, 50);
    view->addProgressWidget(content);
    view->anchorTo(anchor);
    parent.show();
    QCoreApplication::processEvents();
    const QPoint anchored = view->pos();
    // The anchor covers x 360 to 360 + 40 - 1 = 399 and starts at y 280, so its top-right pixel is
    // (399, 280).
    EXPECT_EQ(view->geometry().bottomRight(), QPoint(399, 280)) << "bottom-right on the anchor's top-right";

    const int distance = QApplication::startDragDistance();
    sendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10));
    // Moves by exactly the start drag distance, which does not yet count as a drag. With a
    // distance of 10 the pointer goes from (10, 10) to (0, 10).
    sendMouse(view, QEvent::MouseMove, QPoint(10 - distance, 10));
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(10 - distance, 10));
    EXPECT_EQ(view->pos(), anchored);
    EXPECT_TRUE(view->anchorOffset().isNull());

    sendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10));
    // Five times the distance on both axes is well past the threshold, so this one does move the
    // view and leaves an offset from the anchor.
    sendMouse(view, QEvent::MouseMove, QPoint(10 - 5 * distance, 10 - 5 * distance));
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(10 - 5 * distance, 10 - 5 * distance));
    EXPECT_FALSE(view->anchorOffset().isNull());
    EXPECT_NE(view->pos(), anchored);

    // Never out of the parent, however far it is dragged.
    sendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10));
    sendMouse(view, QEvent::MouseMove, QPoint(-2000, -2000));
    // QRect's right() is left + width - 1, so a bottom-right of (width, height) means a top-left
    // of (1, 1): the view stops one pixel inside the parent.
    EXPECT_EQ(view->geometry().bottomRight(), QPoint(view->width(), view->height()));
}

TEST_F(ProgressTest, AnEmptyRangeFillsThreePixelsUntilFinished)
{
    start();
    Internal::ProgressBar bar;
    bar.resize(100, 18);
    // Minimum and maximum are equal, so there is no fraction to compute. The bar shows a 3 pixel
    // stub, and the whole 80 pixels once it is finished.
    bar.setRange(5, 5);
    EXPECT_EQ(bar.fillWidth(80), 3);
    bar.setFinished(true);
    EXPECT_EQ(bar.fillWidth(80), 80);

    Internal::ProgressBar half;
    half.resize(100, 18);
    half.setRange(0, 10);
    half.setValue(5);
    // Value 5 in the range 0 to 10 is one half, and half of 80 is 40.
    EXPECT_EQ(half.fillWidth(80), 40);
    half.setTitleVisible(false);
    EXPECT_EQ(half.sizeHint(), QSize(50, 20)) << "18 high and the separator";
}

TEST_F(ProgressTest, TheDebugVariableOverridesTheCardType)
{
    // Both ends of the accepted range, 0 and 5, replace the type passed in. The neighbours 6 and
    // -1, text that is no number and the empty string leave it at 1.
    for (const auto &[value, expected] : {std::pair{"5", 5}, {"0", 0}, {"6", 1}, {"-1", 1}, {"x", 1}, {"", 1}}) {
        qputenv("QD_DEBUG_POPUPNOTIFICATION_TYPE", value);
        EXPECT_EQ(Internal::PopupNotification::effectiveType(1), expected) << value;
    }
    qunsetenv("QD_DEBUG_POPUPNOTIFICATION_TYPE");
    EXPECT_EQ(Internal::PopupNotification::effectiveType(3), 3);
}

TEST_F(ProgressTest, CardButtonsRemoveOrSuppressTheirEntry)
{
    start();
    Utils::InfoBar *bar = ICore::infoBar();
    auto area = manager()->notificationArea();
    QStringList calls;
    const auto post = [&](const char *id, Utils::InfoBarEntry::ButtonAction action) {
        Utils::InfoBarEntry entry(Utils::Id::fromString(QString::fromLatin1(id)), "Text", "Title");
        // The click comes after post() has returned, so id is captured by value; calls outlives
        // the clicks and is captured by reference.
        entry.addCustomButton("Act", [&calls, id] { calls << id; }, "Tip", action);
        entry.setGlobalSuppression(Utils::InfoBarEntry::GlobalSuppression::Enabled);
        bar->addInfo(entry);
    };
    // Looks the last card up anew on each call, so it refers to the entry posted most recently.
    const auto cardButton = [&](const QString &text) { return button(area->cards().constLast(), text); };

    post("Test.Keep", Utils::InfoBarEntry::ButtonAction::KeepEntry);
    cardButton("Act")->click();
    EXPECT_TRUE(bar->containsInfo(Utils::Id("Test.Keep")));
    bar->removeInfo(Utils::Id("Test.Keep"));

    post("Test.Remove", Utils::InfoBarEntry::ButtonAction::RemoveEntry);
    cardButton("Act")->click();
    EXPECT_FALSE(bar->containsInfo(Utils::Id("Test.Remove")));
    // RemoveEntry takes the entry away without suppressing it, so the same id could be posted
    // again.
    EXPECT_FALSE(bar->isSuppressed(Utils::Id("Test.Remove")));

    post("Test.Run", Utils::InfoBarEntry::ButtonAction::SuppressInBar);
    cardButton("Act")->click();
    EXPECT_TRUE(bar->isSuppressed(Utils::Id("Test.Run")));
    // SuppressInBar affects this info bar alone; the global list stays untouched, unlike with
    // SuppressGlobally below.
    EXPECT_FALSE(Utils::InfoBar::isSuppressedGlobally(Utils::Id("Test.Run")));

    post("Test.Forever", Utils::InfoBarEntry::ButtonAction::SuppressGlobally);
    cardButton("Act")->click();
    EXPECT_TRUE(Utils::InfoBar::isSuppressedGlobally(Utils::Id("Test.Forever")));

    post("Test.Never", Utils::InfoBarEntry::ButtonAction::KeepEntry);
    cardButton("Do Not Show Again")->click();
    EXPECT_FALSE(bar->containsInfo(Utils::Id("Test.Never")));
    EXPECT_TRUE(Utils::InfoBar::isSuppressedGlobally(Utils::Id("Test.Never")));
    // Test.Never is missing because "Do Not Show Again" does not run the custom button's callback.
    // All four actions did run it, whatever they then did to the entry.
    EXPECT_EQ(calls, (QStringList{"Test.Keep", "Test.Remove", "Test.Run", "Test.Forever"}));

    post("Test.Close", Utils::InfoBarEntry::ButtonAction::KeepEntry);
    cardButton("Close")->click();
    EXPECT_FALSE(bar->containsInfo(Utils::Id("Test.Close")));
}

TEST_F(ProgressTest, ShowDetailsRaisesOneWindowAtATime)
{
    start();
    Utils::InfoBar *bar = ICore::infoBar();
    int made = 0;
    Utils::InfoBarEntry entry(Utils::Id("Test.Details"), "Text", "Title");
    entry.setDetailsWidgetCreator([&made] {
        ++made;
        auto label = new QLabel("details");
        label->setWindowTitle("Details Title");
        return label;
    });
    bar->addInfo(entry);
    auto card = manager()->notificationArea()->cards().constFirst();
    QToolButton *details = button(card, "Show Details...");
    ASSERT_TRUE(details);
    details->click();
    details->click();
    // The second click finds the window still open and does not call the creator again.
    EXPECT_EQ(made, 1);
    // The window deletes itself after closing, which a plain pointer could not show; QPointer
    // becomes null then.
    QPointer<QWidget> window = card->detailsWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Details Title");
    window->close();
    // No event loop runs in the test and processEvents() does not deliver deferred deletions, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    details->click();
    EXPECT_EQ(made, 2);
    delete card->detailsWindow();
}

TEST_F(ProgressTest, CardsHaveMarginsAndASeparatorLine)
{
    start();
    Internal::PopupNotification card(Utils::InfoBarEntry(Utils::Id("Test.Card"), "Some text", "Title"),
                                     ICore::infoBar());
    EXPECT_EQ(card.layout()->contentsMargins(), QMargins(16, 12, 16, 12));
    EXPECT_EQ(card.minimumWidth(), 100);
    EXPECT_EQ(card.maximumWidth(), 350);
    card.resize(300, 80);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the child widgets, so the image holds
    // just what the card itself paints.
    card.render(&image, {}, {}, QWidget::RenderFlags());
    // 300 lies within the limits of 100 and 350, so the resize is not clamped and the pixel
    // positions below are valid.
    ASSERT_EQ(card.width(), 300);
    const QRgb stroke = Utils::themeColor(Utils::Theme::Token_Stroke_Subtle).rgb();
    // The line is inset by 8 pixels on both sides: it covers x 8 to 291 of 0 to 299, and the
    // pixels at 7 and 292 are free of it.
    EXPECT_EQ(image.pixelColor(8, 0).rgb(), stroke);
    EXPECT_EQ(image.pixelColor(300 - 9, 0).rgb(), stroke);
    EXPECT_NE(image.pixelColor(7, 0).rgb(), stroke);
    EXPECT_NE(image.pixelColor(300 - 8, 0).rgb(), stroke);
}
