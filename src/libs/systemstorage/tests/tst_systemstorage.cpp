#include <systemstorage/testsupport/systemstoragetesthelpers.h>

#include <systemstorage/systemstorage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <stdexcept>
#include <string>

namespace {

using SystemStorageTest::error;

std::uint64_t enumerator(std::uint64_t typeId, std::uint64_t number)
{
    return (typeId << 32) | number;
}

} // namespace

TEST(SystemTables, HaveTheirFixedSizes)
{
    EXPECT_EQ(SystemStorage::module(17).name, "QtQuick.Controls.Basic");
    EXPECT_EQ(SystemStorage::type(613).name, "void");
    EXPECT_EQ(SystemStorage::propertyDeclaration(2454).name, "version");
    EXPECT_EQ(SystemStorage::enumeratorNameByNumber(3121).empty(), false);

    std::size_t typesInModules = 0;
    for (std::uint32_t id = 1; id <= SystemStorage::moduleCount; ++id)
        typesInModules += SystemStorage::module(id).typeIds.size();
    EXPECT_EQ(typesInModules, 613u);
}

TEST(SystemTables, IdsOutsideATableThrow)
{
    const char *invalid = "SystemStorage: invalid ID";
    for (std::int64_t id : {std::int64_t(0), std::int64_t(-1), std::int64_t(18), std::int64_t(0xFFFFF)})
        EXPECT_EQ(error([&] { SystemStorage::module(id); }), invalid) << id;
    for (std::int64_t id : {0, -1, 614})
        EXPECT_EQ(error([&] { SystemStorage::type(id); }), invalid) << id;
    for (std::int64_t id : {0, -1, 2455})
        EXPECT_EQ(error([&] { SystemStorage::propertyDeclaration(id); }), invalid) << id;
    EXPECT_EQ(error([&] { SystemStorage::enumeratorName(enumerator(3, 3122)); }), invalid);
    EXPECT_EQ(error([&] { SystemStorage::typeId(18, "Item"); }), invalid);
    EXPECT_EQ(error([&] { SystemStorage::propertyDeclarationId(614, "x"); }), invalid);
}

TEST(SystemTables, ModulesInTheirOrder)
{
    const char *names[] = {"QML", "QtQml", "QtQml.Models", "QtQml.WorkerScript", "QtQml.StateMachine",
                           "QtQml.XmlListModel", "QtQml.DesignSupport", "QtQuick", "QtQuick.Timeline",
                           "QtQuick.Timeline.BlendTrees", "QtQuick.VectorImage", "QtQuick.Templates",
                           "QtQuick.Shapes", "QtQuick.Shapes.DesignHelpers", "QtQuick.Layouts",
                           "QtQuick.Effects", "QtQuick.Controls.Basic"};
    const std::size_t counts[] = {37, 7, 31, 1, 12, 3, 5, 297, 4, 3, 4, 95, 18, 6, 15, 3, 72};
    for (std::uint32_t id = 1; id <= 17; ++id) {
        EXPECT_EQ(SystemStorage::module(id).name, names[id - 1]);
        EXPECT_EQ(SystemStorage::module(id).typeIds.size(), counts[id - 1]) << names[id - 1];
        EXPECT_EQ(SystemStorage::moduleId(names[id - 1]), id);
        for (std::uint32_t typeId : SystemStorage::module(id).typeIds)
            EXPECT_EQ(SystemStorage::type(typeId).moduleId, id);
    }
}

TEST(SystemTables, TypesTheProgramNamesById)
{
    struct Case
    {
        std::uint32_t id;
        const char *name;
        std::uint32_t module;
    };
    const Case cases[] = {
        {1, "AbstractButton", 12}, {3, "AbstractButton.Display", 12}, {32, "Application", 8},
        {42, "BorderImage.TileMode", 8}, {76, "Component", 1}, {86, "Control", 12},
        {122, "EllipseShape", 14}, {123, "EllipseShape.BorderMode", 14}, {136, "Flickable.BoundsBehavior", 8},
        {138, "Flickable.FlickableDirection", 8}, {146, "Font.Capitalization", 8},
        {148, "Font.HintingPreference", 8}, {161, "Gradient.Orientation", 8}, {189, "Image", 8},
        {190, "Image.FillMode", 8}, {191, "Image.HAlignment", 8}, {192, "Image.VAlignment", 8},
        {193, "ImageBase", 8}, {204, "Item", 8}, {208, "Item.TransformOrigin", 8}, {330, "color", 8},
        {370, "list<double>", 1}, {374, "QtObject", 1}, {375, "point", 1}, {396, "Rectangle", 8},
        {397, "RectangleShape", 14}, {398, "RectangleShape.BorderMode", 14}, {400, "RegularPolygonShape", 14},
        {433, "Shape", 13}, {434, "Shape.ContainsMode", 13}, {435, "Shape.FillMode", 13},
        {436, "Shape.HAlignment", 13}, {437, "Shape.RendererType", 13}, {439, "Shape.VAlignment", 13},
        {441, "ShapeGradient.SpreadMode", 13}, {443, "ShapePath.CapStyle", 13}, {444, "ShapePath.FillRule", 13},
        {445, "ShapePath.JoinStyle", 13}, {447, "ShapePath.StrokeStyle", 13}, {467, "StarShape", 14},
        {489, "Text", 8}, {490, "Text.FontSizeMode", 8}, {491, "Text.HAlignment", 8},
        {492, "Text.LineHeightMode", 8}, {493, "Text.RenderType", 8}, {495, "Text.TextElideMode", 8},
        {496, "Text.TextFormat", 8}, {497, "Text.TextStyle", 8}, {498, "Text.VAlignment", 8},
        {499, "Text.WrapMode", 8}, {503, "TextEdit", 8}, {504, "TextEdit.HAlignment", 8},
        {505, "TextEdit.RenderType", 8}, {507, "TextEdit.TextFormat", 8}, {508, "TextEdit.VAlignment", 8},
        {509, "TextEdit.WrapMode", 8}, {511, "TextInput", 8}, {513, "TextInput.EchoMode", 8},
        {514, "TextInput.HAlignment", 8}, {515, "TextInput.RenderType", 8}, {517, "TextInput.VAlignment", 8},
        {518, "TextInput.WrapMode", 8}, {558, "rect", 1}, {562, "size", 1}, {566, "string", 1},
        {568, "url", 1}, {569, "var", 1}, {590, "StateMachine", 5}, {610, "bool", 1}, {611, "double", 1},
        {612, "int", 1}, {613, "void", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SystemStorage::type(c.id).name, c.name) << c.id;
        EXPECT_EQ(SystemStorage::type(c.id).moduleId, c.module) << c.name;
        EXPECT_EQ(SystemStorage::typeId(c.module, c.name), c.id) << c.name;
        EXPECT_EQ(SystemStorage::isEnumerationType(c.id), std::string_view(c.name).contains('.')) << c.name;
    }
}

TEST(SystemTables, TellingTypeRows)
{
    const auto &item = SystemStorage::type(204);
    EXPECT_EQ(item.prototypeId, 374u);
    EXPECT_EQ(item.defaultPropertyDeclarationId, 747u);
    EXPECT_EQ(item.localPropertyDeclarationIds.front(), 719u);
    EXPECT_EQ(item.localPropertyDeclarationIds.back(), 788u);
    EXPECT_EQ(item.localPropertyDeclarationIds.size(), 70u);

    const auto &qtObject = SystemStorage::type(374);
    EXPECT_EQ(qtObject.prototypeId, 0u);
    EXPECT_TRUE(qtObject.prototypeIds.empty());

    const auto &button = SystemStorage::type(1);
    EXPECT_EQ(std::vector(button.prototypeIds.begin(), button.prototypeIds.end()),
              (std::vector<std::uint32_t>{86, 204, 374}));
    EXPECT_EQ(SystemStorage::type(396).prototypeId, 204u);
    EXPECT_EQ(SystemStorage::type(590).defaultPropertyDeclarationId, 2218u);
    EXPECT_TRUE(SystemStorage::type(610).prototypeIds.empty());

    // Signals and functions are sorted by bytes.
    for (std::uint32_t id = 1; id <= SystemStorage::typeCount; ++id) {
        const auto &row = SystemStorage::type(id);
        EXPECT_TRUE(std::ranges::is_sorted(row.signalNames)) << row.name;
        EXPECT_TRUE(std::ranges::is_sorted(row.functionNames)) << row.name;
    }
}

TEST(SystemTables, TraitsOfTheTypes)
{
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t id = 1; id <= SystemStorage::typeCount; ++id)
        ++counts[SystemStorage::type(id).traits];
    EXPECT_EQ(counts, (std::map<std::uint32_t, int>{
                          {0x0, 5}, {0x1, 355}, {0x2, 24}, {0x3, 23}, {0x12, 194}, {0x21, 4}, {0x41, 8}}));
}

TEST(SystemTables, DeclarationsTheProgramNamesById)
{
    struct Case
    {
        std::uint32_t id;
        std::uint32_t owner;
        const char *name;
        std::uint32_t type;
    };
    const Case cases[] = {
        {1, 1, "action", 14}, {173, 35, "enabled", 610}, {462, 122, "fillColor", 330},
        {695, 193, "source", 568}, {719, 204, "activeFocus", 610}, {721, 204, "anchors.alignWhenCentered", 610},
        {722, 204, "anchors.baseline", 391}, {723, 204, "anchors.baselineOffset", 611},
        {724, 204, "anchors.bottom", 391}, {725, 204, "anchors.bottomMargin", 611},
        {726, 204, "anchors.centerIn", 204}, {727, 204, "anchors.fill", 204},
        {728, 204, "anchors.horizontalCenter", 391}, {729, 204, "anchors.horizontalCenterOffset", 611},
        {730, 204, "anchors.left", 391}, {731, 204, "anchors.leftMargin", 611}, {732, 204, "anchors.margins", 611},
        {733, 204, "anchors.right", 391}, {734, 204, "anchors.rightMargin", 611}, {735, 204, "anchors.top", 391},
        {736, 204, "anchors.topMargin", 611}, {737, 204, "anchors.verticalCenter", 391},
        {738, 204, "anchors.verticalCenterOffset", 611}, {745, 204, "clip", 610}, {747, 204, "data", 374},
        {748, 204, "enabled", 610}, {751, 204, "height", 611}, {753, 204, "implicitHeight", 611},
        {754, 204, "implicitWidth", 611}, {772, 204, "rotation", 611}, {773, 204, "scale", 611},
        {779, 204, "transformOrigin", 208}, {783, 204, "visible", 610}, {785, 204, "width", 611},
        {786, 204, "x", 611}, {787, 204, "y", 611}, {788, 204, "z", 611}, {1419, 397, "fillColor", 330},
        {1423, 397, "radius", 0}, {1443, 400, "cornerRadius", 0}, {1446, 400, "fillColor", 330},
        {1689, 467, "cornerRadius", 0}, {1692, 467, "fillColor", 330}, {1780, 489, "color", 330},
        {1807, 489, "horizontalAlignment", 491}, {1825, 489, "text", 566}, {1829, 489, "verticalAlignment", 498},
        {1875, 503, "color", 330}, {1904, 503, "horizontalAlignment", 504}, {1929, 503, "text", 566},
        {1934, 503, "verticalAlignment", 508}, {1977, 511, "color", 330}, {2007, 511, "horizontalAlignment", 514},
        {2030, 511, "text", 566}, {2033, 511, "verticalAlignment", 517}, {2218, 590, "children", 0},
        {2454, 32, "version", 566},
    };
    for (const Case &c : cases) {
        const auto &row = SystemStorage::propertyDeclaration(c.id);
        EXPECT_EQ(row.name, c.name) << c.id;
        EXPECT_EQ(row.ownerTypeId, c.owner) << c.name;
        if (c.type) {
            EXPECT_EQ(row.propertyTypeId, c.type) << c.name;
        }
    }
    EXPECT_EQ(SystemStorage::typeId(8, "anchorLine"), 391u);
    EXPECT_EQ(SystemStorage::propertyDeclaration(747).traits, 0x5u);
    EXPECT_EQ(SystemStorage::propertyDeclaration(1).traits, 0xAu);
}

TEST(SystemTables, DeclarationsComeInTwoBlocks)
{
    // The first block runs by ascending owner, each owner's names by bytes;
    // the second adds inherited runs by descending owner.
    std::uint32_t previousOwner = 0;
    std::string_view previousName;
    for (std::uint32_t id = 1; id <= 2227; ++id) {
        const auto &row = SystemStorage::propertyDeclaration(id);
        ASSERT_GE(row.ownerTypeId, previousOwner) << id;
        if (row.ownerTypeId == previousOwner) {
            ASSERT_LT(previousName, row.name) << id;
        }
        previousOwner = row.ownerTypeId;
        previousName = row.name;
    }
    EXPECT_EQ(SystemStorage::propertyDeclaration(2228).ownerTypeId, 590u);
    for (std::uint32_t id = 2229; id <= 2454; ++id)
        ASSERT_LE(SystemStorage::propertyDeclaration(id).ownerTypeId,
                  SystemStorage::propertyDeclaration(id - 1).ownerTypeId)
            << id;

    const auto wheelHandler = SystemStorage::typeId(8, "WheelHandler");
    std::vector<std::string_view> inherited;
    for (std::uint32_t id : SystemStorage::type(wheelHandler).localPropertyDeclarationIds) {
        if (id > 2227)
            inherited.push_back(SystemStorage::propertyDeclaration(id).name);
    }
    EXPECT_EQ(inherited, (std::vector<std::string_view>{"point", "acceptedButtons", "acceptedDevices",
                                                        "acceptedModifiers", "acceptedPointerTypes"}));
}

TEST(SystemTables, EnumeratorNumbersOfTheEditorEnumerations)
{
    // Enumerations that share a name share its number.
    struct Case
    {
        std::uint32_t type;
        std::set<std::pair<std::string_view, std::uint32_t>> enumerators;
    };
    const Case cases[] = {
        {3, {{"IconOnly", 1}, {"TextOnly", 2}, {"TextBesideIcon", 3}, {"TextUnderIcon", 4}}},
        {491, {{"AlignLeft", 173}, {"AlignRight", 174}, {"AlignHCenter", 175}, {"AlignJustify", 1926}}}, // Text.HAlignment
        {498, {{"AlignTop", 176}, {"AlignBottom", 177}, {"AlignVCenter", 178}}}, // Text.VAlignment
        {496, {{"PlainText", 1941}, {"RichText", 1942}, {"MarkdownText", 1943}, {"AutoText", 1944}, {"StyledText", 1945}}}, // Text.TextFormat
        {495, {{"ElideLeft", 1937}, {"ElideRight", 1938}, {"ElideMiddle", 1939}, {"ElideNone", 1940}}}, // Text.TextElideMode
        {497, {{"Normal", 193}, {"Outline", 1946}, {"Raised", 1947}, {"Sunken", 1948}}}, // Text.TextStyle
        {490, {{"FixedSize", 1922}, {"HorizontalFit", 1923}, {"VerticalFit", 1924}, {"Fit", 1925}}}, // Text.FontSizeMode
        {499, {{"NoWrap", 160}, {"Wrap", 161}, {"WordWrap", 1949}, {"WrapAnywhere", 1950}, {"WrapAtWordBoundaryOrAnywhere", 1951}}}, // Text.WrapMode
        {492, {{"ProportionalHeight", 1927}, {"FixedHeight", 1928}}}, // Text.LineHeightMode
        {493, {{"QtRendering", 1929}, {"NativeRendering", 1930}, {"CurveRendering", 1931}}}, // Text.RenderType
        {514, {{"AlignLeft", 173}, {"AlignRight", 174}, {"AlignHCenter", 175}}}, // TextInput.HAlignment
        {517, {{"AlignTop", 176}, {"AlignBottom", 177}, {"AlignVCenter", 178}}}, // TextInput.VAlignment
        {513, {{"Normal", 193}, {"NoEcho", 1962}, {"Password", 1963}, {"PasswordEchoOnEdit", 1964}}}, // TextInput.EchoMode
        {518, {{"NoWrap", 160}, {"Wrap", 161}, {"WordWrap", 1949}, {"WrapAnywhere", 1950}, {"WrapAtWordBoundaryOrAnywhere", 1951}}}, // TextInput.WrapMode
        {515, {{"QtRendering", 1929}, {"NativeRendering", 1930}, {"CurveRendering", 1931}}}, // TextInput.RenderType
        {504, {{"AlignLeft", 173}, {"AlignRight", 174}, {"AlignHCenter", 175}, {"AlignJustify", 1926}}}, // TextEdit.HAlignment
        {508, {{"AlignTop", 176}, {"AlignBottom", 177}, {"AlignVCenter", 178}}}, // TextEdit.VAlignment
        {507, {{"PlainText", 1941}, {"RichText", 1942}, {"MarkdownText", 1943}, {"AutoText", 1944}}}, // TextEdit.TextFormat
        {509, {{"NoWrap", 160}, {"Wrap", 161}, {"WordWrap", 1949}, {"WrapAnywhere", 1950}, {"WrapAtWordBoundaryOrAnywhere", 1951}}}, // TextEdit.WrapMode
        {505, {{"QtRendering", 1929}, {"NativeRendering", 1930}, {"CurveRendering", 1931}}}, // TextEdit.RenderType
        {208, {{"TopLeft", 296}, {"Top", 297}, {"TopRight", 298}, {"Left", 299}, {"Center", 300}, {"Right", 301}, {"BottomLeft", 302}, {"Bottom", 303}, {"BottomRight", 304}}}, // Item.TransformOrigin
        {146, {{"MixedCase", 185}, {"AllUppercase", 186}, {"AllLowercase", 187}, {"SmallCaps", 188}, {"Capitalize", 189}}}, // Font.Capitalization
        {148, {{"PreferDefaultHinting", 199}, {"PreferNoHinting", 200}, {"PreferVerticalHinting", 201}, {"PreferFullHinting", 202}}}, // Font.HintingPreference
        {190, {{"Stretch", 19}, {"PreserveAspectFit", 239}, {"PreserveAspectCrop", 240}, {"Tile", 241}, {"TileVertically", 242}, {"TileHorizontally", 243}, {"Pad", 244}}}, // Image.FillMode
        {191, {{"AlignLeft", 173}, {"AlignRight", 174}, {"AlignHCenter", 175}}}, // Image.HAlignment
        {192, {{"AlignTop", 176}, {"AlignBottom", 177}, {"AlignVCenter", 178}}}, // Image.VAlignment
        {42, {{"Stretch", 19}, {"Repeat", 20}, {"Round", 21}}}, // BorderImage.TileMode
        {161, {{"Horizontal", 62}, {"Vertical", 63}}}, // Gradient.Orientation
        {136, {{"StopAtBounds", 163}, {"DragOverBounds", 164}, {"OvershootBounds", 165}, {"DragAndOvershootBounds", 166}}}, // Flickable.BoundsBehavior
        {138, {{"AutoFlickDirection", 168}, {"HorizontalFlick", 169}, {"VerticalFlick", 170}, {"HorizontalAndVerticalFlick", 171}, {"AutoFlickIfNeeded", 172}}}, // Flickable.FlickableDirection
        {435, {{"Stretch", 19}, {"PreserveAspectFit", 239}, {"PreserveAspectCrop", 240}, {"NoResize", 1865}}}, // Shape.FillMode
        {434, {{"BoundingRectContains", 1863}, {"FillContains", 1864}}}, // Shape.ContainsMode
        {436, {{"AlignLeft", 173}, {"AlignRight", 174}, {"AlignHCenter", 175}}}, // Shape.HAlignment
        {439, {{"AlignTop", 176}, {"AlignBottom", 177}, {"AlignVCenter", 178}}}, // Shape.VAlignment
        {437, {{"UnknownRenderer", 1866}, {"GeometryRenderer", 1867}, {"NvprRenderer", 1868}, {"SoftwareRenderer", 1869}, {"CurveRenderer", 1870}}}, // Shape.RendererType
        {441, {{"PadSpread", 823}, {"ReflectSpread", 824}, {"RepeatSpread", 825}}}, // ShapeGradient.SpreadMode
        {443, {{"FlatCap", 1872}, {"SquareCap", 1873}, {"RoundCap", 1874}}}, // ShapePath.CapStyle
        {445, {{"MiterJoin", 1877}, {"BevelJoin", 1878}, {"RoundJoin", 1879}}}, // ShapePath.JoinStyle
        {447, {{"SolidLine", 1887}, {"DashLine", 1888}}}, // ShapePath.StrokeStyle
        {444, {{"OddEvenFill", 1875}, {"WindingFill", 1876}}}, // ShapePath.FillRule
        {123, {{"Inside", 128}, {"Middle", 129}, {"Outside", 130}}}, // EllipseShape.BorderMode
        {398, {{"Inside", 128}, {"Middle", 129}, {"Outside", 130}}}, // RectangleShape.BorderMode
    };
    for (const Case &c : cases) {
        std::set<std::pair<std::string_view, std::uint32_t>> actual;
        for (std::uint64_t id : SystemStorage::type(c.type).enumeratorIds) {
            EXPECT_EQ(id >> 32, c.type);
            actual.emplace(SystemStorage::enumeratorName(id), std::uint32_t(id & 0xFFFFFFFF));
        }
        EXPECT_EQ(actual, c.enumerators) << SystemStorage::type(c.type).name;
    }
}

TEST(SystemTables, EnumeratorNames)
{
    EXPECT_EQ(SystemStorage::enumeratorName(enumerator(3, 2)), "TextOnly");
    EXPECT_EQ(SystemStorage::enumeratorName(enumerator(491, 175)), "AlignHCenter");
    EXPECT_EQ(SystemStorage::enumeratorName(enumerator(3, 0)), "");
    EXPECT_EQ(SystemStorage::enumeratorName(enumerator(0, 2)), "");
    EXPECT_EQ(SystemStorage::enumeratorName(0), "");

    std::set<std::string_view> names;
    for (std::uint32_t number = 1; number <= SystemStorage::enumeratorNameCount; ++number)
        names.insert(SystemStorage::enumeratorNameByNumber(number));
    EXPECT_EQ(names.size(), 3121u) << "the names are distinct";
}

TEST(SystemTables, NameSearchMatchesExactBytesOnly)
{
    EXPECT_EQ(SystemStorage::moduleId("QtQuick"), 8u);
    EXPECT_EQ(SystemStorage::moduleId("QML"), 1u);
    for (std::string_view name : {"", "QtQuic", "QtQuick.", "qtquick", "QtQuickX", "Q", "zzz"})
        EXPECT_EQ(SystemStorage::moduleId(name), 0u) << name;

    EXPECT_EQ(SystemStorage::typeId(8, "Rectangle"), 396u);
    EXPECT_EQ(SystemStorage::typeId(8, "Text.HAlignment"), 491u);
    EXPECT_EQ(SystemStorage::typeId(1, "int"), 612u);
    EXPECT_EQ(SystemStorage::typeId(12, "AbstractButton"), 1u);
    EXPECT_EQ(SystemStorage::typeId(17, "AbstractButton"), 2u);
    for (std::string_view name : {"", "Rect", "Rectangles", "rectangle", "Text.", "Button"})
        EXPECT_EQ(SystemStorage::typeId(8, name), 0u) << name;

    // Every name of every module is found where it is.
    for (std::uint32_t module = 1; module <= SystemStorage::moduleCount; ++module) {
        for (std::uint32_t id : SystemStorage::module(module).typeIds)
            ASSERT_EQ(SystemStorage::typeId(module, SystemStorage::type(id).name), id);
    }
}

TEST(SystemTables, PropertyLookupWalksTheBases)
{
    EXPECT_EQ(SystemStorage::propertyDeclarationId(204, "width"), 785u);
    EXPECT_EQ(SystemStorage::propertyDeclarationId(396, "width"), 785u);
    EXPECT_EQ(SystemStorage::propertyDeclarationId(397, "fillColor"), 1419u);
    EXPECT_EQ(SystemStorage::propertyDeclarationId(1, "action"), 1u);
    EXPECT_EQ(SystemStorage::propertyDeclarationId(1, "objectName"),
              SystemStorage::propertyDeclarationId(374, "objectName"));
    EXPECT_EQ(SystemStorage::propertyDeclarationId(204, "widt"), 0u);
    EXPECT_EQ(SystemStorage::propertyDeclarationId(204, "fillColor"), 0u);
}
