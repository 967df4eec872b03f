import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.PropertyInspector

// Where the selected objects sit: alignment among them, x and y, the
// (hidden) anchors, the transform origin, rotation and stacking order.
Section {
    id: root

    property bool anchorsVisible: false
    readonly property var alignDistribute: PropertyInspectorBackend.alignDistribute()
    readonly property var alignTarget: PropertyInspectorAlignDistribute.AlignTarget
    readonly property var spacingDirection: PropertyInspectorAlignDistribute.SpacingDirection

    objectName: "positionSection"
    title: qsTr("Position")

    PropertyBlock {
        objectName: "alignmentBlock"

        PropertyLabel {
            Controls.Label {
                text: qsTr("Alignment")
            }
        }

        PropertyControls {
            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                AlignButton {
                    enabled: root.alignDistribute.canAlign
                    objectName: "alignLeftButton"
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    iconGlyph: Fonts.FontInterface.icons.align_left_16
                    onClicked: root.alignDistribute.align(root.alignTarget.Left)
                }

                AlignButton {
                    enabled: root.alignDistribute.canAlign
                    objectName: "alignCenterHorizontalButton"
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    iconGlyph: Fonts.FontInterface.icons.align_centerHorizontal_16
                    onClicked: root.alignDistribute.align(root.alignTarget.CenterH)
                }

                AlignButton {
                    enabled: root.alignDistribute.canAlign
                    objectName: "alignRightButton"
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    iconGlyph: Fonts.FontInterface.icons.align_right_16
                    onClicked: root.alignDistribute.align(root.alignTarget.Right)
                }
            }

            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                AlignButton {
                    enabled: root.alignDistribute.canAlign
                    objectName: "alignTopButton"
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    iconGlyph: Fonts.FontInterface.icons.align_top_16
                    onClicked: root.alignDistribute.align(root.alignTarget.Top)
                }

                AlignButton {
                    enabled: root.alignDistribute.canAlign
                    objectName: "alignCenterVerticalButton"
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    iconGlyph: Fonts.FontInterface.icons.align_centerVertical_16
                    onClicked: root.alignDistribute.align(root.alignTarget.CenterV)
                }

                AlignButton {
                    enabled: root.alignDistribute.canAlign
                    objectName: "alignBottomButton"
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    iconGlyph: Fonts.FontInterface.icons.align_bottom_16
                    onClicked: root.alignDistribute.align(root.alignTarget.Bottom)
                }
            }

            trailingControl: Controls.IconButton {
                objectName: "distributeOptionsButton"
                iconGlyph: Fonts.FontInterface.icons.distribute_options_16
                styles: [Controls.IconButtonStyle.medium]
                enabled: root.alignDistribute.canDistribute
                onClicked: alignmentMenu.open()

                Controls.Menu {
                    id: alignmentMenu

                    objectName: "alignmentMenu"
                    popupType: Controls.Popup.Window

                    Controls.MenuItem {
                        objectName: "distributeHorizontalSpacingMenuItem"
                        styles: [Controls.MenuItemStyle.small]
                        text: qsTr("Distribute horizontal spacing")
                        leadingIconGlyph: Fonts.FontInterface.icons.distribute_horizontal_16
                        onTriggered: root.alignDistribute.distributeSpacing(root.spacingDirection.Horizontal)
                    }

                    Controls.MenuItem {
                        objectName: "distributeVerticalSpacingMenuItem"
                        styles: [Controls.MenuItemStyle.small]
                        text: qsTr("Distribute vertical spacing")
                        leadingIconGlyph: Fonts.FontInterface.icons.distribute_vertical_16
                        onTriggered: root.alignDistribute.distributeSpacing(root.spacingDirection.Vertical)
                    }
                }
            }
        }
    }

    PropertyBlock {
        objectName: "positionBlock"

        PropertyLabel {
            Controls.Label {
                text: qsTr("Position")
            }
        }

        PropertyControls {
            SizeSpinBox {
                id: xSpinBox

                objectName: "xSpinBox"
                glyph: Fonts.FontInterface.icons.positionLabel_x_16
                propertyBackend: PropertyBackend {
                    name: "x"
                }
            }

            SizeSpinBox {
                id: ySpinBox

                objectName: "ySpinBox"
                glyph: Fonts.FontInterface.icons.positionLabel_y_16
                propertyBackend: PropertyBackend {
                    name: "y"
                }
            }

            // Only shows the state: the anchors are not offered yet.
            trailingControl: Controls.IconButton {
                objectName: "anchorsVisibilityButton"
                iconGlyph: Fonts.FontInterface.icons.anchorIndicator_empty_16
                styles: [Controls.IconButtonStyle.medium]
                checkable: true
                checked: root.anchorsVisible
                enabled: false
                onToggled: root.anchorsVisible = !root.anchorsVisible
            }
        }
    }

    // The anchors blocks edit nothing of the design yet: their flags and
    // fields are the section's own.
    PropertyBlock {
        id: anchorControls

        property bool anchorsLeft: false
        property bool anchorsRight: false
        property bool anchorsTop: false
        property bool anchorsBottom: false
        property bool anchorsHCenter: false
        property bool anchorsVCenter: false

        objectName: "anchorControls"
        visible: root.anchorsVisible

        PropertyLabel {
            Controls.Label {
                text: qsTr("Anchors")
            }
        }

        PropertyControls {
            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true
                Layout.horizontalStretchFactor: 3

                AnchorButton {
                    objectName: "anchorLeftButton"
                    iconGlyph: Fonts.FontInterface.icons.anchor_left_16
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    checked: anchorControls.anchorsLeft
                    onToggled: anchorControls.anchorsLeft = !anchorControls.anchorsLeft
                }

                AnchorButton {
                    objectName: "anchorRightButton"
                    iconGlyph: Fonts.FontInterface.icons.anchor_right_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    checked: anchorControls.anchorsRight
                    onToggled: anchorControls.anchorsRight = !anchorControls.anchorsRight
                }

                AnchorButton {
                    objectName: "anchorTopButton"
                    iconGlyph: Fonts.FontInterface.icons.anchor_top_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    checked: anchorControls.anchorsTop
                    onToggled: anchorControls.anchorsTop = !anchorControls.anchorsTop
                }

                AnchorButton {
                    objectName: "anchorBottomButton"
                    iconGlyph: Fonts.FontInterface.icons.anchor_bottom_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    checked: anchorControls.anchorsBottom
                    onToggled: anchorControls.anchorsBottom = !anchorControls.anchorsBottom
                }
            }

            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true
                Layout.horizontalStretchFactor: 1

                AnchorButton {
                    objectName: "anchorCenterHorizontalButton"
                    iconGlyph: Fonts.FontInterface.icons.anchor_centerHorizontal_16
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    checked: anchorControls.anchorsHCenter
                    onToggled: anchorControls.anchorsHCenter = !anchorControls.anchorsHCenter
                }

                AnchorButton {
                    objectName: "anchorCenterVerticalButton"
                    iconGlyph: Fonts.FontInterface.icons.anchor_centerVertical_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    checked: anchorControls.anchorsVCenter
                    onToggled: anchorControls.anchorsVCenter = !anchorControls.anchorsVCenter
                }
            }
        }
    }

    PropertyBlock {
        objectName: "anchorBoxBlock"
        visible: root.anchorsVisible

        PropertyControls {
            Rectangle {
                id: anchorBox

                component AnchorIndicator: Rectangle {
                    id: anchorIndicator

                    property int orientation: Qt.Horizontal
                    property int padding: 4

                    signal clicked()

                    radius: 2
                    color: indicatorMouseArea.containsMouse
                           ? Themes.TokenInterface.semantics.foreground_elevated_muted : "transparent"

                    MouseArea {
                        id: indicatorMouseArea

                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: anchorIndicator.visible
                        onClicked: anchorIndicator.clicked()
                    }

                    Rectangle {
                        objectName: "stroke"
                        anchors.centerIn: parent
                        color: Themes.TokenInterface.semantics.stroke_muted
                        width: anchorIndicator.orientation === Qt.Horizontal
                               ? anchorIndicator.width - 2 * anchorIndicator.padding : 2
                        height: anchorIndicator.orientation === Qt.Vertical
                                ? anchorIndicator.height - 2 * anchorIndicator.padding : 2
                    }
                }

                component AnchorLine: Rectangle {
                    width: 2
                    height: 2
                    radius: 1
                    color: Themes.TokenInterface.semantics.primary_default
                }

                component SideSpinBox: Controls.SpinBox {
                    id: sideSpinBox

                    styles: [Controls.SpinBoxStyle.small]
                    from: -65535
                    to: 65535
                    value: 100
                    width: parent.width
                    anchors.fill: parent
                    onVisibleChanged: {
                        if (sideSpinBox.visible)
                            sideSpinBox.contentItem.forceActiveFocus()
                    }
                }

                objectName: "anchorBox"
                Layout.fillWidth: true
                height: 88
                implicitHeight: 88
                radius: Themes.Primitives.radius.r4
                color: Themes.TokenInterface.semantics.background_muted

                GridLayout {
                    anchors.fill: parent
                    anchors.margins: 4
                    columns: 3
                    rows: 3
                    columnSpacing: 4
                    rowSpacing: 4

                    Item {}

                    Item {
                        id: topCell

                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        AnchorIndicator {
                            objectName: "topIndicator"
                            orientation: Qt.Vertical
                            padding: 2
                            width: Math.min(32, topCell.width)
                            height: topCell.height
                            anchors.centerIn: parent
                            visible: !anchorControls.anchorsTop
                            onClicked: anchorControls.anchorsTop = true
                        }

                        SideSpinBox {
                            id: topSpinBox

                            objectName: "topSpinBox"
                            visible: anchorControls.anchorsTop
                        }
                    }

                    Item {}

                    Item {
                        id: leftCell

                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        AnchorIndicator {
                            objectName: "leftIndicator"
                            orientation: Qt.Horizontal
                            padding: 4
                            width: Math.min(72, leftCell.width)
                            height: leftCell.height
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !anchorControls.anchorsLeft
                            onClicked: anchorControls.anchorsLeft = true
                        }

                        SideSpinBox {
                            id: leftSpinBox

                            objectName: "leftSpinBox"
                            visible: anchorControls.anchorsLeft
                        }
                    }

                    Rectangle {
                        id: center

                        objectName: "anchorBoxCenter"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        radius: Themes.Primitives.radius.r4
                        color: Themes.TokenInterface.semantics.background_default

                        AnchorIndicator {
                            objectName: "horizontalCenterIndicator"
                            orientation: Qt.Vertical
                            padding: 4
                            width: 8
                            height: center.height
                            anchors.centerIn: parent
                            visible: !anchorControls.anchorsHCenter
                            onClicked: anchorControls.anchorsHCenter = true
                        }

                        AnchorIndicator {
                            objectName: "verticalCenterIndicator"
                            orientation: Qt.Horizontal
                            padding: 4
                            width: Math.min(32, center.width)
                            height: 8
                            anchors.centerIn: parent
                            visible: !anchorControls.anchorsVCenter
                            onClicked: anchorControls.anchorsVCenter = true
                        }

                        AnchorLine {
                            objectName: "horizontalCenterLine"
                            height: center.height - 8
                            anchors.centerIn: parent
                            visible: anchorControls.anchorsHCenter
                        }

                        AnchorLine {
                            objectName: "verticalCenterLine"
                            width: 24
                            anchors.centerIn: parent
                            visible: anchorControls.anchorsVCenter
                        }

                        AnchorLine {
                            objectName: "leftLine"
                            anchors.right: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.topMargin: 2
                            anchors.bottomMargin: 2
                            visible: anchorControls.anchorsLeft
                        }

                        AnchorLine {
                            objectName: "rightLine"
                            anchors.left: parent.right
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.topMargin: 2
                            anchors.bottomMargin: 2
                            visible: anchorControls.anchorsRight
                        }

                        AnchorLine {
                            objectName: "topLine"
                            anchors.bottom: parent.top
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 6
                            anchors.rightMargin: 6
                            visible: anchorControls.anchorsTop
                        }

                        AnchorLine {
                            objectName: "bottomLine"
                            anchors.top: parent.bottom
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 6
                            anchors.rightMargin: 6
                            visible: anchorControls.anchorsBottom
                        }
                    }

                    Item {
                        id: rightCell

                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        AnchorIndicator {
                            objectName: "rightIndicator"
                            orientation: Qt.Horizontal
                            padding: 4
                            width: Math.min(72, rightCell.width)
                            height: rightCell.height
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !anchorControls.anchorsRight
                            onClicked: anchorControls.anchorsRight = true
                        }

                        SideSpinBox {
                            id: rightSpinBox

                            objectName: "rightSpinBox"
                            visible: anchorControls.anchorsRight
                        }
                    }

                    Item {}

                    Item {
                        id: bottomCell

                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        AnchorIndicator {
                            objectName: "bottomIndicator"
                            orientation: Qt.Vertical
                            padding: 2
                            width: Math.min(32, bottomCell.width)
                            height: bottomCell.height
                            anchors.centerIn: parent
                            visible: !anchorControls.anchorsBottom
                            onClicked: anchorControls.anchorsBottom = true
                        }

                        SideSpinBox {
                            id: bottomSpinBox

                            objectName: "bottomSpinBox"
                            visible: anchorControls.anchorsBottom
                        }
                    }

                    Item {}
                }
            }
        }
    }

    AnchorTargetRow {
        objectName: "anchorTargetRow"
        visible: root.anchorsVisible && (leftSpinBox.focus || rightSpinBox.focus || topSpinBox.focus
                                         || bottomSpinBox.focus)
        labelText: qsTr("Target")
        comboBoxName: "anchorTargetComboBox"
        buttonNames: ["anchorTargetLeftButton", "anchorTargetCenterHorizontalButton", "anchorTargetRightButton"]
        glyphs: [Fonts.FontInterface.icons.anchor_left_16, Fonts.FontInterface.icons.anchor_centerHorizontal_16,
                 Fonts.FontInterface.icons.anchor_right_16]
        checkedAtStart: 0
    }

    AnchorOffsetRow {
        objectName: "horizontalOffsetRow"
        visible: root.anchorsVisible && anchorControls.anchorsHCenter
        labelText: qsTr("Horizontal Offset")
        spinBoxName: "horizontalOffsetSpinBox"
        glyph: Fonts.FontInterface.icons.anchor_centerHorizontal_16
    }

    AnchorTargetRow {
        objectName: "horizontalTargetRow"
        visible: root.anchorsVisible && anchorControls.anchorsHCenter
        labelText: qsTr("Horizontal Target")
        comboBoxName: "horizontalAnchorTargetComboBox"
        buttonNames: ["horizontalTargetAnchorLeftButton", "horizontalTargetAnchorCenterButton",
                      "horizontalTargetAnchorRightButton"]
        glyphs: [Fonts.FontInterface.icons.anchor_left_16, Fonts.FontInterface.icons.anchor_centerHorizontal_16,
                 Fonts.FontInterface.icons.anchor_right_16]
        checkedAtStart: 1
    }

    AnchorOffsetRow {
        objectName: "verticalOffsetRow"
        visible: root.anchorsVisible && anchorControls.anchorsVCenter
        labelText: qsTr("Vertical Offset")
        spinBoxName: "verticalOffsetSpinBox"
        glyph: Fonts.FontInterface.icons.anchor_centerVertical_16
    }

    AnchorTargetRow {
        objectName: "verticalTargetRow"
        visible: root.anchorsVisible && anchorControls.anchorsVCenter
        labelText: qsTr("Vertical Target")
        comboBoxName: "verticalAnchorTargetComboBox"
        buttonNames: ["verticalTargetAnchorTopButton", "verticalTargetAnchorCenterButton",
                      "verticalTargetAnchorBottomButton"]
        glyphs: [Fonts.FontInterface.icons.anchor_top_16, Fonts.FontInterface.icons.anchor_centerVertical_16,
                 Fonts.FontInterface.icons.anchor_bottom_16]
        checkedAtStart: 1
    }

    OriginControl {}

    PropertyBlock {
        objectName: "rotationBlock"

        PropertyLabel {
            Controls.Label {
                text: qsTr("Rotation")
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }

            Controls.Label {
                text: qsTr("Z-Stack")
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
        }

        PropertyControls {
            SizeSpinBox {
                id: rotationSpinBox

                readonly property regexp numberExtractionRegExp: /^\s*(\d*\.?\d*)\s*°?\s*$/

                objectName: "rotationSpinBox"
                glyph: Fonts.FontInterface.icons.rotation_16
                propertyBackend: PropertyBackend {
                    name: "rotation"
                }
                validator: RegularExpressionValidator {
                    regularExpression: rotationSpinBox.numberExtractionRegExp
                }
                textFromValue: (value, locale) => Number(value).toLocaleString(locale, "f", 0) + " °"
                // A shown "-45 °" or "1,234 °", or a lone ".", holds no number
                // the pattern takes: keep the current value rather than
                // letting the read-back write 0.
                valueFromText: (text, locale) => {
                    const match = rotationSpinBox.numberExtractionRegExp.exec(text)
                    if (!match || match[1] === "")
                        return rotationSpinBox.value
                    try {
                        const number = Number.fromLocaleString(locale, match[1])
                        return Number.isFinite(number) ? number : rotationSpinBox.value
                    } catch (error) {
                        return rotationSpinBox.value
                    }
                }
            }

            SizeSpinBox {
                id: zSpinBox

                objectName: "zSpinBox"
                propertyBackend: PropertyBackend {
                    name: "z"
                }
            }
        }
    }

    component AlignButton: Controls.IconButton {
        styles: [Controls.IconButtonStyle.medium]
        Layout.fillWidth: true
    }

    component AnchorButton: Controls.IconButton {
        checkable: true
        styles: [Controls.IconButtonStyle.medium]
        Layout.fillWidth: true
    }

    component AnchorOffsetRow: PropertyBlock {
        id: offsetRow

        property alias labelText: offsetLabel.text
        property alias spinBoxName: offsetSpinBox.objectName
        property alias glyph: offsetIcon.text

        PropertyLabel {
            Controls.Label {
                id: offsetLabel
            }
        }

        PropertyControls {
            Controls.SpinBox {
                id: offsetSpinBox

                styles: [Controls.SpinBoxStyle.small]
                from: 0
                to: 100
                value: 0
                leadingItem: offsetIcon
                Layout.fillWidth: true

                Controls.Icon {
                    id: offsetIcon
                }
            }
        }
    }

    component AnchorTargetRow: PropertyBlock {
        id: targetRow

        property alias labelText: targetLabel.text
        property alias comboBoxName: targetComboBox.objectName
        property var buttonNames: []
        property var glyphs: []
        property int checkedAtStart: 0

        PropertyLabel {
            Controls.Label {
                id: targetLabel

                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }

            Controls.Label {
                text: qsTr("Target Anchor")
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
        }

        PropertyControls {
            Controls.ComboBox {
                id: targetComboBox

                styles: [Controls.ComboBoxStyle.small]
                popupPosition: Controls.ComboBox.PopupPosition.Under
                Layout.fillWidth: true
                model: ListModel {
                    ListElement { name: "Parent" }
                    ListElement { name: "FooBar" }
                    ListElement { name: "Coconut" }
                }
            }

            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                Repeater {
                    model: 3

                    Controls.IconButton {
                        id: targetButton

                        required property int index

                        objectName: targetRow.buttonNames[targetButton.index] ?? ""
                        iconGlyph: targetRow.glyphs[targetButton.index] ?? ""
                        groupPosition: targetButton.index === 0 ? Controls.ControlStyle.GroupPosition.First
                                     : targetButton.index === 2 ? Controls.ControlStyle.GroupPosition.Last
                                     : Controls.ControlStyle.GroupPosition.Middle
                        checkable: true
                        checked: targetButton.index === targetRow.checkedAtStart
                        styles: [Controls.IconButtonStyle.medium]
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
