import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ComponentsView

Rectangle {
    color: Themes.TokenInterface.semantics.background_default

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Themes.Primitives.spacing.sp150
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.bottomMargin: Themes.Primitives.spacing.sp150
        spacing: Themes.Primitives.spacing.sp100

        ComponentsHeader {
            objectName: "componentsHeader"
            Layout.fillWidth: true
            Layout.rightMargin: Themes.Primitives.spacing.sp150
        }

        // Runs to the right edge, where its scroll bar sits.
        ComponentsSectionView {
            objectName: "componentsSectionView"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
