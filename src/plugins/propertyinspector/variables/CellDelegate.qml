import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One cell of the variables table; the column decides what it shows. Every
// change goes to the model by the variable's id; the cell keeps no copy.
Item {
    id: root

    enum DataType { Integer = 0, Float = 1, Boolean = 2, Color = 3, String = 4 }

    required property int column
    required property string variableId
    required property int dataType
    required property string name
    required property string namePlaceholder
    required property var value
    required property string valuePlaceholder
    required property bool editing
    required property var variablesModel
    required property var dataTypes
    required property int rowHeight
    required property int cellPadding
    required property int typeCellLeftPadding
    readonly property bool isTextValueCell: root.column === 2 && root.dataType !== CellDelegate.Boolean
                                            && root.dataType !== CellDelegate.Color

    // Calls the model only when it is there and offers the operation.
    function callModel(operation, ...args) {
        if (root.variablesModel && typeof root.variablesModel[operation] === "function")
            root.variablesModel[operation](...args)
    }

    component FieldBackground: Rectangle {
        radius: Themes.Primitives.radius.r4
        color: Themes.TokenInterface.semantics.background_subtle
    }

    component CellField: Item {
        property int leftInset: root.cellPadding

        anchors.fill: parent
        anchors.margins: root.cellPadding
        anchors.leftMargin: leftInset
    }

    implicitHeight: root.rowHeight

    CellField {
        id: cellField
    }

    Controls.Label {
        id: displayField

        readonly property string cellText: {
            if (root.column === 1)
                return root.name
            return root.value === null || root.value === undefined ? "" : root.value.toString()
        }
        readonly property string cellPlaceholder: root.column === 1 ? root.namePlaceholder : root.valuePlaceholder

        objectName: "displayField"
        anchors.fill: cellField
        visible: (root.column === 1 || root.isTextValueCell) && !root.editing
        text: displayField.cellText.length > 0 ? Controls.ShownText.oneLine(displayField.cellText)
                                               : displayField.cellPlaceholder
        color: displayField.cellText.length > 0 ? Themes.TokenInterface.semantics.text_default
                                                : Themes.TokenInterface.semantics.text_subtle
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        leftPadding: Themes.Primitives.spacing.sp100
        rightPadding: Themes.Primitives.spacing.sp100
        font.variableAxes: ({ "wght": Themes.Primitives.fontWeight.w400 })
        background: FieldBackground {}

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    TableView.editDelegate: Controls.TextField {
        objectName: "cellEditor"
        x: cellField.x
        y: cellField.y
        width: cellField.width
        height: cellField.height
        visible: root.column === 1 || root.isTextValueCell
        styles: [Controls.TextFieldStyle.small]
        text: displayField.cellText
        placeholderText: displayField.cellPlaceholder
        validator: RegularExpressionValidator {
            regularExpression: {
                if (root.column !== 2)
                    return /.*/
                if (root.dataType === CellDelegate.Integer)
                    return /^-?\d*$/
                if (root.dataType === CellDelegate.Float)
                    return /^-?\d*\.?\d{0,3}$/
                return /.*/
            }
        }

        TableView.onCommit: {
            if (root.column === 1)
                root.callModel("setName", root.variableId, text)
            else if (root.isTextValueCell)
                root.callModel("setValue", root.variableId, text)
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: {
            if (root.column === 0)
                return col0Comp
            if (root.column === 2) {
                if (root.dataType === CellDelegate.Boolean)
                    return col2BoolComp
                if (root.dataType === CellDelegate.Color)
                    return col2ColorComp
                return null
            }
            if (root.column === 3)
                return col3Comp
            return null
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Themes.Primitives.stroke.s1
        color: Themes.TokenInterface.semantics.stroke_subtle
    }

    Component {
        id: col0Comp

        Item {
            CellField {
                leftInset: root.typeCellLeftPadding

                Controls.BadgeLabel {
                    id: typeBadge

                    readonly property int leadingIconSize: Themes.Primitives.size.s16
                    readonly property int leadingIconGap: Themes.Primitives.spacing.sp050
                    readonly property int leadingIconPadding: Themes.Primitives.spacing.sp050

                    objectName: "typeBadge"
                    anchors.fill: parent
                    text: root.dataTypes[root.dataType].name
                    styles: [Controls.BadgeLabelStyle.neutral, Controls.BadgeLabelStyle.large,
                             Controls.BadgeLabelStyle.outline]
                    leftPadding: typeBadge.horizontalPadding + typeBadge.leadingIconSize + typeBadge.leadingIconGap

                    Item {
                        width: typeBadge.leadingIconSize
                        height: typeBadge.leadingIconSize
                        anchors.left: parent.left
                        anchors.leftMargin: typeBadge.horizontalPadding
                        anchors.verticalCenter: parent.verticalCenter

                        Rectangle {
                            objectName: "typeDot"
                            anchors.fill: parent
                            anchors.margins: typeBadge.leadingIconPadding
                            radius: width / 2
                            color: root.dataTypes[root.dataType].accent
                        }
                    }
                }
            }
        }
    }

    Component {
        id: col2BoolComp

        Item {
            CellField {
                Controls.ComboBox {
                    objectName: "boolValueComboBox"
                    anchors.fill: parent
                    model: ["False", "True"]
                    currentIndex: String(root.value).toLowerCase() === "true" ? 1 : 0
                    onActivated: activatedIndex => root.callModel("setValue", root.variableId,
                                                                  activatedIndex === 1 ? "True" : "False")
                }
            }
        }
    }

    Component {
        id: col2ColorComp

        Item {
            id: colorCell

            readonly property string hexValue: (root.value === null || root.value === undefined
                                                 ? "" : root.value.toString()).toUpperCase()

            CellField {
                id: colorField
            }

            Controls.Button {
                id: colorButton

                objectName: "colorButton"
                anchors.fill: colorField
                leftPadding: Themes.Primitives.spacing.sp100
                background: FieldBackground {}
                contentItem: RowLayout {
                    spacing: Themes.Primitives.spacing.sp075

                    Rectangle {
                        objectName: "colorSwatch"
                        Layout.preferredWidth: Themes.Primitives.size.s16
                        Layout.preferredHeight: Themes.Primitives.size.s16
                        Layout.alignment: Qt.AlignVCenter
                        radius: Themes.Primitives.radius.r2
                        border.width: Themes.Primitives.stroke.s1
                        border.color: Themes.TokenInterface.semantics.stroke_subtle
                        color: colorCell.hexValue
                    }

                    Controls.Label {
                        objectName: "colorLabel"
                        Layout.fillWidth: true
                        text: colorCell.hexValue
                        color: Themes.TokenInterface.semantics.text_default
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        font.pixelSize: Themes.Primitives.typography.body02.size
                        font.weight: Themes.Primitives.fontWeight.regular
                    }
                }
                onClicked: colorPopup.open()
            }

            Controls.Popup {
                id: colorPopup

                objectName: "colorPopup"
                parent: colorButton
                y: colorButton.height + Themes.Primitives.spacing.sp050
                width: 5 * Themes.Primitives.size.s40
                padding: Themes.Primitives.spacing.sp100

                background: Rectangle {
                    radius: Themes.Primitives.radius.r4
                    color: Themes.TokenInterface.semantics.background_default
                    border.width: Themes.Primitives.stroke.s1
                    border.color: Themes.TokenInterface.semantics.stroke_subtle
                }

                contentItem: ColumnLayout {
                    spacing: Themes.Primitives.spacing.sp075

                    Controls.Label {
                        text: qsTr("Hex color")
                        color: Themes.TokenInterface.semantics.text_muted
                        font.pixelSize: Themes.Primitives.typography.body02.size
                    }

                    Controls.TextField {
                        id: hexField

                        objectName: "hexField"
                        Layout.fillWidth: true
                        maximumLength: 9
                        text: colorCell.hexValue
                        validator: RegularExpressionValidator {
                            regularExpression: /^#([0-9A-Fa-f]{0,8})$/
                        }
                        onEditingFinished: {
                            const typed = hexField.text.trim()
                            if (!/^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$/.test(typed))
                                return
                            root.callModel("setValue", root.variableId, typed)
                            colorPopup.close()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: col3Comp

        Item {
            Controls.IconButton {
                id: dotsButton

                objectName: "dotsButton"
                iconGlyph: Fonts.FontInterface.icons.more_16
                iconRotation: 90
                styles: [Controls.IconButtonStyle.medium]
                anchors.left: parent.left
                anchors.leftMargin: root.cellPadding
                anchors.verticalCenter: parent.verticalCenter
                onClicked: ctxMenu.open()

                Controls.Menu {
                    id: ctxMenu

                    objectName: "ctxMenu"
                    y: dotsButton.height + Themes.Primitives.spacing.sp050
                    width: 2 * Themes.Primitives.size.s40 + Themes.Primitives.size.s20
                    horizontalPadding: Themes.Primitives.spacing.sp050
                    verticalPadding: Themes.Primitives.spacing.sp050

                    Controls.MenuItem {
                        objectName: "duplicateMenuItem"
                        text: qsTr("Duplicate")
                        leadingIconGlyph: Fonts.FontInterface.icons.duplicate_16
                        styles: [Controls.MenuItemStyle.small]
                        onTriggered: root.callModel("duplicateVariable", root.variableId)
                    }

                    Controls.MenuItem {
                        objectName: "deleteMenuItem"
                        text: qsTr("Delete")
                        leadingIconGlyph: Fonts.FontInterface.icons.delete_trash_16
                        styles: [Controls.MenuItemStyle.small]
                        onTriggered: root.callModel("removeVariable", root.variableId)
                    }
                }

                Binding {
                    target: ctxMenu.contentItem
                    property: "spacing"
                    value: Themes.Primitives.spacing.sp025
                }
            }
        }
    }
}
