import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A track with a fill up to the value, or a bar sweeping across it once a
// second while indeterminate. progressBarState recolours the fill only.
T.ProgressBar {
    id: control

    enum ProgressBarState { Active, Success, Error }

    property int progressBarState: ProgressBar.ProgressBarState.Active
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [ProgressBarStyle.base]
        styles: control.styles
        overrides: [control.progressBarState === ProgressBar.ProgressBarState.Success ? ProgressBarStyle.success : null,
                    control.progressBarState === ProgressBar.ProgressBarState.Error ? ProgressBarStyle.error : null]
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: progressStyle

        parentCascade: _style
        part: Controls.StylePart.Progress
    }

    Controls.StyleCascade {
        id: trackStyle

        parentCascade: _style
        part: Controls.StylePart.Track
    }

    contentItem: Item {
        implicitWidth: 200
        implicitHeight: _style.height.value
        clip: true

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: _style.radius.value
            color: progressStyle.background
            visible: !control.indeterminate
        }

        Item {
            anchors.fill: parent
            clip: true
            visible: control.indeterminate

            XAnimator on x {
                objectName: "sweepAnimator"
                from: -0.5 * control.width
                to: control.width
                duration: 1000
                loops: Animation.Infinite
                running: control.indeterminate
            }

            Rectangle {
                width: 0.5 * control.width
                height: control.height
                radius: _style.radius.value
                color: progressStyle.background
            }
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: _style.height.value
        height: _style.height.value
        y: (control.height - height) * 0.5
        radius: _style.radius.value
        color: trackStyle.background
    }
}
