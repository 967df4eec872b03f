import QtQuick
import QtQml.Models
import Qt.labs.qmlmodels
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Item delegates, list items and a tree in every row state. The gallery
// test hovers and presses the rows named "...Hovered" and "...Pressed".
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    // "treeN" is the cell of row N of the tree.
    function findItem(name) {
        return name.startsWith("tree") ? tree.itemAtCell(Qt.point(0, Number(name.slice(4)))) : null
    }

    width: 760
    height: 360
    color: Themes.TokenInterface.semantics.background_default

    Column {
        x: 12
        y: 12
        width: 200
        spacing: 4

        Controls.ItemDelegate { objectName: "itemIdle"; width: 200; text: "Idle"; hoverEnabled: true }
        Controls.ItemDelegate { objectName: "itemHovered"; width: 200; text: "Hovered"; hoverEnabled: true }
        Controls.ItemDelegate { objectName: "itemHighlighted"; width: 200; text: "Highlighted"; highlighted: true }
        Controls.ItemDelegate { objectName: "itemChecked"; width: 200; text: "Checked"; checkable: true; checked: true }
        Controls.ItemDelegate {
            objectName: "itemCheckedDisabled"; width: 200; text: "Checked, disabled"
            checkable: true; checked: true; enabled: false
        }
        Controls.ItemDelegate { objectName: "itemCheckable"; width: 200; text: "Checkable"; checkable: true }
        Controls.ItemDelegate {
            objectName: "itemSmall"; width: 200; text: "Small"; styles: [Controls.ItemDelegateStyle.small]
        }
        Controls.ItemDelegate { objectName: "itemPressed"; width: 200; text: "Pressed"; hoverEnabled: true }
    }

    Column {
        x: 236
        y: 12
        width: 200
        spacing: 4

        Controls.ListItem { objectName: "listIdle"; width: 200; text: "Idle"; hoverEnabled: true }
        Controls.ListItem { objectName: "listHovered"; width: 200; text: "Hovered"; hoverEnabled: true }
        Controls.ListItem {
            objectName: "listChecked"; width: 200; text: "Checked"; checked: true
            leadingIconGlyph: Fonts.FontInterface.icons.tickMark_16
        }
        Controls.ListItem { objectName: "listDisabled"; width: 200; text: "Disabled"; checked: true; enabled: false }
        Controls.ListItem {
            objectName: "listGroup"; width: 200; text: "Open group"; checked: true
            subItems: [
                Controls.ListItem { objectName: "listSub"; text: "Sub-item" },
                Controls.ListItem { text: "Checked sub-item"; checked: true }
            ]
        }
        Controls.ListItem { objectName: "listPressed"; width: 200; text: "Pressed"; hoverEnabled: true }
    }

    TreeView {
        id: tree

        objectName: "tree"
        x: 460
        y: 12
        width: 288
        height: 336
        columnWidthProvider: column => 288
        selectionModel: ItemSelectionModel {}
        model: TreeModel {
            TableModelColumn { display: "name"; decoration: "glyph" }

            rows: [
                { name: "Frame", glyph: Fonts.FontInterface.icons.arrow_up_16, rows: [
                    { name: "Selected group", glyph: "", rows: [
                        { name: "Text", glyph: Fonts.FontInterface.icons.arrow_down_16 },
                        { name: "A text layer whose name is far too long to fit into its row", glyph: "" }
                    ] },
                    { name: "Hovered", glyph: "" }
                ] },
                { name: "Disabled", glyph: "" },
                { name: "Collapsed", glyph: "", rows: [ { name: "Hidden", glyph: "" } ] }
            ]
        }
        delegate: Controls.TreeViewDelegate {
            hoverEnabled: true
            enabled: model.display !== "Disabled"
        }

        Component.onCompleted: {
            tree.expand(0)
            tree.expand(1)
            tree.selectionModel.select(tree.index(1, 0), ItemSelectionModel.Select)
        }
    }
}
