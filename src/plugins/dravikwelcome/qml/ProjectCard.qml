import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One project in the grid: the preview on top, the name with its menu
// button and the time of the last edit below.
Rectangle {
    id: root

    required property string projectName
    required property string previewSource
    required property string lastEditedTimeText
    required property string projectDirectory
    required property string fileBaseName
    required property bool editing
    required property real previewMaxWidth
    readonly property bool highlighted: hover.hovered

    signal clicked()
    signal menuRequested(Item parentItem, point position)
    signal renameRequested()
    signal renameCommitted(string newName)
    signal renameCanceled()

    color: root.highlighted ? Themes.TokenInterface.semantics.background_muted
                            : Themes.TokenInterface.semantics.background_default
    radius: Themes.Primitives.radius.r12
    border.width: Themes.Primitives.stroke.s1
    border.color: Themes.TokenInterface.semantics.stroke_subtle

    HoverHandler {
        id: hover
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        enabled: !root.editing
        // Taps on the name's text are the name field's own.
        onTapped: eventPoint => {
            if (!nameField.containsTap(root, eventPoint.position))
                root.clicked()
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menuRequested(root, eventPoint.position)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Themes.Primitives.spacing.sp150
        spacing: Themes.Primitives.spacing.sp150

        ProjectPreview {
            id: previewArea
            objectName: "previewArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            previewSource: root.previewSource
            decodeWidth: root.previewMaxWidth - 2 * Themes.Primitives.spacing.sp050
            decodeHeight: previewArea.height
            placeholderSize: 40
        }

        // Layouts fill by default; the text block keeps its natural height.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            spacing: Themes.Primitives.spacing.sp100

            RowLayout {
                objectName: "nameRow"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: menuButton.implicitHeight
                spacing: Themes.Primitives.spacing.sp050

                ProjectNameField {
                    id: nameField
                    objectName: "nameField"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    projectName: root.projectName
                    projectDirectory: root.projectDirectory
                    fileBaseName: root.fileBaseName
                    editing: root.editing
                    onClicked: root.clicked()
                    onRenameRequested: root.renameRequested()
                    onRenameCommitted: newName => root.renameCommitted(newName)
                    onRenameCanceled: root.renameCanceled()
                }

                Controls.IconButton {
                    id: menuButton
                    objectName: "menuButton"
                    styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.small]
                    iconGlyph: Fonts.FontInterface.icons.menu_dots_vertical_16
                    visible: root.highlighted && !root.editing
                    onClicked: root.menuRequested(menuButton, Qt.point(0, menuButton.height))
                }
            }

            Controls.Label {
                objectName: "dateLabel"
                Layout.fillWidth: true
                styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
                text: root.lastEditedTimeText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
        }
    }
}
