import QtQuick
import QtQml.Models
import QtQuick.Templates as T
import QtQuick.Controls as QQC
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Controls as Controls

// A search field whose list offers the entries of sortModel that contain the
// typed text; choosing one moves it into tagNameModel, shown as chips above
// the list, and dismissing a chip moves it back.
Item {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property int maxSize: 300
    property int tagPopMax: 80
    property bool showTags: false
    property var sortModel: ListModel {
        id: sourceModelSort

        ListElement { name: "Banana" }
        ListElement { name: "Apple" }
        ListElement { name: "Coconut" }
    }
    property var tagNameModel: ListModel {}
    property alias styleCascade: _style

    function moveToTags(index) {
        const item = control.sortModel.get(index)
        control.tagNameModel.append({ name: item.name })
        control.sortModel.remove(index)
    }

    function moveToButtons(index) {
        const item = control.tagNameModel.get(index)
        control.sortModel.append({ name: item.name })
        control.tagNameModel.remove(index)
    }

    width: 200
    height: searchControl.height

    Controls.StyleCascade {
        id: _style

        base: [SearchMenuStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.TextField {
        id: searchControl

        placeholderText: "Search..."
        width: control.width
        leadingItem: Controls.IconButton {
            iconGlyph: Fonts.FontInterface.icons.search_16
            styles: [Controls.IconButtonStyle.small]
        }

        onTextChanged: sortFilterModel.update()
        onActiveFocusChanged: {
            if (searchControl.activeFocus)
                popupMenu.open()
        }
        // The field takes focus on press itself; turning focus over on press
        // and again on release would close the list a click has just opened.
        onReleased: {
            if (!searchControl.activeFocus)
                searchControl.forceActiveFocus()
        }

        Controls.IconButton {
            iconGlyph: Fonts.FontInterface.icons.remove_16
            styles: [Controls.IconButtonStyle.small]
            enabled: searchControl.text !== ""
            onClicked: {
                searchControl.text = ""
                popupMenu.open()
                searchControl.focus = true
            }
        }
    }

    Controls.Popup {
        id: tagPopup

        function scrollToBottom() {
            console.debug("flicked")
            flickable.flick(0, -400)
        }

        parentCascade: _style
        part: Controls.StylePart.Popup
        draggable: false
        popupType: T.Popup.Item
        closePolicy: T.Popup.NoAutoClose
        visible: control.tagNameModel.count > 0 && searchControl.activeFocus
        width: searchControl.width
        y: control.height + 4
        implicitHeight: Math.min(tagFlow.implicitHeight + tagPopup.topPadding + tagPopup.bottomPadding,
                                 control.tagPopMax)

        Flickable {
            id: flickable

            width: parent.width
            clip: true
            contentHeight: tagFlow.implicitHeight
            implicitHeight: Math.min(tagFlow.implicitHeight,
                                     control.tagPopMax - tagPopup.topPadding - tagPopup.bottomPadding)
            boundsBehavior: Flickable.StopAtBounds

            onContentHeightChanged: {
                if (tagPopup.height < control.tagPopMax - 10)
                    return
                tagPopup.scrollToBottom()
            }

            Flow {
                id: tagFlow

                width: parent.width
                spacing: 8

                Repeater {
                    model: tagModel
                }
            }
        }
    }

    Controls.Popup {
        id: popupMenu

        parentCascade: _style
        part: Controls.StylePart.Popup
        draggable: false
        popupType: T.Popup.Item
        width: searchControl.width
        visible: searchControl.activeFocus
        y: control.tagNameModel.count > 0 ? control.height + tagPopup.height + 8 : control.height + 4
        height: {
            const wanted = popupListView.implicitHeight + popupMenu.topPadding + popupMenu.bottomPadding
            return wanted > control.maxSize ? control.maxSize : wanted
        }

        onClosed: searchControl.focus = false

        contentItem: ListView {
            id: popupListView

            spacing: 8
            clip: true
            implicitHeight: contentHeight
            model: !popupMenu.visible ? null : (sortFilterModel.count !== 0 ? sortFilterModel : noMatchesModel)

            QQC.ScrollIndicator.vertical: QQC.ScrollIndicator {}
        }
    }

    SortFilterModel {
        id: sortFilterModel

        model: control.sortModel
        filterAcceptsItem: function (item) {
            return item.name.toLowerCase().includes(searchControl.text.toLowerCase())
        }
        lessThan: function (left, right) {
            return left.name < right.name ? -1 : 1
        }
        delegate: Component {
            id: buttonDelegate

            Controls.ItemDelegate {
                id: dropdownDelegateButton

                required property var model
                required property int index
                required property string name

                parentCascade: _style
                part: Controls.StylePart.Delegate
                width: ListView.view ? ListView.view.width : implicitWidth
                text: dropdownDelegateButton.name
                enabled: popupMenu.visible && sortFilterModel.count > 0
                onClicked: control.moveToTags(dropdownDelegateButton.index)

                HoverHandler {
                    id: delegateCursorHandler

                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }

    DelegateModel {
        id: noMatchesModel

        delegate: buttonDelegate
        model: ListModel {
            ListElement { name: "No matches" }
        }
    }

    DelegateModel {
        id: tagModel

        model: control.tagNameModel
        delegate: Controls.Tag {
            required property string name
            required property int index

            dismissible: true
            focusPolicy: Qt.NoFocus
            styles: [Controls.TagStyle.large]
            text: name
            onDismiss: control.moveToButtons(index)
        }
    }
}
