import QtQuick
import QtQuick.Controls
import QtQml.Models
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ComponentsView

// One scroll over all sections. Each section's grid covers only the slice
// of it inside the viewport, so delegates follow the viewport's size, not
// the library's.
Flickable {
    id: root

    readonly property bool gridMode: ComponentsBackend.gridView
    readonly property real rowHeight: Themes.Primitives.size.s16 + 2 * Themes.Primitives.spacing.sp050
    readonly property real rowSpacing: Themes.Primitives.spacing.sp050
    readonly property real cardGap: Themes.Primitives.spacing.sp075
    readonly property real cardHeight: 129
    readonly property real cardMaxWidth: 200
    readonly property real rightInset: Themes.Primitives.spacing.sp150
    readonly property real contentAreaWidth: root.width - root.rightInset
    readonly property real gridInset: root.gridMode ? root.cardGap : 0
    readonly property real areaWidth: root.contentAreaWidth - 2 * root.gridInset
    readonly property int columns: root.gridMode
        ? Math.max(1, Math.ceil(root.areaWidth / (root.cardMaxWidth + root.cardGap))) : 1
    readonly property real cellWidth: root.areaWidth / root.columns
    readonly property real cellHeight: root.gridMode ? root.cardHeight + root.cardGap
                                                     : root.rowHeight + root.rowSpacing

    function text(value) { return value === null || value === undefined ? "" : value }

    function openMenu(componentId, parentItem, position) {
        ComponentsBackend.setMenuComponent(componentId)
        componentMenu.popup(parentItem, position)
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: root.width
    contentHeight: sections.implicitHeight

    ComponentsContextMenu {
        id: componentMenu

        objectName: "componentMenu"
    }

    Component {
        id: rowDelegate

        Item {
            id: rowCell

            required property var model

            width: root.cellWidth
            height: root.rowHeight

            ComponentsListRow {
                anchors.fill: parent
                display: root.text(rowCell.model.display)
                onMenuRequested: (parentItem, position) => root.openMenu(rowCell.model.componentId, parentItem,
                                                                         position)
            }
        }
    }

    Component {
        id: cardDelegate

        Item {
            id: cell

            required property var model

            width: root.cellWidth
            height: root.cellHeight

            ComponentsCard {
                anchors.centerIn: parent
                width: root.cellWidth - root.cardGap
                height: root.cardHeight
                display: root.text(cell.model.display)
                previewSource: root.text(cell.model.previewSource)
                previewMaxWidth: root.cardMaxWidth
                onMenuRequested: (parentItem, position) => root.openMenu(cell.model.componentId, parentItem,
                                                                         position)
            }
        }
    }

    Column {
        id: sections

        objectName: "sections"
        width: root.contentAreaWidth
        spacing: Themes.Primitives.spacing.sp050

        Repeater {
            model: ComponentsBackend.componentsModel

            Column {
                id: section

                required property int index
                required property var model
                readonly property int componentCount: {
                    const count = section.model.childCount
                    return count === null || count === undefined ? 0 : count
                }
                readonly property int cellRows: Math.ceil(section.componentCount / root.columns)

                width: sections.width
                spacing: Themes.Primitives.spacing.sp050

                ComponentsSectionHeader {
                    id: header

                    width: section.width
                    text: root.text(section.model.display)
                }

                Item {
                    id: componentsArea

                    readonly property real areaTop: section.y + componentsArea.y
                    readonly property real sliceTop:
                        Math.max(0, Math.min(root.contentY - componentsArea.areaTop, componentsArea.height))
                    readonly property real sliceBottom:
                        Math.max(0, Math.min(root.contentY + root.height - componentsArea.areaTop,
                                             componentsArea.height))

                    visible: header.expanded && section.componentCount > 0
                    width: section.width
                    height: componentsArea.visible ? section.cellRows * root.cellHeight : 0

                    GridView {
                        id: componentsView

                        x: root.gridInset
                        y: componentsArea.sliceTop
                        width: root.areaWidth
                        height: componentsArea.sliceBottom - componentsArea.sliceTop
                        contentY: componentsArea.sliceTop
                        cellWidth: root.cellWidth
                        cellHeight: root.cellHeight
                        interactive: false
                        clip: true
                        visible: componentsView.height > 0

                        model: DelegateModel {
                            model: ComponentsBackend.componentsModel
                            rootIndex: ComponentsBackend.sectionIndex(section.index)
                            delegate: root.gridMode ? cardDelegate : rowDelegate
                        }
                    }
                }
            }
        }
    }

    ScrollBar.vertical: Controls.ScrollBar {
        id: verticalScrollBar

        parent: root
        x: root.width - verticalScrollBar.width
        y: 0
        height: root.height
        orientation: Qt.Vertical
        policy: verticalScrollBar.isNeeded ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        autoHide: true
        styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
    }
}
