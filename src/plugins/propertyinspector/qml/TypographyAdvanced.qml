import QtQuick

// The advanced typography pop-up lands here with the typography sections.
Item {
    objectName: "typographyAdvanced"
}
