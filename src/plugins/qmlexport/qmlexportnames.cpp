/*
 * Turns free text into names by a few shared steps: drop or replace the bytes that are no ASCII
 * letters or digits, put an underscore before a leading digit, set the case of the first letter
 * and append an underscore to a reserved word. The type and member rules share finishName, while
 * the identifier rule keeps a place for each byte it replaces. The export base name and the object
 * id build on these results, and the checks at the end judge a text without changing it.
 */
#include "qmlexportnames.h"

#include <algorithm>
#include <array>
#include <format>

namespace QmlExport {

namespace {

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lettersAndDigits(std::string_view text)
{
    std::string result;
    for (char c : text) {
        if (isLetter(c) || isDigit(c))
            result.push_back(c);
    }
    return result;
}

// Steps 3 to 5 of the type-style rule, with the first letter changed by the
// given function.
std::string finishName(std::string name, char (*changeCase)(char))
{
    if (!name.empty() && isDigit(name.front()))
        name.insert(name.begin(), '_');
    // The first letter may stand behind the underscore and some digits: "3dview" in type style
    // becomes "_3dview" and then "_3Dview". A name of digits alone has no letter and stays as it
    // is.
    const auto firstLetter = std::ranges::find_if(name, isLetter);
    if (firstLetter != name.end())
        *firstLetter = changeCase(*firstLetter);
    // Comes after the change of case, which can make a reserved word: "Default" in member style
    // turns into "default" and leaves as "default_".
    if (isReservedWord(name))
        name.push_back('_');
    return name;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
           && std::ranges::equal(text.substr(0, prefix.size()), prefix, {}, lower, lower);
}

} // namespace

bool isReservedWord(std::string_view text)
{
    // Sorted, so a binary search finds them.
    static constexpr std::array<std::string_view, 80> words{
        "abstract", "alias",    "as",         "async",     "await",        "boolean",   "break",     "byte",
        "case",     "catch",    "char",       "class",     "component",    "console",   "const",     "continue",
        "debugger", "default",  "delete",     "do",        "double",       "else",      "enum",      "export",
        "extends",  "false",    "final",      "finally",   "float",        "for",       "from",      "function",
        "get",      "goto",     "id",         "if",        "implements",   "import",    "in",        "instanceof",
        "int",      "interface", "let",       "long",      "native",       "new",       "null",      "of",
        "on",       "package",  "pragma",     "print",     "private",      "property",  "protected", "public",
        "readonly", "required", "return",     "set",       "short",        "signal",    "static",    "super",
        "switch",   "synchronized", "this",   "throw",     "throws",       "transient", "true",      "try",
        "typeof",   "undefined", "var",       "void",      "volatile",     "while",     "with",      "yield",
    };
    // The binary search needs this order. A word removed without lowering the array's size leaves
    // an empty entry at the end, which fails here too.
    static_assert(std::ranges::is_sorted(words));
    return std::ranges::binary_search(words, text);
}

std::string typeStyleName(std::string_view text)
{
    std::string name = lettersAndDigits(text);
    if (name.empty())
        return "Unnamed";
    return finishName(std::move(name), upper);
}

std::string memberStyleName(std::string_view text)
{
    std::string name = lettersAndDigits(text);
    if (name.empty())
        return name;
    return finishName(std::move(name), lower);
}

std::string identifierName(std::string_view text)
{
    constexpr std::string_view whiteSpace = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);

    std::string name;
    if (isDigit(text.front()))
        name.push_back('_');
    // Works byte by byte, so a two-byte character gives two underscores. " 2 Box " is trimmed to
    // "2 Box", becomes "_2_Box" here and ends as "_2_box".
    for (char c : text)
        name.push_back(isLetter(c) || isDigit(c) || c == '_' ? c : '_');
    const auto firstLetter = std::ranges::find_if(name, isLetter);
    if (firstLetter != name.end())
        *firstLetter = lower(*firstLetter);
    if (isReservedWord(name))
        name.push_back('_');
    return name;
}

std::string exportBaseName(std::string_view text)
{
    std::string name = lettersAndDigits(text);
    // Stripping one prefix can uncover digits or another prefix, so this repeats until a pass
    // finds none: "QtQml2Button" becomes "Qml2Button", "2Button" and then "Button". "Qt5" loses
    // everything and ends as "Unnamed".
    for (bool changed = true; changed;) {
        changed = false;
        name.erase(0, std::min(name.find_first_not_of("0123456789"), name.size()));
        for (std::string_view prefix : {"qt", "qml"}) {
            if (startsWithIgnoringCase(name, prefix)) {
                name.erase(0, prefix.size());
                changed = true;
                break;
            }
        }
    }
    return fileNameBase(typeStyleName(name));
}

std::string fileNameBase(std::string name)
{
    if (name.size() <= LongestFileNameBase)
        return name;
    std::size_t end = LongestFileNameBase;
    // Looks at the first byte to be dropped. If it continues a UTF-8 character, the cut moves back
    // to that character's first byte: a two-byte character at 199 and 200 is dropped whole,
    // leaving 199 bytes.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

std::string objectId(std::int64_t nodeId, std::string_view displayName)
{
    const std::string identifier = identifierName(displayName);
    if (identifier.empty())
        return {};
    return std::format("{}_{}", identifier, nodeId);
}

std::string countedName(std::string_view base, int counter)
{
    if (counter <= 1)
        return std::string(base);
    return std::format("{}_{}", base, counter);
}

std::string asciiLower(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), lower);
    return result;
}

// Judges the characters alone, so a reserved word passes.
bool isIdentifier(std::string_view text)
{
    if (text.empty() || !(isLetter(text.front()) || text.front() == '_'))
        return false;
    return std::ranges::all_of(text, [](char c) { return isLetter(c) || isDigit(c) || c == '_'; });
}

bool isPropertyPath(std::string_view text)
{
    // An empty part fails the identifier test, so "", ".x", "a..b" and "a." are refused. After a
    // closing dot start equals the size, which substr still accepts.
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        if (!isIdentifier(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace QmlExport
