import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Label variants, icons and an indicator per state on the panel background.
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.titilliumSemiBold.status === FontLoader.Ready
    property alias hoverIndicator: hoverIndicator

    width: 520
    height: 300
    color: Themes.TokenInterface.semantics.background_default

    component Chevron: PathPolyline {
        path: [Qt.point(1, 1), Qt.point(5, 5), Qt.point(9, 1)]
    }

    Column {
        x: 12
        y: 12
        spacing: 4

        Row {
            spacing: 12
            Controls.Label { text: "Label" }
            Controls.Label { text: "Disabled"; enabled: false }
            Controls.Label { text: "Muted"; styles: [Controls.LabelStyle.muted] }
            Controls.Label { text: "Subtle"; styles: [Controls.LabelStyle.subtle] }
            Controls.Label { text: "Small"; styles: [Controls.LabelStyle.small] }
            Controls.Label { text: "Caption"; styles: [Controls.LabelStyle.caption] }
            Controls.Label { text: "Body 01"; styles: [Controls.LabelStyle.body01] }
        }
        Row {
            spacing: 12
            Controls.Label { text: "H1"; styles: [Controls.LabelStyle.h1] }
            Controls.Label { text: "H2"; styles: [Controls.LabelStyle.h2] }
            Controls.Label { text: "H3"; styles: [Controls.LabelStyle.h3] }
            Controls.Label { text: "H4"; styles: [Controls.LabelStyle.h4] }
            Controls.Label { text: "H5"; styles: [Controls.LabelStyle.h5] }
            Controls.Label { text: "H1 small"; styles: [Controls.LabelStyle.h1, Controls.LabelStyle.small] }
        }
        Row {
            spacing: 8
            Controls.Icon { text: Fonts.FontInterface.icons.add_16 }
            Controls.Icon { text: Fonts.FontInterface.icons.close_16 }
            Controls.Icon { text: Fonts.FontInterface.icons.search_16 }
            Controls.Icon { text: Fonts.FontInterface.icons.delete_trash_outline_16 }
            Controls.Icon { text: Fonts.FontInterface.icons.eye_open_16 }
            Controls.Icon { text: Fonts.FontInterface.icons.arrow_down_16; enabled: false }
            Controls.Icon { text: Fonts.FontInterface.icons.warning_16; styles: [Controls.IconStyle.error] }
            Controls.Icon { text: Fonts.FontInterface.icons.error_fill_16; styles: [Controls.IconStyle.error]; enabled: false }
            Controls.Icon { text: Fonts.FontInterface.icons.zoom_out_fill_16; styles: [Controls.IconStyle.small] }
        }
        Row {
            spacing: 12
            Controls.Indicator { Chevron {} }
            Controls.Indicator { id: hoverIndicator; hoverEnabled: true; Chevron {} }
            Controls.Indicator { pressed: true; Chevron {} }
            Controls.Indicator { enabled: false; Chevron {} }
        }
    }
}
