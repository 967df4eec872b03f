import QtQuick
import ZizIdozivez.Themes as Themes

// A group of label and control rows, hidden and shown together.
Column {
    width: parent ? parent.width : 0
    spacing: Themes.Primitives.spacing.sp050
}
