import QtQuick

// Placeholder until the variables panel is built.
Rectangle {
    color: "transparent"
}
