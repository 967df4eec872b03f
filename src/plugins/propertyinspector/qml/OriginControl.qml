import QtQuick

// The transform-origin picker lands here with the geometry sections.
Item {
    objectName: "originControl"
}
