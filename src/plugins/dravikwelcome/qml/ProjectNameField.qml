import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.UiUtils as UiUtils

// A project's name; a single tap opens the project, a double tap asks for
// renaming, and while the host says so a field edits the name in place.
Item {
    id: root

    required property string projectName
    required property string projectDirectory
    required property string fileBaseName
    required property bool editing
    // A discarded delegate (a view switching between cards and rows) takes
    // its editor's focus with it; that is no end of the edit.
    property bool _discarded: false

    signal clicked()
    signal renameRequested()
    signal renameCommitted(string newName)
    signal renameCanceled()

    function containsTap(item: Item, position: point): bool {
        const mapped = item.mapToItem(nameTapArea, position.x, position.y)
        return nameTapArea.contains(Qt.point(mapped.x, mapped.y))
    }

    // The host clears editing in its handler, so a second call emits nothing.
    function finishEditing(newName: string, isAcceptable: bool) {
        if (!root.editing || root._discarded)
            return
        if (isAcceptable)
            root.renameCommitted(newName)
        else
            root.renameCanceled()
    }

    Component.onDestruction: root._discarded = true

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Controls.Label {
        id: label
        objectName: "nameLabel"
        anchors.fill: parent
        styles: [Controls.LabelStyle.h5]
        // A file's name may hold line breaks: one line.
        text: Controls.ShownText.oneLine(root.projectName)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        visible: !root.editing
    }

    Item {
        id: nameTapArea
        objectName: "nameTapArea"
        width: Math.min(label.contentWidth, root.width)
        height: root.height

        // A mouse area, not a tap handler: a quick widget host delivers the
        // second press of a double click without a time stamp, which a tap
        // handler takes for a long press and drops.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            enabled: !root.editing
            onClicked: openTimer.restart()
            onDoubleClicked: {
                openTimer.stop()
                root.renameRequested()
            }
        }
    }

    Timer {
        id: openTimer
        objectName: "openTimer"
        interval: Application.styleHints.mouseDoubleClickInterval
        onTriggered: root.clicked()
    }

    Loader {
        id: fieldLoader
        objectName: "fieldLoader"

        readonly property Controls.TextField field: fieldLoader.item as Controls.TextField
        readonly property real leftPad: fieldLoader.field ? fieldLoader.field.leftPadding : 0
        readonly property real rightPad: fieldLoader.field ? fieldLoader.field.rightPadding : 0

        active: root.editing
        sourceComponent: nameField
        anchors.verticalCenter: root.verticalCenter
        x: -fieldLoader.leftPad
        width: root.width + fieldLoader.leftPad + fieldLoader.rightPad
        z: 1
    }

    Component {
        id: nameField

        Controls.TextField {
            id: field
            objectName: "nameEditor"

            function commitIfAcceptable() {
                if (field.acceptableInput)
                    root.finishEditing(field.text, true)
            }

            styles: [Controls.TextFieldStyle.small, Controls.LabelStyle.h5]
            text: root.projectName
            placeholderText: qsTr("Project Name")
            validator: UiUtils.FileNameValidator {
                path: root.projectDirectory
                originalFileBaseName: root.fileBaseName
            }

            onAccepted: field.commitIfAcceptable()
            // Checked on the next pass: a view that swaps its delegates takes
            // the focus from an editor it is about to discard.
            function commitOnFocusLoss() {
                if (!field.activeFocus && field.Window.window !== null)
                    field.commitIfAcceptable()
            }

            onActiveFocusChanged: {
                if (!field.activeFocus)
                    Qt.callLater(field.commitOnFocusLoss)
            }
            Component.onCompleted: {
                field.forceActiveFocus()
                field.selectAll()
            }
            Keys.onEscapePressed: event => {
                event.accepted = true
                root.renameCanceled()
            }

            // Ends the edit on a press anywhere else in the window; the press
            // still reaches the item beneath.
            MouseArea {
                parent: field.Window.contentItem
                anchors.fill: parent
                z: Number.MAX_VALUE
                acceptedButtons: Qt.AllButtons
                onPressed: mouse => {
                    mouse.accepted = false
                    const p = mapToItem(field, mouse.x, mouse.y)
                    // Ended after the press has been delivered, so that the
                    // host's own taps, off while editing, ignore it.
                    if (!field.contains(Qt.point(p.x, p.y))) {
                        const text = field.text
                        const acceptable = field.acceptableInput
                        Qt.callLater(() => root.finishEditing(text, acceptable))
                    }
                }
            }
        }
    }
}
