/*
 * Chooses how an object's QML type, body lines and property names are written.
 * ElementWriters::find() picks a writer by traits and type; that writer's typeName() goes through
 * exportType(), and writeBody() passes the writer itself to QmlObjectWriter, so that
 * mapPropertyName() can rename or drop properties. Rectangle shapes carry most of the logic:
 * classify() reads the stored properties, and the type, the extra lines and the name mapping all
 * follow from its result.
 */
#include "elementwriters.h"

#include "qmlobjectwriter.h"

#include <designercore/model/propertyvalue.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <systemstorage/builtinids.h>

#include <algorithm>
#include <array>
#include <optional>

namespace QmlExport {

using namespace DesignerCore;

namespace {

// The accepts() methods compare traits as whole values, not as bits: an object with traits 3 is no
// frame, although 3 includes the bit of 1.
constexpr std::uint64_t frameTraits = 1;
constexpr std::uint64_t componentTraits = 3;
constexpr std::uint64_t objectTraits = 4;
constexpr EnumeratorId insideBorderMode{BuiltinIds::Type::RectangleShape_BorderMode, BuiltinIds::Enumerator::Inside};

// One stored property from this list rules out a plain Rectangle. When the shape becomes an Item
// instead, these properties are dropped.
constexpr std::array<std::string_view, 14> shapeOnlyProperties{
    "drawTop", "drawRight", "drawBottom", "drawLeft", "bevel", "topLeftBevel", "topRightBevel",
    "bottomLeftBevel", "bottomRightBevel", "joinStyle", "capStyle", "strokeStyle", "dashOffset", "dashPattern"};

bool isShapeOnly(std::string_view name)
{
    return std::ranges::find(shapeOnlyProperties, name) != shapeOnlyProperties.end();
}

// Reads both number types a value may hold. Anything else gives nullopt, and classify() then
// leaves its width and radius flags as they were.
std::optional<double> numberOf(const PropertyValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const long long *number = std::get_if<long long>(&value))
        return double(*number);
    return std::nullopt;
}

bool isTransparent(const PropertyValue &value)
{
    const QColor *color = std::get_if<QColor>(&value);
    return color && color->alpha() == 0;
}

// A frame clips only where its clip is stored: a new frame shows its
// children unclipped on the canvas, and the file shows what the canvas did.
class FrameElementWriter final : public ElementWriter
{
public:
    using ElementWriter::ElementWriter;

    // Also matches a frame of type RectangleShape if that type is based on Item;
    // FrameRectangleShapeElementWriter gets it first because it is registered later.
    bool accepts(const ElementInfo &info) override
    {
        return info.traits == frameTraits && info.type.internalId() > 0
               && m_objectWriter.storage().basedOn(info.type, BuiltinIds::Type::Item).isValid();
    }
};

class ComponentElementWriter final : public ElementWriter
{
public:
    using ElementWriter::ElementWriter;

    bool accepts(const ElementInfo &info) override { return info.traits == componentTraits; }
    // An object whose type is a project component is written without its children; with a built-in
    // type they are written in place.
    bool writesChildren(const ElementInfo &info) override { return isBuiltIn(info.type); }
};

// Design rectangles become plain QtQuick rectangles or items whenever their
// stored properties allow it.
class RectangleShapeElementWriter : public ElementWriter
{
public:
    // Keep writes the stored type, Rectangle the QtQuick one with renamed properties, and Item is
    // for a shape that paints nothing.
    enum class Mode { Keep, Rectangle, Item };

    using ElementWriter::ElementWriter;

    bool accepts(const ElementInfo &info) override
    {
        return info.traits == objectTraits && info.type == BuiltinIds::Type::RectangleShape;
    }

    TypeId exportType(const ElementInfo &info) override
    {
        switch (classify(info).mode) {
        case Mode::Rectangle:
            return BuiltinIds::Type::Rectangle;
        case Mode::Item:
            return BuiltinIds::Type::Item;
        case Mode::Keep:
            break;
        }
        return info.type;
    }

    void writeBody(IndentedStream &stream, int indent, const ElementInfo &info) override
    {
        writeRectangleLines(stream, indent, info);
        ElementWriter::writeBody(stream, indent, info);
    }

    // Must agree with exportType(): a name that the exported type does not have would stop the QML
    // from loading. Item therefore loses all fill, stroke and corner properties, while Rectangle
    // gets QtQuick's names. A radius of -3 is dropped, which leaves QtQuick's default of 0.
    std::string mapPropertyName(const ElementInfo &info, PropertyDeclarationId, std::string name) override
    {
        const Classification &shape = classify(info);
        switch (shape.mode) {
        case Mode::Keep:
            return name;
        case Mode::Item:
            if (isShapeOnly(name)
                || std::ranges::contains(std::array<std::string_view, 10>{"fillColor", "strokeColor", "strokeWidth",
                                                                          "radius", "topLeftRadius", "topRightRadius",
                                                                          "bottomLeftRadius", "bottomRightRadius",
                                                                          "borderMode", "fillGradient"},
                                         name)) {
                return {};
            }
            return name;
        case Mode::Rectangle:
            if (name == "borderMode")
                return {};
            if (name == "fillColor")
                return "color";
            if (name == "radius")
                return shape.radiusNonPositive ? std::string() : name;
            if (name == "strokeColor")
                return shape.strokeInvisible ? std::string() : "border.color";
            if (name == "strokeWidth")
                return shape.strokeInvisible ? std::string() : "border.width";
            return name;
        }
        return name;
    }

protected:
    // Writes out what an unset property has to look like, since QtQuick's own default radius is 0.
    // A stored radius of 0 counts as set, so it gets neither this line nor, through
    // mapPropertyName(), one of its own.
    void writeRectangleLines(IndentedStream &stream, int indent, const ElementInfo &info)
    {
        const Classification &shape = classify(info);
        if (shape.mode != Mode::Item)
            stream.write(indent, "antialiasing: true\n");
        if (shape.mode == Mode::Rectangle) {
            if (!shape.radiusSet)
                stream.write(indent, "radius: 10\n");
            if (!shape.strokeInvisible && !shape.strokeColorSet)
                stream.write(indent, "border.color: \"black\"\n");
        }
    }

private:
    struct Classification
    {
        Mode mode = Mode::Keep;
        // True for a stroke with a fully transparent colour or a width of 0 or less; either is
        // enough.
        bool strokeInvisible = false;
        bool strokeColorSet = false;
        // Kept apart from radiusNonPositive, because a missing radius gets a written default and a
        // stored 0 does not.
        bool radiusSet = false;
        bool radiusNonPositive = false;
    };

    // Remembers the last node only, as the type, the extra lines and the mapped names ask for the
    // same one. Properties are not read again while that node is asked for. The returned reference
    // points to the member, so a call for another node overwrites what it shows.
    const Classification &classify(const ElementInfo &info)
    {
        if (m_classifiedNode == info.node && m_classifiedNode.isValid())
            return m_classification;

        const ProjectStorageInterface &storage = m_objectWriter.storage();
        Classification shape;
        bool convertible = true;
        bool gradient = false;
        bool fillTransparent = false;
        bool strokeWidthNegative = false;
        for (PropertyId property : storage.propertyIdsOfNode(info.node)) {
            const std::optional<Utils::ShortString> storedName = storage.propertyName(property.declarationId());
            // A view into storedName, which has to outlive it. A property without a name becomes
            // an empty view and matches no branch.
            const std::string_view name = storedName ? storedName->toStringView() : std::string_view();
            const PropertyValue value = storage.fetchPropertyValue(property);
            if (isShapeOnly(name)) {
                convertible = false;
            } else if (name == "borderMode") {
                const EnumeratorId *enumerator = std::get_if<EnumeratorId>(&value);
                // QtQuick's Rectangle draws its border inside its bounds, so another border mode
                // cannot be converted.
                if (!enumerator || *enumerator != insideBorderMode)
                    convertible = false;
            } else if (name == "fillGradient") {
                gradient = true;
            } else if (name == "fillColor") {
                fillTransparent = fillTransparent || isTransparent(value);
            } else if (name == "strokeColor") {
                shape.strokeColorSet = true;
                shape.strokeInvisible = shape.strokeInvisible || isTransparent(value);
            } else if (name == "strokeWidth") {
                if (const std::optional<double> width = numberOf(value)) {
                    shape.strokeInvisible = shape.strokeInvisible || *width <= 0;
                    // Width 0 only makes the stroke invisible and still allows a Rectangle. Width
                    // -1 also blocks the Rectangle, so the shape stays as stored unless it can
                    // become an Item.
                    strokeWidthNegative = strokeWidthNegative || *width < 0;
                }
            } else if (name == "radius") {
                shape.radiusSet = true;
                if (const std::optional<double> radius = numberOf(value))
                    shape.radiusNonPositive = *radius <= 0;
            }
        }
        // Tested first, because a shape that paints nothing can be an Item even with properties
        // that rule out a Rectangle. Stroke width 0, a fill with alpha 0 and a stored bevel give
        // Item; add a fillGradient and it is Keep. A fill colour that is not stored does not count
        // as transparent.
        if (shape.strokeInvisible && fillTransparent)
            shape.mode = gradient ? Mode::Keep : Mode::Item;
        else if (convertible && !gradient && !strokeWidthNegative)
            shape.mode = Mode::Rectangle;

        m_classifiedNode = info.node;
        m_classification = shape;
        return m_classification;
    }

    NodeId m_classifiedNode;
    Classification m_classification;
};

// Frames of type RectangleShape are converted by the same rules as plain shapes; only the traits
// they are matched by differ.
class FrameRectangleShapeElementWriter final : public RectangleShapeElementWriter
{
public:
    using RectangleShapeElementWriter::RectangleShapeElementWriter;

    bool accepts(const ElementInfo &info) override
    {
        return info.traits == frameTraits && info.type == BuiltinIds::Type::RectangleShape;
    }
};

class TextElementWriter final : public ElementWriter
{
public:
    using ElementWriter::ElementWriter;

    bool accepts(const ElementInfo &info) override
    {
        return info.traits == objectTraits && info.type == BuiltinIds::Type::Text;
    }
    void writeBody(IndentedStream &stream, int indent, const ElementInfo &info) override
    {
        stream.write(indent, "renderType: Text.CurveRendering\n");
        ElementWriter::writeBody(stream, indent, info);
    }
};

} // namespace

bool ElementWriter::accepts(const ElementInfo &)
{
    return true;
}

TypeId ElementWriter::exportType(const ElementInfo &info)
{
    return info.type;
}

std::pair<std::string, std::string> ElementWriter::typeName(const ElementInfo &info)
{
    const ProjectStorageInterface &storage = m_objectWriter.storage();
    const TypeId type = exportType(info);
    std::string name = storage.typeName(type).toStdString();
    if (isBuiltIn(type))
        return {std::string(), std::move(name)};
    const ModuleId module = storage.moduleIdOfType(type);
    // An id of 0 or less does not count as the page's own module, even when both sides hold it. A
    // type from another page gets that page's module name as its qualifier.
    if (module.internalId() > 0 && module.internalId() == info.module.internalId())
        return {std::string(), std::move(name)};
    return {storage.moduleName(module).toStdString(), std::move(name)};
}

void ElementWriter::writeBody(IndentedStream &stream, int indent, const ElementInfo &info)
{
    m_objectWriter.writePropertyLines(stream, indent, info, *this);
}

bool ElementWriter::writesChildren(const ElementInfo &)
{
    return true;
}

std::string ElementWriter::mapPropertyName(const ElementInfo &, PropertyDeclarationId, std::string name)
{
    return name;
}

// The order matters: find() searches from the back, so a more specific writer has to be added
// after the general one it overlaps with.
ElementWriters::ElementWriters(QmlObjectWriter &objectWriter)
    : ElementWriter(objectWriter)
{
    m_writers.push_back(std::make_unique<FrameElementWriter>(objectWriter));
    m_writers.push_back(std::make_unique<ComponentElementWriter>(objectWriter));
    m_writers.push_back(std::make_unique<RectangleShapeElementWriter>(objectWriter));
    m_writers.push_back(std::make_unique<FrameRectangleShapeElementWriter>(objectWriter));
    m_writers.push_back(std::make_unique<TextElementWriter>(objectWriter));
}

ElementWriters::~ElementWriters() = default;

// Falls back to the registry itself, which inherits the default behaviour, so there is a writer
// for any object.
ElementWriter &ElementWriters::find(const ElementInfo &info)
{
    for (auto writer = m_writers.rbegin(); writer != m_writers.rend(); ++writer) {
        if ((*writer)->accepts(info))
            return **writer;
    }
    return *this;
}

} // namespace QmlExport
