import QtQuick
import QtQml.Models

// A delegate model that shows the rows of its source that pass
// filterAcceptsItem, ordered by lessThan, in its "visible" group. Each
// update recomputes the group from scratch.
DelegateModel {
    id: delegateModel

    property var visibleGroup: visibleItems
    property var lessThan: function (left, right) { return true }
    property var filterAcceptsItem: function (item) { return true }

    signal updated()

    function update() {
        if (delegateModel.items.count > 0)
            delegateModel.items.setGroups(0, delegateModel.items.count, "items")
        const accepted = []
        for (let i = 0; i < delegateModel.items.count; ++i) {
            const item = delegateModel.items.get(i)
            if (delegateModel.filterAcceptsItem(item.model))
                accepted.push(item)
        }
        // The comparison's result is the sort's order value as it stands.
        accepted.sort((a, b) => delegateModel.lessThan(a.model, b.model))
        for (let i = 0; i < accepted.length; ++i) {
            const item = accepted[i]
            item.inVisible = true
            if (item.visibleIndex !== i)
                visibleItems.move(item.visibleIndex, i, 1)
        }
        delegateModel.updated()
    }

    filterOnGroup: "visible"
    groups: DelegateModelGroup {
        id: visibleItems

        name: "visible"
        includeByDefault: false
    }

    items.onChanged: delegateModel.update()
    onLessThanChanged: delegateModel.update()
    onFilterAcceptsItemChanged: delegateModel.update()
}
