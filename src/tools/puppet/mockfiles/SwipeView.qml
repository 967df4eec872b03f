import QtQuick 2.6
import QtQuick.Layouts 1.3

StackLayout {
    id: root

    property bool interactive: true

    default property alias contentData: root.data
}
