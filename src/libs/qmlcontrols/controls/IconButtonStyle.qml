pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of IconButton: colour variants (plain, highlighted, outlined,
// for controls and tool bars), paddings, glyph sizes and an outline.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large, root.icon16]
        radius.value: Themes.Primitives.radius.r4
        border.width: 0
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_subtle
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            icon.color: Themes.TokenInterface.semantics.text_default
        }

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.stroke_muted
            icon.color: Themes.TokenInterface.semantics.text_default
        }

        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style ghost: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            icon.color: Themes.TokenInterface.semantics.text_default
        }

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.stroke_muted
            icon.color: Themes.TokenInterface.semantics.text_default
        }

        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style primaryHighlighted: Controls.Style {
        includes: [root.primary]

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_elevated_muted
            border.color: Themes.TokenInterface.semantics.stroke_muted
            icon.color: Themes.TokenInterface.semantics.text_accent
        }
    }

    readonly property Controls.Style ghostHighlighted: Controls.Style {
        includes: [root.ghost]

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_elevated_muted
            border.color: Themes.TokenInterface.semantics.stroke_muted
            icon.color: Themes.TokenInterface.semantics.text_accent
        }
    }

    readonly property Controls.Style secondary: Controls.Style {
        includes: [root.primary, root.outline]

        Controls.Style {
            state: Controls.StyleState.Idle
            background: Themes.TokenInterface.semantics.background_default
        }
    }

    readonly property Controls.Style secondaryHighlighted: Controls.Style {
        includes: [root.secondary]

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_elevated_muted
            border.color: Themes.TokenInterface.semantics.stroke_muted
            icon.color: Themes.TokenInterface.semantics.text_accent
        }
    }

    readonly property Controls.Style controls: Controls.Style {
        includes: [root.ghost]

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.transparent
            icon.color: Themes.TokenInterface.semantics.text_default
        }

        Controls.Style {
            state: Controls.StyleState.ActiveHover
            background: Themes.TokenInterface.semantics.foreground_subtle
            icon.color: Themes.TokenInterface.semantics.text_default
        }
    }

    readonly property Controls.Style controlsHighlighted: Controls.Style {
        includes: [root.controls]

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_elevated_subtle
            icon.color: Themes.TokenInterface.semantics.text_default
        }

        Controls.Style {
            state: Controls.StyleState.ActiveHover
            background: Themes.TokenInterface.semantics.foreground_elevated_subtle
            icon.color: Themes.TokenInterface.semantics.text_default
        }
    }

    readonly property Controls.Style toolbar: Controls.Style {
        includes: [root.ghost]

        Controls.Style {
            state: Controls.StyleState.Idle
            icon.color: Themes.TokenInterface.semantics.text_default
        }
    }

    readonly property Controls.Style toolbarHighlighted: Controls.Style {
        includes: [root.toolbar]

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_elevated_muted
            icon.color: Themes.TokenInterface.semantics.text_default
        }
    }

    readonly property Controls.Style small: Controls.Style {
        padding.horizontal: 0
        padding.vertical: 0
    }

    readonly property Controls.Style medium: Controls.Style {
        padding.horizontal: Themes.Primitives.spacing.sp050
        padding.vertical: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style large: Controls.Style {
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
    }

    readonly property Controls.Style icon16: Controls.Style {
        icon.size: Themes.Primitives.size.s16
    }

    readonly property Controls.Style icon24: Controls.Style {
        icon.size: Themes.Primitives.size.s24
    }

    readonly property Controls.Style outline: Controls.Style {
        border.width: Themes.Primitives.stroke.thin
    }
}
