import QtQuick
import ZizIdozivez.Themes as Themes

// The row of items at the right end of an input control; hovered follows
// the control it sits in.
Row {
    property bool hovered: !!parent && !!parent.hovered

    spacing: Themes.Primitives.spacing.sp100
}
