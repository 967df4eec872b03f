#pragma once

#include "elementwriters.h"

#include <designercore/model/modelids.h>
#include <designercore/model/propertyvalue.h>

#include <QSize>
#include <QString>

#include <format>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace DesignerCore {
class ProjectModel;
class ProjectStorageInterface;
} // namespace DesignerCore

namespace QmlExport {

// Text output that indents by four spaces per level at the start of each
// line; text continuing a line is not indented again and empty lines carry
// no spaces.
class IndentedStream
{
public:
    void write(int indent, std::string_view text);
    template<typename... Arguments>
    void write(int indent, std::format_string<Arguments...> format, Arguments &&...arguments)
    {
        write(indent, std::string_view(std::format(format, std::forward<Arguments>(arguments)...)));
    }

    const std::string &text() const { return m_text; }
    std::string takeText() { return std::move(m_text); }

private:
    std::string m_text;
    bool m_atLineStart = true;
};

// Writes QML text for trees of the project, one export session long.
class QmlObjectWriter
{
public:
    explicit QmlObjectWriter(DesignerCore::ProjectModel &model);
    ~QmlObjectWriter();

    const DesignerCore::ProjectStorageInterface &storage() const;

    void setAssetsModule(std::string module) { m_assetsModule = std::move(module); }
    const std::string &assetsModule() const { return m_assetsModule; }
    void setAssetNames(std::unordered_map<DesignerCore::AssetId, std::string> names) { m_assetNames = std::move(names); }
    // Nodes written as not visible whatever they hold: the layers hidden on
    // their page, for a picture of the page as the canvas shows it.
    void setHiddenNodes(std::set<DesignerCore::NodeId> nodes) { m_hiddenNodes = std::move(nodes); }
    // Texts and addresses as they are written, where a picture of the page
    // differs from what the file holds.
    void setWrittenText(std::function<std::string(std::string_view, bool)> written) { m_writtenText = std::move(written); }
    // Values that cost Qt work or memory past what the picture shows (a
    // shader effect's grid, a layer's texture) written bounded, for a
    // picture of the page drawn in the program itself.
    void setValuesAsDrawn(bool drawn) { m_valuesAsDrawn = drawn; }

    void writeObject(IndentedStream &stream,
                     int indent,
                     DesignerCore::NodeId node,
                     DesignerCore::PageId module,
                     bool centerInParent);
    void writePropertyLines(IndentedStream &stream, int indent, const ElementInfo &info, ElementWriter &elementWriter);
    void writeImports(IndentedStream &stream, int indent, DesignerCore::NodeId root, DesignerCore::PageId module);
    void writeDocument(IndentedStream &stream,
                       DesignerCore::NodeId root,
                       DesignerCore::PageId module,
                       bool centerInParent = false);

    // What Qt builds for the node as written: the objects, the node and what
    // it holds, the objects of a component at each instance of it and a
    // delegate once for each entry of its model; and the characters of the
    // texts they hold, which Qt lays out. Saturates far past any design.
    struct Built
    {
        double objects = 0;
        double characters = 0;
    };
    Built built(DesignerCore::NodeId node, DesignerCore::PageId module);

    ElementInfo elementInfo(DesignerCore::NodeId node, DesignerCore::PageId module) const;
    // The objects placed as plain children, in order.
    std::vector<DesignerCore::NodeId> childObjects(DesignerCore::NodeId node) const;
    // The objects held by properties of the node, by declaration.
    std::map<int, DesignerCore::NodeId> propertyObjects(DesignerCore::NodeId node) const;

private:
    // Where the binding chain starting at a property ends: the property
    // holding its value and the number of links to it; none when it comes
    // round. Known for every property a walk met, for the whole session.
    struct ChainEnd
    {
        DesignerCore::PropertyId end;
        std::size_t links = 0;
        bool round = false;
    };
    const ChainEnd &chainEnd(DesignerCore::PropertyId property);
    // The value written for the property: a binding, or past the longest
    // chain a document is written with, the value at its end.
    DesignerCore::PropertyValue writtenValue(DesignerCore::PropertyId property);
    // The same, bounded as drawn.
    DesignerCore::PropertyValue drawnValue(const ElementInfo &info, DesignerCore::PropertyId property);
    // The property whose value the property shows: itself, or its binding
    // chain's end; none on a chain that comes round.
    DesignerCore::PropertyId shownProperty(DesignerCore::PropertyId property);
    DesignerCore::PropertyValue shownValue(DesignerCore::NodeId node, std::string_view name);
    // The texture the node's layer ("layer.") or the node itself (an effect
    // source: "") is drawn with, where Qt would make a larger one.
    std::optional<QSize> drawnTexture(DesignerCore::NodeId node, std::string_view group);

    // The entries a model the property holds gives a delegate, as a value, a
    // list or an object of elements, also at the end of its binding chain.
    double modelEntries(DesignerCore::PropertyId model);
    Built componentBuilt(DesignerCore::TypeId component, DesignerCore::PageId module);

    std::string qualifiedTypeName(const std::pair<std::string, std::string> &typeName, DesignerCore::TypeId type) const;
    void collectDocument(DesignerCore::NodeId node, DesignerCore::PageId module);
    // The name under which the node's written type has the stored property;
    // empty when it has none.
    std::string writtenPropertyName(DesignerCore::NodeId node,
                                    DesignerCore::PageId module,
                                    DesignerCore::PropertyDeclarationId declaration,
                                    std::string name);

    DesignerCore::ProjectModel &m_model;
    ElementWriters m_elementWriters;
    std::string m_assetsModule;
    std::unordered_map<DesignerCore::AssetId, std::string> m_assetNames;
    std::set<DesignerCore::NodeId> m_hiddenNodes;
    std::function<std::string(std::string_view, bool)> m_writtenText;
    bool m_valuesAsDrawn = false;
    // By node, the rich text a markdown text is drawn as, if any.
    std::unordered_map<long long, std::optional<QString>> m_markdownAsRichText;
    // Of the document being written: its nodes, and the alias of each
    // imported page module.
    std::set<DesignerCore::NodeId> m_documentNodes;
    std::map<std::string, std::string> m_moduleAliases;
    // The page's own components that an imported module also names, and the
    // alias of the document's own directory that qualifies them.
    std::set<std::string> m_shadowedLocalTypes;
    std::string m_localAlias;
    std::unordered_map<std::uint64_t, ChainEnd> m_chainEnds;
    // What each component builds, and those being counted: a component held
    // in itself is built once, as QML refuses it.
    std::unordered_map<std::uint32_t, Built> m_componentsBuilt;
    std::unordered_set<std::uint32_t> m_componentsCounted;
};

} // namespace QmlExport
