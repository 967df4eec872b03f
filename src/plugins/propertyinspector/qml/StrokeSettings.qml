import QtQuick

// The stroke settings pop-up lands here with the appearance sections.
Item {
    objectName: "strokeSettings"
}
