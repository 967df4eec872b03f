/*
 * Writes a node tree of the project storage as QML text and estimates how many objects and
 * characters such a tree makes. writeDocument is the whole path: writeImports walks the tree,
 * settles the module aliases and records the nodes a binding may name, then writeObject recurses
 * through the tree and relies on that state, so the imports must come first. The element writer
 * found for a node decides its type name, its property names and whether its children are written.
 * Chain ends, component counts and converted markdown texts are kept in members, so stored values
 * must not change while they are relied on.
 */
#include "qmlobjectwriter.h"

#include "qmlexportnames.h"
#include "qmlvalueliterals.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <qmlpuppetcommunication/drawnbounds.h>
#include <qmlpuppetcommunication/localfiles.h>

#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace QmlExport {

using namespace DesignerCore;

Q_LOGGING_CATEGORY(exportLog, "zel.qmlexport", QtWarningMsg)

namespace {

// The cast keeps the low 32 bits, the declaration of the property that holds the node. Zero means
// that the node hangs under its parent directly and not in a property.
std::uint32_t declarationOfParent(std::uint64_t packedParent)
{
    return static_cast<std::uint32_t>(packedParent);
}

// Whether one of the imported built-in modules, or one that QtQuick brings
// with it, has a type of that name.
bool isImportedBuiltInTypeName(const std::vector<std::string> &modules, std::string_view name)
{
    static constexpr std::string_view broughtByQtQuick[] = {"QML", "QtQml", "QtQml.Models", "QtQml.WorkerScript"};
    // An id of 0 means not found, for the module as for the type, so an unknown module gives no
    // match.
    const auto hasType = [&](std::string_view module) {
        const std::uint32_t id = SystemStorage::moduleId(module);
        return id != 0 && SystemStorage::typeId(id, name) != 0;
    };
    return std::ranges::any_of(modules, hasType) || std::ranges::any_of(broughtByQtQuick, hasType);
}

} // namespace

// The indentation is put in front of a line's first character and not after the line break. Blank
// lines therefore carry no spaces, and a line can be built from several writes: after "gradient: "
// a nested object goes on in the same line, whatever its indent. A text of several lines gets the
// indent on each of them.
void IndentedStream::write(int indent, std::string_view text)
{
    for (char c : text) {
        if (c == '\n') {
            m_text.push_back(c);
            m_atLineStart = true;
            continue;
        }
        if (m_atLineStart) {
            // Appends in pieces of at most 256 spaces: an indent of 100 needs 400 and gets 256 and
            // then 144. A negative indent counts as 0.
            for (int spaces = std::max(indent, 0) * 4; spaces > 0; spaces -= 256)
                m_text.append(std::min(spaces, 256), ' ');
            m_atLineStart = false;
        }
        m_text.push_back(c);
    }
}

QmlObjectWriter::QmlObjectWriter(ProjectModel &model)
    : m_model(model)
    , m_elementWriters(*this)
{}

QmlObjectWriter::~QmlObjectWriter() = default;

const ProjectStorageInterface &QmlObjectWriter::storage() const
{
    return *m_model.projectStorage();
}

// The module is that of the document being written and not the one the node's type comes from.
ElementInfo QmlObjectWriter::elementInfo(NodeId node, PageId module) const
{
    ElementInfo info;
    info.node = node;
    info.type = storage().objectType(ObjectId{node.internalId()});
    info.traits = static_cast<std::uint64_t>(storage().nodeKind(node));
    info.module = module;
    return info;
}

// Keeps the storage's order, which becomes the order of the children in the written text. Nodes
// outside the object range and objects held by a property are left out.
std::vector<NodeId> QmlObjectWriter::childObjects(NodeId node) const
{
    std::vector<NodeId> children;
    for (NodeId child : storage().childNodes(node)) {
        if (Ids::isObjectRange(child.internalId()) && declarationOfParent(storage().fetchNode(child).parent) == 0)
            children.push_back(child);
    }
    return children;
}

// Objects held by a property (a fill's gradient) are no children of the
// node; the storage hands them out per property.
std::map<int, NodeId> QmlObjectWriter::propertyObjects(NodeId node) const
{
    // Keyed by declaration id, so that walking the map gives a fixed order whatever order the
    // storage uses.
    std::map<int, NodeId> objects;
    const PropertyIds properties = storage().propertyIdsOfNode(node);
    if (properties.empty())
        return objects;
    for (NodeId object : storage().propertyObjectSubtrees(properties)) {
        if (!Ids::isObjectRange(object.internalId()))
            continue;
        const std::uint64_t parent = storage().fetchNode(object).parent;
        for (PropertyId property : properties) {
            // The storage hands out whole subtrees; comparing parents keeps the objects directly
            // in a property of this node. If a property holds several, emplace keeps the first.
            if (property.packed() == parent)
                objects.emplace(int(property.declarationId().internalId()), object);
        }
    }
    return objects;
}

namespace {

// Far past any design, and small enough that sums and products of it stay
// exact and finite.
constexpr double SaturatedObjects = 1e15;

double saturated(double objects)
{
    // Caps each sum before it is used again. Two capped factors give at most 1e30, still finite,
    // which is then cut back to 1e15.
    return std::isnan(objects) ? 0 : std::min(objects, SaturatedObjects);
}

} // namespace

// Counts what one instance of the node makes when loaded, following the rules writeObject uses: a
// node without a type name counts as nothing, and children count if the element writer writes
// them. A view with a model of 1000 and a delegate of 3 objects gives 1 + 3 * 1000 = 3001.
QmlObjectWriter::Built QmlObjectWriter::built(NodeId node, PageId module)
{
    const ElementInfo info = elementInfo(node, module);
    ElementWriter &writer = m_elementWriters.find(info);
    if (writer.typeName(info).second.empty())
        return {};
    const TypeId type = writer.exportType(info);
    // An instance of a component starts with everything the component itself holds; its own
    // properties and children are added on top.
    Built whole = isBuiltIn(type) ? Built{1, 0} : componentBuilt(type, module);
    for (PropertyId property : storage().propertyIdsOfNode(node)) {
        const PropertyValue value = storage().fetchPropertyValue(property);
        // Counts the bytes of the texts stored directly on the node. A binding to a text adds
        // nothing here.
        if (const auto *text = std::get_if<Utils::ShortString>(&value))
            whole.characters = saturated(whole.characters + double(text->size()));
    }
    const auto add = [&whole](const Built &part, double times) {
        whole.objects = saturated(whole.objects + part.objects * times);
        whole.characters = saturated(whole.characters + part.characters * times);
    };
    const PropertyDeclarationId delegate = storage().propertyDeclarationId(type, "delegate");
    const PropertyDeclarationId model = storage().propertyDeclarationId(type, "model");
    // Without both a delegate and a model on the type nothing is repeated, and the factor stays 1.
    const double entries = delegate.isValid() && model.isValid()
                               ? modelEntries(PropertyId(ObjectId{node.internalId()}, model))
                               : 1;
    for (const auto &[declaration, object] : propertyObjects(node)) {
        const bool isDelegate = delegate.isValid() && std::uint32_t(declaration) == delegate.internalId();
        add(built(object, module), isDelegate ? entries : 1);
    }
    if (writer.writesChildren(info)) {
        // A type whose default property is its delegate takes a child as it.
        const bool areDelegates = delegate.isValid() && storage().defaultPropertyDeclarationId(type) == delegate;
        for (NodeId child : childObjects(node))
            add(built(child, module), areDelegates ? entries : 1);
    }
    return whole;
}

// Counts a component once and keeps the result, so many instances cost one walk. It calls built
// for the component's node, which may come back here for the components inside.
QmlObjectWriter::Built QmlObjectWriter::componentBuilt(TypeId component, PageId module)
{
    if (const auto known = m_componentsBuilt.find(component.internalId()); known != m_componentsBuilt.end())
        return known->second;
    // The component is being counted further up the call stack, so it contains itself. Taking it
    // as one object ends the recursion.
    if (!m_componentsCounted.insert(component.internalId()).second)
        return {1, 0};
    const Built whole = built(NodeId{component.internalId()}, module);
    m_componentsCounted.erase(component.internalId());
    m_componentsBuilt.emplace(component.internalId(), whole);
    return whole;
}

// The number of times a delegate is made. A bound model is followed to the end of its chain. A
// model whose size can't be told from the stored value counts as one entry, and so does a chain
// that comes round.
double QmlObjectWriter::modelEntries(PropertyId model)
{
    const PropertyId holder = shownProperty(model);
    if (!holder.isValid())
        return 1;
    // A model object (a list model) gives an entry for each element it holds.
    if (const NodeIds held = storage().propertyObjects(holder); !held.empty())
        return saturated(std::max<double>(1, double(childObjects(held.front()).size())));
    const PropertyValue value = storage().fetchPropertyValue(holder);
    // Fractions are cut off and negative numbers give none: 2.7 makes 2 entries and -3 makes 0.
    if (const auto *number = std::get_if<double>(&value))
        return saturated(std::max(0.0, std::floor(*number)));
    if (const auto *number = std::get_if<long long>(&value))
        return saturated(double(std::max(0LL, *number)));
    if (const auto *list = std::get_if<QList<double>>(&value))
        return double(list->size());
    return 1;
}

std::string QmlObjectWriter::qualifiedTypeName(const std::pair<std::string, std::string> &typeName, TypeId type) const
{
    if (typeName.first.empty()) {
        // An empty module name means the type needs no qualifier, except where an import hides the
        // page's own component. That one is then reached through the alias writeImports chose for
        // the document's directory.
        if (!isBuiltIn(type) && m_shadowedLocalTypes.contains(typeName.second))
            return std::format("{}.{}", m_localAlias, typeName.second);
        return typeName.second;
    }
    // A module without an alias is written under its own name.
    const auto alias = m_moduleAliases.find(typeName.first);
    return std::format("{}.{}", alias == m_moduleAliases.end() ? typeName.first : alias->second, typeName.second);
}

// Writes the object with everything below it. The first line continues whatever the stream's
// current line holds, which is how a property's object follows its "name: ". A node without a type
// name is left out together with its subtree.
void QmlObjectWriter::writeObject(IndentedStream &stream, int indent, NodeId node, PageId module, bool centerInParent)
{
    const ElementInfo info = elementInfo(node, module);
    ElementWriter &writer = m_elementWriters.find(info);
    const std::pair<std::string, std::string> typeName = writer.typeName(info);
    if (typeName.second.empty())
        return;

    stream.write(indent, "{} {{\n", qualifiedTypeName(typeName, writer.exportType(info)));
    // A node whose display name gives no identifier gets no id line.
    const std::string id = objectId(node.internalId(), storage().displayName(node));
    if (!id.empty())
        stream.write(indent + 1, "id: {}\n", id);
    if (centerInParent)
        stream.write(indent + 1, "anchors.centerIn: parent\n");
    writer.writeBody(stream, indent + 1, info);
    if (writer.writesChildren(info)) {
        // The centering is meant for the document's root alone and is not passed on.
        for (NodeId child : childObjects(node))
            writeObject(stream, indent + 1, child, module, false);
    }
    stream.write(indent, "}\n");
}

// The name under which a binding can reach a property of another node, or an empty one if the
// written type lacks it. The element writer's mapping comes first, because it may rename the
// property.
std::string QmlObjectWriter::writtenPropertyName(NodeId node, PageId module, PropertyDeclarationId declaration,
                                                 std::string name)
{
    const ElementInfo info = elementInfo(node, module);
    ElementWriter &writer = m_elementWriters.find(info);
    std::string written = writer.mapPropertyName(info, declaration, name);
    if (!written.empty())
        return written;
    // Left out of the lines only: the written type may still have it, as a
    // plain Rectangle has a radius.
    if (storage().propertyDeclarationId(writer.exportType(info), name).isValid())
        return name;
    return {};
}

void QmlObjectWriter::writePropertyLines(IndentedStream &stream, int indent, const ElementInfo &info, ElementWriter &elementWriter)
{
    // The root of a file is placed by whoever uses it, so the x and y it has on its page are
    // skipped below.
    const bool isFileRoot = nodeKindOfId(storage().parentNode(info.node)) == NodeKind::Page;
    // The context refers to this writer and to info, so it must not be kept beyond this call.
    const LiteralContext context{storage(), m_assetNames,
                                 [this](NodeId target) { return m_documentNodes.contains(target); },
                                 [this, &info](NodeId target, PropertyDeclarationId declaration, std::string name) {
                                     return writtenPropertyName(target, info.module, declaration, std::move(name));
                                 },
                                 m_writtenText};
    const std::map<int, NodeId> nested = propertyObjects(info.node);
    const bool hidden = m_hiddenNodes.contains(info.node);
    // Replaces the node's own visible line, which the loop skips: QML refuses a document that sets
    // the same property twice.
    if (hidden)
        stream.write(indent, "visible: false\n");

    PropertyIds properties = storage().propertyIdsOfNode(info.node);
    // Gives the lines a fixed order that does not depend on how the storage lists the properties.
    std::ranges::sort(properties);
    // The textures written, of the node's layer and of the node itself.
    std::set<std::string> texturesWritten;
    for (PropertyId property : properties) {
        const PropertyDeclarationId declaration = property.declarationId();
        const std::optional<Utils::ShortString> storedName = storage().propertyName(declaration);
        std::string name = elementWriter.mapPropertyName(info, declaration,
                                                         storedName ? storedName->toStdString() : std::string());
        if (name.empty())
            continue;
        if (!isPropertyPath(name)) {
            // A name from a foreign file could carry script into the text.
            qCWarning(exportLog).noquote() << "Skipped a property whose name is not a QML name:"
                                           << QString::fromUtf8(name.data(), qsizetype(name.size()));
            continue;
        }
        if (isFileRoot && (name == "x" || name == "y"))
            continue;
        if (hidden && name == "visible")
            continue;

        // Must be settled before "name: " is written: an object without a type name writes nothing
        // and would leave the property without a value.
        if (const auto object = nested.find(declaration.internalId()); object != nested.end()) {
            const ElementInfo nestedInfo = elementInfo(object->second, info.module);
            if (m_elementWriters.find(nestedInfo).typeName(nestedInfo).second.empty())
                continue;
            stream.write(indent, "{}: ", name);
            writeObject(stream, indent, object->second, info.module, false);
            continue;
        }
        // Values as drawn follow the limits and conversions of the puppet's drawing; otherwise the
        // stored value or binding is written, apart from the chains writtenValue replaces.
        const PropertyValue value = m_valuesAsDrawn ? drawnValue(info, property) : writtenValue(property);
        if (const std::optional<std::string> literal = valueLiteral(value, declaration, context)) {
            stream.write(indent, "{}: {}\n", name, *literal);
            if (name == "layer.textureSize" || name == "textureSize")
                texturesWritten.insert(name);
        }
    }
    // A source rectangle asks for a texture of its size.
    for (const std::string_view group : {"layer.", ""}) {
        const std::string name = std::string(group) + "textureSize";
        // A texture line from the loop above must not be joined by a second one. A node that
        // stores just a source rectangle has none yet and gets it here.
        if (!m_valuesAsDrawn || texturesWritten.contains(name))
            continue;
        if (const std::optional<QSize> texture = drawnTexture(info.node, group))
            stream.write(indent, "{}: Qt.size({}, {})\n", name, texture->width(), texture->height());
    }
}

namespace {

// QML settles a chain of bindings in time growing with the square of its
// length: 4000 links took 1.6 s to load and 27000 over two minutes, in the
// program itself for the preview. A designer's chains are a few links.
constexpr std::size_t LongestWrittenChain = 256;

} // namespace

// Finds the property holding the value a chain of bindings leads to, and the number of links up to
// it. The walk is a loop, so a long chain needs no deep recursion. Every property passed gets its
// own entry in m_chainEnds, so that asking for each property of a long chain still walks it just
// once.
const QmlObjectWriter::ChainEnd &QmlObjectWriter::chainEnd(PropertyId property)
{
    if (const auto known = m_chainEnds.find(property.packed()); known != m_chainEnds.end())
        return known->second;
    // Down the chain until a property whose end is known, one holding a
    // value, or one met on this walk: a file another program wrote can
    // hold a chain that comes round.
    std::vector<PropertyId> path;
    std::unordered_set<std::uint64_t> onPath;
    ChainEnd reached;
    for (PropertyId current = property;;) {
        // Joins a chain walked earlier; the links counted there are carried on.
        if (const auto known = m_chainEnds.find(current.packed()); known != m_chainEnds.end()) {
            reached = known->second;
            break;
        }
        if (onPath.contains(current.packed())) {
            // The ring and every property leading into it have no end.
            reached = ChainEnd{{}, 0, true};
            break;
        }
        const PropertyValue value = storage().fetchPropertyValue(current);
        const PropertyId *target = std::get_if<PropertyId>(&value);
        if (!target) {
            reached = ChainEnd{current, 0, false};
            m_chainEnds.emplace(current.packed(), reached);
            break;
        }
        onPath.insert(current.packed());
        path.push_back(current);
        current = *target;
    }
    // Goes back from the end, adding one link per step. For a bound to b and b bound to c, which
    // holds a value, c has 0 links, b has 1 and a has 2. In a ring the count stays 0 and each
    // property on the path is marked round.
    for (auto link = path.rbegin(); link != path.rend(); ++link) {
        if (!reached.round)
            ++reached.links;
        m_chainEnds.insert_or_assign(link->packed(), reached);
    }
    return m_chainEnds.at(property.packed());
}

// The value to put into the text: a binding as it is, unless its chain is a ring or too long.
PropertyValue QmlObjectWriter::writtenValue(PropertyId property)
{
    PropertyValue value = storage().fetchPropertyValue(property);
    if (!std::holds_alternative<PropertyId>(value))
        return value;
    const ChainEnd &end = chainEnd(property);
    // A chain that comes round has no value to show: QML would report a
    // binding loop.
    if (end.round)
        return {};
    // Cuts the chain by writing the end's value in place of the binding. Of a chain of 300 links
    // the first 44 properties, with 300 down to 257 links left, get the value; the one with 256
    // left keeps its binding, as do those after it.
    if (end.links > LongestWrittenChain)
        return storage().fetchPropertyValue(end.end);
    return value;
}

// The property whose stored value is the one seen: the property itself, or its chain's end if it
// holds a binding. Invalid for a chain that comes round.
PropertyId QmlObjectWriter::shownProperty(PropertyId property)
{
    if (!std::holds_alternative<PropertyId>(storage().fetchPropertyValue(property)))
        return property;
    const ChainEnd &end = chainEnd(property);
    return end.round ? PropertyId{} : end.end;
}

// Looks the name up in the node's stored type, not in the type it is exported as. An undeclared
// name and an endless chain both give an empty value.
PropertyValue QmlObjectWriter::shownValue(NodeId node, std::string_view name)
{
    const PropertyDeclarationId declaration
        = storage().propertyDeclarationId(storage().objectType(ObjectId{node.internalId()}), name);
    if (!declaration.isValid())
        return {};
    const PropertyId shown = shownProperty(PropertyId(ObjectId{node.internalId()}, declaration));
    return shown.isValid() ? storage().fetchPropertyValue(shown) : PropertyValue{};
}

// The group is "layer." for the layer's texture and empty for the node's own. A missing size is
// passed on as an invalid QSizeF and a missing rectangle as a null QRectF.
std::optional<QSize> QmlObjectWriter::drawnTexture(NodeId node, std::string_view group)
{
    const PropertyValue size = shownValue(node, std::string(group) + "textureSize");
    const PropertyValue rectangle = shownValue(node, std::string(group) + "sourceRect");
    const auto *givenSize = std::get_if<QSizeF>(&size);
    const auto *givenRectangle = std::get_if<QRectF>(&rectangle);
    return QmlPuppetCommunication::drawnTextureSize(givenSize ? *givenSize : QSizeF(),
                                                    givenRectangle ? *givenRectangle : QRectF());
}

// Starts from writtenValue and replaces it just where the drawn value differs, so that an
// unchanged binding is still written as a binding. The properties concerned are text and
// textFormat, the texture sizes and a grid mesh's resolution.
PropertyValue QmlObjectWriter::drawnValue(const ElementInfo &info, PropertyId property)
{
    PropertyValue value = writtenValue(property);
    const std::optional<Utils::ShortString> name = storage().propertyName(property.declarationId());
    // Qt reads a markdown text into a document no look at the text sees: one
    // Qt would lay out for too long is drawn as the rich text Qt's reader
    // makes of it, as on the canvas; a long word wrapped at words or anywhere
    // is drawn breakable.
    if (name && (*name == "text" || *name == "textFormat")) {
        const PropertyValue format = shownValue(info.node, "textFormat");
        const auto *enumerator = std::get_if<EnumeratorId>(&format);
        const bool markdown = enumerator && enumerator->number() == BuiltinIds::Enumerator::MarkdownText;
        const PropertyValue text = shownValue(info.node, "text");
        const auto *given = std::get_if<Utils::ShortString>(&text);
        // The text and textFormat lines are written by separate calls and have to agree: converted
        // markup under the markdown format, or the reverse, would show wrongly. Both read this one
        // result, kept per node, which also saves a second conversion.
        auto known = m_markdownAsRichText.find(info.node.internalId());
        if (markdown && known == m_markdownAsRichText.end()) {
            std::optional<QString> rich = given ? QmlPuppetCommunication::markdownAsRichText(given->toQString())
                                                : std::nullopt;
            known = m_markdownAsRichText.emplace(info.node.internalId(), std::move(rich)).first;
        }
        const std::optional<QString> rich = markdown ? known->second : std::nullopt;
        // The format changes to rich text exactly when the text was converted.
        if (*name == "textFormat")
            return rich ? PropertyValue(EnumeratorId(enumerator->typeId(), BuiltinIds::Enumerator::RichText)) : value;
        const PropertyValue wrapMode = shownValue(info.node, "wrapMode");
        const auto *wraps = std::get_if<EnumeratorId>(&wrapMode);
        if (!given || !wraps || wraps->number() != BuiltinIds::Enumerator::Wrap)
            return rich ? PropertyValue(Utils::ShortString(*rich)) : value;
        const QString shown = rich ? *rich : given->toQString();
        const bool plain = enumerator && enumerator->number() == BuiltinIds::Enumerator::PlainText;
        const QString breakable = QmlPuppetCommunication::withLongWordsBreakable(shown, !plain);
        // An unchanged length means that no break was put in. Without a conversion the original
        // value is then kept, and with it a possible binding.
        return rich || breakable.size() != shown.size() ? PropertyValue(Utils::ShortString(breakable)) : value;
    }
    if (name && (*name == "layer.textureSize" || *name == "textureSize")) {
        const std::optional<QSize> texture = drawnTexture(info.node, *name == "textureSize" ? "" : "layer.");
        return texture ? PropertyValue(QSizeF(*texture)) : value;
    }
    if (!name || *name != "resolution")
        return value;
    // Other types may have a property called resolution as well, so the value changes for GridMesh
    // and the types based on it alone.
    const TypeId grid = storage().typeId(storage().moduleId("QtQuick"), "GridMesh");
    if (!grid.isValid() || !storage().basedOn(info.type, grid).isValid())
        return value;
    // A binding shows the value at its chain's end.
    const PropertyValue end = shownValue(info.node, "resolution");
    const auto *size = std::get_if<QSizeF>(&end);
    if (!size)
        return value;
    const QSize drawn = QmlPuppetCommunication::drawnGridResolution(size->toSize());
    // An equal size leaves the value as it was, so a binding survives.
    return drawn == size->toSize() ? value : PropertyValue(QSizeF(drawn));
}

// Walks the tree to find the types and assets it uses, then writes the imports and keeps the
// aliases for qualifiedTypeName. Built-in modules are imported plainly, other pages' modules under
// an alias. Components of the document's own module need no import unless an imported name hides
// them.
void QmlObjectWriter::writeImports(IndentedStream &stream, int indent, NodeId root, PageId module)
{
    std::vector<std::string> modules{"QtQuick"};
    std::vector<std::string> aliases;
    std::set<std::string> typeNames;
    std::set<std::string> localTypes;
    bool usesAssets = false;
    // Keeps the order of first use, which a set would lose; the import lines follow it.
    const auto addOnce = [](std::vector<std::string> &list, std::string name) {
        if (std::ranges::find(list, name) == list.end())
            list.push_back(std::move(name));
    };

    // A stack in place of recursion. It takes from the back, so what is to be visited first has to
    // be pushed last.
    std::vector<NodeId> pending{root};
    while (!pending.empty()) {
        const NodeId node = pending.back();
        pending.pop_back();
        const ElementInfo info = elementInfo(node, module);
        ElementWriter &writer = m_elementWriters.find(info);
        const TypeId type = writer.exportType(info);
        typeNames.insert(storage().typeName(type).toStdString());
        const ModuleId typeModule = storage().moduleIdOfType(type);
        if (typeModule.internalId() > 0) {
            std::string name = storage().moduleName(typeModule).toStdString();
            if (!name.empty()) {
                if (isBuiltIn(type))
                    addOnce(modules, std::move(name));
                else if (typeModule.internalId() != module.internalId())
                    addOnce(aliases, std::move(name));
            }
            if (!isBuiltIn(type) && typeModule.internalId() == module.internalId())
                localTypes.insert(storage().typeName(type).toStdString());
        }
        for (PropertyId property : storage().propertyIdsOfNode(node)) {
            if (std::holds_alternative<AssetId>(storage().fetchPropertyValue(property)))
                usesAssets = true;
        }
        // Walked in order: nested objects, then children; the stack reverses.
        std::vector<NodeId> next;
        for (const auto &[declaration, object] : propertyObjects(node))
            next.push_back(object);
        for (NodeId child : childObjects(node))
            next.push_back(child);
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }

    // The imports open the document: the preview writes its root into a
    // document of its own, the export each root into a file.
    m_documentNodes.clear();
    collectDocument(root, module);
    // The assets singleton is a name of the file as well: a page's
    // component or a namespace called so would hide it or be hidden by it.
    const bool importsAssets = usesAssets && !m_assetsModule.empty();
    if (importsAssets)
        typeNames.insert("Assets");
    m_moduleAliases.clear();
    m_shadowedLocalTypes.clear();
    // Needs the complete list of modules, since a type found late in the walk can bring the import
    // that hides a local component.
    for (const std::string &name : localTypes) {
        if (isImportedBuiltInTypeName(modules, name) || (importsAssets && name == "Assets"))
            m_shadowedLocalTypes.insert(name);
    }
    for (const std::string &name : modules)
        stream.write(indent, "import {}\n", name);
    if (importsAssets)
        stream.write(indent, "import {}\n", m_assetsModule);
    for (const std::string &name : aliases) {
        // A namespace named like a type the file uses hides that type.
        const std::string alias = typeNames.contains(name) ? name + "_" : name;
        // With a page module Chart and a type Chart in the same file, the import reads "import
        // Chart as Chart_", and qualifiedTypeName writes the module's types as "Chart_.Name".
        m_moduleAliases[name] = alias;
        stream.write(indent, "import {} as {}\n", name, alias);
    }
    if (!m_shadowedLocalTypes.empty()) {
        // Explicit imports come before the document's own directory, so the
        // page's own component is reached through an alias of that directory.
        std::string alias = storage().moduleName(ModuleId{module.internalId()}).toStdString();
        if (!isIdentifier(alias))
            alias = "Local";
        // Adds underscores until the alias differs from every type name used in the file and from
        // the aliases given above. If page Main has a component hidden by a built-in type, the
        // import is normally "import "." as Main", and the component is written as "Main.Name".
        while (typeNames.contains(alias) || std::ranges::any_of(m_moduleAliases, [&](const auto &entry) {
                   return entry.second == alias;
               }))
            alias += '_';
        m_localAlias = alias;
        stream.write(indent, "import \".\" as {}\n", alias);
    }
}

// The objects the document will hold, by the rules writeObject follows: a
// binding may name only these.
void QmlObjectWriter::collectDocument(NodeId node, PageId module)
{
    const ElementInfo info = elementInfo(node, module);
    ElementWriter &writer = m_elementWriters.find(info);
    // An object that won't be written takes its whole subtree out of the set, so a binding to one
    // of those nodes finds no target.
    if (writer.typeName(info).second.empty())
        return;
    m_documentNodes.insert(node);
    for (const auto &[declaration, object] : propertyObjects(node))
        collectDocument(object, module);
    if (!writer.writesChildren(info))
        return;
    for (NodeId child : childObjects(node))
        collectDocument(child, module);
}

// Writes a complete document: the imports, an empty line, the root object and a closing empty
// line. For a root without a positive id it writes nothing at all.
void QmlObjectWriter::writeDocument(IndentedStream &stream, NodeId root, PageId module, bool centerInParent)
{
    if (root.internalId() <= 0)
        return;
    writeImports(stream, 0, root, module);
    stream.write(0, "\n");
    writeObject(stream, 0, root, module, centerInParent);
    stream.write(0, "\n");
    // This state belongs to the document just written; left in place, its aliases and nodes would
    // leak into text written afterwards without its own imports.
    m_documentNodes.clear();
    m_moduleAliases.clear();
    m_shadowedLocalTypes.clear();
}

} // namespace QmlExport
