import QtQml
import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement as Actions
import SharedMenus

Controls.Menu {
    id: root

    required property CrashReports reports
    readonly property list<string> testActionIds: ["ZizIdozivez.CrashTest", "ZizIdozivez.CrashTest.Puppet",
        "ZizIdozivez.CrashReporter.SendTestError"]

    title: qsTr("Crash Report")
    onAboutToShow: root.reports.refresh()

    Actions.CommandMenuItem {
        actionId: "ZizIdozivez.CrashReporter.CleanReports"
    }

    Actions.CommandMenuItem {
        actionId: "ZizIdozivez.CrashReporter.GoToReports"
    }

    Repeater {
        model: root.reports.testActionsAvailable ? 1 : 0

        delegate: Controls.MenuSeparator {}
    }

    Repeater {
        model: root.reports.testActionsAvailable ? root.testActionIds : []

        delegate: Actions.CommandMenuItem {
            required property string modelData

            actionId: modelData
        }
    }
}
