import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A row of dialog buttons; a single button is centred at half the width.
T.DialogButtonBox {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            (control.count === 1 ? 2 * implicitContentWidth : implicitContentWidth)
                            + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    contentWidth: (control.contentItem as ListView)?.contentWidth
    spacing: _style.spacing.value
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    bottomPadding: _style.padding.bottom
    alignment: control.count === 1 ? Qt.AlignCenter : undefined

    Controls.StyleCascade {
        id: _style

        base: [DialogButtonBoxStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    delegate: Controls.Button {
        width: control.count === 1 ? control.availableWidth / 2 : undefined
        text: ""
        label.elide: Text.ElideNone
        label.horizontalAlignment: Text.AlignHCenter
    }

    contentItem: ListView {
        implicitWidth: contentWidth
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
    }
}
