import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// The binding glyph, shown while its parent is hovered.
Controls.IconButton {
    objectName: "bindingButton"
    iconGlyph: Fonts.FontInterface.icons.binding_outline_16
    styles: [Controls.IconButtonStyle.small]
    visible: parent && parent.hovered ? true : false
}
