// The application style: which widgets get the panel look, their metrics,
// the hover transitions of panel buttons and a few painted colours.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/minisplitter.h>
#include <coreplugin/themechooser.h>
#include <coreplugin/zodazizedorode.h>

#include <utils/stylehelper.h>

#include <QDialog>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// Checks the application style by asking it directly for sizes, metrics, hints and painted images,
// mostly without showing a widget. SetUp() loads the "design" theme and then creates the style on
// top of Fusion, so colours can be compared with theme tokens and plain widgets with the base
// style. paintPanel() stands in for a paint event: successive calls with different states are what
// starts the hover transitions. The toolbar style and the theme are set through static functions
// and are not part of the fixture's own members.
class ZodazizedOrodeTest : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        CoreTestBase::SetUp();
        installProgramThemes();
        Utils::setMavrenTheme(Core::Internal::loadTheme(Utils::Id("design")));
        // A fatal failure here ends SetUp() before the style exists; the test body is then
        // skipped, so style() does not dereference a null pointer.
        ASSERT_TRUE(Utils::mavrenTheme());
        m_style = std::make_unique<ZodazizedOrode>(QStringLiteral("Fusion"));
    }

    void TearDown() override
    {
        // Undoes the relaxed style that the minimum width test leaves behind, which later tests in
        // the same process would otherwise see.
        Utils::StyleHelper::setToolbarStyle(Utils::StyleHelper::ToolbarStyleCompact);
        m_style.reset();
        CoreTestBase::TearDown();
    }

    // Paints a tool-button panel of the widget with the given state.
    void paintPanel(QWidget *widget, QStyle::State state)
    {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter painter(&image);
        QStyleOption option;
        option.initFrom(widget);
        // Replaces the state that initFrom() took from the widget. An unshown button has no hover
        // of its own, so the caller's flags decide alone, and an empty state still means enabled.
        option.state = state | QStyle::State_Enabled;
        option.rect = widget->rect();
        style().drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, widget);
    }

    std::unique_ptr<ZodazizedOrode> m_style;
    ZodazizedOrode &style() { return *m_style; }
};

} // namespace

TEST_F(ZodazizedOrodeTest, OnlyMiniSplittersGetOnePixelHandles)
{
    Core::MiniSplitter mini;
    QSplitter plain;
    const QSize contents(5, 5);

    // The 5 x 5 contents are ignored for a mini splitter, while the plain splitter below gets
    // whatever the base style computes from them.
    EXPECT_EQ(style().sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &mini), QSize(1, 1));
    EXPECT_EQ(style().pixelMetric(QStyle::PM_SplitterWidth, nullptr, &mini), 1);
    EXPECT_EQ(style().sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &plain),
              style().baseStyle()->sizeFromContents(QStyle::CT_Splitter, nullptr, contents, &plain));
    EXPECT_NE(style().pixelMetric(QStyle::PM_SplitterWidth, nullptr, &plain), 1);
    EXPECT_EQ(mini.handleWidth(), 1);
    EXPECT_FALSE(mini.childrenCollapsible());
}

TEST_F(ZodazizedOrodeTest, PanelWidgetsFollowTheirAncestorsAndWindow)
{
    QWidget window;
    auto bar = new QToolBar(&window);
    auto button = new QToolButton(bar);
    auto scroll = new QScrollArea(bar);
    EXPECT_TRUE(ZizIdozivez::panelWidget(button));
    EXPECT_FALSE(ZizIdozivez::panelWidget(scroll)) << "a scroll area needs panelwidget_singlerow";
    scroll->setProperty("panelwidget_singlerow", true);
    EXPECT_TRUE(ZizIdozivez::panelWidget(scroll));

    // The subtree below a disabled widget is styled as usual, even under a tool bar.
    auto plain = new QWidget(bar);
    auto inner = new QToolButton(plain);
    plain->setProperty("_q_custom_style_disabled", true);
    EXPECT_FALSE(ZizIdozivez::panelWidget(inner));
    EXPECT_TRUE(ZizIdozivez::panelWidget(button));

    // Dialogs and pop-ups are excluded unless the window asks for panels.
    QDialog dialog;
    auto dialogBar = new QToolBar(&dialog);
    EXPECT_FALSE(ZizIdozivez::panelWidget(dialogBar));
    dialog.setProperty("panelwidget", true);
    EXPECT_TRUE(ZizIdozivez::panelWidget(dialogBar));
    QWidget tool(nullptr, Qt::Tool);
    auto toolBar = new QToolBar(&tool);
    EXPECT_TRUE(ZizIdozivez::panelWidget(toolBar)) << "tool windows are not excluded";

    auto light = new QWidget(bar);
    light->setProperty("lightColored", true);
    // The property sits on the parent, so this shows that it is inherited. The new widget is owned
    // by light and goes away with the window.
    EXPECT_TRUE(isLightColored(new QWidget(light)));
    EXPECT_FALSE(isLightColored(button));
}

TEST_F(ZodazizedOrodeTest, PanelToolButtonsHaveAMinimumWidthByToolbarStyle)
{
    // The toolbar style is read while polishing, so it is set before the button is created and
    // polished.
    for (const auto &[toolbarStyle, width] : {std::pair{Utils::StyleHelper::ToolbarStyleCompact, 24},
                                              std::pair{Utils::StyleHelper::ToolbarStyleRelaxed, 28}}) {
        Utils::StyleHelper::setToolbarStyle(toolbarStyle);
        QToolBar bar;
        auto button = new QToolButton(&bar);
        style().polish(button);
        EXPECT_EQ(button->minimumWidth(), width);
        EXPECT_TRUE(button->testAttribute(Qt::WA_Hover));
        EXPECT_TRUE(button->testAttribute(Qt::WA_LayoutUsesWidgetRect));
        // Has no tool bar above it, so polishing leaves its minimum width at 0 in both toolbar
        // styles.
        QToolButton plain;
        style().polish(&plain);
        EXPECT_EQ(plain.minimumWidth(), 0);
    }
}

TEST_F(ZodazizedOrodeTest, MetricsOfPanelsAndOthers)
{
    QToolBar bar;
    auto button = new QToolButton(&bar);
    QToolButton plain;
    EXPECT_EQ(style().pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, button), 16);
    EXPECT_EQ(style().pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, button), 0);
    EXPECT_EQ(style().pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &plain), 0);
    EXPECT_EQ(style().pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &plain), 1);
    EXPECT_EQ(style().pixelMetric(QStyle::PM_SmallIconSize, nullptr, &plain), 16);
    EXPECT_EQ(style().styleHint(QStyle::SH_Slider_AbsoluteSetButtons),
              int(Qt::LeftButton | Qt::MiddleButton | Qt::RightButton));
    // The dynamic property on the widget decides the hint: false gives 0 and true gives 1,
    // independent of the platform's own preference.
    plain.setProperty("ActivationMode", false);
    EXPECT_EQ(style().styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, &plain), 0);
    plain.setProperty("ActivationMode", true);
    EXPECT_EQ(style().styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, &plain), 1);
    EXPECT_FALSE(style().standardIcon(QStyle::SP_ComputerIcon).isNull());
}

TEST_F(ZodazizedOrodeTest, HoverTransitionsFadeOutSlowerThanIn)
{
    QToolBar bar;
    auto button = new QToolButton(&bar);
    button->resize(24, 24);

    paintPanel(button, QStyle::State_MouseOver);
    EXPECT_EQ(style().transitionCount(), 0) << "the first paint only records the state";

    paintPanel(button, {});
    // The change from hovered to not hovered starts the first transition. Going the other way
    // takes half as long, 75 instead of 150.
    EXPECT_EQ(style().transitionDuration(button), 150) << "leaving hover";
    paintPanel(button, QStyle::State_MouseOver);
    EXPECT_EQ(style().transitionDuration(button), 75) << "entering hover";
    EXPECT_EQ(style().transitionCount(), 1) << "one transition per widget";
    // Back to the plain state first, so that the next paint differs from it by State_On alone and
    // the duration belongs to toggling, not to leaving hover.
    paintPanel(button, {});
    paintPanel(button, QStyle::State_On);
    EXPECT_EQ(style().transitionDuration(button), 75) << "toggling on";

    // A resize drops the transition instead of fading between two sizes.
    button->resize(30, 24);
    // The state is the same as in the last paint, so no new transition starts, and the old one
    // goes because the width changed from 24 to 30.
    paintPanel(button, QStyle::State_On);
    EXPECT_EQ(style().transitionCount(), 0);
}

TEST_F(ZodazizedOrodeTest, HoveredAndPressedMenuBarItemIsMuted)
{
    QMenuBar bar;
    bar.resize(200, 24);
    QStyleOptionMenuItem option;
    option.initFrom(&bar);
    option.rect = QRect(0, 0, 60, 24);
    option.text = QStringLiteral("F");
    option.menuItemType = QStyleOptionMenuItem::Normal;
    QImage image(60, 24, QImage::Format_ARGB32_Premultiplied);

    // Returns the background colour for one state. The image is cleared on each call so that
    // nothing shines through from the previous one, and the painter is ended before the pixel is
    // read.
    const auto background = [&](QStyle::State state) {
        image.fill(Qt::transparent);
        option.state = state | QStyle::State_Enabled;
        QPainter painter(&image);
        style().drawControl(QStyle::CE_MenuBarItem, &option, &painter, &bar);
        painter.end();
        return image.pixelColor(6, 12).rgb();
    };
    const QColor muted = Utils::themeColor(Utils::Theme::Token_Foreground_Muted);
    const QColor subtle = Utils::themeColor(Utils::Theme::Token_Foreground_Subtle);
    // rgb() gives an opaque value on both sides, so the comparison covers the colour channels and
    // not the alpha. Without State_Sunken the same item gets the subtle colour below.
    EXPECT_EQ(background(QStyle::State_Selected | QStyle::State_Sunken | QStyle::State_MouseOver), muted.rgb());
    EXPECT_EQ(background(QStyle::State_Selected | QStyle::State_MouseOver), subtle.rgb());
}

TEST_F(ZodazizedOrodeTest, TheStatusBarSplitterKeepsItsFirstPane)
{
    Core::Internal::FirstPaneFixedSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(301, 20);
    splitter.show();
    // 100 + 200 plus the one pixel handle fill the 301 pixels exactly, so the sizes are taken
    // without scaling. At 401 the extra 100 pixels all go to the second pane.
    splitter.setSizes({100, 200});
    splitter.resize(401, 20);
    EXPECT_EQ(splitter.sizes().constFirst(), 100);
    splitter.resize(51, 20);
    EXPECT_EQ(splitter.sizes().constLast(), 0) << "the first pane takes the whole width";
    // 51 pixels less the handle leave 50 for the first pane; the bound of 49 allows one pixel of
    // rounding.
    EXPECT_GE(splitter.sizes().constFirst(), 49);

    // One light pixel to paint, the grab margins around it for the mouse.
    QSplitterHandle *handle = splitter.handle(1);
    // The mask limits the handle to its contents rectangle, and this attribute makes mouse events
    // ignore the mask. With margins of 2 on either side, 1 pixel is painted and 2 + 1 + 2 = 5 can
    // be grabbed.
    EXPECT_TRUE(handle->testAttribute(Qt::WA_MouseNoMask));
    EXPECT_EQ(handle->mask(), QRegion(handle->contentsRect()));
    EXPECT_EQ(handle->contentsMargins(), QMargins(2, 0, 2, 0));
    EXPECT_EQ(splitter.splitterStyle(), Core::MiniSplitter::Light);
}
