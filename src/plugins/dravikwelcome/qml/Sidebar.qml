import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.WelcomePage

// The page's left column: main menu and wordmark, the project count and the
// links of a first visit. It opens nothing itself; the page does.
Rectangle {
    id: root

    required property int projectCount
    required property QtObject themeModel
    required property var projectsModel
    required property bool telemetryEnabled
    // False until the program's first frame is up: the main menu is made
    // after it, or at the first click, whichever comes first.
    property bool popupsReady: true
    readonly property string releaseNotesUrl: "https://tarnwick.com/orvex/releases/0.6"
    readonly property string documentationUrl: "https://tarnwick.com/orvex/documentation"
    readonly property string bugReportUrl: "https://tarnwick.com/orvex/feedback"

    signal linkRequested(string url)
    signal toggleTelemetryRequested()

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: Themes.Primitives.stroke.thin
        color: Themes.TokenInterface.semantics.stroke_subtle
    }

    color: Themes.TokenInterface.semantics.background_default
    implicitWidth: 300

    Rectangle {
        objectName: "edgeLine"
        width: Themes.Primitives.stroke.thin
        color: Themes.TokenInterface.semantics.stroke_subtle
        anchors.top: root.top
        anchors.bottom: root.bottom
        anchors.right: root.right
    }

    ColumnLayout {
        objectName: "contentColumn"
        anchors.top: root.top
        anchors.left: root.left
        anchors.right: root.right
        anchors.topMargin: Themes.Primitives.spacing.sp200
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.rightMargin: Themes.Primitives.spacing.sp150
        spacing: Themes.Primitives.spacing.sp300

        Row {
            spacing: Themes.Primitives.spacing.sp075
            Layout.preferredHeight: Themes.Primitives.size.s32

            Controls.IconButton {
                id: mainMenuButton
                objectName: "mainMenuButton"
                anchors.verticalCenter: parent.verticalCenter
                iconGlyph: Fonts.FontInterface.icons.orvex_icon_fill_24
                styles: [Controls.IconButtonStyle.toolbar, Controls.IconButtonStyle.small,
                         Controls.IconButtonStyle.icon24]
                // The look follows the menu; the button never toggles itself.
                checkable: false
                checked: mainMenuLoader.item ? mainMenuLoader.item.opened : false
                onClicked: {
                    mainMenuLoader.active = true
                    mainMenuLoader.item.popup(mainMenuButton, 0,
                                              mainMenuButton.height + Themes.Primitives.spacing.sp050)
                }

                // Made from its address: the menu's types then load when it is
                // made, not with the page.
                Loader {
                    id: mainMenuLoader
                    active: root.popupsReady
                    Component.onCompleted: mainMenuLoader.setSource(Qt.resolvedUrl("WelcomeMenu.qml"), {
                        objectName: "mainMenu",
                        themeModel: root.themeModel,
                        projectsModel: root.projectsModel,
                        projectCount: root.projectCount,
                        telemetryEnabled: root.telemetryEnabled
                    })
                    onLoaded: {
                        mainMenuLoader.item.projectCount = Qt.binding(() => root.projectCount)
                        mainMenuLoader.item.telemetryEnabled = Qt.binding(() => root.telemetryEnabled)
                        mainMenuLoader.item.toggleTelemetryRequested.connect(root.toggleTelemetryRequested)
                    }
                }
            }

            Shape {
                id: wordmark
                objectName: "wordmark"
                anchors.verticalCenter: parent.verticalCenter
                width: 63
                height: 18
                preferredRendererType: Shape.CurveRenderer

                // "Orvex" in a 56 by 16 box; each counter winds against its
                // letter so the winding fill leaves it open.
                readonly property string outline: "M 7 0 C 10.866 0 14 3.582 14 8 C 14 12.418 10.866 16 7 16 "
                                                  + "C 3.134 16 0 12.418 0 8 C 0 3.582 3.134 0 7 0 Z "
                                                  + "M 7 2.6 C 4.68 2.6 2.8 5.018 2.8 8 C 2.8 10.982 4.68 13.4 7 13.4 "
                                                  + "C 9.32 13.4 11.2 10.982 11.2 8 C 11.2 5.018 9.32 2.6 7 2.6 Z "
                                                  + "M 16 5 H 18.6 V 7 C 19.4 5.6 20.8 4.8 22.6 4.8 H 24 V 7.4 H 22.6 "
                                                  + "C 20.2 7.4 18.6 8.8 18.6 11.4 V 16 H 16 V 5 Z "
                                                  + "M 25 5 H 27.8 C 27.8 5 30 12.6 30 12.6 C 30 12.6 32.2 5 32.2 5 H 35 "
                                                  + "C 35 5 31.4 16 31.4 16 H 28.6 C 28.6 16 25 5 25 5 Z "
                                                  + "M 46 11 H 38.6 C 38.9 12.5 39.8 13.5 41 13.5 C 42.1 13.5 42.9 13 43.4 12.3 "
                                                  + "H 45.8 C 45 14.6 43.2 16 41 16 C 38.2 16 36 13.5 36 10.5 "
                                                  + "C 36 7.5 38.2 5 41 5 C 43.8 5 46 7.5 46 10.5 V 11 Z "
                                                  + "M 38.7 8.9 H 43.3 C 43 7.8 42.1 7.3 41 7.3 C 39.9 7.3 39 7.8 38.7 8.9 Z "
                                                  + "M 47.2 5 H 50 C 50 5 51.5 8.6 51.5 8.6 C 51.5 8.6 53 5 53 5 H 55.8 "
                                                  + "C 55.8 5 52.9 10.4 52.9 10.4 C 52.9 10.4 56 16 56 16 H 53.2 "
                                                  + "C 53.2 16 51.5 12.3 51.5 12.3 C 51.5 12.3 49.8 16 49.8 16 H 47 "
                                                  + "C 47 16 50.1 10.4 50.1 10.4 C 50.1 10.4 47.2 5 47.2 5 Z"

                // The curve renderer does not draw its path again in a scene
                // graph made anew, as when the page comes back from behind a
                // project: the path is set anew.
                Connections {
                    target: wordmark.Window.window
                    function onSceneGraphInitialized() {
                        wordmarkOutline.path = ""
                        wordmarkOutline.path = Qt.binding(() => wordmark.outline)
                    }
                }

                ShapePath {
                    strokeWidth: -1
                    fillRule: ShapePath.WindingFill
                    fillColor: Themes.TokenInterface.semantics.text_default
                    scale: Qt.size(wordmark.width / 56, wordmark.height / 16)

                    PathSvg {
                        id: wordmarkOutline

                        path: wordmark.outline
                    }
                }
            }
        }

        Divider {}

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Themes.Primitives.spacing.sp200

            Controls.Label {
                text: qsTr("Projects")
                styles: [Controls.LabelStyle.primary, Controls.LabelStyle.h5]
            }
            SidebarListButton {
                objectName: "allProjectsButton"
                Layout.fillWidth: true
                text: qsTr("All")
                leadingIconGlyph: Fonts.FontInterface.icons.layouts_alt_16
                highlighted: true
                secondaryText: root.projectCount.toString()
            }
        }

        Divider {}

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Themes.Primitives.spacing.sp200

            Controls.Label {
                text: qsTr("First Visit")
                styles: [Controls.LabelStyle.primary, Controls.LabelStyle.h5]
            }
            Controls.Label {
                objectName: "firstVisitDescription"
                text: qsTr("Quick links to get you started.")
                styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Themes.Primitives.spacing.sp050

                SidebarListButton {
                    objectName: "releaseNotesButton"
                    Layout.fillWidth: true
                    text: qsTr("Release note")
                    leadingIconGlyph: Fonts.FontInterface.icons.note_16
                    trailingIconGlyph: Fonts.FontInterface.icons.arrow_outward_16px
                    onClicked: root.linkRequested(root.releaseNotesUrl)
                }
                SidebarListButton {
                    objectName: "documentationButton"
                    Layout.fillWidth: true
                    text: qsTr("Documentation")
                    leadingIconGlyph: Fonts.FontInterface.icons.document_16
                    trailingIconGlyph: Fonts.FontInterface.icons.arrow_outward_16px
                    onClicked: root.linkRequested(root.documentationUrl)
                }
                SidebarListButton {
                    objectName: "feedbackButton"
                    Layout.fillWidth: true
                    text: qsTr("Share feedback")
                    leadingIconGlyph: Fonts.FontInterface.icons.feedback_outline_16
                    trailingIconGlyph: Fonts.FontInterface.icons.arrow_outward_16px
                    onClicked: root.linkRequested(root.bugReportUrl)
                }
            }
        }

        Divider {}
    }
}
