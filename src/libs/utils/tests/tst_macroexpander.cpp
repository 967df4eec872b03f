/*
 * Expands %{...} references through a MacroExpander and compares the resulting text. The fixture
 * gives each test a fresh expander with a few variables and one prefix, while
 * globalMacroExpander() is shared by the process, so what a test registers there stays for later
 * tests. Most checks run a table of input and expected pairs. The others let the registered
 * lambdas write to local counters or lists, which shows when the expander calls back and with
 * which name.
 */
#include <testsupport/messagecapture.h>

using TestSupport::MessageCapture;

#include <utils/environment.h>
#include <utils/macroexpander.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Utils;

namespace {

class MacroExpanderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The variable A expands to the name of this environment variable, so %{Env:%{A}} needs
        // the inner reference resolved before the outer one.
        setenv("ORVEX_B", "from environment", 1);
        expander.registerVariable("A", "A variable.", [] { return QString("ORVEX_B"); });
        expander.registerVariable("Name", "A name.", [] { return QString("foo-bar-baz"); });
        expander.registerVariable("Empty", "Empty.", [] { return QString(); });
        expander.registerPrefix("Upper", "Upper case.", [](const QString &text) { return text.toUpper(); });
    }

    MacroExpander expander;
};

} // namespace

TEST_F(MacroExpanderTest, ExpandsReferences)
{
    // A known name with an empty value expands to nothing, while an unknown name leaves the
    // reference as typed. An empty default counts as no default: %{nope:-x} gives x, but %{nope:-}
    // stays. An unclosed reference stays too, yet a complete one inside it is still expanded, as
    // in the %{nope %{A} row.
    const std::pair<QString, QString> cases[] = {
        {"%{}", "%"},
        {"100%{}", "100%"},
        {"%{A}", "ORVEX_B"},
        {"x%{A}y%{A}", "xORVEX_ByORVEX_B"},
        {"%{Empty}", ""},
        {"%{nope}", "%{nope}"},
        {"%{nope:-x}", "x"},
        {"%{nope:-}", "%{nope:-}"},
        {"%{A:-x}", "ORVEX_B"},
        {"%{Upper:abc}", "ABC"},
        {"%{Upper:}", ""},
        {"%{Env:ORVEX_B}", "from environment"},
        {"%{Env:ORVEX_NOT_SET_ANYWHERE}", ""},
        {"%{Env:%{A}}", "from environment"},
        {"%{nope %{A}", "%{nope ORVEX_B"},
        {"%{A", "%{A"},
        {"\\%{A}", "\\ORVEX_B"},
        {"%{A}%{A}}", "ORVEX_BORVEX_B}"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(expander.expand(input), expected) << input.toStdString();
}

TEST_F(MacroExpanderTest, EnvironmentPrefixReadsTheSystemEnvironment)
{
    EXPECT_EQ(globalMacroExpander()->expand("%{Env:HOME}"), qEnvironmentVariable("HOME"));
    // With HOME unset the comparison above could pass on two empty strings.
    EXPECT_FALSE(qEnvironmentVariable("HOME").isEmpty());
    // The variable is added after the global expander has been used once, so the next check fails
    // if the environment was captured at first use.
    Environment::modifySystemEnvironment({{"ORVEX_ADDED", "added"}});
    EXPECT_EQ(globalMacroExpander()->expand("%{Env:ORVEX_ADDED}"), "added");
    EXPECT_EQ(globalMacroExpander()->displayName(), "Global variables");
    EXPECT_EQ(globalMacroExpander()->variableDescription("Env:<value>"), "Access environment variables.");
}

TEST_F(MacroExpanderTest, Substitutions)
{
    // A single separator replaces the first match and a doubled one replaces all matches. In the
    // group row the pattern matches "oo-b" in "foo-bar-baz", and the swapped groups give "boo",
    // hence "fbooar-baz". A closing brace in the replacement needs a backslash, or it would end
    // the reference.
    const std::pair<QString, QString> cases[] = {
        {"%{Name/-/_}", "foo_bar-baz"},
        {"%{Name//-/_}", "foo_bar_baz"},
        {"%{Name#-#_}", "foo_bar-baz"},
        {"%{Name##-#_}", "foo_bar_baz"},
        {"%{Name/(o+)-(b)/\\2\\1}", "fbooar-baz"},
        {"%{Name/a/\\}}", "foo-b}r-baz"},
        {"%{Name/[/x}", "foo-bar-baz"}, // invalid pattern leaves the value
        {"%{Name/q/x}", "foo-bar-baz"},
        {"%{Name/bar}", "foo-bar-baz"}, // no replacement part: no substitution
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(expander.expand(input), expected) << input.toStdString();
}

TEST_F(MacroExpanderTest, ScriptNamesKeepOperators)
{
    QStringList asked;
    expander.registerExtraResolver([&asked](const QString &name, QString *result) {
        asked << name;
        *result = "js";
        return name.startsWith("JS:");
    });
    EXPECT_EQ(expander.expand("%{JS:a:-b/c#d}"), "js");
    // The resolver must get the whole name in a single call. Without the exception for JS: the
    // text after ":-" would be taken for a default and the slash or hash for a substitution.
    EXPECT_EQ(asked, QStringList({"JS:a:-b/c#d"}));
}

TEST_F(MacroExpanderTest, ResolutionOrder)
{
    MacroExpander sub;
    sub.registerVariable("A", "", [] { return QString("sub"); });
    sub.registerVariable("OnlySub", "", [] { return QString("sub only"); });
    sub.registerSubProvider([this] { return &expander; }); // cycle: visited once only
    // A provider may return null, and the lookup has to go on to the next one.
    expander.registerSubProvider([] { return nullptr; });
    expander.registerSubProvider([&sub] { return &sub; });
    // The result is written even when the resolver returns false. %{Unknown} must therefore stay
    // as typed, which shows that the return value alone decides whether the result counts.
    expander.registerExtraResolver([](const QString &name, QString *result) {
        *result = "extra " + name;
        return name == "OnlySub" || name == "Extra";
    });
    globalMacroExpander()->registerVariable("GlobalOnly", "", [] { return QString("global"); });

    // A exists in both expanders and the expander's own value wins. OnlySub is known to the sub
    // expander and to the extra resolver, and the sub expander wins.
    EXPECT_EQ(expander.expand("%{A}"), "ORVEX_B");
    EXPECT_EQ(expander.expand("%{OnlySub}"), "sub only");
    EXPECT_EQ(expander.expand("%{Extra}"), "extra Extra");
    EXPECT_EQ(expander.expand("%{GlobalOnly}"), "global");
    EXPECT_EQ(expander.expand("%{Unknown}"), "%{Unknown}");
}

TEST_F(MacroExpanderTest, VariablesAreEvaluatedAtEachReference)
{
    int calls = 0;
    expander.registerVariable("Counter", "", [&calls] { return QString::number(++calls); });
    // One expand() call runs the lambda once per reference, from left to right, so nothing is
    // cached between the two.
    EXPECT_EQ(expander.expand("%{Counter} %{Counter}"), "1 2");

    // The two trailing flags are independent. With false, true the variable expands but is not
    // listed; with true, false it is listed but its reference stays in the text.
    expander.registerVariable("Hidden", "hidden", [] { return QString("h"); }, false, true);
    expander.registerVariable("Listed", "listed", [] { return QString("l"); }, true, false);
    EXPECT_EQ(expander.expand("%{Hidden}%{Listed}"), "h%{Listed}");
    EXPECT_TRUE(expander.visibleVariables().contains("Listed"));
    EXPECT_FALSE(expander.visibleVariables().contains("Hidden"));
    EXPECT_EQ(expander.variableDescription("Upper:<value>"), "Upper case.");
}

TEST_F(MacroExpanderTest, FileVariables)
{
    int calls = 0;
    expander.registerFileVariables("P", "The tool", [&calls] {
        ++calls;
        return std::filesystem::path("/opt/app/bin/tool.sh");
    });
    const std::pair<QString, QString> cases[] = {
        {"%{P:FilePath}", "/opt/app/bin/tool.sh"},
        {"%{P:Path}", "/opt/app/bin"},
        {"%{P:NativeFilePath}", "/opt/app/bin/tool.sh"},
        {"%{P:NativePath}", "/opt/app/bin"},
        {"%{P:FileName}", "tool.sh"},
        {"%{P:FileBaseName}", "tool"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(expander.expand(input), expected) << input.toStdString();
    // Six table rows make six calls: registration itself doesn't run the callback, and each
    // expansion runs it once.
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(expander.variableDescription("P:NativePath"),
              "The tool: Full path excluding file name, with native path separator (backslash on Windows).");

    // A leading dot does not start a suffix here, so the base name is the whole ".profile" and not
    // an empty string.
    expander.addFileVariables("Q", "Hidden file", [] { return std::filesystem::path("/home/u/.profile"); });
    EXPECT_EQ(expander.expand("%{Q:FileBaseName}"), ".profile");
}

TEST_F(MacroExpanderTest, SelfReferenceYieldsRecursionError)
{
    // The lambda re-enters the expander that is still evaluating it. The error text carries the
    // outermost input, "a %{Self} b", and not the nested "<%{Self}>".
    expander.registerVariable("Self", "", [this] { return expander.expand("<%{Self}>"); });
    EXPECT_EQ(expander.expand("a %{Self} b"), "Infinite recursion error: a %{Self} b");
    // The flag is cleared for the next outermost expansion.
    EXPECT_EQ(expander.expand("%{A}"), "ORVEX_B");

    int depth = 0;
    // The variable refers to itself nine times and returns "bottom" on the tenth call. Nesting
    // that ends must work, so the recursion check can't simply refuse any re-entry.
    expander.registerVariable("Deep", "", [this, &depth] {
        return ++depth < 10 ? expander.expand("%{Deep}") : QString("bottom");
    });
    EXPECT_EQ(expander.expand("%{Deep}"), "bottom");
}

TEST(Asciify, EscapesEverythingButPrintableAscii)
{
    // Each character outside printable ASCII becomes "u" and four hex digits, without a backslash:
    // U+00FC turns into "u00fc" and a tab into "u0009". The space is kept.
    EXPECT_EQ(asciify(QString::fromUtf8("Grüße")), "Gru00fcu00dfe");
    EXPECT_EQ(asciify(QString(QChar(0xe9))), "u00e9");
    EXPECT_EQ(asciify("a\tb 1_"), "au0009b 1_");
    EXPECT_EQ(asciify(""), "");
}
