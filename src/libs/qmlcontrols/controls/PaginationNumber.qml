import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// Previous arrow, page items with ellipses for left-out runs, next arrow.
// It only reports presses; the user sets currentIndex.
T.Control {
    id: control

    property int siblingCount: 1
    property int boundaryCount: 1
    property int count: 0
    property int currentIndex: 0
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    signal previousPressed()
    signal nextPressed()
    signal itemPressed(int idx)

    function getPaginationRange(count, currentPage, siblingCount, boundaryCount) {
        const n = count
        const c = currentPage === undefined ? 0 : currentPage
        const s = siblingCount === undefined ? 1 : siblingCount
        const b = boundaryCount === undefined ? 1 : boundaryCount
        const targetVisibleCount = 2 * b + 1 + 2 * s + 2
        const byNumber = (x, y) => x - y
        let chosen = new Set()
        // Too few pages for the window to widen at all: list them all.
        if (n > 0 && n <= s) {
            for (let p = 0; p < n; ++p)
                chosen.add(p)
        }
        // The first sibling width whose window reaches a page.
        const reachingWidth = Math.max(c - (n - 1), -c)
        let actualSiblingCount = s
        while (actualSiblingCount < n) {
            const w = actualSiblingCount
            const visiblePages = new Set()
            for (let p = 0; p < Math.min(b, n); ++p)
                visiblePages.add(p)
            for (let p = Math.max(0, n - b); p < n; ++p)
                visiblePages.add(p)
            for (let p = Math.max(0, c - w); p <= Math.min(n - 1, c + w); ++p)
                visiblePages.add(p)
            const sortedPages = Array.from(visiblePages).sort(byNumber)
            let ellipsisCount = 0
            for (let i = 1; i < sortedPages.length; ++i) {
                if (sortedPages[i] - sortedPages[i - 1] - 1 > 1)
                    ++ellipsisCount
            }
            const totalVisible = visiblePages.size + ellipsisCount
            if (totalVisible <= targetVisibleCount)
                chosen = visiblePages
            if (totalVisible >= targetVisibleCount)
                break
            // Passes whose window reaches no page add nothing: skip them, so
            // a far-off current page does not cost count passes.
            actualSiblingCount = w < reachingWidth ? Math.max(w + 1, reachingWidth) : w + 1
        }
        const sortedVisiblePages = Array.from(chosen).sort(byNumber)
        const items = []
        for (let i = 0; i < sortedVisiblePages.length; ++i) {
            const current = sortedVisiblePages[i]
            items.push({ page: current, isEllipsis: false })
            if (i + 1 < sortedVisiblePages.length) {
                const gap = sortedVisiblePages[i + 1] - current - 1
                if (gap === 1)
                    items.push({ page: current + 1, isEllipsis: false })
                else if (gap > 1)
                    items.push({ page: current + 1, isEllipsis: true })
            }
        }
        return items
    }

    padding: 0
    spacing: _style.spacing.value
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [PaginationNumberStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    contentItem: Row {
        spacing: control.spacing

        IconButton {
            id: prev

            iconGlyph: Fonts.FontInterface.icons.arrow_left_16
            parentCascade: _style
            part: Controls.StylePart.Arrow
            enabled: control.currentIndex > 0
            onPressed: control.previousPressed()
        }

        Repeater {
            model: control.getPaginationRange(control.count, control.currentIndex,
                                              control.siblingCount, control.boundaryCount)
            delegate: Rectangle {
                id: label

                required property int index
                required property var modelData
                readonly property int _state: {
                    if (label.modelData.isEllipsis)
                        return Controls.StyleState.Disable
                    if (!control.enabled)
                        return Controls.StyleState.Disable
                    const current = label.modelData.page === control.currentIndex
                    if (hoverHandler.hovered)
                        return current ? Controls.StyleState.ActiveHover : Controls.StyleState.Hover
                    return current ? Controls.StyleState.Active : Controls.StyleState.Idle
                }

                width: Math.max(text.lineHeight + labelStyle.padding.left + labelStyle.padding.right,
                                text.contentWidth + labelStyle.padding.left + labelStyle.padding.right)
                height: Math.max(text.lineHeight + labelStyle.padding.top + labelStyle.padding.bottom,
                                 text.contentHeight + labelStyle.padding.top + labelStyle.padding.bottom)
                color: labelStyle.background
                radius: labelStyle.radius.value
                border.width: labelStyle.border.width
                border.color: labelStyle.border.color

                HoverHandler {
                    id: hoverHandler

                    enabled: !label.modelData.isEllipsis
                }

                TapHandler {
                    id: tapHandler

                    enabled: !label.modelData.isEllipsis
                    onTapped: control.itemPressed(label.modelData.page)
                }

                Controls.StyleCascade {
                    id: labelStyle

                    parentCascade: _style
                    part: Controls.StylePart.Delegate
                    state: label._state
                }

                Text {
                    id: text

                    anchors.centerIn: parent
                    text: label.modelData.isEllipsis ? "..." : String(label.modelData.page + 1)
                    color: _textStyle.text.color
                    lineHeightMode: Text.FixedHeight
                    lineHeight: _textStyle.text.lineHeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Fonts.FontInterface.interFont.font.family
                    font.pixelSize: _textStyle.text.size
                    font.variableAxes: ({ "wght": _textStyle.text.weight })

                    Controls.StyleCascade {
                        id: _textStyle

                        parentCascade: labelStyle
                    }
                }
            }
        }

        IconButton {
            id: next

            iconGlyph: Fonts.FontInterface.icons.arrow_right_16
            parentCascade: _style
            part: Controls.StylePart.Arrow
            enabled: control.currentIndex < control.count - 1
            onPressed: control.nextPressed()
        }
    }
}
