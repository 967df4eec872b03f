#pragma once

#include <designercore/model/propertyvalue.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace DesignerCore {
class ProjectStorageInterface;
}

namespace QmlExport {

// What a literal may refer to: names come from the storage, assets from
// the export's assets singleton, bindings only to objects of the document
// being written, and to their properties as those objects are written.
struct LiteralContext
{
    const DesignerCore::ProjectStorageInterface &storage;
    const std::unordered_map<DesignerCore::AssetId, std::string> &assetNames;
    std::function<bool(DesignerCore::NodeId)> isInDocument;
    // The target's property under its written name, empty when the written
    // type lacks it; without it the stored name.
    std::function<std::string(DesignerCore::NodeId, DesignerCore::PropertyDeclarationId, std::string)>
        targetPropertyName;
    // A text, or an address when the property is a URL, as it is written;
    // without it the stored text.
    std::function<std::string(std::string_view text, bool isAddress)> writtenText = {};
};

// The text after "name: ", or nothing when no line is written for the value.
std::optional<std::string> valueLiteral(const DesignerCore::PropertyValue &value,
                                        DesignerCore::PropertyDeclarationId declaration,
                                        const LiteralContext &context);
bool isValueWritten(const DesignerCore::PropertyValue &value,
                    DesignerCore::PropertyDeclarationId declaration,
                    const LiteralContext &context);

// The shortest text that reads back as the same double; NaN and the
// infinities as QML names them.
std::string numberLiteral(double number);
std::string quotedText(std::string_view text);
std::string quotedColor(const QColor &color);

} // namespace QmlExport
