import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A title and a body in a bubble whose arrow points at the parent item, on
// the side that popupPosition names. Showing and hiding stay the template's.
T.ToolTip {
    id: control

    enum PopupPosition { Over, Under, Left, Right, Default }

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property int popupPosition: ToolTip.PopupPosition.Default
    readonly property real arrowExtent: control.popupPosition === ToolTip.PopupPosition.Default
                                        ? 0 : arrowStyle.height.value / 2
    property alias title: title.text
    property alias styleCascade: _style

    // Without a parent its size counts as 0.
    readonly property real _parentWidth: control.parent ? control.parent.width : 0
    readonly property real _parentHeight: control.parent ? control.parent.height : 0

    function getPopupX(): real {
        const a = arrowStyle.height.value
        const s = popupStyle.spacing.value
        switch (control.popupPosition) {
        case ToolTip.PopupPosition.Default:
        case ToolTip.PopupPosition.Over:
        case ToolTip.PopupPosition.Under:
            return (control._parentWidth - control.implicitWidth) / 2
        case ToolTip.PopupPosition.Left:
            return -control.implicitWidth - a / 2 - s
        case ToolTip.PopupPosition.Right:
            return control._parentWidth + a / 2 + s
        }
        console.error("error with popup position")
        return 0
    }

    function getPopupY(): real {
        const a = arrowStyle.height.value
        const s = popupStyle.spacing.value
        switch (control.popupPosition) {
        case ToolTip.PopupPosition.Default:
            return -control.implicitHeight - s
        case ToolTip.PopupPosition.Over:
            return -control.implicitHeight - 3 - a / 2
        case ToolTip.PopupPosition.Under:
            return control._parentHeight + a / 2 + s
        case ToolTip.PopupPosition.Left:
        case ToolTip.PopupPosition.Right:
            return -(control.implicitHeight - control._parentHeight) / 2
        }
        console.error("error with popup position")
        return -control.implicitHeight - s
    }

    x: control.parent ? control.getPopupX() : 0
    y: control.getPopupY()
    topInset: control.popupPosition === ToolTip.PopupPosition.Under ? -control.arrowExtent : 0
    bottomInset: control.popupPosition === ToolTip.PopupPosition.Over ? -control.arrowExtent : 0
    leftInset: control.popupPosition === ToolTip.PopupPosition.Right ? -control.arrowExtent : 0
    rightInset: control.popupPosition === ToolTip.PopupPosition.Left ? -control.arrowExtent : 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom
    spacing: _style.spacing.value
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    Controls.StyleCascade {
        id: _style

        base: [ToolTipStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: arrowStyle

        parentCascade: _style
        part: Controls.StylePart.Arrow
    }

    Controls.StyleCascade {
        id: popupStyle

        parentCascade: _style
        part: Controls.StylePart.Popup
    }

    contentItem: ColumnLayout {
        id: content

        spacing: _style.spacing.value

        Text {
            id: title

            visible: title.text !== ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            color: _titleStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _titleStyle.text.lineHeight
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _titleStyle.text.size
            font.variableAxes: { "wght": _titleStyle.text.weight }

            Controls.StyleCascade {
                id: _titleStyle

                parentCascade: _style
                part: Controls.StylePart.Title
            }
        }

        Text {
            id: body

            visible: control.text !== ""
            text: control.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            color: _bodyStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _bodyStyle.text.lineHeight
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _bodyStyle.text.size
            font.variableAxes: { "wght": _bodyStyle.text.weight }

            Controls.StyleCascade {
                id: _bodyStyle

                parentCascade: _style
                part: Controls.StylePart.Body
            }
        }
    }

    background: Item {
        Shape {
            id: bubble

            readonly property real _b: _style.border.width
            readonly property real _arrowHeight: arrowStyle.height.value
            readonly property real outlineLeft: _b / 2
            readonly property real outlineTop: _b / 2
            readonly property real outlineRight: bubble.width - _b / 2
            readonly property real outlineBottom: bubble.height - _b / 2
            readonly property real cornerRadius: Math.max(0, _style.radius.value - _b / 2)
            // A flat arrow part would divide by zero; it gets no width.
            readonly property real arrowHalfWidth: _arrowHeight > 0
                ? (arrowStyle.width.value / 2) * (1 - _b / _arrowHeight) : 0
            readonly property real arrowDepth: (_arrowHeight - _b) / 2
            readonly property real arrowTipRadius: Math.max(0, arrowStyle.radius.value - _b / 2)

            function corner(endX: real, endY: real): string {
                const r = bubble.cornerRadius
                if (r <= 0)
                    return ""
                return " A " + r + " " + r + " 0 0 1 " + endX + " " + endY
            }

            function arrow(baseStartX: real, baseStartY: real, tipX: real, tipY: real,
                           baseEndX: real, baseEndY: real): string {
                const hw = bubble.arrowHalfWidth
                const d = bubble.arrowDepth
                const a = bubble.arrowTipRadius
                const side = Math.hypot(hw, d)
                const tipInset = hw > 0 ? a * d / hw : 0
                const sideFraction = side > 0 ? Math.min(1, tipInset / side) : 0
                let text = " L " + baseStartX + " " + baseStartY
                if (sideFraction > 0) {
                    const p1x = tipX + (baseStartX - tipX) * sideFraction
                    const p1y = tipY + (baseStartY - tipY) * sideFraction
                    const p2x = tipX + (baseEndX - tipX) * sideFraction
                    const p2y = tipY + (baseEndY - tipY) * sideFraction
                    text += " L " + p1x + " " + p1y + " A " + a + " " + a + " 0 0 1 " + p2x + " " + p2y
                } else {
                    text += " L " + tipX + " " + tipY
                }
                return text + " L " + baseEndX + " " + baseEndY
            }

            function topEdge(): string {
                const cx = bubble.width / 2
                const hw = bubble.arrowHalfWidth
                const t = bubble.outlineTop
                let text = ""
                if (control.popupPosition === ToolTip.PopupPosition.Under)
                    text += bubble.arrow(cx - hw, t, cx, t - bubble.arrowDepth, cx + hw, t)
                const r = bubble.cornerRadius
                return text + " L " + (bubble.outlineRight - r) + " " + t + bubble.corner(bubble.outlineRight, t + r)
            }

            function rightEdge(): string {
                const cy = bubble.height / 2
                const hw = bubble.arrowHalfWidth
                const rr = bubble.outlineRight
                let text = ""
                if (control.popupPosition === ToolTip.PopupPosition.Left)
                    text += bubble.arrow(rr, cy - hw, rr + bubble.arrowDepth, cy, rr, cy + hw)
                const r = bubble.cornerRadius
                return text + " L " + rr + " " + (bubble.outlineBottom - r) + bubble.corner(rr - r, bubble.outlineBottom)
            }

            function bottomEdge(): string {
                const cx = bubble.width / 2
                const hw = bubble.arrowHalfWidth
                const bb = bubble.outlineBottom
                let text = ""
                if (control.popupPosition === ToolTip.PopupPosition.Over)
                    text += bubble.arrow(cx + hw, bb, cx, bb + bubble.arrowDepth, cx - hw, bb)
                const r = bubble.cornerRadius
                return text + " L " + (bubble.outlineLeft + r) + " " + bb + bubble.corner(bubble.outlineLeft, bb - r)
            }

            function leftEdge(): string {
                const cy = bubble.height / 2
                const hw = bubble.arrowHalfWidth
                const l = bubble.outlineLeft
                let text = ""
                if (control.popupPosition === ToolTip.PopupPosition.Right)
                    text += bubble.arrow(l, cy + hw, l - bubble.arrowDepth, cy, l, cy - hw)
                const r = bubble.cornerRadius
                return text + " L " + l + " " + (bubble.outlineTop + r) + bubble.corner(l + r, bubble.outlineTop)
            }

            function outline(): string {
                return "M " + (bubble.outlineLeft + bubble.cornerRadius) + " " + bubble.outlineTop
                        + bubble.topEdge() + bubble.rightEdge() + bubble.bottomEdge() + bubble.leftEdge() + " Z"
            }

            anchors.fill: parent
            anchors.topMargin: -control.topInset
            anchors.bottomMargin: -control.bottomInset
            anchors.leftMargin: -control.leftInset
            anchors.rightMargin: -control.rightInset
            preferredRendererType: Shape.CurveRenderer

            ShapePath {
                strokeColor: _style.border.color
                strokeWidth: _style.border.width
                fillColor: _style.background
                joinStyle: ShapePath.MiterJoin

                PathSvg {
                    path: bubble.outline()
                }
            }
        }
    }
}
