pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls

// The corners of controls drawn as one shape in a group: the first keeps its
// left corners round, the middle ones are square, the last keeps its right.
QtObject {
    id: root

    enum GroupPosition {
        None,
        First,
        Middle,
        Last
    }

    readonly property Controls.Style groupFirst: Controls.Style {
        radius.topRight: 0
        radius.bottomRight: 0
    }
    readonly property Controls.Style groupMiddle: Controls.Style {
        radius.value: 0
    }
    readonly property Controls.Style groupLast: Controls.Style {
        radius.topLeft: 0
        radius.bottomLeft: 0
    }

    function groupStyle(position: int): Controls.Style {
        if (position === ControlStyle.GroupPosition.First)
            return root.groupFirst
        if (position === ControlStyle.GroupPosition.Middle)
            return root.groupMiddle
        if (position === ControlStyle.GroupPosition.Last)
            return root.groupLast
        return null
    }
}
