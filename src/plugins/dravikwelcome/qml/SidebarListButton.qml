import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// A full-width sidebar entry: leading glyph, text, an optional short text at
// the right and an optional trailing glyph.
T.AbstractButton {
    id: root

    property string leadingIconGlyph
    property string trailingIconGlyph
    property string secondaryText
    property bool highlighted: false

    hoverEnabled: true

    component IconGlyph: Text {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Layout.preferredWidth: Themes.Primitives.size.s16
        Layout.preferredHeight: Themes.Primitives.size.s16
        font.family: Fonts.FontInterface.iconFont.font.family
        font.pixelSize: Themes.Primitives.size.s16
    }

    padding: Themes.Primitives.spacing.sp100
    implicitWidth: root.implicitContentWidth + root.leftPadding + root.rightPadding
    implicitHeight: root.implicitContentHeight + root.topPadding + root.bottomPadding

    background: Rectangle {
        objectName: "background"
        radius: Themes.Primitives.radius.r4
        color: root.highlighted || root.hovered ? Themes.TokenInterface.semantics.foreground_muted
                                                : Themes.TokenInterface.semantics.background_default
    }

    contentItem: RowLayout {
        spacing: Themes.Primitives.spacing.sp100

        IconGlyph {
            objectName: "leadingGlyph"
            text: root.leadingIconGlyph
            color: root.highlighted ? Themes.TokenInterface.semantics.text_default
                                    : Themes.TokenInterface.semantics.text_muted
        }
        Controls.Label {
            objectName: "textLabel"
            text: root.text
            styles: [Controls.LabelStyle.primary, Controls.LabelStyle.medium]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Controls.Label {
            objectName: "secondaryLabel"
            text: root.secondaryText
            visible: root.secondaryText.length > 0
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.caption]
            Layout.rightMargin: Themes.Primitives.spacing.sp050
        }
        IconGlyph {
            objectName: "trailingGlyph"
            text: root.trailingIconGlyph
            visible: root.trailingIconGlyph.length > 0
            color: Themes.TokenInterface.semantics.text_muted
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
