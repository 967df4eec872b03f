#include "staticplugins.h"
#include "extensionsystemtestsupport.h"

#include <extensionsystem/pluginspec.h>
#include <utils/applicationinfo.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtPlugin>

using namespace ExtensionSystem;

namespace {

QJsonObject validRecord()
{
    return QJsonObject{{"Id", "sample"},
                       {"Version", "0.6.0"},
                       {"CompatVersion", "0.6"},
                       {"VendorId", "tarnwick"}};
}

QJsonObject recordWith(const QString &json)
{
    QJsonObject record = validRecord();
    const QJsonObject changes = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            record.remove(it.key());
        else
            record.insert(it.key(), it.value());
    }
    return record;
}

std::unique_ptr<NativePluginSpec> specFromRecord(const QJsonObject &record)
{
    auto spec = std::make_unique<NativePluginSpec>();
    EXPECT_TRUE(spec->PluginSpec::readMetaData(record));
    return spec;
}

std::unique_ptr<NativePluginSpec> specFromJson(const QString &json)
{
    return specFromRecord(recordWith(json));
}

// A resolved spec made from a static test plugin.
std::unique_ptr<NativePluginSpec> staticSpec(const QString &id, const QList<PluginSpec *> &others = {})
{
    auto spec = std::make_unique<NativePluginSpec>();
    const QStaticPlugin plugin = staticTestPlugin(id);
    spec->setStaticPlugin(plugin);
    EXPECT_TRUE(spec->readMetaData(plugin.metaData()));
    QList<PluginSpec *> all = others;
    all.append(spec.get());
    spec->resolveDependencies(all);
    return spec;
}

} // namespace

struct MetaDataErrorCase
{
    const char *changes;
    const char *error;
    bool prefixOnly = false;
};

void PrintTo(const MetaDataErrorCase &errorCase, std::ostream *os)
{
    *os << errorCase.changes;
}

class MetaDataErrors : public ::testing::TestWithParam<MetaDataErrorCase>
{};

TEST_P(MetaDataErrors, AreStoredWithoutWarningAndLeaveTheSpecInvalid)
{
    const MetaDataErrorCase &errorCase = GetParam();
    qInstallMessageHandler(captureMessage);
    NativePluginSpec spec;
    const Result result = spec.PluginSpec::readMetaData(recordWith(errorCase.changes));
    qInstallMessageHandler(nullptr);

    EXPECT_TRUE(result);
    EXPECT_TRUE(spec.hasError());
    EXPECT_EQ(spec.state(), PluginSpec::Invalid);
    if (errorCase.prefixOnly)
        EXPECT_TRUE(spec.errorString().startsWith(errorCase.error)) << spec.errorString().toStdString();
    else
        EXPECT_EQ(spec.errorString(), errorCase.error);
    EXPECT_TRUE(capturedFrom("zel.extensionsystem.plugin").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    PluginSpec, MetaDataErrors,
    ::testing::Values(
        MetaDataErrorCase{R"({"Id": null})", R"("Id" is missing)"},
        MetaDataErrorCase{R"({"Id": 7})", R"(Value for key "Id" is not a string)"},
        MetaDataErrorCase{R"({"Id": "Core"})", R"(Plugin id "Core" must be lowercase)"},
        MetaDataErrorCase{R"({"Name": true})", R"(Value for key "Name" is not a string)"},
        MetaDataErrorCase{R"({"Version": null})", R"("Version" is missing)"},
        MetaDataErrorCase{R"({"Version": "1.x"})", R"(Value "1.x" for key "Version" has invalid format)"},
        MetaDataErrorCase{R"({"Version": "1.2.3.4"})", R"(Value "1.2.3.4" for key "Version" has invalid format)"},
        MetaDataErrorCase{R"({"CompatVersion": "0.6-beta"})", R"(Value "0.6-beta" for key "CompatVersion" has invalid format)"},
        MetaDataErrorCase{R"({"Experimental": "yes"})", R"(Value for key "Experimental" is not a bool)"},
        MetaDataErrorCase{R"({"DisabledByDefault": 1})", R"(Value for key "DisabledByDefault" is not a bool)"},
        MetaDataErrorCase{R"({"VendorId": null})", R"("VendorId" is missing)"},
        MetaDataErrorCase{R"({"Description": 5})", R"(Value for key "Description" is not a string and not an array of strings)"},
        MetaDataErrorCase{R"({"License": ["a", 1]})", R"(Value for key "License" is not a string and not an array of strings)"},
        MetaDataErrorCase{R"({"Recommends": 3})", R"(Value for key "Recommends" is not a string and not an array of strings)"},
        MetaDataErrorCase{R"({"TermsAndConditions": {"text": "x"}})", R"(Terms and conditions: "version" is missing)"},
        MetaDataErrorCase{R"({"TermsAndConditions": {"version": 1, "text": 2}})", R"(Terms and conditions: Value for key "text" is not a string and not an array of strings)"},
        MetaDataErrorCase{R"({"Platform": 1})", R"(Value for key "Platform" is not a string)"},
        MetaDataErrorCase{R"({"Platform": " (Linux "})", R"(Invalid platform specification "(Linux": )", true},
        MetaDataErrorCase{R"({"Dependencies": {}})", R"(Value for key "Dependencies" is not an array of objects)"},
        MetaDataErrorCase{R"({"Dependencies": [1]})", R"(Value for key "Dependencies" is not an array of objects)"},
        MetaDataErrorCase{R"({"Dependencies": [{"Version": "1"}]})", R"(Dependency: "Id" is missing)"},
        MetaDataErrorCase{R"({"Dependencies": [{"Id": 1}]})", R"(Dependency: Value for key "Id" is not a string)"},
        MetaDataErrorCase{R"({"Dependencies": [{"Id": "core"}]})", R"(Dependency: Value "" for key "Version" has invalid format)"},
        MetaDataErrorCase{R"({"Dependencies": [{"Id": "core", "Version": 6}]})", R"(Dependency: Value for key "Version" is not a string)"},
        MetaDataErrorCase{R"({"Dependencies": [{"Id": "core", "Version": "1", "Type": 2}]})", R"(Dependency: Value for key "Type" is not a string)"},
        MetaDataErrorCase{R"({"Dependencies": [{"Id": "core", "Version": "1", "Type": "Mandatory"}]})", R"(Dependency: "Type" must be "required" or "optional" (is "Mandatory").)"},
        MetaDataErrorCase{R"({"Arguments": [{}]})", R"(Argument: "Name" is missing)"},
        MetaDataErrorCase{R"({"Arguments": [{"Name": 1}]})", R"(Argument: Value for key "Name" is not a string)"},
        MetaDataErrorCase{R"({"Arguments": [{"Name": ""}]})", R"(Argument: "Name" is empty)"},
        MetaDataErrorCase{R"({"Arguments": [{"Name": "-x", "Parameter": 1}]})", R"(Argument: Value for key "Parameter" is not a string)"},
        MetaDataErrorCase{R"({"Arguments": "-x"})", R"(Value for key "Arguments" is not an array of objects)"}));

TEST(PluginSpec, ReadingStopsAtTheFirstError)
{
    auto spec = specFromJson(R"({"Id": "Core", "Name": "Kept?"})");
    EXPECT_EQ(spec->id(), "Core");
    EXPECT_TRUE(spec->version().isEmpty());
    EXPECT_TRUE(spec->name().isEmpty());
}

TEST(PluginSpec, RecordDefaultsAndConversions)
{
    auto spec = specFromJson(R"({
        "CompatVersion": null,
        "Description": ["first", "second"],
        "Recommends": "helper",
        "TermsAndConditions": "ignored",
        "Platform": "   ",
        "Dependencies": [{"Id": "core", "Version": "0.6", "Type": "OpTiOnAl"},
                         {"Id": "tools", "Version": "1.0.0_1", "Type": "test"}],
        "Arguments": [{"Name": "-theme", "Parameter": "default|dark", "Description": "Pick"}]
    })");
    EXPECT_FALSE(spec->hasError()) << spec->errorString().toStdString();
    EXPECT_EQ(spec->state(), PluginSpec::Read);
    EXPECT_EQ(spec->name(), "sample");
    EXPECT_EQ(spec->displayName(), "sample");
    EXPECT_EQ(spec->compatVersion(), "0.6.0");
    EXPECT_EQ(spec->vendor(), "tarnwick");
    EXPECT_EQ(spec->description(), "first\nsecond");
    EXPECT_EQ(spec->recommends(), QStringList{"helper"});
    EXPECT_FALSE(spec->termsAndConditions());
    EXPECT_TRUE(spec->isAvailableForHostPlatform());
    ASSERT_EQ(spec->dependencies().size(), 2);
    EXPECT_EQ(spec->dependencies().at(0).type, PluginDependency::Optional);
    EXPECT_EQ(spec->dependencies().at(0).toString(), "core (0.6, optional)");
    EXPECT_EQ(spec->dependencies().at(1).toString(), "tools (1.0.0_1, test)");
    ASSERT_EQ(spec->argumentDescriptions().size(), 1);
    EXPECT_EQ(spec->argumentDescriptions().first().parameter, "default|dark");
    EXPECT_TRUE(spec->isEnabledByDefault());
    EXPECT_TRUE(spec->isEnabledBySettings());

    auto terms = specFromJson(R"({"TermsAndConditions": {"version": 2, "text": ["a", "b"]}})");
    ASSERT_TRUE(terms->termsAndConditions());
    EXPECT_EQ(terms->termsAndConditions()->version, 2);
    EXPECT_EQ(terms->termsAndConditions()->text, "a\nb");
}

TEST(PluginSpec, EnabledByDefault)
{
    EXPECT_FALSE(specFromJson(R"({"Experimental": true})")->isEnabledByDefault());
    EXPECT_FALSE(specFromJson(R"({"Deprecated": true})")->isEnabledByDefault());
    EXPECT_TRUE(specFromJson(R"({"Experimental": true, "DisabledByDefault": false})")->isEnabledByDefault());
    auto disabled = specFromJson(R"({"DisabledByDefault": true})");
    EXPECT_FALSE(disabled->isEnabledByDefault());
    EXPECT_FALSE(disabled->isEnabledBySettings());
}

TEST(PluginSpec, VersionSyntaxAndComparison)
{
    for (const char *valid : {"1", "1.0", "1.2.3", "1.0.0_1", "0.6"})
        EXPECT_TRUE(isValidVersion(valid)) << valid;
    for (const char *invalid : {"", "1.x", "1.2.3.4", "v1", "1.2_3_4", " 1"})
        EXPECT_FALSE(isValidVersion(invalid)) << invalid;

    EXPECT_EQ(versionCompare("0.6", "0.6.0"), 0);
    EXPECT_EQ(versionCompare("1.2", "1.2.0_0"), 0);
    EXPECT_EQ(versionCompare("1.10", "1.9"), 1);
    EXPECT_EQ(versionCompare("1.9", "1.10"), -1);
    EXPECT_EQ(versionCompare("1.0.0_1", "1.0.0"), 1);
    EXPECT_EQ(versionCompare("1.2.3.4", "9"), 0);
    EXPECT_EQ(versionCompare("9", "1.x"), 0);
}

TEST(PluginSpec, DependenciesResolveByCompatibilityRange)
{
    auto provider = specFromJson(R"({"Id": "core", "Version": "0.6.0", "CompatVersion": "0.6"})");
    const auto satisfies = [&](const QString &id, const QString &version) {
        auto user = specFromJson(
            QString(R"({"Id": "user", "Dependencies": [{"Id": "%1", "Version": "%2"}]})").arg(id, version));
        return user->provides(provider.get(), user->dependencies().first());
    };
    EXPECT_TRUE(satisfies("core", "0.6"));
    EXPECT_TRUE(satisfies("core", "0.6.0"));
    EXPECT_TRUE(satisfies("Core", "0.6.0")); // ids compare without case while resolving
    EXPECT_FALSE(satisfies("core", "0.5"));
    EXPECT_FALSE(satisfies("core", "0.6.1"));
    EXPECT_FALSE(satisfies("core", "0.7"));
    EXPECT_FALSE(satisfies("other", "0.6"));
}

TEST(PluginSpec, ScriptPluginsNeedAScriptCompatibleVersion)
{
    auto script = specFromJson(
        R"({"Id": "script", "Type": "Script", "Dependencies": [{"Id": "core", "Version": "0.5"}]})");
    const PluginDependency dependency = script->dependencies().first();
    auto plain = specFromJson(R"({"Id": "core", "Version": "0.6.0"})");
    qInstallMessageHandler(captureMessage);
    EXPECT_FALSE(script->provides(plain.get(), dependency));
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(capturedFrom("zel.extensionsystem"),
              QStringList{"The plugin core does not specify a \"ScriptCompatibleVersion\", but the "
                          "script plugin script requires it."});
    auto compatible = specFromJson(R"({"Id": "core", "Version": "0.6.0", "LuaCompatibleVersion": "0.4"})");
    EXPECT_TRUE(script->provides(compatible.get(), dependency));
    auto tooNew = specFromJson(R"({"Id": "core", "Version": "0.6.0", "ScriptCompatibleVersion": "0.5.1"})");
    EXPECT_FALSE(script->provides(tooNew.get(), dependency));
}

TEST(PluginSpec, AllMissingRequiredDependenciesAreReportedOneLineEach)
{
    auto core = specFromJson(R"({"Id": "core"})");
    auto user = specFromJson(R"({"Id": "user", "Name": "User", "Dependencies": [
        {"Id": "core", "Version": "0.6"},
        {"Id": "nosuch", "Version": "1.0"},
        {"Id": "maybe", "Version": "1.0", "Type": "optional"},
        {"Id": "nothere", "Version": "2.1"}]})");
    qInstallMessageHandler(captureMessage);
    user->resolveDependencies({core.get(), user.get()});
    qInstallMessageHandler(nullptr);

    EXPECT_EQ(user->errorString(), "Could not resolve dependency 'nosuch(1.0)'\n"
                                   "Could not resolve dependency 'nothere(2.1)'");
    EXPECT_EQ(user->state(), PluginSpec::Read);
    EXPECT_TRUE(user->dependencySpecs().isEmpty());
    EXPECT_EQ(capturedFrom("zel.extensionsystem.plugin"),
              QStringList({"[ User ] Plugin error: Could not resolve dependency 'nosuch(1.0)'",
                           "[ User ] Plugin error: Could not resolve dependency 'nosuch(1.0)'\n"
                           "Could not resolve dependency 'nothere(2.1)'"}));
}

TEST(PluginSpec, ResolutionMapsDependenciesAndRecommendations)
{
    auto core = specFromJson(R"({"Id": "core"})");
    auto helper = specFromJson(R"({"Id": "helper", "Dependencies": [{"Id": "user", "Version": "0.6"}]})");
    auto picky = specFromJson(R"({"Id": "picky", "Dependencies": [{"Id": "user", "Version": "9.0"}]})");
    auto user = specFromJson(R"({"Id": "user", "Recommends": ["helper", "picky", "absent"],
        "Dependencies": [{"Id": "core", "Version": "0.6"}, {"Id": "maybe", "Version": "1", "Type": "optional"}]})");
    const QList<PluginSpec *> all{core.get(), helper.get(), picky.get(), user.get()};

    user->resolveDependencies(all);
    EXPECT_EQ(user->state(), PluginSpec::Resolved);
    EXPECT_FALSE(user->hasError());
    const auto resolved = user->dependencySpecs();
    ASSERT_EQ(resolved.size(), 1);
    EXPECT_EQ(resolved.value(user->dependencies().first()), core.get());
    EXPECT_EQ(user->recommendsSpecs(), QSet<PluginSpec *>{helper.get()});

    user->resolveDependencies(all); // again: same outcome
    EXPECT_EQ(user->state(), PluginSpec::Resolved);
    EXPECT_EQ(user->dependencySpecs(), resolved);

    auto invalid = std::make_unique<NativePluginSpec>();
    invalid->resolveDependencies(all);
    EXPECT_EQ(invalid->errorString(), "Resolving dependencies failed because state != Read");
}

TEST(PluginSpec, EffectiveEnabling)
{
    auto spec = specFromJson("{}");
    EXPECT_TRUE(spec->isEffectivelyEnabled());
    spec->setForceDisabled(true);
    EXPECT_FALSE(spec->isEffectivelyEnabled());
    spec->setEnabledIndirectly(true);
    EXPECT_TRUE(spec->isEffectivelyEnabled());
    spec->setEnabledIndirectly(false);
    spec->setForceEnabled(true);
    EXPECT_TRUE(spec->isEffectivelyEnabled());

    auto elsewhere = specFromJson(R"({"Platform": "^Windows"})");
    EXPECT_FALSE(elsewhere->isAvailableForHostPlatform());
    elsewhere->setForceEnabled(true);
    EXPECT_FALSE(elsewhere->isEffectivelyEnabled());
    EXPECT_TRUE(specFromJson(R"({"Platform": "Linux"})")->isAvailableForHostPlatform());
    EXPECT_TRUE(PluginSpec::hostPlatformName().startsWith("Linux ("));

    NativePluginSpec unnamed;
    EXPECT_EQ(unnamed.displayName(), "<Unknown>");
    unnamed.setLibrary("/plugins/libthing.so");
    EXPECT_EQ(unnamed.displayName(), "libthing.so");
    EXPECT_EQ(unnamed.location(), std::filesystem::path("/plugins"));
}

using NativePluginSpecTest = ManagerTest;

TEST_F(NativePluginSpecTest, EnvelopeIsCheckedBeforeTheRecord)
{
    NativePluginSpec noIid;
    Result result = noIid.readMetaData(QJsonObject{{"MetaData", validRecord()}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "No IID found");

    NativePluginSpec otherIid;
    result = otherIid.readMetaData(QJsonObject{{"IID", "other.Interface"}, {"MetaData", validRecord()}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Expected IID \"tarnwick.ZizIdozivezPlugin\", but found \"other.Interface\"");

    NativePluginSpec noRecord;
    EXPECT_TRUE(noRecord.readMetaData(QJsonObject{{"IID", "tarnwick.ZizIdozivezPlugin"}}));
    EXPECT_EQ(noRecord.errorString(), "Plugin meta data not found");
    EXPECT_EQ(noRecord.state(), PluginSpec::Invalid);

    NativePluginSpec good;
    EXPECT_TRUE(good.readMetaData(QJsonObject{{"IID", "tarnwick.ZizIdozivezPlugin"}, {"MetaData", validRecord()}}));
    EXPECT_EQ(good.state(), PluginSpec::Read);
}

TEST_F(NativePluginSpecTest, LifeCycleStepsCheckTheState)
{
    auto core = std::make_unique<NativePluginSpec>();
    core->setStaticPlugin(staticTestPlugin("core"));
    ASSERT_TRUE(core->readMetaData(staticTestPlugin("core").metaData()));
    EXPECT_FALSE(core->loadLibrary());
    EXPECT_EQ(core->errorString(), "Loading the library failed because state != Resolved");

    auto resolvedCore = staticSpec("core");
    auto alpha = staticSpec("alpha", {resolvedCore.get()});
    ASSERT_EQ(alpha->state(), PluginSpec::Resolved);
    EXPECT_FALSE(alpha->initializePlugin());
    EXPECT_EQ(alpha->errorString(), "Initializing the plugin failed because state != Loaded");
}

TEST_F(NativePluginSpecTest, InitializationErrorLeavesTheSpecLoaded)
{
    testBehaviours()["core"].throwInitializationError = true;
    auto core = staticSpec("core");
    ASSERT_TRUE(core->loadLibrary());
    EXPECT_TRUE(core->loadLibrary()); // asked again in its state: nothing to do
    EXPECT_FALSE(core->initializePlugin());
    EXPECT_EQ(core->errorString(), "Plugin initialization failed: No themes found in installation.");
    EXPECT_EQ(core->state(), PluginSpec::Loaded);
    EXPECT_TRUE(capturedFrom("zel.extensionsystem.plugin")
                    .contains("[ Core ] Plugin error: Plugin initialization failed: No themes found "
                              "in installation."));

    // A spec with an error is not called again, except to be deleted.
    EXPECT_EQ(core->stop(), IPlugin::SynchronousShutdown);
    EXPECT_TRUE(core->delayedInitialize());
    EXPECT_FALSE(testEvents().contains("core:aboutToShutdown"));
    core->kill();
    EXPECT_EQ(core->plugin(), nullptr);
    EXPECT_EQ(core->state(), PluginSpec::Deleted);
    EXPECT_TRUE(testEvents().contains("core:deleted"));
}

TEST_F(NativePluginSpecTest, DependencyLookupFailureAndForeignObjects)
{
    testBehaviours()["core"].throwDependenciesError = true;
    auto core = staticSpec("core");
    ASSERT_TRUE(core->loadLibrary());
    EXPECT_FALSE(core->initializePlugin());
    EXPECT_EQ(core->errorString(),
              "Plugin initialization failed because plugin data could not find plugin dependency");
    core->kill();

    auto foreign = staticSpec("notaplugin");
    EXPECT_FALSE(foreign->loadLibrary());
    EXPECT_EQ(foreign->errorString(), "Plugin is not valid (does not derive from IPlugin)");
    EXPECT_EQ(foreign->state(), PluginSpec::Resolved);
}

TEST_F(NativePluginSpecTest, FullSingleSpecLifeCycleAndDependencyLookup)
{
    auto core = staticSpec("core");
    auto alpha = staticSpec("alpha", {core.get()});
    for (NativePluginSpec *spec : {core.get(), alpha.get()}) {
        ASSERT_TRUE(spec->loadLibrary());
        ASSERT_TRUE(spec->initializePlugin());
        EXPECT_TRUE(spec->initializePlugin());
        ASSERT_TRUE(spec->initializeExtensions());
        EXPECT_TRUE(spec->initializeExtensions());
        EXPECT_EQ(spec->state(), PluginSpec::Running);
    }
    EXPECT_FALSE(alpha->delayedInitialize());

    EXPECT_EQ(dependencyPlugin<CoreTestPlugin>(*alpha), core->plugin());
    EXPECT_THROW(dependencyPlugin<BetaTestPlugin>(*alpha), PluginDependenciesError);
    EXPECT_STREQ(InitializationError("x").what(), "InitializationError");
    EXPECT_STREQ(PluginDependenciesError().what(), "PluginDependenciesError");

    EXPECT_EQ(alpha->stop(), IPlugin::SynchronousShutdown);
    EXPECT_EQ(alpha->state(), PluginSpec::Stopped);
    alpha->kill();
    core->stop();
    core->kill();
    EXPECT_EQ(testEvents(), QStringList({"core:initialize", "core:extensionsInitialized",
                                         "alpha:initialize", "alpha:extensionsInitialized",
                                         "alpha:delayedInitialize", "alpha:aboutToShutdown",
                                         "alpha:deleted", "core:aboutToShutdown", "core:deleted"}));
    EXPECT_EQ(alpha->installLocation(false), Utils::applicationInfo().pluginDirectory);
}
