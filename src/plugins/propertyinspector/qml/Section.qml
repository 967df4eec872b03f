import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.Fonts as Fonts

// A collapsible group of property rows; an empty one offers to add its group.
Column {
    id: root

    property alias title: sectionHeader.text
    default property alias content: innerColumn.children
    property bool expanded: true
    property bool empty: false
    property int animationDuration: 120

    signal addClicked()

    spacing: Themes.Primitives.spacing.sp100
    width: parent ? parent.width - (parent.leftPadding ?? 0) - (parent.rightPadding ?? 0) : 0
    clip: !root.expanded

    states: [
        State {
            name: "Expanded"
            when: root.expanded || root.empty

            PropertyChanges {
                root.height: column.height + 9
                icon.text: Fonts.FontInterface.icons.arrow_down_16
            }
        },
        State {
            name: "Collapsed"
            when: !root.expanded && !root.empty

            PropertyChanges {
                root.height: 50
                icon.text: Fonts.FontInterface.icons.arrow_left_16
            }
        }
    ]

    Behavior on height {
        NumberAnimation {
            duration: root.animationDuration
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        objectName: "sectionSeparator"
        width: root.width
        height: Themes.Primitives.stroke.s1
        color: Themes.TokenInterface.semantics.stroke_subtle
    }

    Column {
        id: column

        objectName: "sectionColumn"
        width: root.width
        topPadding: Themes.Primitives.spacing.sp100
        bottomPadding: Themes.Primitives.spacing.sp100
        spacing: Themes.Primitives.spacing.sp150

        Row {
            id: row

            objectName: "sectionHeaderRow"
            width: column.width
            spacing: Themes.Primitives.spacing.sp100

            Controls.Label {
                id: sectionHeader

                objectName: "sectionHeader"
                width: row.width - iconWrapper.width - row.spacing
                horizontalAlignment: Text.AlignLeft
                styles: [Controls.LabelStyle.h5]
                anchors.verticalCenter: row.verticalCenter
            }

            Item {
                id: iconWrapper

                width: Themes.Primitives.size.s24
                height: Themes.Primitives.size.s24

                Controls.IconButton {
                    objectName: "sectionAddButton"
                    anchors.centerIn: parent
                    iconGlyph: Fonts.FontInterface.icons.plus_16
                    styles: [Controls.IconButtonStyle.medium]
                    visible: root.empty
                    onClicked: root.addClicked()
                }

                Text {
                    id: icon

                    objectName: "sectionArrow"
                    anchors.centerIn: parent
                    visible: !root.empty
                    color: Themes.TokenInterface.semantics.text_default
                    font.family: Fonts.FontInterface.iconFont.font.family
                    font.pixelSize: Themes.Primitives.size.s16
                    text: Fonts.FontInterface.icons.arrow_down_16
                }
            }

            TapHandler {
                enabled: !root.empty
                onTapped: root.expanded = !root.expanded
            }
        }

        Column {
            id: innerColumn

            objectName: "sectionContent"
            width: column.width
            spacing: Themes.Primitives.spacing.sp150
            visible: !root.empty
        }
    }
}
