import QtQml
import ActionManagement

CommandMenu {
    CommandMenuItem { actionId: "Components.GoToMainComponent" }
}
