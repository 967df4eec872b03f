import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One project in list mode: thumbnail and name, the two times and a menu
// button, in the columns of ProjectsListMetrics.
Rectangle {
    id: root

    required property string projectName
    required property string previewSource
    required property string lastEditedTimeText
    required property string createdTimeText
    required property real dateColumnWidth
    required property string projectDirectory
    required property string fileBaseName
    required property bool editing
    readonly property bool highlighted: hover.hovered

    signal clicked()
    signal menuRequested(Item parentItem, point position)
    signal renameRequested()
    signal renameCommitted(string newName)
    signal renameCanceled()

    color: root.highlighted ? Themes.TokenInterface.semantics.background_muted : "transparent"

    HoverHandler {
        id: hover
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        enabled: !root.editing
        onTapped: eventPoint => {
            if (!nameField.containsTap(root, eventPoint.position))
                root.clicked()
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menuRequested(root, eventPoint.position)
    }

    Rectangle {
        objectName: "separator"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Themes.Primitives.stroke.s1
        color: Themes.TokenInterface.semantics.stroke_subtle
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: ProjectsListMetrics.horizontalPadding
        anchors.rightMargin: ProjectsListMetrics.horizontalPadding
        anchors.topMargin: ProjectsListMetrics.rowVerticalPadding
        anchors.bottomMargin: ProjectsListMetrics.rowVerticalPadding
        spacing: ProjectsListMetrics.columnSpacing

        RowLayout {
            Layout.fillWidth: true
            spacing: ProjectsListMetrics.identitySpacing

            ProjectPreview {
                objectName: "preview"
                previewSource: root.previewSource
                placeholderSize: 24
                decodeWidth: ProjectsListMetrics.thumbnailWidth - 2 * Themes.Primitives.spacing.sp050
                decodeHeight: ProjectsListMetrics.thumbnailHeight - 2 * Themes.Primitives.spacing.sp050
                Layout.preferredWidth: ProjectsListMetrics.thumbnailWidth
                Layout.preferredHeight: ProjectsListMetrics.thumbnailHeight
            }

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
        }

        Controls.Label {
            objectName: "lastEditedLabel"
            text: root.lastEditedTimeText
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.preferredWidth: root.dateColumnWidth
        }

        Controls.Label {
            objectName: "createdLabel"
            text: root.createdTimeText
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.preferredWidth: root.dateColumnWidth
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredWidth: ProjectsListMetrics.actionsColumnWidth

            Controls.IconButton {
                id: menuButton
                objectName: "menuButton"
                anchors.centerIn: parent
                styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.small]
                iconGlyph: Fonts.FontInterface.icons.menu_dots_vertical_16
                visible: root.highlighted
                onClicked: root.menuRequested(menuButton, Qt.point(0, menuButton.height))
            }
        }
    }
}
