import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.PropertyInspector

// The frame of every type panel: a header with icon and title over the
// stacked sections. Frames and components are marked whatever the panel.
Column {
    id: root

    property string title
    readonly property bool _isComponent: PropertyInspectorBackend.selectionTrait == PropertyInspectorBackend.Component
    readonly property bool _isFrame: PropertyInspectorBackend.selectionTrait == PropertyInspectorBackend.Frame
    property alias icon: item.children
    default property alias content: innerColumn.children

    padding: Themes.Primitives.spacing.sp150
    spacing: Themes.Primitives.spacing.sp100

    Row {
        width: root.width - root.leftPadding - root.rightPadding
        spacing: Themes.Primitives.spacing.sp050

        Item {
            id: item

            objectName: "iconSlot"
            width: Themes.Primitives.size.s24
            height: Themes.Primitives.size.s24
            visible: item.children.length > 0 && !root._isComponent && !root._isFrame
        }

        Item {
            objectName: "traitIcon"
            width: Themes.Primitives.size.s24
            height: Themes.Primitives.size.s24
            visible: root._isComponent || root._isFrame

            Image {
                objectName: "frameIcon"
                anchors.centerIn: parent
                source: "../assets/Frame.svg"
                visible: root._isFrame
            }

            Image {
                objectName: "componentIcon"
                anchors.centerIn: parent
                source: "../assets/Component.svg"
                visible: root._isComponent
            }
        }

        Controls.Label {
            id: panelHeader

            objectName: "panelHeader"
            text: root._isComponent ? "Component" : root._isFrame ? "Frame" : root.title
            height: Themes.Primitives.size.s24
            verticalAlignment: Text.AlignVCenter
            styles: [Controls.LabelStyle.h4]
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        id: innerColumn

        objectName: "innerColumn"
        width: root.width - root.leftPadding - root.rightPadding
        spacing: Themes.Primitives.spacing.sp100
    }
}
