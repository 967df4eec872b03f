import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Read-only text the user can select and copy, styled like a label.
TextEdit {
    id: root

    property list<Controls.Style> styles

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    horizontalAlignment: Text.AlignLeft
    selectionColor: Themes.TokenInterface.semantics.primary_subtle
    selectedTextColor: Themes.TokenInterface.semantics.text_default
    color: _style.text.color
    font.family: Fonts.FontInterface.interFont.font.family
    font.pixelSize: _style.text.size
    font.variableAxes: ({ "wght": _style.text.weight })

    Controls.StyleCascade {
        id: _style

        base: [Controls.LabelStyle.base]
        styles: root.styles
        state: root.enabled ? Controls.StyleState.Idle : Controls.StyleState.Disable
    }
}
