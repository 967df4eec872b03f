import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Buttons, icon buttons, links and text inputs in each state. The gallery
// test hovers "secondaryHovered" and presses "buttonPressed".
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    width: 720
    height: 320
    color: Themes.TokenInterface.semantics.background_default

    Column {
        x: 12
        y: 12
        spacing: 12

        Row {
            spacing: 8

            Controls.Button { objectName: "buttonPrimary"; text: "Primary" }
            Controls.Button {
                objectName: "secondaryHovered"; text: "Secondary"; hoverEnabled: true
                styles: [Controls.ButtonStyle.secondary]
            }
            Controls.Button {
                objectName: "buttonPressed"; text: "Pressed"; iconGlyph: Fonts.FontInterface.icons.plus_16
                styles: [Controls.ButtonStyle.tertiary]
            }
            Controls.Button { text: "Ghost"; styles: [Controls.ButtonStyle.ghost, Controls.ButtonStyle.medium] }
            Controls.Button { text: "Disabled"; enabled: false; styles: [Controls.ButtonStyle.small] }
            Row {
                Controls.Button { text: "First"; groupPosition: Controls.ControlStyle.GroupPosition.First }
                Controls.Button { text: "Last"; groupPosition: Controls.ControlStyle.GroupPosition.Last }
            }
        }

        Row {
            spacing: 8

            Controls.IconButton { objectName: "iconButton"; iconGlyph: Fonts.FontInterface.icons.plus_16 }
            Controls.IconButton {
                iconGlyph: Fonts.FontInterface.icons.minus_16; checkable: true; checked: true
                styles: [Controls.IconButtonStyle.ghost]
            }
            Controls.IconButton {
                iconGlyph: Fonts.FontInterface.icons.plus_16; styles: [Controls.IconButtonStyle.secondary]
            }
            Controls.IconButton {
                iconGlyph: Fonts.FontInterface.icons.plus_16; enabled: false
            }
            Controls.IconButton {
                iconGlyph: Fonts.FontInterface.icons.plus_16; styles: [Controls.IconButtonStyle.small]
            }
        }

        Row {
            spacing: 16

            Controls.LinkInline { objectName: "linkInline"; text: "Inline link" }
            Controls.LinkList {}
            Controls.LinkStandalone {}
            Controls.LinkInline { text: "Disabled"; enabled: false }
        }

        Row {
            spacing: 8

            Controls.TextField { objectName: "fieldIdle" }
            Controls.TextField { objectName: "fieldFocused"; text: "Focused"; focus: true }
            Controls.TextField { objectName: "fieldError"; text: "Error"; showError: true }
        }

        Row {
            spacing: 8

            Controls.TextField { enabled: false; text: "Disabled" }
            Controls.TextArea { width: 240; height: 80; text: "A text area\nwith two lines" }
        }
    }
}
