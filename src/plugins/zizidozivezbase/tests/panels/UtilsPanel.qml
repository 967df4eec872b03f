import QtQuick
import DravikQuickUtils

Item {
    property var utils: Utils
    property rect rightEdge: Utils.screenContaining(0, 0)
    IntValidator { id: intValidator }
    DoubleValidator { id: doubleValidator }
    property var validators: [intValidator, doubleValidator]
}
