import QtQuick
import ZizIdozivez.Themes as Themes
import ZizIdozivezTheme as FromCPP

// A project's thumbnail fitted into a frame, or the placeholder emblem when
// there is no picture.
Rectangle {
    id: root

    required property string previewSource
    required property real decodeWidth
    required property real decodeHeight
    required property int placeholderSize
    // Read once: the preview does not follow a later theme switch.
    readonly property bool darkTheme: FromCPP.Theme.flag(FromCPP.Theme.DarkUserInterface)
    readonly property bool hasPreview: preview.status === Image.Ready && preview.implicitWidth > 0

    function wholePixels(value: real): int {
        return isNaN(value) ? 0 : Math.trunc(value)
    }

    color: Themes.TokenInterface.semantics.base_inverted
    radius: Themes.Primitives.radius.r4
    border.width: Themes.Primitives.stroke.s1
    border.color: Themes.TokenInterface.semantics.stroke_subtle
    clip: true

    Image {
        id: preview

        readonly property real fitScale: {
            const m = Themes.Primitives.spacing.sp050
            return Math.min(1, (root.width - 2 * m) / preview.implicitWidth,
                            (root.height - 2 * m) / preview.implicitHeight)
        }

        source: root.previewSource
        asynchronous: true
        sourceSize.width: root.wholePixels(root.decodeWidth)
        sourceSize.height: root.wholePixels(root.decodeHeight)
        fillMode: Image.Stretch
        width: preview.implicitWidth * preview.fitScale
        height: preview.implicitHeight * preview.fitScale
        anchors.centerIn: root
    }

    Image {
        id: placeholder
        objectName: "placeholder"
        source: "assets/placeholder_%1_%2.png".arg(root.darkTheme ? "dark" : "light").arg(root.placeholderSize)
        visible: !root.hasPreview && preview.status !== Image.Loading
        anchors.centerIn: root
    }
}
