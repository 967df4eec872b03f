#include "projectstorage.h"

#include "projectstoragedata.h"

namespace DesignerCore {

std::optional<AnnotationValue> ProjectStorage::fetchAnnotation(AnnotationScope scope, AnnotationKey key) const
{
    return data().fetchAnnotation(scope, key);
}

bool ProjectStorage::setAnnotation(AnnotationScope scope, AnnotationKey key, const AnnotationValueView &value)
{
    notAvailable("setAnnotation");
}

bool ProjectStorage::removeAnnotation(AnnotationScope scope, AnnotationKey key)
{
    notAvailable("removeAnnotation");
}

AnnotationKeys ProjectStorage::annotationKeys(AnnotationScope scope, std::uint32_t group) const
{
    notAvailable("annotationKeys");
}

SelectionChange ProjectStorage::setSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("setSelection");
}

SelectionChange ProjectStorage::addToSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("addToSelection");
}

SelectionChange ProjectStorage::removeFromSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("removeFromSelection");
}

SelectionChange ProjectStorage::toggleSelection(SelectionKind kind, NodeId scope, std::span<const NodeId> nodes)
{
    notAvailable("toggleSelection");
}

SelectionNodeIds ProjectStorage::selection(SelectionKind kind, NodeId scope) const
{
    return data().selection(kind, scope);
}

} // namespace DesignerCore
