import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Formatted text: a tool row over a rich-text area, "Ok" and "Cancel" below.
// The controller does all formatting; the buttons call it and show its state.
Editor {
    id: root

    property alias text: textEdit.text
    property alias readOnly: textEdit.readOnly

    component Divider: Item {
        width: 2 * Themes.Primitives.spacing.sp100 + Themes.Primitives.stroke.s1
        height: Themes.Primitives.size.s32

        Rectangle {
            anchors.centerIn: parent
            width: Themes.Primitives.stroke.s1
            height: Themes.Primitives.size.s16
            color: Themes.TokenInterface.semantics.stroke_subtle
        }
    }

    component ToolRowButton: Controls.IconButton {
        checkable: true
        styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
    }

    closeButtonVisible: false

    Components.RichTextEditorController {
        id: controller

        document: textEdit.textDocument
        selectionStart: textEdit.selectionStart
        selectionEnd: textEdit.selectionEnd
    }

    header: RowLayout {
        id: row

        Layout.fillWidth: true
        spacing: Themes.Primitives.spacing.sp050

        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.text_bold_16
            checked: controller.bold
            onClicked: controller.toggleBold()
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.text_italic_16
            checked: controller.italic
            onClicked: controller.toggleItalic()
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.text_underlined_16
            checked: controller.underline
            onClicked: controller.toggleUnderline()
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.text_strikethrough_16
            checked: controller.strikeThrough
            onClicked: controller.toggleStrikeThrough()
        }
        Divider {}
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.listIcon_dot_16
            checked: controller.bulletList
            onClicked: controller.toggleBulletList()
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.listIcon_number_16
            checked: controller.numberedList
            onClicked: controller.toggleNumberedList()
        }
        Divider {}
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.textAlign_left_16
            checked: controller.alignment === Qt.AlignLeft
            onClicked: controller.setAlignment(Qt.AlignLeft)
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.textAlign_center_16
            checked: controller.alignment === Qt.AlignHCenter
            onClicked: controller.setAlignment(Qt.AlignHCenter)
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.textAlign_right_16
            checked: controller.alignment === Qt.AlignRight
            onClicked: controller.setAlignment(Qt.AlignRight)
        }
        ToolRowButton {
            iconGlyph: Fonts.FontInterface.icons.textAlign_justified_16
            checked: controller.alignment === Qt.AlignJustify
            onClicked: controller.setAlignment(Qt.AlignJustify)
        }
        Divider {}
        ToolRowButton {
            iconGlyph: controller.link ? Fonts.FontInterface.icons.unlink : Fonts.FontInterface.icons.link
            checked: controller.link
            onClicked: {
                if (controller.link)
                    controller.removeLink()
                else
                    linkPopup.open()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    Controls.Popup {
        id: linkPopup

        objectName: "linkPopup"
        width: 260
        popupType: Controls.Popup.Window
        horizontalPadding: Themes.Primitives.spacing.sp150
        verticalPadding: Themes.Primitives.spacing.sp150
        onOpened: linkPopup.focus = true

        LinkEditor {
            id: linkEditor

            objectName: "linkEditor"
            width: parent.width
            closeButtonVisible: false
            onAccepted: {
                controller.setLink(linkEditor.address, linkEditor.name)
                linkPopup.close()
            }
            onRejected: linkPopup.close()
        }
    }

    Controls.TextArea {
        id: textEdit

        objectName: "textEdit"
        width: parent.width
        height: 100
        textFormat: TextEdit.RichText
        verticalAlignment: TextEdit.AlignTop
        persistentSelection: true
    }

    Row {
        width: parent.width
        layoutDirection: Qt.RightToLeft
        spacing: Themes.Primitives.spacing.sp100

        Controls.Button {
            objectName: "okButton"
            text: qsTr("Ok")
            width: 74
            styles: [Controls.ButtonStyle.tertiary, Controls.ButtonStyle.medium]
            onClicked: root.accepted()
        }

        Controls.Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            width: 74
            styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
            onClicked: root.rejected()
        }
    }
}
