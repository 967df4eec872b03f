/*
 * Checks variable dictionaries, the NameValueItem changes applied to them, and Environment, which
 * combines a base with an ordered series of changes. Most tests build a base with dictionary(),
 * make changes, then read values back through value(), find() or resolved(). Refused or doubtful
 * calls show up as soft-assert messages, so a test that expects them creates its MessageCapture
 * before the calls.
 */
#include <testsupport/messagecapture.h>

using TestSupport::MessageCapture;

#include <utils/environment.h>

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QVariant>

#include <cstdlib>

using namespace Utils;

namespace {

NameValueDictionary dictionary(OsType osType, std::initializer_list<std::pair<QString, QString>> entries)
{
    NameValueDictionary result(osType);
    for (const auto &[name, value] : entries)
        result.set(name, value);
    return result;
}

QString applied(NameValueDictionary dict, const NameValueItem &item)
{
    item.apply(&dict);
    return dict.value(item.name);
}

} // namespace

TEST(NameValueDictionary, RefusesNamesWithEqualsSign)
{
    MessageCapture capture;
    NameValueDictionary dict = dictionary(OsTypeLinux, {{"A", "1"}});
    dict.set("B=C", "x");
    dict.unset("A=");
    EXPECT_EQ(capture.softAssertCount(), 2);
    EXPECT_EQ(dict.size(), 1);
    EXPECT_EQ(dict.value("A"), "1");
}

TEST(NameValueDictionary, CaseRulesFollowTheOsType)
{
    // Only the first pair names its type; the braces after it take that type by deduction.
    for (const auto &[osType, expectedSize] : {std::pair{OsTypeLinux, 2}, {OsTypeWindows, 1}, {OsTypeMac, 1},
                                               {OsTypeOtherUnix, 2}}) {
        NameValueDictionary dict(osType);
        dict.set("Path", "a");
        // Where case is ignored this replaces the value under Path and leaves one entry; elsewhere
        // it adds a second.
        dict.set("PATH", "b");
        EXPECT_EQ(dict.size(), expectedSize) << int(osType);
        EXPECT_EQ(dict.value("PATH"), "b") << int(osType);
    }
}

TEST(NameValueDictionary, DisabledEntryHasNoValueButIsFound)
{
    NameValueDictionary dict;
    dict.set("A", "1", false);
    // QString() compares equal to an empty text, so this check alone cannot tell a disabled entry
    // from one with an empty value.
    EXPECT_EQ(dict.value("A"), QString());
    ASSERT_TRUE(dict.hasKey("A"));
    EXPECT_FALSE(dict.isEnabled(dict.findKey("A")));
    dict.unset("A");
    EXPECT_TRUE(dict.isEmpty());
}

TEST(NameValueItem, PrependAndAppendJoinWithOneColon)
{
    // P has no colon at the join, PC ends with one and CP begins with one. Whether the colon comes
    // from the old value, the new one, both or neither, one is left: /a: and :/x give /a:/x.
    const NameValueDictionary base = dictionary(OsTypeLinux, {{"P", "/a"}, {"PC", "/a:"}, {"CP", ":/a"}});
    struct Case
    {
        NameValueItem item;
        QString expected;
    };
    const Case cases[] = {
        {{"P", "/x", NameValueItem::Append}, "/a:/x"},
        {{"P", ":/x", NameValueItem::Append}, "/a:/x"},
        {{"PC", ":/x", NameValueItem::Append}, "/a:/x"},
        {{"PC", "/x", NameValueItem::Append}, "/a:/x"},
        {{"NEW", "/x", NameValueItem::Append}, "/x"},
        {{"P", "/x", NameValueItem::Prepend}, "/x:/a"},
        {{"P", "/x:", NameValueItem::Prepend}, "/x:/a"},
        {{"CP", "/x:", NameValueItem::Prepend}, "/x:/a"},
        {{"CP", "/x", NameValueItem::Prepend}, "/x:/a"},
        {{"NEW", "/x", NameValueItem::Prepend}, "/x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applied(base, c.item), c.expected) << c.item.name.toStdString() << " " << c.item.value.toStdString();
}

TEST(NameValueItem, SetExpandsReferencesToEntriesEnabledOrNot)
{
    NameValueDictionary dict = dictionary(OsTypeLinux, {{"B", "$(C)"}, {"C", "/base"}});
    dict.set("OFF", "off", false);
    // Inserted text is scanned again: $(B) gives $(C), which gives /base. The disabled OFF still
    // supplies its text, while the unknown NOPE and the unclosed $(B stay as written.
    NameValueItem{"X", "$(B)/bin:${OFF}:$(NOPE):$(B", NameValueItem::SetDisabled}.apply(&dict);
    const auto it = dict.findKey("X");
    ASSERT_NE(it, dict.constEnd());
    // Read through the iterator, because value() by name gives nothing for a disabled entry.
    EXPECT_EQ(dict.value(it), "/base/bin:off:$(NOPE):$(B");
    EXPECT_FALSE(dict.isEnabled(it));

    NameValueItem{"X", {}, NameValueItem::Unset}.apply(&dict);
    EXPECT_FALSE(dict.hasKey("X"));
}

TEST(NameValueItem, SelfReferenceStopsAfterOneHundredReferences)
{
    MessageCapture capture;
    NameValueDictionary dict = dictionary(OsTypeLinux, {{"A", "$(A)"}});
    // A expands to itself, so the text never settles; the limit ends the loop with one soft assert
    // and leaves $(A) in X.
    NameValueItem{"X", "$(A)"}.apply(&dict);
    EXPECT_EQ(capture.softAssertCount(), 1);
    EXPECT_TRUE(capture.contains("replaceCount < 100"));
    EXPECT_EQ(dict.value("X"), "$(A)");
}

TEST(Environment, PrependOrSetAddsOnce)
{
    // Braces are needed: with parentheses the line would declare a function whose parameter is
    // named OsTypeLinux.
    Environment env{NameValueDictionary(OsTypeLinux)};
    env.prependOrSet("PATH", "/opt/bin");
    EXPECT_EQ(env.value("PATH"), "/opt/bin");

    Environment withPath(dictionary(OsTypeLinux, {{"PATH", "/usr/bin"}}));
    withPath.prependOrSet("PATH", "/opt/bin");
    EXPECT_EQ(withPath.value("PATH"), "/opt/bin:/usr/bin");
    withPath.prependOrSet("PATH", "/opt/bin");
    EXPECT_EQ(withPath.value("PATH"), "/opt/bin:/usr/bin");
}

TEST(Environment, AppendOrSetAddsOnceWithTheChosenSeparator)
{
    Environment env(dictionary(OsTypeLinux, {{"P", "/usr/bin"}}));
    env.appendOrSet("P", "/opt/bin");
    env.appendOrSet("P", "/opt/bin");
    env.appendOrSet("P", "x", PathSeparator::Semicolon);
    EXPECT_EQ(env.value("P"), "/usr/bin:/opt/bin;x");

    Environment windows(dictionary(OsTypeWindows, {{"Path", "C:\\a"}}));
    // PATH and path both find Path. The default separator here is a semicolon, giving C:\a;C:\b,
    // and the explicit colon then joins C:\c in front.
    windows.appendOrSet("PATH", "C:\\b");
    windows.prependOrSet("path", "C:\\c", PathSeparator::Colon);
    EXPECT_EQ(windows.value("PATH"), "C:\\c:C:\\a;C:\\b");
}

TEST(Environment, PrependWithEqualsSignEndsResolution)
{
    MessageCapture capture;
    Environment env(dictionary(OsTypeLinux, {{"A", "1"}}));
    env.set("B", "2");
    // The name is refused and the changes after it are dropped: B, set before, is kept, and E is
    // lost.
    env.prependOrSet("C=D", "x");
    env.set("E", "3");
    const NameValueDictionary &resolved = env.resolved();
    EXPECT_EQ(capture.softAssertCount(), 1);
    EXPECT_EQ(resolved, dictionary(OsTypeLinux, {{"A", "1"}, {"B", "2"}}));
}

TEST(Environment, FallbackFillsOnlyEmptyValues)
{
    Environment env(dictionary(OsTypeLinux, {{"EMPTY", ""}, {"FULL", "kept"}}));
    env.setFallback("EMPTY", "filled");
    env.setFallback("FULL", "lost");
    env.setFallback("ABSENT", "added");
    EXPECT_EQ(env.value("EMPTY"), "filled");
    EXPECT_EQ(env.value("FULL"), "kept");
    EXPECT_EQ(env.value("ABSENT"), "added");
}

TEST(Environment, FallbackWithoutBaseIsReportedAndApplied)
{
    MessageCapture capture;
    Environment env;
    // An Environment with neither dictionary nor system environment has no base to tell whether A
    // is already set.
    env.setFallback("A", "1");
    EXPECT_EQ(env.value("A"), "1");
    EXPECT_EQ(capture.softAssertCount(), 1);
    EXPECT_TRUE(capture.contains("operating on partial dictionary"));
}

TEST(Environment, ChangesApplyInOrder)
{
    Environment env(dictionary(OsTypeLinux, {{"A", "1"}, {"B", "2"}, {"ROOT", "/r"}}));
    env.unset("A");
    env.set("C", "off", false);
    env.modify({{"D", "$(ROOT)/d"}, {"D", "/e", NameValueItem::Append}, {"B", {}, NameValueItem::Unset}});
    env.setupEnglishOutput();

    EXPECT_FALSE(env.find("A"));
    EXPECT_FALSE(env.find("B"));
    const std::optional<EnvironmentEntry> c = env.find("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->value, "off");
    EXPECT_FALSE(c->enabled);
    EXPECT_EQ(env.value("C"), QString());
    EXPECT_EQ(env.value("D"), "/r/d:/e");
    EXPECT_EQ(env.value("LC_MESSAGES"), "en_US.UTF-8");
    EXPECT_EQ(env.value("LANGUAGE"), "en_US:en");
}

TEST(Environment, ExpandVariablesUnixSyntax)
{
    NameValueDictionary dict = dictionary(OsTypeLinux, {{"HOME", "/home/u"}, {"1abc", "one"}, {"REF", "$HOME"}});
    dict.set("OFF", "disabled", false);
    const Environment env(dict);
    // A name without braces ends at the first character that cannot belong to it, the slash in
    // $HOME/x, and may begin with a digit. Text that names no entry is left as it stands.
    const std::pair<QString, QString> cases[] = {
        {"$HOME/x", "/home/u/x"},
        {"${HOME}a", "/home/ua"},
        {"a$HOME", "a/home/u"},
        {"$1abc", "one"},
        {"$-x", "$-x"},
        {"$", "$"},
        {"$NOPE/x ${NOPE}", "$NOPE/x ${NOPE}"},
        {"${HOME", "${HOME"},
        {"$REF", "$HOME"}, // inserted values are not scanned again
        {"$OFF", "disabled"},
        {"$home", "$home"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(env.expandVariables(input), expected) << input.toStdString();
    EXPECT_EQ(env.value("OFF"), QString());
}

TEST(Environment, ExpandVariablesWindowsSyntax)
{
    const Environment env(dictionary(OsTypeWindows, {{"HOME", "C:\\u"}, {"A", "%HOME%"}}));
    const std::pair<QString, QString> cases[] = {
        {"%HOME%\\x", "C:\\u\\x"},
        {"%home%", "C:\\u"},
        {"%%", "%%"},
        {"100%", "100%"},
        {"%NOPE%HOME%", "%NOPEC:\\u"},
        {"%A%", "%HOME%"},
        {"$HOME", "$HOME"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(env.expandVariables(input), expected) << input.toStdString();
}

TEST(Environment, ProcessEnvironmentHoldsEnabledExpandedValues)
{
    NameValueDictionary dict = dictionary(OsTypeLinux, {{"ROOT", "/r"}, {"BIN", "$ROOT/bin"}});
    dict.set("OFF", "x", false);
    const QProcessEnvironment processEnvironment = Environment(dict).toProcessEnvironment();
    EXPECT_EQ(processEnvironment.keys(), QStringList({"BIN", "ROOT"}));
    EXPECT_EQ(processEnvironment.value("BIN"), "/r/bin");
}

TEST(Environment, SplitPathList)
{
    using Paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(splitPathList("/a::/b", OsTypeLinux), Paths({"/a", "/b"}));
    EXPECT_EQ(splitPathList("a;;b", OsTypeWindows), Paths({"a", "b"}));
    EXPECT_EQ(splitPathList("a;b", OsTypeLinux), Paths({"a;b"}));
    EXPECT_EQ(splitPathList("", OsTypeLinux), Paths());

    // References are expanded before the split: /r/bin::/usr/bin: then yields two paths, the empty
    // parts dropped.
    const Environment env(dictionary(OsTypeLinux, {{"ROOT", "/r"}, {"P", "$ROOT/bin::/usr/bin:"}}));
    EXPECT_EQ(env.pathListValue("P"), Paths({"/r/bin", "/usr/bin"}));
}

TEST(Environment, SystemEnvironmentIsTakenFromTheProcess)
{
    // The value holds an equals sign, so the variable must be split at the first one only.
    setenv("ORVEX_TEST_VALUE", "a=b", 1);
    const Environment env = Environment::systemEnvironment();
    EXPECT_EQ(env.osType(), OsTypeLinux);
    EXPECT_EQ(env.value("ORVEX_TEST_VALUE"), "a=b");
    EXPECT_EQ(env.toProcessEnvironment().value("PATH"), qEnvironmentVariable("PATH"));
}

TEST(Environment, ModifiedSystemEnvironmentReachesNewResolutions)
{
    Environment env;
    env.setSystemEnvironment();
    env.set("LOCAL", "1");
    // This lookup resolves the environment; without it the check after the modification would not
    // show that the earlier result is kept.
    EXPECT_FALSE(env.find("ORVEX_ADDED"));

    Environment::modifySystemEnvironment({{"ORVEX_ADDED", "added"}});
    EXPECT_EQ(Environment::systemEnvironment().value("ORVEX_ADDED"), "added");
    EXPECT_FALSE(env.find("ORVEX_ADDED")); // the resolved dictionary is kept until the next change
    // A change, even the removal of an unrelated variable, causes a new resolution that takes in
    // the modified system environment.
    env.unset("LOCAL");
    EXPECT_EQ(env.value("ORVEX_ADDED"), "added");
    // The modification concerns the program's own copy; the variables of the process stay
    // untouched.
    EXPECT_FALSE(qEnvironmentVariableIsSet("ORVEX_ADDED"));
}

TEST(Environment, TravelsInVariants)
{
    EXPECT_STREQ(QMetaType::fromType<Environment>().name(), "Utils::Environment");
    // A round trip through QVariant must keep the dictionary, not only the type.
    const QVariant variant = QVariant::fromValue(Environment(dictionary(OsTypeLinux, {{"A", "1"}})));
    EXPECT_EQ(variant.value<Environment>().value("A"), "1");
}
