// The tool-tip filter hands widget tool tips to the QML tool tip and keeps
// the platform's away.
#include "hierarchyfixture.h"

#include <hierarchy/tooltipfilter.h>

#include <QHelpEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QToolButton>

namespace {

using namespace HierarchyTest;

// Replaces the real QML tool tip with an inline scene whose inner item appends a string to a list
// on the root for each showText and hideText call, so the tests can compare what reached QML and
// in which order. Events go straight to the filter or through the layers view. The engine is
// declared before the root and so outlives it; the root owns the tool tip item, which makes the
// bare pointer valid only while that item exists.
class ToolTipFilterTest : public HierarchyFixture
{
protected:
    ToolTipFilterTest()
    {
        QQmlComponent component(&engine);
        // The offset of 5,7 makes the root's coordinates differ from the scene's, so a rectangle
        // passed on without mapping would not match the expected string.
        component.setData(R"(
            import QtQuick
            Item {
                x: 5; y: 7
                property var calls: []
                Item {
                    objectName: "toolTip"
                    function showText(rect, text) { parent.calls.push("show " + rect.x + "," + rect.y + " " + rect.width + "x" + rect.height + " " + text) }
                    function hideText() { parent.calls.push("hide") }
                }
            })",
                          QUrl("inline.qml"));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        toolTip = root->findChild<QQuickItem *>("toolTip");
    }

    QStringList calls() { return root->property("calls").toStringList(); }

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
    QQuickItem *toolTip = nullptr;
};

TEST_F(ToolTipFilterTest, AButtonsToolTipGoesToTheQmlToolTipAndTheEventIsConsumed)
{
    ASSERT_TRUE(toolTip);
    Hierarchy::ToolTipFilter filter(toolTip);
    QToolButton button;
    button.setToolTip("Add page.");
    button.setGeometry(0, 0, 24, 24);
    button.installEventFilter(&filter);
    const QPoint corner = button.mapToGlobal(QPoint(0, 0));
    const QPointF inRoot = root->mapFromGlobal(QPointF(corner));

    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), corner + QPoint(3, 3));
    EXPECT_TRUE(filter.eventFilter(&button, &help));
    // An empty text records a hide instead of a show, and the event still counts as handled.
    button.setToolTip({});
    EXPECT_TRUE(filter.eventFilter(&button, &help));
    // Leaving records the second hide but is not swallowed, so the button would still get the
    // event.
    QEvent leave(QEvent::Leave);
    EXPECT_FALSE(filter.eventFilter(&button, &leave));
    // An object that is no widget lets the same help event pass and adds nothing to the list.
    QObject plain;
    EXPECT_FALSE(filter.eventFilter(&plain, &help));

    EXPECT_EQ(calls(), (QStringList{QStringLiteral("show %1,%2 24x24 Add page.").arg(inRoot.x()).arg(inRoot.y()),
                                    "hide", "hide"}));
}

TEST_F(ToolTipFilterTest, LayerRowsShowTheirKindOverTheTypeIconOnly)
{
    addLayers();
    Hierarchy::ToolTipFilter filter(toolTip);
    Hierarchy::HierarchyWidget &widget = *manager.createWidget();
    widget.resize(240, 480);
    widget.show();
    auto *view = widget.layersView();
    view->setToolTipFilter(&filter);
    const QRect row = view->visualRect(manager.layersModel().indexOfNode(c));
    const auto help = [&](QPoint point) {
        QHelpEvent event(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
    };

    // Four pixels into the row is over the type icon; 100 pixels, further down, is past it and
    // must hide.
    help(row.topLeft() + QPoint(4, row.height() / 2));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_TRUE(calls().front().endsWith(" Frame")) << calls().front().toStdString();
    help(row.topLeft() + QPoint(100, row.height() / 2));
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(calls().back(), "hide");
}

// The panel outlives its QML host at shutdown; the filter must not reach
// into a deleted item, and the platform's tool tip still stays away.
TEST_F(ToolTipFilterTest, AGoneToolTipIsLeftAlone)
{
    Hierarchy::ToolTipFilter filter(toolTip);
    // Only the inner item goes. The root stays alive, so the call list can still be read below.
    delete toolTip;
    QToolButton button;
    button.setToolTip("Add page.");
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), button.mapToGlobal(QPoint(3, 3)));
    QEvent leave(QEvent::Leave);

    filter.showText(QRect(0, 0, 10, 10), "text");
    filter.hideText();
    EXPECT_TRUE(filter.eventFilter(&button, &help));
    EXPECT_FALSE(filter.eventFilter(&button, &leave));
    EXPECT_EQ(calls(), QStringList{});

    // The list goes with the root, so calls() must not be used after this.
    root.reset();
    filter.showText(QRect(0, 0, 10, 10), "text");
    EXPECT_TRUE(filter.eventFilter(&button, &help));
}

} // namespace
