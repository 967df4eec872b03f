/*
 * Checks two text helpers with tables of input and expected output: quoting an argument for a
 * shell, and reducing a text to one bounded line for display. Each loop prints something that
 * identifies the failing row.
 */
#include <testsupport/messagecapture.h>

using TestSupport::MessageCapture;

#include <utils/stringutils.h>

#include <gtest/gtest.h>

using namespace Utils;

TEST(QuoteShellArgument, QuotesEveryArgumentTheShellWouldNotTakeAsOneWord)
{
    // Plain words stay bare, and the empty argument needs quotes to exist at all. Inside single
    // quotes a quote cannot be escaped, so it's becomes 'it'\''s': close, escaped quote, reopen.
    const std::pair<QString, QString> cases[] = {
        {"abc", "abc"},
        {"a-b", "a-b"},
        {"a=b,c", "a=b,c"},
        {"50%", "50%"},
        {"/usr/bin/env", "/usr/bin/env"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"a\nb", "'a\nb'"},
        {"a\tb", "'a\tb'"},
        {"$HOME", "'$HOME'"},
        {"a\\b", "'a\\b'"},
        {"`id`", "'`id`'"},
        {"*.txt", "'*.txt'"},
        {"~", "'~'"},
        {"[x]", "'[x]'"},
        {"{a,b}", "'{a,b}'"},
        {"x>y", "'x>y'"},
        {"a\"b", "'a\"b'"},
        {"#", "'#'"},
        {"!", "'!'"},
        {"?", "'?'"},
        // Operators are words like any other: outside input must not chain commands.
        {";", "';'"},
        {"&&", "'&&'"},
        {"||", "'||'"},
        {"&", "'&'"},
        {"|", "'|'"},
        {"; rm -rf ~", "'; rm -rf ~'"},
        {"Café", "Café"},
        {"Grüße dir", "'Grüße dir'"},
    };
    for (const auto &[argument, expected] : cases)
        EXPECT_EQ(quoteShellArgument(argument), expected) << argument.toStdString();
}

TEST(ShownOnOneLine, KeepsWhatALineShowsOnOneLineAndCutsTheRestWithAnEllipsis)
{
    // This character takes two UTF-16 units. After LongestShownLine - 2 letters it just fits;
    // after LongestShownLine - 1 its second half would be over the limit.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QString longest(LongestShownLine, 'a');
    const QString ellipsis(QChar(0x2026));
    // The limit does not count the ellipsis, so a cut text can be LongestShownLine + 1 units long.
    // A carriage return with line feed gives two spaces, as each is replaced separately.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"Frame 1", "Frame 1"},
        {longest, longest},
        {longest + 'b', longest + ellipsis},
        {QString(1 << 20, 'c'), QString(LongestShownLine, 'c') + ellipsis},
        // The cut falls between the halves of a character: it goes whole.
        {QString(LongestShownLine - 1, 'a') + pair + 'b', QString(LongestShownLine - 1, 'a') + ellipsis},
        {QString(LongestShownLine - 2, 'a') + pair + 'b', QString(LongestShownLine - 2, 'a') + pair + ellipsis},
        // Each line break is a space; a tab stays.
        {"Header\nSub\r\ntitle\x0b\x0c" + QString(QChar(0x85)) + QChar(0x2028) + QChar(0x2029) + "\tend",
         "Header Sub  title     \tend"},
        {QString(LongestShownLine - 1, 'a') + "\nb", QString(LongestShownLine - 1, 'a') + ' ' + ellipsis},
    };
    // Prints the length and not the text, since one row holds 1,048,576 characters.
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(shownOnOneLine(text), shown) << text.size();
}
