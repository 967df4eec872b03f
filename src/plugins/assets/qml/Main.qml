import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.Assets

Rectangle {
    color: Themes.TokenInterface.semantics.background_default

    DropArea {
        anchors.fill: parent
        onEntered: drag => drag.accepted = AssetsBackend.canImportUrls(drag.urls)
        onDropped: drop => AssetsBackend.importUrls(drop.urls)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Themes.Primitives.spacing.sp150
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.bottomMargin: Themes.Primitives.spacing.sp150
        spacing: Themes.Primitives.spacing.sp100

        AssetsHeader {
            Layout.fillWidth: true
            Layout.rightMargin: Themes.Primitives.spacing.sp150
        }

        AssetsSectionView {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
