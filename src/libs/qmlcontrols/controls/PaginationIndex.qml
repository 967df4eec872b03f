import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// Shows the current page over the page count, such as 3/10. Display only.
T.Control {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style
    property int count: 0
    property int currentIndex: 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom
    spacing: _style.spacing.value

    // The three texts read as one phrase to a screen reader, not as three
    // loose numbers.
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("%1 of %2").arg(String(control.currentIndex + 1)).arg(String(control.count))

    Controls.StyleCascade {
        id: _style

        base: [PaginationIndexStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    contentItem: Row {
        spacing: control.spacing

        Text {
            // A double, so the last int index does not wrap.
            text: String(control.currentIndex + 1)
            color: _style.accent
            lineHeightMode: Text.FixedHeight
            lineHeight: _labelStyle.text.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _labelStyle.text.size
            font.variableAxes: ({ "wght": _labelStyle.text.weight })

            Controls.StyleCascade {
                id: _labelStyle

                parentCascade: _style
                part: Controls.StylePart.Label
            }
        }

        Text {
            text: "/"
            color: _label2Style.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _label2Style.text.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _label2Style.text.size
            font.variableAxes: ({ "wght": _label2Style.text.weight })

            Controls.StyleCascade {
                id: _label2Style

                parentCascade: _style
                part: Controls.StylePart.Label
            }
        }

        Text {
            text: String(control.count)
            color: _label3Style.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _label3Style.text.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _label3Style.text.size
            font.variableAxes: ({ "wght": _label3Style.text.weight })

            Controls.StyleCascade {
                id: _label3Style

                parentCascade: _style
                part: Controls.StylePart.Label
            }
        }
    }
}
