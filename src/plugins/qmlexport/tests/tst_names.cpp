// The naming rules and the literal forms that need no project.
#include <qmlexport/qmlexportnames.h>
#include <qmlexport/qmlvalueliterals.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QmlExport;

namespace {

// The table holds a pointer to a rule with each text, so one loop covers four rules. Free text
// ends up as a name QML accepts: characters that don't fit go, a leading digit gets an underscore
// or is dropped, and a reserved word gains a trailing underscore.
TEST(ExportNames, RulesTurnFreeTextIntoQmlNames)
{
    struct Case
    {
        std::string (*rule)(std::string_view);
        std::string_view text;
        std::string_view expected;
    };
    // In the non-ASCII row both accented letters take two UTF-8 bytes and each byte becomes an
    // underscore. That literal is split before "code" because a hex escape would otherwise take in
    // the c.
    const Case cases[] = {
        {typeStyleName, "my button", "Mybutton"},
        {typeStyleName, "3d view", "_3Dview"},
        {typeStyleName, "", "Unnamed"},
        {typeStyleName, "!!!", "Unnamed"},
        {typeStyleName, "import", "Import"},
        {memberStyleName, "Logo", "logo"},
        {memberStyleName, "Import", "import_"},
        {memberStyleName, "", ""},
        {identifierName, "Rectangle 1", "rectangle_1"},
        {identifierName, "Text", "text"},
        {identifierName, "Component", "component_"},
        {identifierName, "2 Circles", "_2_circles"},
        {identifierName, " \t\n ", ""},
        {identifierName, "id", "id_"},
        {identifierName, "\xC3\x9Cn\xC3\xAF" "code", "__n__code"},
        {exportBaseName, "Qt Quick Page", "QuickPage"},
        {exportBaseName, "qml", "Unnamed"},
        {exportBaseName, "3D Scene", "DScene"},
        {exportBaseName, "QmlQtTools", "Tools"},
        {exportBaseName, "Page 1", "Page1"},
        {exportBaseName, "Qt Demo", "Demo"},
        {exportBaseName, "123", "Unnamed"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rule(c.text), c.expected) << c.text;

    EXPECT_TRUE(isReservedWord("undefined"));
    // Reserved words are matched by case, which is why typeStyleName may return "Import" as it is.
    EXPECT_FALSE(isReservedWord("Import"));
    EXPECT_EQ(objectId(33554437, "Rectangle"), "rectangle_33554437");
    // A name that leaves nothing gives no id at all, not a bare number.
    EXPECT_EQ(objectId(33554437, "  "), "");
    EXPECT_EQ(countedName("Page1", 1), "Page1");
    EXPECT_EQ(countedName("Page1", 3), "Page1_3");
    // File and folder names fit a file system's 255 bytes, cut at a
    // character's start.
    EXPECT_EQ(fileNameBase(std::string(300, 'a')), std::string(LongestFileNameBase, 'a'));
    // The two-byte character would straddle the limit, so it goes whole and the result is one byte
    // short.
    EXPECT_EQ(fileNameBase(std::string(LongestFileNameBase - 1, 'a') + "\xC3\x9C" "b"),
              std::string(LongestFileNameBase - 1, 'a'));
    EXPECT_EQ(exportBaseName(std::string(300, 'p')), "P" + std::string(LongestFileNameBase - 1, 'p'));
}

TEST(ExportLiterals, NumbersTextsAndColoursInTheirQmlForm)
{
    EXPECT_EQ(numberLiteral(10.0), "10");
    EXPECT_EQ(numberLiteral(0.5), "0.5");
    EXPECT_EQ(numberLiteral(-12.25), "-12.25");
    EXPECT_EQ(numberLiteral(1e21), "1e+21");
    // NaN and Infinity are global names in JavaScript, so these forms still evaluate in a QML
    // binding.
    EXPECT_EQ(numberLiteral(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(numberLiteral(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(numberLiteral(-std::numeric_limits<double>::infinity()), "-Infinity");

    EXPECT_EQ(quotedText("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quotedText(std::string_view("\x01\t\n\r\x7f", 5)), "\"\\u0001\\t\\n\\r\x7f\"");
    EXPECT_EQ(quotedColor(QColor(255, 0, 0)), "\"#ff0000\"");
    // Alpha comes first, 128 being hex 80, and is left out for an opaque colour.
    EXPECT_EQ(quotedColor(QColor(0, 0, 0, 128)), "\"#80000000\"");
}

} // namespace
