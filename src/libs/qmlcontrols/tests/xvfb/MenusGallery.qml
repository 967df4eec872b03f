import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// An open menu, a popup, a dialog and a tool tip. The gallery test hovers
// "menuHovered" with the real pointer and presses "menuPressed".
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    width: 760
    height: 420
    color: Themes.TokenInterface.semantics.background_default

    Controls.Menu {
        x: 12
        y: 12
        closePolicy: T.Popup.NoAutoClose
        Component.onCompleted: open()

        Controls.MenuItem { objectName: "menuIdle"; text: "Cut"; trailingText: "Ctrl+X" }
        Controls.MenuItem { objectName: "menuHovered"; text: "Copy"; trailingText: "Ctrl+C"; hoverEnabled: true }
        Controls.MenuItem { objectName: "menuPressed"; text: "Paste"; hoverEnabled: true }
        Controls.MenuSeparator { objectName: "menuSeparator" }
        Controls.MenuItem { objectName: "menuChecked"; text: "Snap"; checkable: true; checked: true }
        Controls.MenuItem { objectName: "menuDisabled"; text: "Delete"; enabled: false }
    }

    Controls.Popup {
        x: 240
        y: 12
        closePolicy: T.Popup.NoAutoClose
        Component.onCompleted: open()

        Item {
            objectName: "popupContent"
            implicitWidth: 120
            implicitHeight: 60

            Text {
                text: "Popup"
                color: Themes.TokenInterface.semantics.text_default
            }
        }
    }

    Controls.Dialog {
        x: 420
        y: 12
        width: 300
        closePolicy: T.Popup.NoAutoClose
        standardButtons: T.Dialog.Ok | T.Dialog.Cancel
        Component.onCompleted: open()

        Text {
            objectName: "dialogContent"
            text: "Dialog content"
            color: Themes.TokenInterface.semantics.text_default
        }
    }

    Rectangle {
        objectName: "tipAnchor"
        x: 300
        y: 200
        width: 60
        height: 24
        color: Themes.TokenInterface.semantics.foreground_subtle

        Controls.ToolTip {
            objectName: "tip"
            text: "Tool tip"
            popupPosition: Controls.ToolTip.PopupPosition.Under
            closePolicy: T.Popup.NoAutoClose
            Component.onCompleted: open()
        }
    }

    Controls.SearchField {
        objectName: "searchField"
        x: 12
        y: 320
        width: 200
        placeholderText: "Search"
    }
}
