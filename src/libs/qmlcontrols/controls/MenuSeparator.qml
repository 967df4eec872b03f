import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A divider line between groups of menu entries, or a plain rule elsewhere.
T.MenuSeparator {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom

    Controls.StyleCascade {
        id: _style

        base: [MenuSeparatorStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    contentItem: Rectangle {
        implicitWidth: 188
        implicitHeight: _style.border.width
        color: _style.background
    }
}
