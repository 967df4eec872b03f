pragma Singleton
import QtQuick

// Colour helpers of the colour fields: hexadecimal RRGGBB text, alpha as a
// whole percentage, channels as 0 to 255, and the HSV hue.
QtObject {
    function formatColor(c: color): string {
        let text = c.toString().replace("#", "").toUpperCase()
        if (text.length === 8)
            text = text.substring(2)
        return text
    }

    // Whether a typed text names the shown colour's digits, in either case.
    function sameColorText(text: string, c: color): bool {
        return text.toUpperCase() === formatColor(c)
    }

    function alphaPercent(c: color): int {
        const text = c.toString().replace("#", "")
        if (text.length === 8)
            return Math.round(parseInt(text.substring(0, 2), 16) / 255 * 100)
        return 100
    }

    function buildColor(rrggbb: string, alpha: int): string {
        let digits = Math.round(alpha / 100 * 255).toString(16)
        while (digits.length < 2)
            digits = "0" + digits
        return "#" + digits.toUpperCase() + rrggbb.toUpperCase()
    }

    function colorComponent(c: real): int {
        return Math.round(c * 255)
    }

    // The stops a preview draws of a gradient model's gradient, made as
    // objects of the gradient they are for, which takes them with it.
    function gradientStops(model, holder) {
        return model ? model.previewStops().map(stop => gradientStopMaker.createObject(holder, stop)) : []
    }

    readonly property Component gradientStopMaker: Component {
        GradientStop {}
    }

    function hue(c: color): real {
        const h = c.hsvHue
        return h < 0 ? 0 : h
    }
}
