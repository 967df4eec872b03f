import QtQml
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ActionManagement as Actions

Actions.CommandMenu {
    id: root

    required property QtObject themeModel

    Controls.Menu {
        title: qsTr("File")

        Actions.CommandMenuItem { actionId: "QmlExport.ExportToQml" }
        Actions.CommandMenuItem { actionId: "ProjectCommands.ImportProject" }
        Actions.CommandMenuItem { actionId: "Core.Exit" }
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
        title: qsTr("AI")

        Controls.Menu {
            title: qsTr("MCP Server")

            Actions.CommandMenuItem { actionId: "McpServer.EnableServer" }
            Actions.CommandMenuItem { actionId: "McpServer.Status" }
        }

        Actions.CommandMenuItem { actionId: "AiAssistant.ToggleView" }
    }

    Controls.Menu {
        title: qsTr("Preferences")

        ThemeMenu {
            model: root.themeModel
        }
    }

    Controls.Menu {
        title: qsTr("Help")

        Actions.CommandMenuItem { actionId: "Core.About" }
    }
}
