pragma Singleton
import QtQuick
import ZizIdozivez.Components as Components

// The text rules the appearance sections share: colours typed as digits and
// numbers typed as percent.
QtObject {
    // The colour Qt makes of a text, or null where it names none
    // (Qt.color throws for a non-colour).
    function parsedColor(text: string): var {
        try {
            const parsed = Qt.color(text)
            return parsed && parsed.valid ? parsed : null
        } catch (error) {
            return null
        }
    }

    // True while a colour field still holds the digits it shows.
    function sameDigits(text: string, shown: color): bool {
        return text.toUpperCase() === Components.Utils.formatColor(shown)
    }

    function percentText(value: real, locale: var): string {
        return Number(value).toLocaleString(locale, "f", 0) + " %"
    }

    // The number in a percent text; a text without digits, or one the
    // locale cannot read, keeps the current value.
    function percentValue(text: string, locale: var, pattern: var, current: real): real {
        const match = pattern.exec(text)
        if (!match || !/\d/.test(match[1]))
            return current
        try {
            const number = Number.fromLocaleString(locale, match[1])
            return isNaN(number) ? current : number
        } catch (error) {
            return current
        }
    }
}
