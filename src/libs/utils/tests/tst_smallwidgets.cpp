/*
 * Exercises the info bar, eliding label, status label, icon display and overlay widget from Utils.
 * Widgets whose painting matters are never shown: the fixture's render call runs their paint code
 * into an image, and the test then looks at pixels, tool tips or a flag set by the paint handler.
 * Themes are written to a temporary file, read back and installed for the whole process. Info bar
 * settings and global suppression are static as well, so each entry there gets an id of its own.
 */
#include "uitestsupport.h"

#include <utils/elidinglabel.h>
#include <utils/icon.h>
#include <utils/icondisplay.h>
#include <utils/infobar.h>
#include <utils/overlaywidget.h>
#include <utils/statuslabel.h>

#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QSettings>
#include <testsupport/treepaths.h>

using namespace Utils;

namespace {

class SmallWidgetsTest : public UiTest::ApplicationTest
{
protected:
    // The file includes the design theme of the source tree and then sets its own colours, so a
    // test names just the few it reads. Messages from reading it are captured to keep them out of
    // the test output, and release() hands the raw theme pointer over to setMavrenTheme.
    void useTheme(const QByteArray &colors)
    {
        const QString path = writeFile("test.theme", "Includes=" + TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)).toUtf8()
                                                         + "/design.theme\n[Colors]\n" + colors);
        TestSupport::MessageCapture quiet;
        setMavrenTheme(UiTest::readTheme(path).release());
    }

    // DrawWindowBackground is left out of the flags, so whatever the widget does not paint itself
    // keeps the white fill.
    static QImage render(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

} // namespace

TEST_F(SmallWidgetsTest, InfoBarButtonsActByTheirAction)
{
    using Action = InfoBarEntry::ButtonAction;
    struct Case
    {
        Action action;
        bool removed;
        bool suppressedInBar;
        bool suppressedGlobally;
    };
    const Case cases[] = {
        {Action::KeepEntry, false, false, false},
        {Action::RemoveEntry, true, false, false},
        {Action::SuppressInBar, true, true, false},
        {Action::SuppressGlobally, true, true, true},
    };
    QSettings settings(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    InfoBar::initialize(&settings);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action));
        // A fresh id per case keeps the suppression left by one case from affecting the next.
        const Id id = Id::fromString(QString("Test.Entry%1").arg(index++));
        InfoBar bar;
        bool entryGoneAtCallback = false;
        InfoBarEntry entry(id, "text");
        // The callback looks at the bar while the click is being handled, which records whether
        // removal came before or after it.
        entry.addCustomButton("Go", [&] { entryGoneAtCallback = !bar.containsInfo(id); }, {}, c.action);
        bar.addInfo(entry);
        bar.triggerButton(bar.entries().first(), 0);
        EXPECT_EQ(entryGoneAtCallback, c.removed) << "the entry goes before the callback runs";
        EXPECT_EQ(!bar.containsInfo(id), c.removed);
        EXPECT_EQ(bar.isSuppressed(id), c.suppressedInBar);
        EXPECT_EQ(InfoBar::isSuppressedGlobally(id), c.suppressedGlobally);
    }
    // Entry3 is the SuppressGlobally case. Entry2 was suppressed in its bar only and must not
    // reach the settings.
    EXPECT_EQ(settings.value("SuppressedWarnings").toStringList(), QStringList{"Test.Entry3"});

    InfoBar bar;
    InfoBarEntry entry("Test.Cancel", "text");
    int cancelled = 0;
    // Adds 1 while the entry is still in the bar and 100 once it is gone, so a total of 1 proves
    // both a single call and the order.
    entry.setCancelButtonInfo([&] { cancelled += bar.containsInfo("Test.Cancel") ? 1 : 100; });
    QVariant chosen;
    entry.setComboInfo({{"One", 1}, {"Two", 2}}, [&](const InfoBarEntry::ComboItem &item) { chosen = item.data; });
    bar.addInfo(entry);
    bar.chooseComboItem(bar.entries().first(), 1);
    EXPECT_EQ(chosen, QVariant(2));
    // Two items have the indexes 0 and 1, so 2 is the first index past the end.
    bar.chooseComboItem(bar.entries().first(), 2);
    EXPECT_EQ(chosen, QVariant(2)) << "an index outside the items chooses nothing";
    bar.cancel(bar.entries().first());
    EXPECT_EQ(cancelled, 1) << "the cancel callback runs before the entry goes";
    EXPECT_FALSE(bar.containsInfo("Test.Cancel"));

    bar.addInfo(InfoBarEntry("Test.Never", "text"));
    bar.doNotShowAgain(bar.entries().first());
    EXPECT_FALSE(bar.containsInfo("Test.Never"));
    EXPECT_TRUE(InfoBar::isSuppressedGlobally("Test.Never"));
}

TEST_F(SmallWidgetsTest, ElidingLabelMovesTheCutTextIntoItsToolTip)
{
    ElidingLabel label;
    label.setAdditionalToolTip("A");
    label.resize(10, 30);

    label.setText("abcd");
    // The tool tip is checked after a paint each time, because the label has to compare the text
    // with its current width.
    render(label);
    EXPECT_EQ(label.toolTip(), "A") << "a four-character text is never cut";

    const QString longText("a text far too long for ten pixels");
    label.setText(longText);
    render(label);
    EXPECT_EQ(label.toolTip(), longText + "\n\nA");

    label.resize(1000, 30);
    render(label);
    EXPECT_EQ(label.toolTip(), "A") << "a text that fits shows only the extra tool tip";

    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    label.setElideMode(Qt::ElideNone);
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(label.sizePolicy().controlType(), QSizePolicy::Label);
}

TEST_F(SmallWidgetsTest, StatusLabelFillsOnlyWhenEnabled)
{
    useTheme("IconsInfoColor=ff0000\nIconsWarningColor=00ff00\nIconsErrorColor=0000ff\nIconsRunColor=ffff00\n");
    StatusLabel label;
    label.resize(200, 30);
    label.setKind(InfoKind::Warning);
    label.setFilled(true);
    const QColor filled = render(label).pixelColor(190, 2);
    // Pure green at 17.5 percent over white leaves green at 1 and lowers red and blue to 1 - 0.175
    // = 0.825.
    const QColor expected = QColor::fromRgbF(1 - 0.175, 1, 1 - 0.175);
    EXPECT_NEAR(filled.redF(), expected.redF(), 0.01);
    EXPECT_NEAR(filled.greenF(), expected.greenF(), 0.01);

    label.setEnabled(false);
    EXPECT_EQ(render(label).pixelColor(190, 2), QColor(Qt::white));
    EXPECT_GE(label.minimumSizeHint().height(), 16);
}

TEST_F(SmallWidgetsTest, IconDisplayWithoutIconAsksForNoSize)
{
    IconDisplay display;
    EXPECT_EQ(display.sizeHint(), QSize(-1, -1));
    EXPECT_EQ(display.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // An empty icon counts as no icon, so the size hint stays invalid.
    display.setIcon(MaskedIcon());
    EXPECT_EQ(display.sizeHint(), QSize(-1, -1));
}

TEST_F(SmallWidgetsTest, OverlayFollowsItsParentByItsRule)
{
    QWidget first;
    QWidget second;
    first.resize(100, 100);
    second.resize(50, 50);
    OverlayWidget overlay(&first);
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    overlay.setGeometry(1, 2, 3, 4);
    first.resize(120, 120);
    // A hidden widget does not get its resize event at once, so the test sends one itself.
    QResizeEvent grow(QSize(120, 120), QSize(100, 100));
    QCoreApplication::sendEvent(&first, &grow);
    EXPECT_EQ(overlay.geometry(), QRect(1, 2, 3, 4)) << "without a rule the geometry stays";

    QList<QSize> seen;
    overlay.setResizeHandler([&seen](QWidget *widget, const QSize &size) {
        seen << size;
        widget->setGeometry(QRect(QPoint(), size));
    });
    // Attaching applies the rule immediately with the new parent's size, without waiting for a
    // resize event.
    overlay.attachTo(&second);
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 50, 50));
    QResizeEvent again(QSize(130, 130), QSize(120, 120));
    QCoreApplication::sendEvent(&first, &again);
    // The single entry comes from attachTo. A second one of 130 x 130 would mean that the overlay
    // still listens to its first parent.
    EXPECT_EQ(seen, QList<QSize>{QSize(50, 50)}) << "the first parent is no longer followed";
    second.resize(60, 70);
    QResizeEvent resize(QSize(60, 70), QSize(50, 50));
    QCoreApplication::sendEvent(&second, &resize);
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 60, 70));

    bool painted = false;
    overlay.setPaintHandler([&painted](QWidget *, QPainter &painter, QPaintEvent *) { painted = painter.isActive(); });
    render(overlay);
    EXPECT_TRUE(painted);
}
