import QtQml
import ZizIdozivez.Controls as Controls
import ActionManagement as Actions
import SharedMenus

Actions.CommandMenu {
    id: root

    Actions.CommandMenuItem { actionId: "ProjectCommands.BackToProjects" }
    Actions.CommandMenuItem { actionId: "ProjectCommands.NewProject" }
    Actions.CommandMenuItem { actionId: "ProjectCommands.ImportProject" }
    Controls.MenuSeparator {}
    Actions.CommandMenuItem { actionId: "ProjectCommands.SaveLocalCopy" }
    Actions.CommandMenuItem { actionId: "ProjectCommands.DuplicateProject" }
    Actions.CommandMenuItem {
        actionId: "QmlExport.ExportToQml"
        // The export may open a dialog: no menu may stay open over it.
        onAboutToTrigger: root.dismiss()
    }
    Controls.MenuSeparator {}

    Controls.Menu {
        title: qsTr("File")

        Actions.CommandMenuItem { actionId: "Hierarchy.Pages.AddPage" }
        Actions.CommandMenuItem {
            actionId: "Assets.Import"
            // Its file dialog must not open below the menus.
            onAboutToTrigger: root.dismiss()
        }
        Actions.CommandMenuItem { actionId: "ProjectCommands.CloseProject" }
    }

    Controls.Menu {
        title: qsTr("Edit")

        Actions.CommandMenuItem { actionId: "Core.Undo" }
        Actions.CommandMenuItem { actionId: "Core.Redo" }
        Controls.MenuSeparator {}
        Actions.CommandMenuItem { actionId: "Core.Cut" }
        Actions.CommandMenuItem { actionId: "Core.Copy" }
        Actions.CommandMenuItem { actionId: "Core.Paste" }
        Actions.CommandMenuItem { actionId: "Core.Delete" }
        Controls.MenuSeparator {}
        Actions.CommandMenuItem { actionId: "Core.SelectAll" }
    }

    Controls.Menu {
        title: qsTr("View")

        Actions.CommandMenuItem {
            actionId: "UiShell.TogglePanelsAction"
            text: qsTr("Show/Hide UI")
            checkable: false
        }
        Actions.CommandMenuItem {
            actionId: "UiShell.RightPanelAction"
            text: qsTr("Show Property Editor")
        }
        Actions.CommandMenuItem {
            actionId: "UiShell.LeftPanelAction"
            text: qsTr("Show Hierarchy Panel")
        }
        Actions.CommandMenuItem {
            actionId: "AiAssistant.ToggleView"
            text: qsTr("Show AI Assistant")
        }
        Actions.CommandMenuItem {
            actionId: "QmlExport.PreviewQml"
            text: qsTr("Open Preview")
        }
        Controls.MenuSeparator {}
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomIn" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomOut" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomToFit" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomTo100" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomToSelection" }
    }

    HelpMenu {}

    Controls.MenuSeparator {}

    Actions.CommandMenuItem {
        actionId: "Core.About"
        text: qsTr("About Orvex")
    }
    Actions.CommandMenuItem {
        actionId: "Core.Exit"
        text: qsTr("Quit Orvex")
    }
}
