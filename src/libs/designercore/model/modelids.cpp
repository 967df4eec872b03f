/*
 * Maps node kinds to phrases and ids to kinds, builds numbered names and registers id types with
 * Qt, with no state shared between these functions.
 */
#include "modelids.h"

#include <QMetaType>

namespace DesignerCore {

std::string_view nodeKindDescription(NodeKind kind) noexcept
{
    switch (kind) {
    case NodeKind::None:
        return "no kind";
    case NodeKind::Frame:
        return "a frame";
    case NodeKind::ExportedOnlyComponent:
        return "an exported-only component";
    case NodeKind::Component:
        return "a component";
    case NodeKind::Object:
        return "an object";
    case NodeKind::Page:
        return "a page";
    case NodeKind::PageGroup:
        return "a page group";
    }
    // Reached by a value outside the enumerators, such as 7 cast to NodeKind.
    return "the requested kind";
}

NodeKind nodeKindOfId(NodeId id) noexcept
{
    // Only the top bit decides, so lower bits never change the answer; frames and components
    // cannot be told apart here.
    switch (Ids::highestSetBit(id.internalId())) {
    case Ids::objectIdBit:
        return NodeKind::Object;
    case Ids::pageIdBit:
        return NodeKind::Page;
    case Ids::pageGroupIdBit:
        return NodeKind::PageGroup;
    default:
        return NodeKind::None;
    }
}

std::string formatNameWithNumber(std::string_view name, long long number)
{
    // "Button" and 2 give "Button_2"; uniqueness is up to the caller's number.
    return std::format("{}_{}", name, number);
}

void registerIdMetaTypes()
{
    qRegisterMetaType<Ids::PropertyId>("Ids::PropertyId");
    qRegisterMetaType<Ids::EnumeratorId>("Ids::EnumeratorId");
    qRegisterMetaType<AssetId>("DesignerCore::AssetId");
    qRegisterMetaType<ComponentId>("DesignerCore::ComponentId");
    // The same type as Ids::PropertyId above, registered again so that lookups by either spelling
    // find it.
    qRegisterMetaType<PropertyId>("DesignerCore::PropertyId");
}

} // namespace DesignerCore
