/*
 * Stores annotations on scopes and the selections of nodes, and reports what each call really
 * changed. The annotation setters and the add, remove and toggle calls learn this from the row a
 * statement hands back, which is absent when nothing changed. setSelection instead compares the
 * wanted list with the stored one and writes only the differences. The other selection changes
 * read the stored selection again at the end for their result.
 */
#include "projectstorage.h"

#include "projectstoragedata.h"

#include <algorithm>

namespace DesignerCore {

namespace {

// Callers may pass nodes in any order and more than once. The merge in setSelection needs an
// ascending list without duplicates, and toggleSelection needs each node once.
SelectionNodeIds sortedUnique(std::span<const NodeId> nodes)
{
    SelectionNodeIds sorted(nodes.begin(), nodes.end());
    std::ranges::sort(sorted);
    const auto [first, last] = std::ranges::unique(sorted);
    sorted.erase(first, last);
    return sorted;
}

// Runs the statement for each node; it returns the node when it changed the
// selection, which then goes into the given list of the change.
SelectionChange changeEach(ProjectStorage::Data &d,
                           Sqlite::ReadWriteStatement<1, 2> &statement,
                           SelectionKind kind,
                           NodeId scope,
                           std::span<const NodeId> nodes,
                           SelectionNodeIds SelectionChange::*changed)
{
    const SelectionId selection{kind, scope};
    SelectionChange change;
    for (NodeId node : nodes) {
        // Without a returned row the id is invalid, which means the node was already in the wanted
        // state. A node listed twice is therefore reported once, and the input needs no sorting.
        const NodeId result = statement.value<NodeId>(selection, node);
        if (result.isValid())
            (change.*changed).push_back(result);
    }
    change.selection = d.selection(kind, scope);
    return change;
}

} // namespace

std::optional<AnnotationValue> ProjectStorage::fetchAnnotation(AnnotationScope scope, AnnotationKey key) const
{
    return data().fetchAnnotation(scope, key);
}

bool ProjectStorage::setAnnotation(AnnotationScope scope, AnnotationKey key, const AnnotationValueView &value)
{
    // A row comes back only when the annotation was created or its value
    // changed, so an unchanged value writes nothing that undo would revert.
    return data()
        .upsertAnnotationStatement.optionalValue<long long>(static_cast<int>(scope.kind), boundScopeId(scope), key, value)
        .has_value();
}

bool ProjectStorage::removeAnnotation(AnnotationScope scope, AnnotationKey key)
{
    // The deleted row comes back, so the result is false when there was no such annotation.
    return data()
        .deleteAnnotationStatement.optionalValue<long long>(static_cast<int>(scope.kind), boundScopeId(scope), key)
        .has_value();
}

AnnotationKeys ProjectStorage::annotationKeys(AnnotationScope scope, std::uint32_t group) const
{
    AnnotationKeys keys;
    data().selectAnnotationKeysOfGroupStatement.readCallback(
        [&](long long key) { keys.push_back({scope, AnnotationKey::create(key)}); },
        static_cast<int>(scope.kind),
        boundScopeId(scope),
        static_cast<long long>(group));
    return keys;
}

SelectionChange ProjectStorage::setSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    Data &d = data();
    const SelectionId selection{kind, scope};

    SelectionChange change;
    change.selection = sortedUnique(nodes);
    const SelectionNodeIds current = d.selection(kind, scope);

    // Both lists ascend: walk them together.
    auto wanted = change.selection.begin();
    // With 2 and 5 wanted and 2 and 3 stored, 2 is skipped in both lists, 3 is deleted as the
    // smaller one, and 5 is inserted once the stored list has ended. An empty wanted list clears
    // the selection.
    auto existing = current.begin();
    while (wanted != change.selection.end() || existing != current.end()) {
        // The end checks come before the comparison, as an iterator at its end must not be
        // dereferenced.
        if (existing == current.end() || (wanted != change.selection.end() && *wanted < *existing)) {
            d.insertSelectionStatement.write(selection, *wanted);
            change.added.push_back(*wanted);
            ++wanted;
        } else if (wanted == change.selection.end() || *existing < *wanted) {
            d.deleteSelectionStatement.write(selection, *existing);
            change.removed.push_back(*existing);
            ++existing;
        } else {
            // The node is in both lists, so its row stays and the change does not mention it.
            ++wanted;
            ++existing;
        }
    }

    return change;
}

SelectionChange ProjectStorage::addToSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    Data &d = data();
    return changeEach(d, d.insertSelectionIfMissingStatement, kind, scope, nodes, &SelectionChange::added);
}

SelectionChange ProjectStorage::removeFromSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    Data &d = data();
    return changeEach(d, d.deleteSelectionReturningStatement, kind, scope, nodes, &SelectionChange::removed);
}

SelectionChange ProjectStorage::toggleSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    Data &d = data();
    const SelectionId selection{kind, scope};

    SelectionChange change;
    // A node given twice would be toggled twice and end up as it began, so duplicates go first.
    for (NodeId node : sortedUnique(nodes)) {
        // The delete doubles as the test: only when it removes nothing was the node unselected,
        // and then it is inserted. Toggling 2 and 3 in a selection of 1 and 2 removes 2, adds 3
        // and leaves 1 and 3.
        if (const NodeId removed = d.deleteSelectionReturningStatement.value<NodeId>(selection, node);
            removed.isValid()) {
            change.removed.push_back(removed);
        } else if (const NodeId added = d.insertSelectionIfMissingStatement.value<NodeId>(selection, node);
                   added.isValid()) {
            change.added.push_back(added);
        }
    }
    change.selection = d.selection(kind, scope);
    return change;
}

SelectionNodeIds ProjectStorage::selection(SelectionKind kind, NodeId scope) const
{
    return data().selection(kind, scope);
}

} // namespace DesignerCore
