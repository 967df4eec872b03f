// Dock widgets, areas, title bars, splitter helpers, the eliding label and
// the configuration word.
#include "adstestsupport.h"

#include <advanceddockingsystem/dockfocuscontroller.h>
#include <advanceddockingsystem/dockelidinglabel.h>
#include <advanceddockingsystem/floatingdockcontainer.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>

using namespace ADS;

namespace {

class WidgetTest : public AdsTest::ManagerTest
{};

} // namespace

TEST_F(WidgetTest, ConfigurationWordAndSideBarLocations)
{
    DockManager::setConfigFlags(ConfigFlags(DefaultConfig));
    DockManager::setConfigFlag(XmlAutoFormatting, true);
    EXPECT_EQ(DockManager::configFlags().toInt(), 0x4C813);
    DockManager::setConfigFlag(AreaHasCloseButton, false);
    EXPECT_EQ(DockManager::configFlags().toInt(), 0x4C811);
    EXPECT_EQ(toSideBarLocation(CenterArea), SideBarNone);
    EXPECT_EQ(toSideBarLocation(NoArea), SideBarNone);
    EXPECT_EQ(toSideBarLocation(LeftAutoHideArea), SideBarLeft);
    EXPECT_EQ(toSideBarLocation(BottomAutoHideArea), SideBarBottom);
}

TEST_F(WidgetTest, OpeningWithoutContentOrAreaShowsNoWindow)
{
    // As a failed layout restore leaves it: known to the manager, in no area, no content.
    auto dock = new ADS::DockWidget("empty");
    dock->setDockManager(m_manager);
    dock->toggleView(false);
    dock->toggleView(true);
    EXPECT_FALSE(dock->isClosed());
    EXPECT_TRUE(m_manager->floatingWidgets().isEmpty());
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ADS::FloatingDockContainer *>(window)) << "an empty floating window";
}

TEST_F(WidgetTest, ClosingAndOpeningMovesTheCurrentDockWidget)
{
    DockWidget *a = add("a", RightArea);
    DockAreaWidget *area = a->dockAreaWidget();
    DockWidget *b = dockWidget("b");
    DockWidget *c = dockWidget("c");
    area->appendDockWidget(b);
    area->appendDockWidget(c);
    showWindow();
    area->setCurrentIndex(1);

    QSignalSpy toggled(b, &DockWidget::viewToggled);
    b->toggleView(false);
    EXPECT_EQ(area->currentDockWidget(), c) << "the next open one";
    EXPECT_EQ(toggled.count(), 1);
    b->toggleView(false);
    EXPECT_EQ(toggled.count(), 1) << "closing a closed one does nothing";

    QSignalSpy cToggled(c, &DockWidget::viewToggled);
    c->toggleView(true);
    EXPECT_EQ(cToggled.count(), 0) << "opening an open one only brings it forward";
    c->toggleView(false);
    EXPECT_EQ(area->currentDockWidget(), a);
    a->toggleView(false);
    EXPECT_TRUE(area->isHidden()) << "nothing open";
    EXPECT_TRUE(m_manager->rootSplitter()->isHidden());

    b->toggleView(true);
    EXPECT_FALSE(area->isHidden());
    EXPECT_FALSE(m_manager->rootSplitter()->isHidden());
    EXPECT_EQ(area->currentDockWidget(), b);
}

TEST_F(WidgetTest, DockWidgetSignalsOnlyOnChange)
{
    DockWidget *a = add("a", RightArea);
    QSignalSpy features(a, &DockWidget::featuresChanged);
    a->setFeature(DockWidget::Movable, true);
    EXPECT_EQ(features.count(), 0);
    a->setFeature(DockWidget::Movable, false);
    EXPECT_EQ(features.count(), 1);

    DockWidget free("free");
    QSignalSpy focused(&free, &DockWidget::focusedChanged);
    free.setFocused(false);
    EXPECT_EQ(focused.count(), 0);
    free.setFocused(true);
    EXPECT_EQ(focused.count(), 1);

    // A scroll area as content is never wrapped, whatever the mode.
    auto scroll = new QScrollArea;
    a->setWidget(scroll, DockWidget::ForceScrollArea);
    EXPECT_EQ(scroll->parentWidget(), a);
    auto plain = new QLabel("x");
    a->setWidget(plain, DockWidget::ForceScrollArea);
    EXPECT_EQ(plain->parentWidget()->parentWidget()->objectName(), "dockWidgetScrollArea");
}

TEST_F(WidgetTest, ShowEventAtNegativeCoordinatesReportsInvisible)
{
    DockWidget dock("free");
    QSignalSpy visibility(&dock, &DockWidget::visibilityChanged);
    dock.setGeometry(-300, -300, 100, 100);
    dock.show();
    ASSERT_FALSE(visibility.isEmpty());
    EXPECT_FALSE(visibility.last().at(0).toBool());
}

TEST_F(WidgetTest, RemovingADockWidgetUnregistersItInOrder)
{
    DockWidget *a = add("a", RightArea);
    QStringList order;
    QObject::connect(m_manager, &DockManager::dockWidgetAboutToBeRemoved, [&] { order << "about"; });
    QObject::connect(m_manager, &DockManager::dockWidgetRemoved, [&] { order << "removed"; });
    m_manager->removeDockWidget(a);
    EXPECT_EQ(order, (QStringList{"about", "removed"}));
    EXPECT_EQ(m_manager->findDockWidget("a"), nullptr);
    EXPECT_EQ(a->dockManager(), nullptr);
    delete a;
}

TEST_F(WidgetTest, AreaCurrentIndexAndTitleBarVisibility)
{
    DockWidget *a = add("a", RightArea);
    DockAreaWidget *area = a->dockAreaWidget();
    showWindow();
    QSignalSpy changed(area, &DockAreaWidget::currentChanged);
    area->setCurrentIndex(0);
    EXPECT_EQ(changed.count(), 0) << "already current and shown";

    EXPECT_FALSE(area->titleBar()->isHidden());
    DockManager::setConfigFlag(HideTitleBarOfSingleArea, true);
    area->refreshTitleBarVisibility();
    EXPECT_TRUE(area->titleBar()->isHidden());
    DockManager::setConfigFlag(AreaTitleBarAlwaysVisible, true);
    add("b", RightArea);
    area->refreshTitleBarVisibility();
    EXPECT_TRUE(area->titleBar()->isHidden()) << "frozen";
    EXPECT_EQ(area->combinedFeatures(BitwiseAnd) & DockWidget::Closable, DockWidget::DockWidgetFeatures());

    DockAreaWidget empty(m_manager, m_manager);
    EXPECT_EQ(empty.combinedFeatures(BitwiseAnd), DockWidget::DockWidgetFeatures(0x23F));
}

TEST_F(WidgetTest, TitleBarButtonsFollowTheirConfiguration)
{
    DockManager::setConfigFlags(ConfigFlags(DefaultConfig | HideDisabledTitleBarButtons));
    DockWidget *a = add("a", RightArea, true);
    add("b", RightArea, true);
    showWindow();
    DockAreaTitleBar *bar = a->dockAreaWidget()->titleBar();
    QPointer<TitleBarButton> close = bar->closeButton();
    EXPECT_FALSE(close->isHidden()) << "closable under the default word";
    a->setFeature(DockWidget::Closable, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(close->isHidden()) << "disabled hides it";
    a->setFeature(DockWidget::Closable, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(close->isHidden());

    const QIcon detachIcon = bar->detachButton()->icon();
    EXPECT_EQ(detachIcon.cacheKey() != 0, true);
    EXPECT_FALSE(detachIcon.isNull()) << "the style's normal-button icon stands in";
}

TEST_F(WidgetTest, SplitterHelpers)
{
    showWindow();
    DockSplitter *outer = makeDockSplitter(Qt::Horizontal, m_window.get());
    outer->setGeometry(0, 0, 200, 200);
    DockSplitter *empty = makeDockSplitter(Qt::Vertical);
    auto other = new QLabel("other");
    outer->addWidget(empty);
    outer->addWidget(other);
    auto hiddenChild = new QLabel("hidden");
    empty->addWidget(hiddenChild);
    hiddenChild->hide();
    outer->show();
    EXPECT_FALSE(empty->hasShownChild());
    EXPECT_TRUE(outer->hasShownChild());
    hideEmptySplitterChain(empty);
    EXPECT_TRUE(empty->isHidden());
    EXPECT_FALSE(outer->isHidden()) << "it still shows another child";

    QWidget unshown;
    DockSplitter *invisible = makeDockSplitter(Qt::Vertical, &unshown);
    hideEmptySplitterChain(invisible);
    EXPECT_FALSE(invisible->isHidden()) << "a splitter that is not visible is left alone";
}

TEST_F(WidgetTest, BoundActionFollowsItsSplitter)
{
    add("a", RightArea);
    m_manager->rootSplitter()->setObjectName("rightPanelSplitter");
    showWindow();

    QAction unbound;
    bindSplitterAction(m_manager, &unbound, u"noSuchSplitter");
    EXPECT_FALSE(unbound.isEnabled());
    EXPECT_FALSE(unbound.isVisible());

    QAction action;
    bindSplitterAction(m_manager, &action, u"rightPanelSplitter");
    bindSplitterAction(m_manager, &action, u"rightPanelSplitter");
    QPointer<DockSplitter> splitter = m_manager->rootSplitter();
    QSignalSpy closed(splitter.data(), &DockSplitter::closedChanged);
    EXPECT_TRUE(action.isChecked());
    action.setChecked(false);
    EXPECT_EQ(closed.count(), 1) << "one connection only";
    EXPECT_TRUE(splitter->isClosed());
    EXPECT_TRUE(splitter->isHidden());
    splitter->setClosed(false);
    EXPECT_TRUE(action.isChecked());

    delete splitter.data();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(action.property("actionSplitter").value<DockSplitter *>(), nullptr);
}

TEST_F(WidgetTest, ElidingLabelShowsOneLetterRatherThanAnEllipsis)
{
    ElidingLabel plain;
    QSignalSpy plainElided(&plain, &ElidingLabel::elidedChanged);
    plain.setText("A rather long title");
    plain.resize(10, 20);
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_EQ(plain.QLabel::text(), "A rather long title");
    EXPECT_EQ(plainElided.count(), 0);

    ElidingLabel label;
    label.show();
    label.setElideMode(Qt::ElideRight);
    label.setText("Properties panel");
    label.resize(400, 20);
    QSignalSpy elided(&label, &ElidingLabel::elidedChanged);
    for (int width = 400; width >= 1; width -= 7)
        label.resize(width, 20);
    // Just wide enough for the ellipsis alone.
    label.resize(label.fontMetrics().horizontalAdvance(QChar(0x2026)), 20);
    EXPECT_EQ(label.QLabel::text(), "P");
    EXPECT_EQ(label.text(), "Properties panel");
    for (int width = 1; width <= 400; width += 7)
        label.resize(width, 20);
    ASSERT_EQ(elided.count(), 2);
    EXPECT_TRUE(elided.at(0).at(0).toBool());
    EXPECT_FALSE(elided.at(1).at(0).toBool());

    QSignalSpy clicked(&label, &ElidingLabel::clicked);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(WidgetTest, RestoreRemovesTheFocusLookButKeepsTheRecord)
{
    DockWidget *a = add("a", RightArea);
    add("b", RightArea);
    showWindow();
    DockFocusController *controller = m_manager->dockFocusController();
    ASSERT_NE(controller, nullptr);
    controller->updateDockWidgetFocus(a);
    EXPECT_TRUE(a->isFocused());
    ASSERT_TRUE(m_manager->restoreState(m_manager->saveState()));
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(controller->focusedDockWidget(), a);
}

TEST_F(WidgetTest, FocusOnAHiddenDockWidgetIsToldWhenItShowsAndRelocationTellsAgain)
{
    DockWidget *a = add("a", RightArea);
    DockWidget *b = add("b", RightArea);
    showWindow();
    DockFocusController *controller = m_manager->dockFocusController();
    controller->updateDockWidgetFocus(a);
    QSignalSpy changed(m_manager, &DockManager::focusedDockWidgetChanged);

    b->dockAreaWidget()->hide();
    controller->updateDockWidgetFocus(b);
    EXPECT_EQ(changed.count(), 0) << "not visible yet";
    b->dockAreaWidget()->show();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<DockWidget *>(), a);
    EXPECT_EQ(changed.at(0).at(1).value<DockWidget *>(), b);

    controller->updateDockWidgetFocus(b);
    EXPECT_EQ(changed.count(), 1) << "the same dock widget again";
    controller->notifyWidgetOrAreaRelocation(b);
    controller->updateDockWidgetFocus(b);
    EXPECT_EQ(changed.count(), 2) << "a relocation makes the next update tell";

    // While a tab is held down, focus changes are not followed.
    controller->setTabPressed(true);
    controller->onApplicationFocusChanged(nullptr, a->widget());
    EXPECT_EQ(controller->focusedDockWidget(), b);
    controller->setTabPressed(false);
    controller->onApplicationFocusChanged(nullptr, a->widget());
    EXPECT_EQ(controller->focusedDockWidget(), a);
}

TEST_F(WidgetTest, MinimumSizeHintFollowsItsMode)
{
    auto content = new QLabel("content");
    content->setMinimumSize(70, 80);
    DockWidget dock("d");
    EXPECT_EQ(dock.minimumSizeHint(), QSize(60, 40)) << "without content";
    dock.setWidget(content, DockWidget::ForceNoScrollArea);
    dock.setMinimumSize(90, 95);
    const QList<std::pair<int, QSize>> cases = {
        {0, QSize(60, 40)},
        {1, content->minimumSizeHint()},
        {2, QSize(90, 95)},
        {3, QSize(70, 80)},
        {7, content->minimumSizeHint()},
    };
    for (const auto &[mode, expected] : cases) {
        dock.setMinimumSizeHintMode(mode);
        EXPECT_EQ(dock.minimumSizeHint(), expected) << "mode " << mode;
    }
}

TEST_F(WidgetTest, TabsMenuListsShownTabsWithTheirIndexAmongAll)
{
    DockWidget *a = add("a", RightArea);
    DockAreaWidget *area = a->dockAreaWidget();
    for (const char *name : {"b", "c"}) {
        DockWidget *dock = dockWidget(name);
        area->appendDockWidget(dock);
    }
    area->dockWidgetAt(1)->toggleView(false); // b's tab hides
    DockAreaTitleBar *bar = area->titleBar();
    bar->rebuildTabsMenu();
    QList<std::pair<QString, int>> entries;
    for (QAction *action : bar->tabsMenuButton()->menu()->actions())
        entries.append({action->text(), action->data().toInt()});
    EXPECT_EQ(entries, (QList<std::pair<QString, int>>{{"a", 0}, {"c", 2}}));
}

TEST_F(WidgetTest, ClosingGroupsRespectsOwnersAndClosability)
{
    DockWidget *owned = add("owned", RightArea, true);
    owned->setFeature(DockWidget::OwnerHandlesClose, true);
    DockWidget *plain = add("plain", RightArea, true);
    DockWidget *fixed = add("fixed", RightArea, false);
    showWindow();

    QSignalSpy ownedRequest(owned, &DockWidget::closeRequested);
    owned->dockAreaWidget()->closeGroup();
    EXPECT_EQ(ownedRequest.count(), 1);
    EXPECT_FALSE(owned->isClosed()) << "its owner decides";

    fixed->dockAreaWidget()->closeOtherGroups();
    EXPECT_TRUE(plain->isClosed());
    EXPECT_FALSE(owned->isClosed()) << "an owner-handled group is left alone";
    EXPECT_EQ(ownedRequest.count(), 1);
    EXPECT_FALSE(fixed->isClosed());
}
