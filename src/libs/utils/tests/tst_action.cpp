/*
 * Checks the texts and enabling of Action and how ProxyAction stands in for another QAction. A
 * test changes the source action or the proxy, then compares the proxy's properties and the
 * emissions counted by SignalCounter. The counts are running totals, never reset, so the order of
 * steps inside a test matters: an expected number includes the earlier emissions.
 */
#include "uitestsupport.h"

#include <utils/action.h>
#include <utils/proxyaction.h>

#include <QMetaEnum>

#include <tuple>
#include <type_traits>

using namespace Utils;

namespace {

class ActionTest : public UiTest::ApplicationTest
{};

// Counts the emissions of a signal and keeps the last arguments.
template<typename... Args>
struct SignalCounter
{
    // Sender is deduced apart from Object, so a base-class signal fits a derived object:
    // &QAction::changed works on an Action.
    template<typename Object, typename Sender>
    SignalCounter(Object *sender, void (Sender::*signal)(Args...))
    {
        // The lambda holds the address of this counter, so the counter must not be copied or moved
        // and must outlive the last emission.
        QObject::connect(sender, signal, sender, [this](Args... args) {
            ++count;
            last = std::make_tuple(args...);
        });
    }
    int count = 0;
    std::tuple<std::decay_t<Args>...> last;
};

} // namespace

TEST_F(ActionTest, ParameterSetsTextAndMayDecideEnabling)
{
    Action action;
    EXPECT_STREQ(action.metaObject()->className(), "Utils::Action");
    EXPECT_TRUE(action.text().isEmpty());
    action.setEmptyText("Close");
    action.setParameterText("Close \"%1\"");
    EXPECT_TRUE(action.text().isEmpty()); // the texts alone change nothing

    action.setParameter("a.txt");
    EXPECT_EQ(action.text(), "Close \"a.txt\"");
    EXPECT_TRUE(action.isEnabled());
    action.setEnabled(false);
    action.setParameter(QString());
    EXPECT_EQ(action.text(), "Close");
    EXPECT_FALSE(action.isEnabled()); // AlwaysEnabled leaves the state alone

    // Set by name through the property system: setProperty returns true only when enablingMode is
    // a declared property that accepts the value.
    EXPECT_TRUE(action.setProperty("enablingMode", QVariant::fromValue(Action::EnabledWithParameter)));
    action.setParameter("x");
    EXPECT_TRUE(action.isEnabled());
    // Empty but not null, unlike the QString() above; both have to count as no parameter.
    action.setParameter("");
    EXPECT_FALSE(action.isEnabled());
    EXPECT_EQ(QMetaEnum::fromType<Action::EnablingMode>().keyToValue("EnabledWithParameter"), 1);
}

TEST_F(ActionTest, GlyphChangesAreSignalledOnce)
{
    Action action;
    SignalCounter changed(&action, &QAction::changed);
    EXPECT_TRUE(action.setProperty("iconGlyph", QChar(0xe001)));
    // The same glyph again, this time through the setter: no change, so the total stays 1.
    action.setIconGlyph(QChar(0xe001));
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(action.property("iconGlyph").value<QChar>(), QChar(0xe001));
}

TEST_F(ActionTest, ProxyMirrorsAndForwards)
{
    QAction first;
    first.setText("First");
    first.setCheckable(true);
    // A plain QAction declares no iconGlyph, so this makes a dynamic property, which the proxy has
    // to pick up too.
    first.setProperty("iconGlyph", QChar(0xe100));
    QAction second;
    second.setText("Second");

    ProxyAction proxy;
    EXPECT_STREQ(proxy.metaObject()->className(), "Utils::ProxyAction");
    EXPECT_FALSE(proxy.isEnabled());
    SignalCounter currentChanged(&proxy, &ProxyAction::currentActionChanged);

    proxy.update(&first, true);
    EXPECT_EQ(proxy.text(), "First");
    EXPECT_EQ(proxy.iconGlyph(), QChar(0xe100));
    EXPECT_FALSE(proxy.isEnabled()); // initialising copies neither enabled nor checked

    proxy.setAction(&first);
    EXPECT_EQ(currentChanged.count, 1);
    EXPECT_TRUE(proxy.isEnabled());
    proxy.setAction(&first);
    EXPECT_EQ(currentChanged.count, 1);

    // Without TracksText the text stays; the state follows.
    first.setText("Renamed");
    first.setEnabled(false);
    first.setVisible(false);
    EXPECT_EQ(proxy.text(), "First");
    EXPECT_FALSE(proxy.isEnabled());
    EXPECT_FALSE(proxy.isVisible());
    first.setEnabled(true);
    first.setVisible(true);

    SignalCounter firstTriggered(&first, &QAction::triggered);
    SignalCounter firstToggled(&first, &QAction::toggled);
    proxy.trigger();
    EXPECT_EQ(firstTriggered.count, 1);
    EXPECT_TRUE(first.isChecked());
    EXPECT_TRUE(proxy.isChecked());
    // Copying the action's state back does not toggle it again.
    first.setChecked(false);
    EXPECT_FALSE(proxy.isChecked());
    // One toggle from the trigger (on) and one from setChecked (off); a proxy that wrote its state
    // back would raise the total above 2.
    EXPECT_EQ(firstToggled.count, 2);

    proxy.setAttribute(ProxyAction::TracksText);
    proxy.setAction(&second);
    EXPECT_EQ(currentChanged.count, 2);
    EXPECT_EQ(std::get<0>(currentChanged.last), &second);
    EXPECT_EQ(proxy.text(), "Second");
    EXPECT_FALSE(proxy.isCheckable());
    second.setText("Tracked");
    EXPECT_EQ(proxy.text(), "Tracked");
    first.setText("Ignored");
    EXPECT_EQ(proxy.text(), "Tracked");
}

TEST_F(ActionTest, ProxyWithoutActionIsDisabledOrHidden)
{
    // Hide is the short name of HideWithoutAction: setting one sets the other.
    ProxyAction proxy;
    proxy.setAttribute(ProxyAction::Hide);
    EXPECT_TRUE(proxy.hasAttribute(ProxyAction::HideWithoutAction));
    SignalCounter currentChanged(&proxy, &ProxyAction::currentActionChanged);
    QAction kept("Kept");
    proxy.setAction(&kept);
    EXPECT_TRUE(proxy.isEnabled());
    EXPECT_TRUE(proxy.isVisible());
    proxy.setAction(nullptr);
    EXPECT_EQ(currentChanged.count, 2);
    EXPECT_FALSE(proxy.isEnabled());
    EXPECT_FALSE(proxy.isVisible());

    // A destroyed action is forgotten silently.
    auto gone = new QAction("Gone");
    proxy.setAction(gone);
    delete gone;
    EXPECT_EQ(proxy.action(), nullptr);
    proxy.setAction(nullptr);
    // kept, nullptr and gone make three; neither the deletion nor setting nullptr on a proxy
    // already without an action adds one.
    EXPECT_EQ(currentChanged.count, 3);
    proxy.trigger(); // nothing left to forward to
}

TEST_F(ActionTest, ProxyToolTipShowsTheShortcut)
{
    QAction action;
    action.setToolTip("&Save && close");
    ProxyAction proxy;
    proxy.setAttribute(ProxyAction::TracksText);
    proxy.setAction(&action);
    EXPECT_EQ(proxy.toolTip(), "&Save && close");

    proxy.setShowShortcut(true);
    proxy.setShortcut(QKeySequence("Ctrl+S"));
    // With a shortcut the mnemonic marks are resolved: &S becomes S and && becomes a single &.
    // NativeText keeps the expected key text right on each platform.
    EXPECT_EQ(proxy.toolTip(), QStringLiteral("<div style=\"white-space:pre\">Save & close "
                                              "<span style=\"color: gray; font-size: small\">%1</span></div>")
                                   .arg(QKeySequence("Ctrl+S").toString(QKeySequence::NativeText)));

    // Showing is still switched on, but with no key sequence the tool tip is the unchanged text
    // again.
    proxy.setShortcut(QKeySequence());
    EXPECT_EQ(proxy.toolTip(), "&Save && close");
}
