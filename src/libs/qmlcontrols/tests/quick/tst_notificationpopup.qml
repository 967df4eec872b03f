import QtQuick
import QtQuick.Layouts
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 900
    height: 500

    readonly property var sizes: Themes.Primitives.size
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: notificationComponent

        Controls.Notification {
            x: 20
            y: 20
        }
    }

    // Slot contents of a chosen height.
    Component {
        id: blockComponent

        Rectangle {
            implicitWidth: 40
            implicitHeight: 16
            color: "steelblue"
        }
    }

    TestCase {
        name: "Notification"
        when: windowShown

        function init() {
            failOnWarning(/Cannot assign|TypeError|ReferenceError|Binding loop/)
        }

        function cell(n, index) { return n.contentItem.children[index] }
        function icon(n) { return cell(n, 0) }
        function title(n) { return cell(n, 1) }
        function body(n) { return cell(n, 2) }
        function leading(n) { return cell(n, 3) }
        function actions(n) { return cell(n, 4) }
        function trailingSection(n) { return cell(n, 5) }
        function expandButton(n) { return trailingSection(n).children[0] }
        function strip(n) { return n.background.children[0] }
        function shown(n) {
            return ["icon", "title", "body", "leading", "actions", "trailing"].filter((name, i) => cell(n, i).visible)
        }
        function make(props) {
            const n = createTemporaryObject(notificationComponent, root, props ?? {})
            n.open()
            tryCompare(n, "opened", true)
            return n
        }
        function block(height) { return blockComponent.createObject(null, { implicitHeight: height }) }

        function test_whatShows_data() {
            return [
                { tag: "defaults", props: {}, shown: ["icon"] },
                { tag: "a blank title is a title", props: { title: " " }, shown: ["icon", "title"] },
                { tag: "card with everything", props: { title: "T", text: "Body", expandable: true },
                  slots: true, shown: ["icon", "title", "body", "leading", "actions", "trailing"] },
                { tag: "collapsed card", props: { title: "T", text: "Body", expandable: true, expanded: false },
                  slots: true, shown: ["icon", "title", "trailing"] },
                { tag: "collapsed banner hides nothing",
                  props: { title: "T", text: "Body", expandable: true, expanded: false,
                           layoutVariant: Controls.NotificationStyle.LayoutVariant.Banner },
                  slots: true, shown: ["icon", "title", "body", "leading", "actions", "trailing"] },
                { tag: "no icon, trailing items only", props: { showIcon: false }, trailing: true, shown: ["trailing"] },
                { tag: "unknown layout is a card", props: { text: "Body", expanded: false, layoutVariant: 7 },
                  shown: ["icon"] },
            ]
        }

        function test_whatShows(data) {
            const n = make(data.props)
            if (data.slots) {
                n.leadingItems = [block(16)]
                n.actions = [block(16)]
            }
            if (data.trailing)
                n.trailingItems = [block(16)]
            compare(shown(n), data.shown)
            compare(expandButton(n).visible, n.expandable)
            compare(trailingSection(n).children[1].visible, !!data.trailing)
        }

        function test_expandButtonToggles_data() {
            return [
                { tag: "card", layout: Controls.NotificationStyle.LayoutVariant.Card, hides: true },
                { tag: "banner", layout: Controls.NotificationStyle.LayoutVariant.Banner, hides: false },
            ]
        }

        function test_expandButtonToggles(data) {
            const n = make({ title: "T", text: "Body", expandable: true, layoutVariant: data.layout })
            n.actions = [block(16)]
            const button = expandButton(n)
            compare(button.iconRotation, 0)
            mouseClick(button)
            compare(n.expanded, false)
            compare(button.iconRotation, 180)
            compare(body(n).visible, !data.hides)
            compare(actions(n).visible, !data.hides)
            compare(n.styleCascade.overrides[0] === Controls.NotificationStyle.collapsed, data.hides)
            waitForItemPolished(n.contentItem)
            mouseClick(button)
            verify(n.expanded)
            verify(body(n).visible && actions(n).visible)
            compare(n.styleCascade.overrides[0], null)
        }

        function test_widthAndBorder() {
            const card = make({ title: "T", text: "Body" })
            compare(card.implicitWidth, 350)
            compare(card.background.border.width, 1)
            card.showBorder = false
            compare(card.background.border.width, 0)

            const banner = make({ title: "Title", layoutVariant: Controls.NotificationStyle.LayoutVariant.Banner })
            waitForItemPolished(banner.contentItem)
            compare(banner.implicitWidth, banner.contentItem.implicitWidth + 2 * spacing.sp150)
            verify(banner.implicitWidth < 350)
        }

        function test_bannerFillsAndCentres() {
            const n = make({ title: "Title", layoutVariant: Controls.NotificationStyle.LayoutVariant.Banner })
            verify(title(n).Layout.fillWidth)
            n.text = "Body"
            verify(!title(n).Layout.fillWidth)
            verify(body(n).Layout.fillWidth)

            n.leadingItems = [block(sizes.s24 - 8)]
            n.actions = [block(sizes.s24 + 8)]
            tryCompare(leading(n).Layout, "topMargin", 4)
            compare(actions(n).Layout.topMargin, 0)
            compare(leading(n).Layout.leftMargin, spacing.sp150 - spacing.sp100)
            n.layoutVariant = Controls.NotificationStyle.LayoutVariant.Card
            compare(leading(n).Layout.topMargin, 0)
            compare(leading(n).Layout.leftMargin, 0)
        }

        function test_cardRowsAndStrip() {
            const n = make({ title: "T", text: "A body long enough to wrap onto further lines of the card "
                                          + "once it passes the card's fixed width of three hundred fifty",
                             showColorStrip: true })
            n.actions = [block(16)]
            waitForItemPolished(n.contentItem)
            // Icon and title share the first row; the body spans the second.
            compare(icon(n).width, sizes.s24)
            compare(title(n).y, icon(n).y)
            verify(body(n).y >= icon(n).y + sizes.s24)
            verify(body(n).lineCount > 1)
            verify(actions(n).y > body(n).y)
            const s = strip(n)
            verify(s.visible)
            compare(s.width, spacing.sp050)
            compare(s.height, Math.min(n.background.height, spacing.sp075 + sizes.s24 + spacing.sp075))
            compare(s.bottomLeftRadius, 0)
            n.expanded = false
            // Style changes reach the cascades on the next pass of the event loop.
            tryCompare(s, "bottomLeftRadius", Themes.Primitives.radius.r4)

            n.layoutVariant = Controls.NotificationStyle.LayoutVariant.Banner
            tryCompare(s, "height", n.background.height)
        }

        function test_stayOpenUntilTheCallerCloses() {
            const n = make({ title: "T" })
            keyClick(Qt.Key_Escape)
            mouseClick(root, root.width - 5, root.height - 5)
            verify(n.opened)
            n.close()
            tryCompare(n, "visible", false)
        }
    }
}
