#include <testsupport/messagecapture.h>

using TestSupport::MessageCapture;

#include <utils/stringutils.h>

#include <gtest/gtest.h>

using namespace Utils;

TEST(QuoteShellArgument, QuotesEveryArgumentTheShellWouldNotTakeAsOneWord)
{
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
