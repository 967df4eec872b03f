import QtQuick

// Creates the canvas's menus so that they register themselves.
Item {
    CanvasContextMenu {}
}
