import QtQuick
import ZizIdozivez.Controls as Controls

// A combo-box list entry that can carry a separator line above it.
Controls.MenuItem {
    id: control

    required property var model
    required property int index
    readonly property bool separatorBefore: control.model && control.model.separatorBefore ? true : false
    readonly property var _view: ListView.view
    readonly property var comboBox: control._view && control._view.comboBox ? control._view.comboBox : null
    readonly property real _separatorSpace: control.separatorBefore ? separator.height : 0

    width: control._view ? control._view.width : control.implicitWidth
    text: control.comboBox ? control.model[control.comboBox.textRole] : ""
    highlighted: control.comboBox ? control.comboBox.highlightedIndex === control.index : false
    hoverEnabled: control.comboBox ? control.comboBox.hoverEnabled : true
    checkable: control.comboBox ? control.comboBox.delegateCheckable : false
    checked: control.checkable && control.comboBox.currentIndex === control.index
    styles: [Controls.MenuItemStyle.small]
    topInset: control._separatorSpace
    topPadding: control.styleCascade.padding.top + control._separatorSpace

    Controls.MenuSeparator {
        id: separator

        y: 0
        width: control.width
        visible: control.separatorBefore
    }
}
