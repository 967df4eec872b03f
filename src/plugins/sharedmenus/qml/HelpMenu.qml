import QtQml
import ZizIdozivez.Controls as Controls
import SharedMenus

Controls.Menu {
    id: root

    readonly property url documentationUrl: "https://tarnwick.com"
    readonly property CrashReports crashReports: CrashReports {}

    title: qsTr("Help & Support")

    Controls.MenuItem {
        text: qsTr("Documentation")
        onTriggered: Qt.openUrlExternally(root.documentationUrl)
    }

    Instantiator {
        active: root.crashReports.available

        delegate: CrashReportMenu {
            reports: root.crashReports
        }

        onObjectAdded: (index, object) => root.addMenu(object)
        onObjectRemoved: (index, object) => root.removeMenu(object)
    }
}
