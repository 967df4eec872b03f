#include "stringutils.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace Utils {

namespace {

constexpr std::array<bool, 128> makeSpecialCharacters()
{
    std::array<bool, 128> table{};
    for (int c = 0; c <= ' '; ++c)
        table[c] = true;
    for (const char c : std::string_view("!\"#$&'()*;<>?[\\]`{|}~"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 128> specialCharacters = makeSpecialCharacters();

bool hasSpecialCharacters(const QString &argument)
{
    for (qsizetype i = argument.size(); --i >= 0;) {
        const char16_t c = argument.at(i).unicode();
        if (c < 128 && specialCharacters[c])
            return true;
    }
    return false;
}

} // namespace

QString quoteShellArgument(const QString &argument)
{
    if (argument.isEmpty())
        return QStringLiteral("''");
    if (!hasSpecialCharacters(argument))
        return argument;
    // Operators such as ";" or "&&" are quoted too: an argument is always a
    // word, never something the shell would run.
    QString quoted = argument;
    quoted.replace('\'', QLatin1String("'\\''"));
    return '\'' + quoted + '\'';
}

QString shownOnOneLine(const QString &text)
{
    QString shown = text;
    if (shown.size() > LongestShownLine) {
        qsizetype end = LongestShownLine;
        if (shown.at(end - 1).isHighSurrogate())
            --end;
        shown = shown.first(end) + QChar(0x2026);
    }
    const auto breaksTheLine = [](QChar c) {
        const char16_t code = c.unicode();
        return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
    };
    // Looked at through a const view: a shared text is copied only to change it.
    if (std::ranges::any_of(std::as_const(shown), breaksTheLine))
        std::ranges::replace_if(shown, breaksTheLine, QChar(' '));
    return shown;
}

} // namespace Utils
