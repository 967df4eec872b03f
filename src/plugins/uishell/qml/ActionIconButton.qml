import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement as Actions

Actions.CommandIconButton {
    styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.large]
}
