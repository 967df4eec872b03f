import QtQuick
import QtQuick.Controls.Basic as Controls
import ActionManagement as Actions

// Until the shared icon buttons land: a flat square that shows the glyph for
// its state.
Actions.CommandIconButton {
    id: root

    // One property under two names, as in the shared icon button.
    property alias iconGlyphUnchecked: root.iconGlyph
    property string iconGlyphChecked: root.iconGlyph

    text: root.checked ? root.iconGlyphChecked : root.iconGlyphUnchecked
    implicitWidth: 28
    implicitHeight: 28
    font.pixelSize: 14

    background: Rectangle {
        radius: 4
        color: root.down ? "#404040" : root.hovered ? "#363636" : "transparent"
    }

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.enabled ? "#f2f2f2" : "#6b6b6b"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
