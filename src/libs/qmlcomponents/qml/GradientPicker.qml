import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Templates as T
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Edits the stops of a gradient model: a bar with one handle per stop, a
// row per stop, and a colour editor for the selected stop. Every change goes
// straight into the model; a drag's later steps are written merged.
Column {
    id: root

    property var gradientModel
    readonly property int currentGradientStop: root.gradientModel ? root.gradientModel.selectedIndex : 0
    // The stops' handles and rows exist only while the picker shows: every
    // paint section holds its editor in a closed pop-up, and a layer whose
    // gradient has thousands of stops had it build them all, some
    // milliseconds each, at each selection.
    readonly property var shownModel: root.visible ? root.gradientModel : null

    function createGradientStops(holder) {
        return Components.Utils.gradientStops(root.gradientModel, holder)
    }

    // Which handles are left showing, for the bar's width.
    property var handlesOnTop: []

    function updateHandlesOnTop() {
        root.handlesOnTop = root.gradientModel ? root.gradientModel.stopsOnTop(gradientBackground.width) : []
    }

    function updateGradientPreview() {
        const previous = gradient.fillGradient
        const made = linearGradient.createObject(gradient, { x2: gradientBackground.width })
        made.stops = root.createGradientStops(made)
        gradient.fillGradient = made
        // Rebuilt on every drag step; nothing else refers to the old one.
        if (previous)
            previous.destroy()
    }

    // The colour of a typed text, or null where Qt's parser rejects it
    // (Qt.color throws for a non-colour).
    function parsedColor(text: string): var {
        try {
            const parsed = Qt.color(text)
            return parsed.valid ? parsed : null
        } catch (error) {
            return null
        }
    }

    spacing: Themes.Primitives.spacing.sp150

    Component.onCompleted: {
        root.updateGradientPreview()
        root.updateHandlesOnTop()
    }

    onGradientModelChanged: previewLater.restart()
    // A stop selected on the bar or added there brings its row into view.
    onCurrentGradientStopChanged: {
        if (root.currentGradientStop >= 0 && root.currentGradientStop < stopList.count)
            stopList.positionViewAtIndex(root.currentGradientStop, ListView.Contain)
    }

    // Once for all the changes of the stops a turn brings, through a timer
    // that goes with the picker: a picker whose tree the collector took has
    // lost its own functions.
    Timer {
        id: previewLater

        interval: 0
        onTriggered: {
            root.updateGradientPreview()
            root.updateHandlesOnTop()
        }
    }

    Component {
        id: linearGradient

        LinearGradient {}
    }

    Connections {
        target: root.gradientModel ?? null

        function onDataChanged() { previewLater.restart() }
        function onRowsInserted() { previewLater.restart() }
        function onRowsRemoved() { previewLater.restart() }
        function onRowsMoved() { previewLater.restart() }
        function onModelReset() { previewLater.restart() }
    }

    Controls.Popup {
        id: popup

        objectName: "popup"
        x: -280
        width: 260
        height: 600
        popupType: Controls.Popup.Window

        ColorEditor {
            id: stopColorEditor

            objectName: "stopColorEditor"
            anchors.fill: parent
            color: root.gradientModel ? root.gradientModel.selectedStopColor : "transparent"
            onColorModified: color => {
                if (!root.gradientModel)
                    return
                if (stopColorEditor.continuesPreviousChange)
                    root.gradientModel.setStopColorMerged(root.currentGradientStop, color)
                else
                    root.gradientModel.setStopColor(root.currentGradientStop, color)
            }
            onClosed: popup.close()
        }
    }

    RowLayout {
        width: root.width
        spacing: Themes.Primitives.spacing.sp100

        Controls.ComboBox {
            id: typeComboBox

            objectName: "typeComboBox"
            Layout.fillWidth: true
            popupPosition: Controls.ComboBox.PopupPosition.Under
            styles: [Controls.ComboBoxStyle.small]
            model: ListModel {
                ListElement { name: "Linear" }
                ListElement { name: "Radial" }
                ListElement { name: "Conical" }
            }
            currentIndex: root.gradientModel ? root.gradientModel.gradientType : 0
            onActivated: index => {
                if (root.gradientModel)
                    root.gradientModel.gradientType = index
            }
        }

        Controls.IconButton {
            objectName: "flipButton"
            iconGlyph: Fonts.FontInterface.icons.arrows_left_right_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: {
                if (root.gradientModel)
                    root.gradientModel.flipStops()
            }
        }

        // No action yet.
        Controls.IconButton {
            objectName: "rotateButton"
            iconGlyph: Fonts.FontInterface.icons.rotate_16
            styles: [Controls.IconButtonStyle.medium]
        }
    }

    Item {
        id: stopBar

        objectName: "stopBar"
        width: root.width
        height: Themes.Primitives.size.s40

        Shape {
            id: gradientBackground

            objectName: "gradientBackground"
            x: Themes.Primitives.spacing.sp150
            width: stopBar.width - 2 * Themes.Primitives.spacing.sp150
            height: Themes.Primitives.size.s24
            anchors.bottom: stopBar.bottom
            clip: true
            preferredRendererType: Shape.CurveRenderer
            // The preview's end and the handles' pixels follow the width.
            onWidthChanged: previewLater.restart()

            ShapePath {
                strokeWidth: -1
                fillItem: checkerboard

                PathRectangle {
                    width: gradientBackground.width
                    height: gradientBackground.height
                    radius: Themes.Primitives.radius.r4
                }
            }

            ShapePath {
                id: gradient

                strokeWidth: -1

                PathRectangle {
                    width: gradientBackground.width
                    height: gradientBackground.height
                    radius: Themes.Primitives.radius.r4
                }
            }

            TapHandler {
                onTapped: eventPoint => {
                    if (!root.gradientModel)
                        return
                    const point = gradientBackground.mapToItem(stopBar, eventPoint.position)
                    // A handle over the point takes the tap itself.
                    if (stopBar.childAt(point.x, point.y) !== gradientBackground)
                        return
                    const position = eventPoint.position.x / gradientBackground.width
                    const row = root.gradientModel.addStop(position, root.gradientModel.colorAt(position))
                    root.gradientModel.selectedIndex = row
                }
            }
        }

        Repeater {
            model: root.shownModel

            delegate: Item {
                id: thumbShape

                required property int index
                required property color _color
                required property real _position
                readonly property bool selected: root.currentGradientStop === thumbShape.index
                readonly property int strokeWidth: thumbShape.selected ? Themes.Primitives.stroke.s2
                                                                       : Themes.Primitives.stroke.s1
                readonly property real halfStroke: thumbShape.strokeWidth * 0.5

                objectName: "stopHandle"
                // A handle a later one covers whole is neither drawn nor
                // built: thousands of stops on the bar's pixels took seconds
                // to build and draw. The selected one stays, for a drag goes
                // with a shown handle.
                visible: thumbShape.selected || (root.handlesOnTop[thumbShape.index] ?? false)
                x: thumbShape._position * gradientBackground.width
                width: Themes.Primitives.size.s24
                height: 28

                Loader {
                    active: thumbShape.visible
                    anchors.fill: parent

                    sourceComponent: Shape {
                        preferredRendererType: Shape.CurveRenderer

                        ShapePath {
                            id: thumbOutline

                            readonly property real bodySize: Themes.Primitives.size.s24
                            readonly property real cornerRadius: Themes.Primitives.radius.r4
                            readonly property real edgeLeft: thumbShape.halfStroke
                            readonly property real edgeTop: thumbShape.halfStroke
                            readonly property real edgeRight: thumbOutline.bodySize - thumbShape.halfStroke
                            readonly property real edgeBottom: thumbOutline.bodySize - thumbShape.halfStroke
                            readonly property real cornerNear: thumbOutline.cornerRadius
                            readonly property real cornerFar: thumbOutline.bodySize - thumbOutline.cornerRadius
                            readonly property real cornerArcRadius: thumbOutline.cornerRadius - thumbShape.halfStroke
                            readonly property real pointerCenterX: thumbOutline.bodySize * 0.5
                            readonly property real pointerDepth: thumbShape.height - thumbOutline.bodySize
                            readonly property real pointerTipY: thumbShape.height - thumbShape.halfStroke

                            fillColor: Themes.TokenInterface.semantics.background_muted
                            strokeColor: thumbShape.selected ? Themes.TokenInterface.semantics.stroke_strong
                                                             : Themes.TokenInterface.semantics.stroke_subtle
                            strokeWidth: thumbShape.strokeWidth
                            joinStyle: ShapePath.RoundJoin
                            capStyle: ShapePath.FlatCap
                            startX: thumbOutline.edgeLeft
                            startY: thumbOutline.cornerNear

                            PathArc {
                                x: thumbOutline.cornerNear
                                y: thumbOutline.edgeTop
                                radiusX: thumbOutline.cornerArcRadius
                                radiusY: thumbOutline.cornerArcRadius
                            }
                            PathLine { x: thumbOutline.cornerFar; y: thumbOutline.edgeTop }
                            PathArc {
                                x: thumbOutline.edgeRight
                                y: thumbOutline.cornerNear
                                radiusX: thumbOutline.cornerArcRadius
                                radiusY: thumbOutline.cornerArcRadius
                            }
                            PathLine { x: thumbOutline.edgeRight; y: thumbOutline.cornerFar }
                            PathArc {
                                x: thumbOutline.cornerFar
                                y: thumbOutline.edgeBottom
                                radiusX: thumbOutline.cornerArcRadius
                                radiusY: thumbOutline.cornerArcRadius
                            }
                            PathLine { x: thumbOutline.pointerCenterX + thumbOutline.pointerDepth; y: thumbOutline.edgeBottom }
                            PathLine { x: thumbOutline.pointerCenterX; y: thumbOutline.pointerTipY }
                            PathLine { x: thumbOutline.pointerCenterX - thumbOutline.pointerDepth; y: thumbOutline.edgeBottom }
                            PathLine { x: thumbOutline.cornerNear; y: thumbOutline.edgeBottom }
                            PathArc {
                                x: thumbOutline.edgeLeft
                                y: thumbOutline.cornerFar
                                radiusX: thumbOutline.cornerArcRadius
                                radiusY: thumbOutline.cornerArcRadius
                            }
                            PathLine { x: thumbOutline.edgeLeft; y: thumbOutline.cornerNear }
                        }

                        ColorThumbnail {
                            x: Themes.Primitives.spacing.sp050
                            y: Themes.Primitives.spacing.sp050
                            value: thumbShape._color
                        }

                        DragHandler {
                            id: positionDragHandler

                            property real pressedPosition: 0
                            property bool continuesPreviousChange: false

                            function writeDraggedPosition() {
                                const position = positionDragHandler.pressedPosition
                                               + positionDragHandler.xAxis.activeValue / gradientBackground.width
                                if (positionDragHandler.continuesPreviousChange) {
                                    root.gradientModel.setStopPositionMerged(thumbShape.index, position)
                                } else {
                                    root.gradientModel.setStopPosition(thumbShape.index, position)
                                    positionDragHandler.continuesPreviousChange = true
                                }
                            }

                            target: null
                            onActiveChanged: {
                                if (!positionDragHandler.active)
                                    return
                                positionDragHandler.pressedPosition = thumbShape._position
                                positionDragHandler.continuesPreviousChange = false
                                root.gradientModel.selectedIndex = thumbShape.index
                            }
                            xAxis.onActiveValueChanged: positionDragHandler.writeDraggedPosition()
                        }

                        // Every handle under the point sees the tap: the one
                        // drawn on top takes it, not the last one told (the
                        // lowest).
                        TapHandler {
                            onTapped: eventPoint => {
                                const point = thumbShape.mapToItem(stopBar, eventPoint.position)
                                if (stopBar.childAt(point.x, point.y) !== thumbShape)
                                    return
                                root.gradientModel.selectedIndex = thumbShape.index
                                popup.open()
                            }
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        width: root.width
        spacing: Themes.Primitives.spacing.sp100

        Controls.Label {
            text: qsTr("Stops")
            styles: [Controls.LabelStyle.medium]
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
        }

        Controls.IconButton {
            objectName: "addStopButton"
            iconGlyph: Fonts.FontInterface.icons.plus_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: {
                if (root.gradientModel)
                    root.gradientModel.addStop(root.gradientModel.selectedIndex)
            }
        }
    }

    // A list that scrolls past its first rows and builds only the rows it
    // shows: a gradient of thousands of stops took seconds to open the
    // editor and made it taller than any screen.
    ListView {
        id: stopList

        readonly property int rowsShown: 10
        readonly property real rowsShownHeight: stopList.rowsShown * Themes.Primitives.size.s24
                                                + (stopList.rowsShown - 1) * stopList.spacing

        objectName: "stopList"
        width: root.width
        height: Math.min(stopList.contentHeight, stopList.rowsShownHeight)
        spacing: Themes.Primitives.spacing.sp150
        model: root.shownModel
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        interactive: stopList.contentHeight > stopList.height
        // Only while it scrolls: a row's highlight reaches past its sides.
        clip: stopList.interactive

        T.ScrollBar.vertical: Controls.ScrollBar {
            id: stopScrollBar

            styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.small]
            policy: stopScrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        }

        delegate: Item {
            id: stop

            required property int index
            required property color _color
            required property real _position

            function writeColor(hexText: string, alphaPercent: int, continuesPreviousChange: bool) {
                const parsed = root.parsedColor(Components.Utils.buildColor(hexText, alphaPercent))
                if (parsed === null)
                    return
                if (continuesPreviousChange)
                    root.gradientModel.setStopColorMerged(stop.index, parsed)
                else
                    root.gradientModel.setStopColor(stop.index, parsed)
            }

            function select() {
                root.gradientModel.selectedIndex = stop.index
            }

            objectName: "stopRow"
            // The list, not the parent: a row the list lets go of has none.
            width: stopList.width
            height: Themes.Primitives.size.s24

            Rectangle {
                objectName: "highlight"
                x: -Themes.Primitives.spacing.sp150
                y: -Themes.Primitives.spacing.sp025
                width: stop.width + 2 * Themes.Primitives.spacing.sp150
                height: stop.height + 2 * Themes.Primitives.spacing.sp025
                color: root.currentGradientStop === stop.index ? Themes.TokenInterface.semantics.foreground_muted
                                                               : "transparent"

                TapHandler {
                    onTapped: stop.select()
                }
            }

            RowLayout {
                width: stop.width
                spacing: Themes.Primitives.spacing.sp100

                Controls.SpinBox {
                    id: positionSpinBox

                    objectName: "positionSpinBox"
                    from: 0
                    to: 100
                    editable: true
                    value: Math.round(stop._position * 100)
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    Layout.horizontalStretchFactor: 1
                    Layout.preferredWidth: 100
                    onActiveFocusChanged: {
                        if (positionSpinBox.activeFocus)
                            stop.select()
                    }
                    onValueModified: root.gradientModel.setStopPosition(stop.index, positionSpinBox.value / 100)
                    onValueDragged: value => {
                        if (positionSpinBox.continuesPreviousChange)
                            root.gradientModel.setStopPositionMerged(stop.index, value / 100)
                        else
                            root.gradientModel.setStopPosition(stop.index, value / 100)
                    }
                }

                RowLayout {
                    spacing: Themes.Primitives.spacing.sp025
                    uniformCellSizes: false
                    Layout.fillWidth: true

                    Controls.TextField {
                        id: hexTextField

                        property color value: stop._color
                        property bool reportedOnFocusLoss: false

                        // Text that named no colour wrote nothing; left
                        // shown, its digits would also be what the alpha
                        // box writes.
                        function showValue() {
                            hexTextField.text = Qt.binding(() => Components.Utils.formatColor(hexTextField.value))
                        }

                        objectName: "hexTextField"
                        text: Components.Utils.formatColor(hexTextField.value)
                        groupPosition: Controls.ControlStyle.GroupPosition.First
                        styles: [Controls.TextFieldStyle.small]
                        Layout.fillWidth: true
                        Layout.horizontalStretchFactor: 3
                        Layout.preferredWidth: 300
                        leadingItem: ColorThumbnail {
                            anchors.fill: parent
                            value: stop._color

                            MouseArea {
                                objectName: "thumbnailMouseArea"
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: {
                                    stop.select()
                                    popup.open()
                                }
                            }
                        }
                        onActiveFocusChanged: {
                            if (hexTextField.activeFocus)
                                stop.select()
                        }
                        onEditingFinished: {
                            // Only a text the user changed is written
                            // when the focus leaves.
                            if (!Components.Utils.sameColorText(hexTextField.text, hexTextField.value)) {
                                // Return takes the focus before the field
                                // reports the key itself; that report is this one.
                                hexTextField.reportedOnFocusLoss = true
                                Qt.callLater(() => hexTextField.reportedOnFocusLoss = false)
                                stop.writeColor(hexTextField.text, alphaSpinBox.value, false)
                            }
                            hexTextField.showValue()
                        }
                        // Return and Enter write the text even unchanged.
                        onAccepted: {
                            if (!hexTextField.reportedOnFocusLoss)
                                stop.writeColor(hexTextField.text, alphaSpinBox.value, false)
                            hexTextField.showValue()
                        }
                    }

                    Controls.SpinBox {
                        id: alphaSpinBox

                        objectName: "alphaSpinBox"
                        from: 0
                        to: 100
                        editable: true
                        value: Components.Utils.alphaPercent(hexTextField.value)
                        groupPosition: Controls.ControlStyle.GroupPosition.Last
                        styles: [Controls.SpinBoxStyle.small]
                        Layout.fillWidth: true
                        Layout.horizontalStretchFactor: 1
                        Layout.preferredWidth: 100
                        onActiveFocusChanged: {
                            if (alphaSpinBox.activeFocus)
                                stop.select()
                        }
                        onValueModified: stop.writeColor(hexTextField.text, alphaSpinBox.value,
                                                         alphaSpinBox.continuesPreviousChange)
                        onValueDragged: value => stop.writeColor(hexTextField.text, value,
                                                                 alphaSpinBox.continuesPreviousChange)
                    }
                }

                Item {
                    width: Themes.Primitives.size.s24
                    height: Themes.Primitives.size.s24
                    Layout.preferredWidth: Themes.Primitives.size.s24
                    Layout.preferredHeight: Themes.Primitives.size.s24

                    Controls.IconButton {
                        objectName: "removeButton"
                        iconGlyph: Fonts.FontInterface.icons.minus_16
                        styles: [Controls.IconButtonStyle.medium]
                        visible: stopList.count > 1
                        onClicked: root.gradientModel.removeStop(stop.index)
                    }
                }
            }
        }
    }

    Image {
        id: checkerboard

        parent: root
        visible: false
        source: "assets/checkerboard.png"
        width: 12
        height: 12
        layer.enabled: true
        layer.wrapMode: ShaderEffectSource.Repeat
    }
}
