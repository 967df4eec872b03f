import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls

// Column titles above the project rows, on the rows' metrics.
Item {
    id: root

    required property real dateColumnWidth

    implicitHeight: row.implicitHeight + ProjectsListMetrics.headerVerticalPadding * 2

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: ProjectsListMetrics.horizontalPadding
        anchors.rightMargin: ProjectsListMetrics.horizontalPadding
        anchors.topMargin: ProjectsListMetrics.headerVerticalPadding
        anchors.bottomMargin: ProjectsListMetrics.headerVerticalPadding
        spacing: ProjectsListMetrics.columnSpacing

        Controls.Label {
            objectName: "nameTitle"
            text: qsTr("Project name")
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Controls.Label {
            objectName: "lastEditedTitle"
            text: qsTr("Last Edited")
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.preferredWidth: root.dateColumnWidth
        }
        Controls.Label {
            objectName: "createdTitle"
            text: qsTr("Created date")
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.preferredWidth: root.dateColumnWidth
        }
        Item {
            Layout.preferredWidth: ProjectsListMetrics.actionsColumnWidth
        }
    }
}
