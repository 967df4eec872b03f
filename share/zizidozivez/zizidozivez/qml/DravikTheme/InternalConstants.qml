import QtQml

// Sizes shared by the designer's own QML.
QtObject {
    readonly property int height: 24
    readonly property int width: 96
    readonly property int iconSize: 16
    readonly property int sectionHeadHeight: 21
    readonly property int contextMenuItemHeight: 19
    readonly property int scrollBarThickness: 10
}
