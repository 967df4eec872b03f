import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Toggles, sliders, spin boxes, a scroll bar and a progress bar. The gallery
// test opens the combo box and hovers "checkHovered" with the real pointer.
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    width: 640
    height: 360
    color: Themes.TokenInterface.semantics.background_default

    Column {
        x: 12
        y: 12
        spacing: 12

        Row {
            spacing: 16

            Controls.CheckBox { objectName: "checkIdle"; text: "Idle"; hoverEnabled: true }
            Controls.CheckBox { objectName: "checkHovered"; text: "Hovered"; hoverEnabled: true }
            Controls.CheckBox {
                objectName: "checkChecked"; text: "Checked"; checked: true
                styles: [Controls.CheckBoxStyle.highlight]
            }
            Controls.CheckBox {
                objectName: "checkPartial"; text: "Partial"; tristate: true; checkState: Qt.PartiallyChecked
                styles: [Controls.CheckBoxStyle.highlight]
            }
            Controls.CheckBox { objectName: "checkDisabled"; text: "Disabled"; enabled: false; checked: true }
        }

        Row {
            spacing: 16

            Controls.RadioButton { objectName: "radioOff"; text: "Off" }
            Controls.RadioButton { objectName: "radioOn"; text: "On"; checked: true }
            Controls.Switch { objectName: "switchOff"; text: "Off" }
            Controls.Switch {
                objectName: "switchOn"; text: "On"; checked: true
                iconGlyphChecked: Fonts.FontInterface.icons.tickMark_16
            }
        }

        Row {
            spacing: 16

            Controls.Slider { objectName: "slider"; width: 200; value: 0.5 }
            Controls.RangeSlider {
                objectName: "rangeSlider"; width: 200
                first.value: 0.25
                second.value: 0.75
            }
        }

        Row {
            spacing: 16

            Controls.SpinBox { objectName: "spin"; width: 120; value: 42 }
            Controls.SpinBox { objectName: "spinSmall"; width: 120; value: 7; styles: [Controls.SpinBoxStyle.small] }

        }

        Row {
            spacing: 16

            Flickable {
                objectName: "scrollView"
                width: 120
                height: 100
                contentHeight: 400
                clip: true

                T.ScrollBar.vertical: Controls.ScrollBar {
                    objectName: "scrollBar"
                    policy: T.ScrollBar.AlwaysOn
                }
            }

            Column {
                spacing: 12

                Controls.ProgressBar { objectName: "progress"; value: 0.5 }
                Controls.ProgressBar { objectName: "progressDone"; value: 1; progressBarState: 1 }
                Controls.ProgressBar { objectName: "progressFailed"; value: 0.3; progressBarState: 2 }
            }
        }
    }

    Controls.ComboBox {
        objectName: "combo"
        x: 468
        y: 56
        width: 160
        model: ["Apple", "Banana", "Coconut"]
    }
}
