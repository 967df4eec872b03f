import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The floating variables panel: its rounded rectangle is the window's frame.
Rectangle {
    id: root

    property var variablesModel: _variablesModel
    readonly property int contentRightMargin: Themes.Primitives.spacing.sp150
    readonly property int cellPadding: Themes.Primitives.spacing.sp075
    readonly property int typeCellLeftPadding: Themes.Primitives.spacing.sp150
    readonly property int typeFieldWidth: 2 * Themes.Primitives.size.s40
    readonly property int nameFieldWidth: 3 * Themes.Primitives.size.s40 + Themes.Primitives.size.s16
    readonly property int valueFieldWidth: 314
    readonly property int menuButtonWidth: Themes.Primitives.size.s24
    readonly property int colTypeWidth: root.typeCellLeftPadding + root.typeFieldWidth + root.cellPadding
    readonly property int colMenuWidth: root.menuButtonWidth + root.cellPadding
    readonly property int colNameMinWidth: root.nameFieldWidth + 2 * root.cellPadding
    readonly property int colValueMinWidth: root.valueFieldWidth + 2 * root.cellPadding
    readonly property int flexibleWidth: root.width - root.contentRightMargin - root.colTypeWidth - root.colMenuWidth
    readonly property int colNameWidth: Math.max(root.colNameMinWidth,
                                                 Math.round(root.flexibleWidth * root.colNameMinWidth
                                                            / (root.colNameMinWidth + root.colValueMinWidth)))
    readonly property int colValueWidth: Math.max(root.colValueMinWidth, root.flexibleWidth - root.colNameWidth)
    readonly property var columnWidths: [root.colTypeWidth, root.colNameWidth, root.colValueWidth, root.colMenuWidth]
    readonly property int rowHeight: Themes.Primitives.size.s24 + 2 * Themes.Primitives.spacing.sp075
    readonly property var dataTypes: {
        const names = root.variablesModel.dataTypeNames()
        const accents = [Themes.Primitives.accents.midnight_400, Themes.Primitives.accents.violet_600,
                         Themes.Primitives.accents.green_500, Themes.Primitives.accents.yellow_500,
                         Themes.Primitives.accents.pine_500]
        return accents.map((accent, i) => ({ name: names[i], accent: accent }))
    }

    component PanelDivider: Rectangle {
        color: Themes.TokenInterface.semantics.stroke_subtle
        Layout.preferredHeight: Themes.Primitives.stroke.s1
        Layout.fillWidth: true
    }

    objectName: "variablesPanel"
    clip: true
    radius: Themes.Primitives.radius.r8
    color: Themes.TokenInterface.semantics.background_default
    border.width: Themes.Primitives.stroke.s1
    border.color: Themes.TokenInterface.semantics.stroke_subtle

    // A tap outside the table takes the focus from an editor or the search.
    TapHandler {
        onTapped: eventPoint => {
            const point = tableView.mapFromItem(null, eventPoint.scenePosition)
            if (!tableView.contains(point))
                root.forceActiveFocus()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: titleRow.implicitHeight + 2 * Themes.Primitives.spacing.sp100

            // Beneath the title row: a press outside the close button moves the window.
            MouseArea {
                anchors.fill: parent
                z: -1
                onPressed: _variablesPanel.startSystemMove()
            }

            RowLayout {
                id: titleRow

                anchors.fill: parent
                anchors.leftMargin: Themes.Primitives.spacing.sp200
                anchors.rightMargin: root.contentRightMargin
                anchors.topMargin: Themes.Primitives.spacing.sp100
                anchors.bottomMargin: Themes.Primitives.spacing.sp100
                spacing: 0

                Controls.Label {
                    text: qsTr("Variables")
                    color: Themes.TokenInterface.semantics.text_default
                    font.pixelSize: Themes.Primitives.typography.h3.size
                    font.weight: Themes.Primitives.fontWeight.semiBold
                }

                Item {
                    Layout.fillWidth: true
                }

                Controls.IconButton {
                    objectName: "closeButton"
                    iconGlyph: Fonts.FontInterface.icons.close_16
                    styles: [Controls.IconButtonStyle.medium]
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: _variablesPanel.closePanel()
                }
            }
        }

        PanelDivider {}

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Themes.Primitives.size.s24 + 2 * Themes.Primitives.spacing.sp125

            RowLayout {
                anchors.fill: parent
                anchors.rightMargin: root.contentRightMargin
                spacing: Themes.Primitives.spacing.sp050

                Controls.TabButton {
                    id: dataTab

                    objectName: "dataTab"
                    text: qsTr("Data Inputs")
                    checked: true
                    Layout.fillHeight: true
                }

                Item {
                    Layout.fillWidth: true
                }

                Controls.SearchField {
                    id: searchField

                    objectName: "searchField"
                    placeholderText: qsTr("Search...")
                    styles: [Controls.SearchFieldStyle.small]
                    Layout.preferredWidth: 390
                    onTextChanged: _variablesProxyModel.filterText = searchField.text
                }
            }
        }

        PanelDivider {
            Layout.rightMargin: root.contentRightMargin
        }

        VariableListHeader {
            Layout.fillWidth: true
            rowHeight: root.rowHeight
            columnWidths: root.columnWidths
            cellPadding: root.cellPadding
            typeCellLeftPadding: root.typeCellLeftPadding
        }

        PanelDivider {
            Layout.rightMargin: root.contentRightMargin
        }

        TableView {
            id: tableView

            objectName: "tableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            reuseItems: false
            model: _variablesProxyModel
            columnWidthProvider: column => root.columnWidths[column] ?? 0
            rightMargin: root.contentRightMargin
            boundsBehavior: Flickable.StopAtBounds
            editTriggers: TableView.SingleTapped
            onWidthChanged: tableView.forceLayout()

            delegate: CellDelegate {
                variablesModel: root.variablesModel
                dataTypes: root.dataTypes
                rowHeight: root.rowHeight
                cellPadding: root.cellPadding
                typeCellLeftPadding: root.typeCellLeftPadding
            }

            // The view has no availableHeight: the bar runs down its own height.
            ScrollBar.vertical: Controls.ScrollBar {
                id: verticalScrollBar

                parent: tableView
                anchors.top: parent.top
                anchors.right: parent.right
                height: tableView.height - tableView.topMargin - tableView.bottomMargin
                policy: verticalScrollBar.isNeeded ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }

        PanelDivider {}

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Themes.Primitives.size.s24 + 2 * Themes.Primitives.spacing.sp175

            Controls.Button {
                id: addInputBtn

                objectName: "addInputBtn"
                text: qsTr("Add Input")
                iconGlyph: Fonts.FontInterface.icons.plus_16
                styles: [Controls.ButtonStyle.tertiary, Controls.ButtonStyle.small]
                anchors.left: parent.left
                anchors.leftMargin: Themes.Primitives.spacing.sp200
                anchors.verticalCenter: parent.verticalCenter
                onClicked: {
                    root.forceActiveFocus()
                    typePopup.open()
                }
            }

            Controls.Popup {
                id: typePopup

                objectName: "typePopup"
                parent: addInputBtn
                y: addInputBtn.height + Themes.Primitives.spacing.sp050
                popupType: Popup.Window
                padding: Themes.Primitives.stroke.s1

                background: Rectangle {
                    radius: Themes.Primitives.radius.r8
                    color: Themes.TokenInterface.semantics.background_muted
                    border.width: Themes.Primitives.stroke.s1
                    border.color: Themes.TokenInterface.semantics.stroke_subtle
                }

                contentItem: Column {
                    Repeater {
                        model: root.dataTypes

                        delegate: Controls.ItemDelegate {
                            id: typeItem

                            required property int index
                            required property var modelData

                            width: 2 * Themes.Primitives.size.s40 + Themes.Primitives.size.s16
                            text: typeItem.modelData.name
                            styles: [Controls.ItemDelegateStyle.small]
                            horizontalPadding: Themes.Primitives.spacing.sp050
                            verticalPadding: Themes.Primitives.spacing.sp050

                            contentItem: Row {
                                spacing: Themes.Primitives.spacing.sp100

                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Themes.Primitives.size.s10
                                    height: Themes.Primitives.size.s10
                                    radius: width / 2
                                    color: typeItem.modelData.accent
                                }

                                Controls.Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: typeItem.text
                                    color: Themes.TokenInterface.semantics.text_default
                                    font.pixelSize: Themes.Primitives.typography.body02.size
                                }
                            }

                            onClicked: {
                                tableView.closeEditor()
                                searchField.text = ""
                                if (root.variablesModel && root.variablesModel.addVariable)
                                    root.variablesModel.addVariable("", typeItem.index)
                                tableView.positionViewAtRow(_variablesProxyModel.rowCount() - 1, Qt.AlignBottom)
                                typePopup.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
