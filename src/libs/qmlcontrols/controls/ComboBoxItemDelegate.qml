import QtQuick
import ZizIdozivez.Controls as Controls

// One row of a combo box's list. It finds its combo box through the list
// that made it and takes everything else from there; outside a list it
// falls back to plain defaults.
ItemDelegate {
    id: control

    required property var model
    required property int index
    readonly property var _view: ListView.view
    readonly property ComboBox comboBox: control._view ? control._view.comboBox : null

    width: control._view ? control._view.width : control.implicitWidth
    text: control.comboBox ? control.model[control.comboBox.textRole] : ""
    highlighted: !!control.comboBox && control.comboBox.highlightedIndex === control.index
    hoverEnabled: control.comboBox ? (control.comboBox.hoverEnabled ?? true) : true
    checkable: control.comboBox ? (control.comboBox.delegateCheckable ?? false) : false
    checked: control.checkable && control.comboBox.currentIndex === control.index
    parentCascade: control.comboBox ? (control.comboBox.styleCascade ?? null) : null
    part: Controls.StylePart.Delegate
}
