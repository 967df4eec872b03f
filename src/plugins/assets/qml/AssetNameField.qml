import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Assets

Item {
    id: root

    required property var assetId
    required property string display
    property Controls.Style labelSize: Controls.LabelStyle.medium
    // Ids are plain integers here; 0 is none and never equals a field's id.
    readonly property bool editing: root.assetId > 0 && AssetsBackend.renamingAssetId === root.assetId

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Controls.Label {
        id: label
        anchors.fill: parent
        visible: !root.editing
        text: Controls.ShownText.oneLine(root.display)
        textFormat: Text.PlainText
        styles: [Controls.LabelStyle.primary, root.labelSize]
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    Loader {
        id: fieldLoader

        readonly property Controls.TextField field: fieldLoader.item as Controls.TextField

        active: root.editing
        sourceComponent: nameField
        z: 1
        anchors.verticalCenter: parent.verticalCenter
        x: -(fieldLoader.field ? fieldLoader.field.leftPadding : 0)
        width: root.width + (fieldLoader.field ? fieldLoader.field.leftPadding + fieldLoader.field.rightPadding : 0)
    }

    Component {
        id: nameField

        Controls.TextField {
            id: field

            function finishEditing() {
                if (!root.editing)
                    return
                if (!AssetsBackend.commitAssetName(root.assetId, field.text))
                    AssetsBackend.cancelRenamingAsset()
            }

            styles: [Controls.TextFieldStyle.small, root.labelSize]
            text: root.display
            placeholderText: qsTr("Asset Name")
            showError: !AssetsBackend.assetNameIsAvailable(root.assetId, field.text)

            // The text field gives up its focus on Return and Escape before
            // those keys reach the handlers here, so a loss of focus finishes
            // only once the key has been handled: a refused name on Return
            // keeps the field open, Escape cancels without committing.
            onAccepted: {
                if (!AssetsBackend.commitAssetName(root.assetId, field.text) && root.editing)
                    field.forceActiveFocus()
            }
            onActiveFocusChanged: {
                if (!field.activeFocus)
                    Qt.callLater(() => {
                        // The whole delegate may be gone by then.
                        const open = fieldLoader ? fieldLoader.field : null
                        if (open && !open.activeFocus)
                            open.finishEditing()
                    })
            }
            Component.onCompleted: {
                field.forceActiveFocus()
                field.selectAll()
            }
            Keys.onEscapePressed: AssetsBackend.cancelRenamingAsset()

            // Presses anywhere else in the window end the edit and go on.
            MouseArea {
                parent: field.Window.contentItem
                anchors.fill: parent
                z: Number.MAX_VALUE
                acceptedButtons: Qt.AllButtons
                // Finishing at once would close the field while the press is
                // still being delivered, and what it hit (another name's
                // double tap) would never see it.
                onPressed: mouse => {
                    mouse.accepted = false
                    const point = mapToItem(field, mouse.x, mouse.y)
                    if (!field.contains(point))
                        Qt.callLater(() => {
                            const open = fieldLoader ? fieldLoader.field : null
                            if (open)
                                open.finishEditing()
                        })
                }
            }
        }
    }

    TapHandler {
        enabled: !root.editing
        onDoubleTapped: AssetsBackend.startRenamingAsset(root.assetId)
    }
}
