/*
 * Feeds command lines to PluginManager's option parser and checks what they leave behind: which
 * plugins are enabled, what is kept for a restart, what counts as a free argument and which error
 * stops the parse. The fixture registers four static plugins and has the manager read them before
 * a test body runs, because options are matched against known plugins. Tests that parse more than
 * once do so on the same manager, so state from an earlier call can still be there. The last test
 * needs no plugins and compares the help text.
 */
#include "extensionsystemtestsupport.h"

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginmanager_p.h>

#include <QTextStream>

using namespace ExtensionSystem;

namespace {

// Follows the order of PluginManager::plugins(), which is sorted by id, so expected lists are
// written alphabetically and not in load order.
QStringList enabledIds()
{
    QStringList ids;
    for (const PluginSpec *spec : PluginManager::plugins()) {
        if (spec->isEffectivelyEnabled())
            ids << spec->id();
    }
    return ids;
}

} // namespace

class OptionsParserTest : public ManagerTest
{
protected:
    OptionsParserTest()
    {
        // Registration has to come first: setSearchPaths() is what reads the static plugins, even
        // when the path list is empty.
        registerStaticTestPlugins({"core", "alpha", "beta", "gamma"});
        PluginManager::setSearchPaths({});
    }

    static Result parse(const QStringList &arguments)
    {
        // The first entry takes the place of the program name, which the parser skips; without it
        // the first real option would be swallowed.
        return PluginManager::parseOptions(QStringList{"orvex"} + arguments, {}, nullptr);
    }

    static PluginManagerPrivate *d() { return pluginManagerPrivate(); }
};

TEST_F(OptionsParserTest, NoLoadAllThenLoadCoreLeavesOnlyCore)
{
    // Options act from left to right: "-noload all" switches everything off, then "-load core"
    // brings one plugin back.
    ASSERT_TRUE(parse({"-noload", "all", "-load", "core"}));
    EXPECT_EQ(enabledIds(), QStringList{"core"});
    EXPECT_EQ(PluginManager::restartArguments(),
              QStringList({"-noload", "all", "-load", "core"}));
}

TEST_F(OptionsParserTest, LoadEnablesWhatThePluginRequires)
{
    // The id is matched without regard to case. Only beta is forced on by the option; alpha comes
    // back indirectly because beta requires it.
    ASSERT_TRUE(parse({"-noload", "all", "-load", "BETA"}));
    EXPECT_EQ(enabledIds(), QStringList({"alpha", "beta", "core"}));
    EXPECT_TRUE(PluginManager::specById("alpha")->isEnabledIndirectly());
    EXPECT_TRUE(PluginManager::specById("beta")->isForceEnabled());
}

TEST_F(OptionsParserTest, NoLoadAlsoDisablesEveryPluginThatRequiresIt)
{
    // Only alpha is named, yet beta ends up force disabled too, because it cannot run without
    // alpha.
    ASSERT_TRUE(parse({"-noload", "alpha"}));
    EXPECT_EQ(enabledIds(), QStringList({"core", "gamma"})); // gamma needs beta only optionally
    EXPECT_TRUE(PluginManager::specById("beta")->isForceDisabled());
}

TEST_F(OptionsParserTest, UnknownPluginStopsTheParse)
{
    // The trailing "-profile" shows where the parse ends: the verbosity stays 0 and the option
    // does not reach the restart arguments. The failing option and its value are already recorded
    // there.
    const Result result = parse({"-load", "nosuch", "-profile"});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The plugin \"nosuch\" does not exist.");
    EXPECT_EQ(PluginManager::restartArguments(), QStringList({"-load", "nosuch"}));
    EXPECT_EQ(PluginManager::profilingVerbosity(), 0);

    // The message quotes the id as it was typed, not in lower case.
    EXPECT_EQ(parse({"-noload", "Nosuch"}).error(), "The plugin \"Nosuch\" does not exist.");
}

TEST_F(OptionsParserTest, MissingArgumentsAreReported)
{
    EXPECT_EQ(parse({"-trace"}).error(), "The option -trace requires an argument.");
    EXPECT_EQ(parse({"-load"}).error(), "The option -load requires an argument.");
    EXPECT_EQ(parse({"-color"}).error(), "The option -color requires an argument.");
    // With its value present, -trace consumes "out.ctf", so the file name does not turn up among
    // the free arguments.
    EXPECT_TRUE(parse({"-trace", "out.ctf"}));
    EXPECT_TRUE(PluginManager::freeArguments().isEmpty());
}

TEST_F(OptionsParserTest, ProfileRaisesTheVerbosity)
{
    // Each occurrence adds one, so two of them give 2.
    ASSERT_TRUE(parse({"-profile", "-profile"}));
    EXPECT_EQ(PluginManager::profilingVerbosity(), 2);
}

TEST_F(OptionsParserTest, PluginArgumentsGoToTheirPlugin)
{
    // "-color" takes the next token as its value even though "-dark" starts with a dash, while
    // "-presentationMode" takes none. "-beta-file" claims "b.txt" for beta, which leaves "a.txt"
    // as a free argument that is not kept for a restart.
    ASSERT_TRUE(parse({"-color", "-dark", "-presentationMode", "-beta-file", "b.txt", "a.txt"}));
    EXPECT_EQ(PluginManager::specById("core")->arguments(),
              QStringList({"-color", "-dark", "-presentationMode"}));
    EXPECT_EQ(PluginManager::specById("beta")->arguments(), QStringList({"-beta-file", "b.txt"}));
    EXPECT_EQ(PluginManager::restartArguments(),
              QStringList({"-color", "-dark", "-presentationMode", "-beta-file", "b.txt"}));
    EXPECT_EQ(PluginManager::freeArguments(), QStringList{"a.txt"});

    // The specs hold their arguments right after the parse; loading is needed to see that the
    // plugin itself receives them.
    PluginManager::loadPlugins();
    EXPECT_EQ(testArguments().value("core"), QStringList({"-color", "-dark", "-presentationMode"}));
    PluginManager::shutdown();
}

TEST_F(OptionsParserTest, EverythingAfterDoubleDashIsFree)
{
    // The first "--" ends option handling and is dropped. What follows is taken literally, so
    // "-load nosuch" raises no error and the second "--" is an ordinary argument.
    ASSERT_TRUE(parse({"x.orvex", "--", "-load", "nosuch", "--"}));
    EXPECT_EQ(PluginManager::freeArguments(), QStringList({"x.orvex", "-load", "nosuch", "--"}));
    EXPECT_TRUE(PluginManager::restartArguments().isEmpty());
}

TEST_F(OptionsParserTest, UnknownOption)
{
    EXPECT_EQ(parse({"-bogus"}).error(), "Unknown option -bogus");
}

TEST_F(OptionsParserTest, ApplicationOptionsAreHandedBack)
{
    // The bool says whether the option takes a value. "-pid" therefore accepts "-42" despite the
    // dash, and the other two are reported with an empty string.
    const QMap<QString, bool> appOptions{{"-pid", true}, {"-client", false}, {"-tcs", false}};
    // The stale entry proves that the parser empties the map before it fills it.
    QMap<QString, QString> found{{"stale", "x"}};
    ASSERT_TRUE(PluginManager::parseOptions({"orvex", "-client", "-pid", "-42", "-tcs"}, appOptions, &found));
    EXPECT_EQ(found, (QMap<QString, QString>{{"-client", ""}, {"-pid", "-42"}, {"-tcs", ""}}));

    // Even a failed parse replaces the old results: "-pid" is entered with an empty value before
    // its argument is found to be absent.
    const Result result = PluginManager::parseOptions({"orvex", "-pid"}, appOptions, &found);
    EXPECT_EQ(result.error(), "The option -pid requires an argument.");
    EXPECT_EQ(found, (QMap<QString, QString>{{"-pid", ""}}));
}

TEST_F(OptionsParserTest, TestOptions)
{
    // The text up to the first comma is the plugin id, the rest are its test functions. "-notest
    // beta" takes back the run that "-test beta" added, so one run is left and beta is not kept
    // enabled for it.
    ASSERT_TRUE(parse({"-test", "ALPHA,testOne:row,test*", "-test", "beta", "-notest", "beta"}));
    PluginManagerPrivate *priv = d();
    ASSERT_NE(priv, nullptr);
    ASSERT_EQ(priv->testRuns.size(), 1u);
    EXPECT_EQ(priv->testRuns.front().pluginSpec->id(), "alpha");
    EXPECT_EQ(priv->testRuns.front().testFunctionsOrObjects, QStringList({"testOne:row", "test*"}));
    // Tested and required plugins stay, plus what they need; the rest is off.
    EXPECT_EQ(enabledIds(), QStringList({"alpha", "core"}));
    EXPECT_TRUE(PluginManager::specById("gamma")->isForceDisabled());
}

TEST_F(OptionsParserTest, TestOptionErrors)
{
    // The ids are compared without case and the function list makes no difference, so "alpha" and
    // "Alpha,x" count as the same plugin.
    EXPECT_EQ(parse({"-test", "alpha", "-test", "Alpha,x"}).error(),
              "The plugin \"Alpha\" is specified twice for testing.");
    EXPECT_EQ(parse({"-test", "nosuch"}).error(), "The plugin \"nosuch\" does not exist.");
    // gamma exists but has no test run to exclude, which gives a different message from an unknown
    // id.
    EXPECT_EQ(parse({"-notest", "gamma"}).error(), "The plugin \"gamma\" is not tested.");
    EXPECT_EQ(parse({"-notest", "nosuch"}).error(), "The plugin \"nosuch\" does not exist.");
}

TEST_F(OptionsParserTest, TestAllTakesEveryPluginInLoadOrder)
{
    // Dependencies come first: core leads here, whereas sorting by id would give alpha, beta,
    // core, gamma.
    ASSERT_TRUE(parse({"-test", "all"}));
    QStringList tested;
    for (const auto &run : d()->testRuns)
        tested << run.pluginSpec->id();
    EXPECT_EQ(tested, QStringList({"core", "alpha", "beta", "gamma"}));
}

TEST_F(OptionsParserTest, ScenarioCanBeRequestedOnce)
{
    ASSERT_TRUE(parse({"-scenario", "first"}));
    EXPECT_EQ(d()->requestedScenario, "first");
    // The request from the first parse is still held by the manager, so a second one is refused;
    // the message names the refused scenario.
    EXPECT_EQ(parse({"-scenario", "second"}).error(),
              "Cannot request scenario \"second\" as it was already requested.");
}

TEST(PluginManagerHelp, OptionRows)
{
    QString text;
    QTextStream stream(&text);
    PluginManager::formatOptions(stream);
    stream.flush();
    EXPECT_EQ(text.toStdString(),
              "    -load <plugin>                Load <plugin> and all plugins that it requires\n"
              "    -load all                     Load all available plugins\n"
              "    -noload <plugin>              Do not load <plugin> and all plugins that require it\n"
              "    -noload all                   Do not load any plugin (useful when followed by one or more \"-load\" arguments)\n"
              "    -profile                      Profile plugin loading\n"
              "    -trace <file>                 Write trace file (CTF) for plugin loading\n"
              "    -test <plugin>[,testfunction[:testdata]]...\n"
              "                                  Run plugin's tests (by default a separate settings path is used)\n"
              "    -test all                     Run tests from all plugins\n"
              "    -notest <plugin>              Exclude all of the plugin's tests from the test run\n"
              "    -scenario <scenarioname>      Run given scenario\n");

    text.clear();
    // Descriptions start after 34 characters. With its indent the first option is 41 wide, so its
    // description moves to the next line; the second is 21 wide and is padded with 13 spaces. An
    // empty argument name leaves out the angle brackets.
    PluginManager::formatOption(stream, "-capture-puppet-stream", "capture file", "Captures");
    PluginManager::formatOption(stream, "-presentationMode", "", "Present");
    stream.flush();
    EXPECT_EQ(text.toStdString(), "    -capture-puppet-stream <capture file>\n"
                                  "                                  Captures\n"
                                  "    -presentationMode             Present\n");
}
