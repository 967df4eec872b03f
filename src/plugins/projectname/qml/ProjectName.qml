import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Themes as Themes
import ZizIdozivez.UiUtils as UiUtils

// The open project's name, renamed in place; the text is checked as a file
// name of the project's folder while it is typed.
Rectangle {
    id: root

    required property var controller

    color: Themes.TokenInterface.semantics.background_default

    component PanelHeader: T.TextField {
        id: control

        readonly property Themes.Primitives.TypographyToken typography: Themes.Primitives.typography.h4

        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                contentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 contentHeight + topPadding + bottomPadding)
        topPadding: Themes.Primitives.spacing.sp025
        bottomPadding: Themes.Primitives.spacing.sp025
        leftPadding: Themes.Primitives.spacing.sp050
        rightPadding: Themes.Primitives.spacing.sp050
        font.family: control.typography.family
        font.pixelSize: control.typography.size
        font.variableAxes: ({ "wght": control.typography.weight })
        color: Themes.TokenInterface.semantics.text_default
        selectionColor: Themes.TokenInterface.semantics.foreground_elevated_default
        selectedTextColor: Themes.TokenInterface.semantics.text_default
        placeholderTextColor: Themes.TokenInterface.semantics.text_subtle
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        placeholderText: qsTr("Project Name")
        // The hover colour needs hover events whatever the platform's default.
        hoverEnabled: true

        onActiveFocusChanged: {
            if (control.activeFocus)
                control.selectAll()
        }

        background: Rectangle {
            objectName: "background"
            implicitWidth: 200
            implicitHeight: control.typography.lineHeight
            radius: Themes.Primitives.radius.r4
            color: control.enabled && !control.activeFocus && control.hovered
                   ? Themes.TokenInterface.semantics.foreground_subtle : "transparent"
            border.width: control.activeFocus ? Themes.Primitives.stroke.thin : 0
            border.color: control.acceptableInput ? Themes.TokenInterface.semantics.stroke_strong
                                                  : Themes.TokenInterface.semantics.notification_danger_default
        }

        cursorDelegate: Rectangle {
            id: cursor

            objectName: "cursor"
            width: Themes.Primitives.stroke.s1
            height: 17
            color: Themes.TokenInterface.semantics.text_default
            visible: control.cursorVisible

            // The text input moves the cursor and gives it the line's height
            // each time; keep it 17 high, centred on the line.
            onHeightChanged: {
                if (cursor.height === 17)
                    return
                const lineHeight = cursor.height
                cursor.height = 17
                cursor.y += (lineHeight - 17) / 2
            }

            SequentialAnimation on visible {
                running: control.cursorVisible
                loops: Animation.Infinite

                PropertyAnimation { to: false; duration: 500 }
                PropertyAnimation { to: true; duration: 500 }
            }
        }

        Text {
            id: placeholder

            objectName: "placeholder"
            text: control.placeholderText
            font: control.font
            color: control.placeholderTextColor
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: control.typography.lineHeight
            elide: Text.ElideRight
            renderType: control.renderType
            visible: !control.length && !control.preeditText
                     && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: control.leftPadding
            anchors.rightMargin: control.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            anchors.alignWhenCentered: false
        }
    }

    PanelHeader {
        id: field

        objectName: "field"
        anchors.fill: parent
        anchors.margins: Themes.Primitives.spacing.sp150
        anchors.bottomMargin: Themes.Primitives.spacing.sp100 + Themes.Primitives.stroke.s1
        text: root.controller.name
        validator: UiUtils.FileNameValidator {
            path: root.controller.projectDirectory
            originalFileBaseName: root.controller.originalFileBaseName
        }

        onEditingFinished: {
            root.controller.setName(field.text)
            field.text = Qt.binding(() => root.controller.name)
            field.focus = false
        }
        onActiveFocusChanged: {
            if (!field.activeFocus && !field.acceptableInput)
                field.text = Qt.binding(() => root.controller.name)
        }
        Keys.onEscapePressed: {
            field.text = Qt.binding(() => root.controller.name)
            field.focus = false
        }
    }

    Rectangle {
        objectName: "separator"
        height: Themes.Primitives.stroke.s1
        color: Themes.TokenInterface.semantics.stroke_subtle
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.rightMargin: Themes.Primitives.spacing.sp150
    }
}
