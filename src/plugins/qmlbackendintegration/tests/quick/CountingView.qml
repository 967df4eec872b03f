import QtQuick

// Counts its creations in the test case that is its loader's ancestor.
Item {
    property var backend
    Component.onCompleted: {
        for (let p = parent; p; p = p.parent) {
            if (p.created !== undefined) {
                p.created += 1
                return
            }
        }
    }
}
