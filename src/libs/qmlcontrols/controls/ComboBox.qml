import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A drop-down selection. Selection and input stay the template's; this adds
// the look, the trailing items and where the popup opens: on the requested
// side unless the other side has more room, capped to the room it gets.
T.ComboBox {
    id: control

    enum PopupPosition { Under, AlignedUnder, Centered, Over, AlignedOver }
    enum PopupAlignment { Left, Center, Right }
    enum PopupWidthMode { Control, Fixed, Container, Hug }

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property int groupPosition: ControlStyle.GroupPosition.None
    property bool delegateCheckable: false
    property int popupPosition: ComboBox.PopupPosition.Under
    property int popupAlignment: ComboBox.PopupAlignment.Left
    property int popupGap: _popup.styleCascade.gap
    property int popupWidthMode: ComboBox.PopupWidthMode.Control
    property real popupWidth: control.width
    property Item popupContainer: control.parent
    property bool popupDetectBoundaries: true
    readonly property int _state: {
        if (control.enabled && _popup.opened)
            return Controls.StyleState.Active
        if (control.enabled && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Disable
    }
    readonly property bool _fillsContainer: control.popupWidthMode === ComboBox.PopupWidthMode.Container
                                            && control.popupContainer !== null
    readonly property bool _hugs: control.popupWidthMode === ComboBox.PopupWidthMode.Hug
    readonly property bool _isScreenPopup: _popup.popupType === T.Popup.Window || _popup.popupType === T.Popup.Native
    property int _placedPopupPosition: control.popupPosition
    property int _placedPopupAlignment: control.popupAlignment
    readonly property real _popupEdgeMargin: control.popupGap
    property alias trailingItems: trailing.children
    property alias styleCascade: _style
    property alias popupType: _popup.popupType

    function _requestedPopupWidth(): real {
        if (control._fillsContainer)
            return control.popupContainer.width
        if (control.popupWidthMode === ComboBox.PopupWidthMode.Fixed)
            return control.popupWidth
        if (control._hugs)
            return control._huggingPopupWidth()
        return control.width
    }

    function _widestEntryWidth(): real {
        const list = _popup.contentItem
        let widest = 0
        if (!list || !list.contentItem)
            return widest
        for (const child of list.contentItem.children) {
            if (child.ListView.view === list)
                widest = Math.max(widest, child.implicitWidth)
        }
        return widest
    }

    function _huggingPopupWidth(): real {
        const wanted = control._widestEntryWidth() + _popup.leftPadding + _popup.rightPadding
        const limit = control.popupContainer ? control.popupContainer.width : wanted
        return Math.max(control.width, Math.min(wanted, limit))
    }

    function _containerLeft(): real {
        return control.mapFromItem(control.popupContainer, 0, 0).x
    }

    function _keptInContainer(x: real): real {
        if (!control._hugs || !control.popupContainer)
            return x
        const left = control._containerLeft()
        const right = left + control.popupContainer.width
        return Math.max(left, Math.min(x, right - _popup.width))
    }

    function _slidIntoWindow(x: real): real {
        if (!control.popupDetectBoundaries)
            return x
        const spaceLeft = control._spaceLeftOfControl()
        const spaceRight = control._spaceRightOfControl()
        return Math.max(-spaceLeft, Math.min(x, control.width + spaceRight - _popup.width))
    }

    function getPopupX(): real {
        if (control._fillsContainer)
            return control._containerLeft()
        if (control._placedPopupAlignment === ComboBox.PopupAlignment.Right)
            return control._keptInContainer(control.width - _popup.width)
        if (control._placedPopupAlignment === ComboBox.PopupAlignment.Center)
            return control._keptInContainer(control._slidIntoWindow(control.width / 2 - _popup.width / 2))
        return control._keptInContainer(0)
    }

    function getPopupPosition(): int {
        let y = 0
        switch (control._placedPopupPosition) {
        case ComboBox.PopupPosition.Under:
            y = control.height + control.popupGap
            break
        case ComboBox.PopupPosition.AlignedUnder:
            y = 0
            break
        case ComboBox.PopupPosition.Over:
            y = -_popup.height - control.popupGap
            break
        case ComboBox.PopupPosition.AlignedOver:
            y = control.height - _popup.height
            break
        case ComboBox.PopupPosition.Centered:
            y = control.height / 2 - _popup.height / 2
            break
        }
        return Number.isFinite(y) ? Math.trunc(y) : 0
    }

    function _spaceAboveControl(): real {
        if (control._isScreenPopup)
            return control.mapToGlobal(0, 0).y - control.Screen.virtualY - control._popupEdgeMargin
        return control.mapToItem(null, 0, 0).y - control._popupEdgeMargin
    }

    function _spaceBelowControl(): real {
        if (control._isScreenPopup)
            return control.Screen.virtualY + control.Screen.height - control.mapToGlobal(0, control.height).y
                   - control._popupEdgeMargin
        return control.Window.height - control.mapToItem(null, 0, control.height).y - control._popupEdgeMargin
    }

    function _spaceLeftOfControl(): real {
        if (control._isScreenPopup)
            return control.mapToGlobal(0, 0).x - control.Screen.virtualX - control._popupEdgeMargin
        return control.mapToItem(null, 0, 0).x - control._popupEdgeMargin
    }

    function _spaceRightOfControl(): real {
        if (control._isScreenPopup)
            return control.Screen.virtualX + control.Screen.width - control.mapToGlobal(control.width, 0).x
                   - control._popupEdgeMargin
        return control.Window.width - control.mapToItem(null, control.width, 0).x - control._popupEdgeMargin
    }

    function _availablePopupHeight(position: int): real {
        const above = control._spaceAboveControl()
        const below = control._spaceBelowControl()
        switch (position) {
        case ComboBox.PopupPosition.AlignedUnder:
            return Math.max(0, below + control.height)
        case ComboBox.PopupPosition.Over:
            return Math.max(0, above - control.popupGap)
        case ComboBox.PopupPosition.AlignedOver:
            return Math.max(0, above + control.height)
        case ComboBox.PopupPosition.Centered:
            return Math.max(0, Math.min(above, below) * 2 + control.height)
        }
        return Math.max(0, below - control.popupGap)
    }

    function _mirroredPopupPosition(position: int): int {
        switch (position) {
        case ComboBox.PopupPosition.Under:
            return ComboBox.PopupPosition.Over
        case ComboBox.PopupPosition.AlignedUnder:
            return ComboBox.PopupPosition.AlignedOver
        case ComboBox.PopupPosition.Over:
            return ComboBox.PopupPosition.Under
        case ComboBox.PopupPosition.AlignedOver:
            return ComboBox.PopupPosition.AlignedUnder
        }
        return position
    }

    function _resolvePopupPosition(): int {
        const requested = control.popupPosition
        const available = control._availablePopupHeight(requested)
        if (!control.popupDetectBoundaries || available >= _popup.contentItem.implicitHeight)
            return requested
        const mirrored = control._mirroredPopupPosition(requested)
        return control._availablePopupHeight(mirrored) > available ? mirrored : requested
    }

    function getMaxPopupHeight(): real {
        return control._availablePopupHeight(control._placedPopupPosition)
    }

    function _availablePopupWidth(alignment: int): real {
        const spaceLeft = control._spaceLeftOfControl()
        const spaceRight = control._spaceRightOfControl()
        if (control._fillsContainer)
            return Math.max(0, control.width + spaceRight - control._containerLeft())
        if (alignment === ComboBox.PopupAlignment.Right)
            return Math.max(0, spaceLeft + control.width)
        if (alignment === ComboBox.PopupAlignment.Center)
            return control._availableCenteredPopupWidth(spaceLeft, spaceRight)
        return Math.max(0, spaceRight + control.width)
    }

    function _availableCenteredPopupWidth(spaceLeft: real, spaceRight: real): real {
        if (control.popupDetectBoundaries)
            return Math.max(0, spaceLeft + control.width + spaceRight)
        const half = control.width / 2
        return Math.max(0, Math.min(spaceLeft + half, spaceRight + half) * 2)
    }

    function _mirroredPopupAlignment(alignment: int): int {
        if (alignment === ComboBox.PopupAlignment.Left)
            return ComboBox.PopupAlignment.Right
        if (alignment === ComboBox.PopupAlignment.Right)
            return ComboBox.PopupAlignment.Left
        return alignment
    }

    function _resolvePopupAlignment(): int {
        const requested = control.popupAlignment
        const available = control._availablePopupWidth(requested)
        if (!control.popupDetectBoundaries || control._requestedPopupWidth() <= available)
            return requested
        const mirrored = control._mirroredPopupAlignment(requested)
        return control._availablePopupWidth(mirrored) > available ? mirrored : requested
    }

    function getMaxPopupWidth(): real {
        return control._availablePopupWidth(control._placedPopupAlignment)
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    spacing: _style.spacing.value
    rightPadding: trailing.visible
                  ? trailing.width + _style.padding.right + _style.spacing.value + control.indicator.width
                    + control.spacing
                  : _style.padding.right + control.indicator.width + control.spacing

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return)
            control.focus = false
    }

    Controls.StyleCascade {
        id: _style

        base: [ComboBoxStyle.base]
        styles: control.styles
        overrides: [ControlStyle.groupStyle(control.groupPosition)]
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    delegate: ComboBoxItemDelegate {}

    indicator: Item {
        x: control.width - width - _style.padding.right
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 16
        height: 16

        Text {
            anchors.centerIn: parent
            text: Fonts.FontInterface.icons.arrow_down_16
            font.family: Fonts.FontInterface.iconFont.font.family
            width: _indicatorStyle.icon.size
            height: _indicatorStyle.icon.size
            font.pixelSize: _indicatorStyle.icon.size
            color: _indicatorStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _indicatorStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            rotation: _popup.opened ? 180 : 0

            Controls.StyleCascade {
                id: _indicatorStyle

                parentCascade: _style
                part: Controls.StylePart.Indicator
            }
        }
    }

    contentItem: TextInput {
        id: textInput

        z: 2
        text: control.editable ? control.editText : Controls.ShownText.oneLine(control.displayText)
        readOnly: !control.editable
        enabled: control.editable
        autoScroll: control.editable
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse
        color: _style.text.color
        selectionColor: _style.selection
        selectedTextColor: _style.selectedText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _style.text.size
        font.variableAxes: ({ "wght": _style.text.weight })

        onActiveFocusChanged: {
            if (textInput.activeFocus)
                textInput.selectAll()
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        topLeftRadius: _style.radius.topLeft
        topRightRadius: _style.radius.topRight
        bottomLeftRadius: _style.radius.bottomLeft
        bottomRightRadius: _style.radius.bottomRight
        border.color: _style.border.color
        border.width: _style.border.width
    }

    popup: Controls.Popup {
        id: _popup

        parentCascade: _style
        part: Controls.StylePart.Popup
        draggable: false
        x: control.getPopupX()
        y: control.getPopupPosition()
        width: Math.min(control._requestedPopupWidth(), control.getMaxPopupWidth())
        height: Math.min(_popup.contentItem.implicitHeight, control.getMaxPopupHeight())

        onAboutToShow: {
            control._placedPopupPosition = control._resolvePopupPosition()
            control._placedPopupAlignment = control._resolvePopupAlignment()
        }
        onOpened: {
            control._placedPopupPosition = control._resolvePopupPosition()
            control._placedPopupAlignment = control._resolvePopupAlignment()
            _popup.height = Qt.binding(() => Math.min(_popup.contentItem.implicitHeight, control.getMaxPopupHeight()))
            _popup.width = Qt.binding(() => Math.min(control._requestedPopupWidth(), control.getMaxPopupWidth()))
            _popup.x = Qt.binding(() => control.getPopupX())
            _popup.y = Qt.binding(() => control.getPopupPosition())
        }
        onClosed: {
            control._placedPopupPosition = Qt.binding(() => control.popupPosition)
            control._placedPopupAlignment = Qt.binding(() => control.popupAlignment)
        }

        contentItem: ListView {
            readonly property ComboBox comboBox: control

            model: control.delegateModel
            currentIndex: control.highlightedIndex
            spacing: _style.spacing.value
            implicitHeight: contentHeight + control.popup.topPadding + control.popup.bottomPadding
            boundsBehavior: Flickable.StopAtBounds
            boundsMovement: Flickable.StopAtBounds
            highlightMoveDuration: 0
            clip: true

            T.ScrollBar.vertical: Controls.ScrollBar {
                id: scrollBar

                styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.small]
                policy: scrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
                autoHide: true
            }
        }
    }

    Controls.TrailingItems {
        id: trailing

        visible: trailing.children.length !== 0
        anchors.right: control.indicator.left
        anchors.rightMargin: _style.spacing.value
        anchors.verticalCenter: parent.verticalCenter
    }

    HoverHandler {
        id: cursorHandler

        cursorShape: Qt.PointingHandCursor
    }
}
