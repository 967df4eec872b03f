import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The column titles above the variables table, one over each column.
Item {
    required property int rowHeight
    required property var columnWidths
    required property int cellPadding
    required property int typeCellLeftPadding

    implicitHeight: rowHeight

    Row {
        anchors.fill: parent

        Repeater {
            model: [qsTr("Type"), qsTr("Name"), qsTr("Value")]

            delegate: Controls.Label {
                required property int index
                required property string modelData

                text: modelData
                width: columnWidths[index]
                height: parent.height
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                leftPadding: index === 0 ? typeCellLeftPadding : cellPadding
                rightPadding: cellPadding
                color: Themes.TokenInterface.semantics.text_default
                font.pixelSize: Themes.Primitives.typography.labelMDefault.size
                font.weight: Themes.Primitives.fontWeight.semiBold
            }
        }

        // The row-menu column has no title.
        Item {
            width: columnWidths[3]
            height: parent.height
        }
    }
}
