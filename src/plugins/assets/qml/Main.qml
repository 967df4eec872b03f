import QtQuick

// The panel's root; the panel itself comes later.
Rectangle {
    color: "transparent"
}
