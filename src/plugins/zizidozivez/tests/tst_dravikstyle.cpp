#include <testsupport/designtheme.h>
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/shortcuttextlayout.h>
#include <zizidozivez/dravikstyle.h>
#include <utils/styleanimation.h>

#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QToolTip>
#include <testsupport/treepaths.h>

using ZizIdozivez::DravikStyle;

namespace {

class DesignerStyle : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        CoreTestBase::SetUp();
        installProgramThemes();
        UIComponentsLoad();
        m_style = new DravikStyle(QStyleFactory::create("Fusion"));
        QApplication::setStyle(m_style);
    }

    void UIComponentsLoad()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
    }

    // How many pixels of the scroll bar's own painting are visible.
    static int paintedPixels(QScrollBar &bar)
    {
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bar.render(&image, {}, {}, QWidget::RenderFlags());
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        }
        return count;
    }

    static Utils::QScrollbarStyleAnimation *fadeOut(QScrollBar &bar)
    {
        for (auto *animation : bar.findChildren<Utils::QScrollbarStyleAnimation *>()) {
            if (animation->mode() == Utils::QScrollbarStyleAnimation::Deactivating)
                return animation;
        }
        return nullptr;
    }

    DravikStyle *m_style = nullptr;
};

} // namespace

TEST_F(DesignerStyle, DesignerMenuItemsAndSeparators)
{
    QWidget owner;
    owner.setProperty("qmlEditorMenu", true);
    QMenu menu(&owner);
    QAction *item = menu.addAction("Copy");
    QAction *separator = menu.addSeparator();
    QAction *last = menu.addAction("Paste\tCtrl+V");
    menu.ensurePolished();
    menu.adjustSize();
    EXPECT_TRUE(ZizIdozivez::isDesignerMenu(&menu));
    EXPECT_EQ(menu.actionGeometry(item).height(), 19);
    EXPECT_EQ(menu.actionGeometry(separator).height(), 9);
    EXPECT_EQ(menu.actionGeometry(last).height(), 19);
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu), 10);

    menu.setProperty("_q_custom_style_disabled", true);
    EXPECT_FALSE(ZizIdozivez::isDesignerMenu(&menu));
    QMenu plain;
    EXPECT_FALSE(ZizIdozivez::isDesignerMenu(&plain));
    EXPECT_NE(m_style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &plain), 10);
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &plain), 10);
}

TEST_F(DesignerStyle, ShortcutWithBackspaceIsLaidOutWithTheIcon)
{
    QMenu menu;
    QPixmap pixmap(32, 16);
    pixmap.fill(Qt::black);
    const QIcon backspace(pixmap);
    menu.setProperty("backspaceIcon", backspace);
    QStyleOptionMenuItem option;
    option.initFrom(&menu);
    option.styleObject = &menu;
    const QFontMetrics metrics(option.font);
    const int lineHeight = metrics.height();
    const int gap = metrics.boundingRect(".").width();

    Core::Internal::ShortcutTextLayout withIcon(option, "Ctrl+BackSpace");
    const QSize measured = withIcon.paint(nullptr);
    EXPECT_EQ(measured.width(), metrics.horizontalAdvance("Ctrl") + lineHeight * 2 + gap);
    EXPECT_EQ(measured.height(), lineHeight);

    Core::Internal::ShortcutTextLayout plain(option, "Ctrl+V");
    EXPECT_EQ(plain.paint(nullptr), QSize(metrics.horizontalAdvance("Ctrl+V"), lineHeight));
}

TEST_F(DesignerStyle, ScrollBarFadesAfterScrolling)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.resize(10, 200);
    bar.show();

    // The first paint shows the bar and starts its fade; once the fade has run
    // out the bar rests invisible.
    EXPECT_GT(paintedPixels(bar), 0);
    Utils::QScrollbarStyleAnimation *fade = fadeOut(bar);
    ASSERT_TRUE(fade);
    fade->setCurrentTime(650);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fadeOut(bar), nullptr);
    EXPECT_EQ(paintedPixels(bar), 0);
    EXPECT_EQ(paintedPixels(bar), 0);

    bar.setValue(40);
    EXPECT_GT(paintedPixels(bar), 0);
    fade = fadeOut(bar);
    ASSERT_TRUE(fade);
    fade->setCurrentTime(449);
    EXPECT_DOUBLE_EQ(fade->animatedValue(), 1.0);
    fade->setCurrentTime(550);
    EXPECT_NEAR(fade->animatedValue(), 0.5, 0.01);
    EXPECT_GT(paintedPixels(bar), 0);
    fade->setCurrentTime(650);
    EXPECT_EQ(paintedPixels(bar), 0);
}

TEST_F(DesignerStyle, SkipPolishKeepsTheWidgetUnpolished)
{
    QScrollBar bar;
    bar.setProperty("_q_custom_style_skipolish", true);
    m_style->polish(&bar);
    EXPECT_FALSE(bar.testAttribute(Qt::WA_Hover));
    QScrollBar polished;
    m_style->polish(&polished);
    EXPECT_TRUE(polished.testAttribute(Qt::WA_Hover));
}

TEST_F(DesignerStyle, StandardPaletteFromTheThemeColours)
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    const QPalette palette = m_style->standardPalette();
    struct Case
    {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        Utils::Theme::Color color;
    };
    for (const Case &c : {Case{QPalette::Active, QPalette::WindowText, Utils::Theme::DStextSelectedTextColor},
                          Case{QPalette::Inactive, QPalette::WindowText, Utils::Theme::DStextColor},
                          Case{QPalette::Disabled, QPalette::Button, Utils::Theme::DScontrolBackgroundDisabled},
                          Case{QPalette::Active, QPalette::Dark, Utils::Theme::DSpanelBackground},
                          Case{QPalette::Disabled, QPalette::Base, Utils::Theme::DStoolbarIcon_blocked},
                          Case{QPalette::Inactive, QPalette::ToolTipBase, Utils::Theme::DStoolbarBackground},
                          Case{QPalette::Disabled, QPalette::ToolTipText, Utils::Theme::DStextColor}}) {
        EXPECT_EQ(palette.color(c.group, c.role), theme->color(c.color)) << c.group << " " << c.role;
    }
    EXPECT_EQ(QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase),
              theme->color(Utils::Theme::DStoolbarBackground));
}
