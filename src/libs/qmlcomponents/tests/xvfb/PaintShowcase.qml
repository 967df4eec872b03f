import QtQuick
import ZizIdozivez.Components as Components
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// A colour editor at #80FF0000 beside a three-stop gradient picker, with a
// lone thumbnail, the gradient's swatch and a wider one of 5000 stops, and
// an image picker of a long name, for tools/screenshot paint-editors.
Rectangle {
    id: root

    property alias thumbnail: thumbnail
    property alias editor: editor
    property alias picker: picker
    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready

    width: 620
    height: 900
    color: Themes.TokenInterface.semantics.background_default

    Components.ColorThumbnail {
        id: thumbnail

        x: 8
        y: 8
        value: "#80ff0000"
    }

    Components.ColorEditor {
        id: editor

        x: 20
        y: 40
        width: 260
        color: "#80ff0000"
    }

    Components.GradientModel {
        id: model

        Component.onCompleted: {
            model.setStopColor(0, "#ff0000")
            model.setStopColor(1, "#800000ff")
            model.addStop(0.4, "#ffff00")
            model.selectedIndex = 1
        }
    }

    Components.GradientPicker {
        id: picker

        x: 320
        y: 40
        width: 260
        gradientModel: model
    }

    Components.GradientThumbnail {
        x: 32
        y: 8
        gradientModel: model
    }

    // Red and blue in turn: drawn from 1024 even steps of it.
    Components.GradientModel {
        id: manyStops

        Component.onCompleted: {
            manyStops.removeStop(1)
            manyStops.removeStop(0)
            for (let i = 0; i < 5000; ++i)
                manyStops.addStop(i / 4999, i % 2 ? "#0000ff" : "#ff0000")
        }
    }

    Components.GradientThumbnail {
        x: 56
        y: 8
        width: 64
        gradientModel: manyStops
    }

    Components.ImagePicker {
        x: 320
        y: 420
        width: 260
        imageModel: Components.ImageModel {
            displayName: "Photo " + "a".repeat(3000)
        }
    }
}
