#include "pluginspec.h"

#include "extensionsystem_p.h"
#include "pluginmanager.h"
#include "pluginspec_p.h"

#include <utils/applicationinfo.h>
#include <utils/fileutils.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QSysInfo>
#include <QVersionNumber>

namespace ExtensionSystem {

using namespace Internal;
namespace fs = std::filesystem;

namespace Internal {
Q_LOGGING_CATEGORY(managerLog, "zel.extensionsystem", QtInfoMsg)
Q_LOGGING_CATEGORY(specLog, "zel.extensionsystem.plugin", QtWarningMsg)
} // namespace Internal

namespace {

const QRegularExpression &versionRegExp()
{
    static const QRegularExpression expression(
        QStringLiteral("^([0-9]+)(?:[.]([0-9]+))?(?:[.]([0-9]+))?(?:_([0-9]+))?$"));
    return expression;
}

QString msgValueMissing(const QString &key)
{
    return Tr::tr("\"%1\" is missing").arg(key);
}

QString msgValueIsNotAString(const QString &key)
{
    return Tr::tr("Value for key \"%1\" is not a string").arg(key);
}

QString msgValueIsNotABool(const QString &key)
{
    return Tr::tr("Value for key \"%1\" is not a bool").arg(key);
}

QString msgValueIsNotAObjectArray(const QString &key)
{
    return Tr::tr("Value for key \"%1\" is not an array of objects").arg(key);
}

QString msgValueIsNotAMultilineString(const QString &key)
{
    return Tr::tr("Value for key \"%1\" is not a string and not an array of strings").arg(key);
}

QString msgInvalidFormat(const QString &key, const QString &content)
{
    return Tr::tr("Value \"%2\" for key \"%1\" has invalid format").arg(key, content);
}

// A string, or an array of strings.
std::optional<QStringList> stringList(const QJsonValue &value)
{
    if (value.isString())
        return QStringList{value.toString()};
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

// A string, or an array of strings joined with line feeds.
std::optional<QString> readMultiLineString(const QJsonValue &value)
{
    return stringList(value).transform([](const QStringList &lines) { return lines.join('\n'); });
}

// The readers below leave the target alone when the key is absent and give
// the error text when the value is unusable.

enum class Presence { Required, Optional };

std::optional<QString> readString(const QJsonObject &object, const char *key, Presence presence,
                                  QString *target)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined()) {
        if (presence == Presence::Required)
            return msgValueMissing(QLatin1StringView(key));
        return std::nullopt;
    }
    if (!value.isString())
        return msgValueIsNotAString(QLatin1StringView(key));
    *target = value.toString();
    return std::nullopt;
}

std::optional<QString> readBool(const QJsonObject &object, const char *key, bool *target)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isBool())
        return msgValueIsNotABool(QLatin1StringView(key));
    *target = value.toBool();
    return std::nullopt;
}

std::optional<QString> readMultiLine(const QJsonObject &object, const char *key, QString *target)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined())
        return std::nullopt;
    const std::optional<QString> text = readMultiLineString(value);
    if (!text)
        return msgValueIsNotAMultilineString(QLatin1StringView(key));
    *target = *text;
    return std::nullopt;
}

} // namespace

// PluginDependency

QString PluginDependency::toString() const
{
    QString text = id + " (" + version;
    if (type == Optional)
        text += ", optional";
    else if (type == Test)
        text += ", test";
    return text + ')';
}

size_t qHash(const PluginDependency &value, size_t seed)
{
    return qHashMulti(seed, value.id, value.version, int(value.type));
}

// Versions

bool isValidVersion(const QString &version)
{
    return versionRegExp().match(version).hasMatch();
}

int versionCompare(const QString &version1, const QString &version2)
{
    const QRegularExpressionMatch match1 = versionRegExp().match(version1);
    const QRegularExpressionMatch match2 = versionRegExp().match(version2);
    if (!match1.hasMatch() || !match2.hasMatch())
        return 0;
    for (int group = 1; group <= 4; ++group) {
        const qulonglong number1 = match1.captured(group).toULongLong();
        const qulonglong number2 = match2.captured(group).toULongLong();
        if (number1 < number2)
            return -1;
        if (number1 > number2)
            return 1;
    }
    return 0;
}

// PluginSpec

PluginSpec::PluginSpec() : d(std::make_unique<PluginSpecPrivate>()) {}

PluginSpec::~PluginSpec() = default;

QString PluginSpec::id() const { return d->id; }
QString PluginSpec::name() const { return d->name; }
QString PluginSpec::version() const { return d->version; }
QString PluginSpec::compatVersion() const { return d->compatVersion; }
QString PluginSpec::vendorId() const { return d->vendorId; }
QString PluginSpec::vendor() const { return d->vendor; }
QString PluginSpec::category() const { return d->category; }
QString PluginSpec::description() const { return d->description; }
QString PluginSpec::longDescription() const { return d->longDescription; }
QString PluginSpec::license() const { return d->license; }
QString PluginSpec::revision() const { return d->revision; }
QString PluginSpec::url() const { return d->url; }
QString PluginSpec::documentationUrl() const { return d->documentationUrl; }
QString PluginSpec::copyright() const { return d->copyright; }
QStringList PluginSpec::recommends() const { return d->recommends; }
QRegularExpression PluginSpec::platformExpression() const { return d->platformExpression; }
std::optional<PluginTermsAndConditions> PluginSpec::termsAndConditions() const { return d->termsAndConditions; }
QList<PluginDependency> PluginSpec::dependencies() const { return d->dependencies; }
QList<PluginArgumentDescription> PluginSpec::argumentDescriptions() const { return d->argumentDescriptions; }
fs::path PluginSpec::location() const { return d->location; }
fs::path PluginSpec::filePath() const { return d->filePath; }
QJsonObject PluginSpec::metaData() const { return d->metaData; }
bool PluginSpec::isExperimental() const { return d->experimental; }
bool PluginSpec::isDeprecated() const { return d->deprecated; }
bool PluginSpec::isRequired() const { return d->required; }
bool PluginSpec::isEnabledByDefault() const { return d->enabledByDefault; }
bool PluginSpec::isEnabledBySettings() const { return d->enabledBySettings; }
bool PluginSpec::isEnabledIndirectly() const { return d->enabledIndirectly; }
bool PluginSpec::isForceEnabled() const { return d->forceEnabled; }
bool PluginSpec::isForceDisabled() const { return d->forceDisabled; }
bool PluginSpec::isSoftLoadable() const { return d->softLoadable; }
void PluginSpec::setEnabledBySettings(bool value) { d->enabledBySettings = value; }
void PluginSpec::setEnabledIndirectly(bool value) { d->enabledIndirectly = value; }
void PluginSpec::setForceEnabled(bool value) { d->forceEnabled = value; }
void PluginSpec::setForceDisabled(bool value) { d->forceDisabled = value; }
QStringList PluginSpec::arguments() const { return d->arguments; }
void PluginSpec::setArguments(const QStringList &arguments) { d->arguments = arguments; }
void PluginSpec::addArgument(const QString &argument) { d->arguments.append(argument); }
PluginSpec::State PluginSpec::state() const { return d->state; }
bool PluginSpec::hasError() const { return d->error.has_value(); }
QString PluginSpec::errorString() const { return d->error.value_or(QString()); }
PerformanceData PluginSpec::performanceData() const { return d->performanceData; }
QHash<PluginDependency, PluginSpec *> PluginSpec::dependencySpecs() const { return d->dependencySpecs; }
QSet<PluginSpec *> PluginSpec::recommendsSpecs() const { return d->recommendsSpecs; }
void PluginSpec::setState(State state) { d->state = state; }
void PluginSpec::setLocation(const fs::path &location) { d->location = location; }
void PluginSpec::setFilePath(const fs::path &filePath) { d->filePath = filePath; }

QString PluginSpec::displayName() const
{
    if (!d->displayName.isEmpty())
        return d->displayName;
    if (!d->name.isEmpty())
        return d->name;
    if (!d->id.isEmpty())
        return d->id;
    const QString fileName = Utils::toQString(d->filePath.filename());
    if (!fileName.isEmpty())
        return fileName;
    return QStringLiteral("<Unknown>");
}

void PluginSpec::setError(const QString &errorString)
{
    qCWarning(specLog).noquote() << "[" << d->name << "]" << "Plugin error:" << errorString;
    d->error = errorString;
}

void PluginSpec::setMetaDataError(const QString &errorString)
{
    d->error = errorString;
}

Result PluginSpec::readMetaData(const QJsonObject &data)
{
    d->metaData = data;

    // A problem in the record is the spec's error, not a failed read.
    const auto fail = [this](const QString &message) {
        setMetaDataError(message);
        return Result();
    };

    if (auto error = readString(data, "Id", Presence::Required, &d->id))
        return fail(*error);
    if (!d->id.isLower())
        return fail(Tr::tr("Plugin id \"%1\" must be lowercase").arg(d->id));

    d->name = d->id;
    if (auto error = readString(data, "Name", Presence::Optional, &d->name))
        return fail(*error);
    d->displayName = d->name;
    if (auto error = readString(data, "DisplayName", Presence::Optional, &d->displayName))
        return fail(*error);

    if (auto error = readString(data, "Version", Presence::Required, &d->version))
        return fail(*error);
    if (!isValidVersion(d->version))
        return fail(msgInvalidFormat("Version", d->version));

    d->compatVersion = d->version;
    if (auto error = readString(data, "CompatVersion", Presence::Optional, &d->compatVersion))
        return fail(*error);
    if (!isValidVersion(d->compatVersion))
        return fail(msgInvalidFormat("CompatVersion", d->compatVersion));

    if (auto error = readBool(data, "Required", &d->required))
        return fail(*error);
    qCDebug(managerLog) << "required =" << d->required;
    if (auto error = readBool(data, "Experimental", &d->experimental))
        return fail(*error);
    qCDebug(managerLog) << "experimental =" << d->experimental;
    if (auto error = readBool(data, "Deprecated", &d->deprecated))
        return fail(*error);
    qCDebug(managerLog) << "deprecated =" << d->deprecated;

    bool disabledByDefault = d->experimental || d->deprecated;
    if (auto error = readBool(data, "DisabledByDefault", &disabledByDefault))
        return fail(*error);
    d->enabledByDefault = !disabledByDefault;
    qCDebug(managerLog) << "enabledByDefault =" << d->enabledByDefault;
    d->enabledBySettings = d->enabledByDefault;

    if (auto error = readBool(data, "SoftLoadable", &d->softLoadable))
        return fail(*error);
    qCDebug(managerLog) << "softLoadable =" << d->softLoadable;

    if (auto error = readString(data, "VendorId", Presence::Required, &d->vendorId))
        return fail(*error);
    d->vendor = d->vendorId;
    if (auto error = readString(data, "Vendor", Presence::Optional, &d->vendor))
        return fail(*error);
    if (auto error = readString(data, "Copyright", Presence::Optional, &d->copyright))
        return fail(*error);
    if (auto error = readMultiLine(data, "Description", &d->description))
        return fail(*error);
    if (auto error = readMultiLine(data, "LongDescription", &d->longDescription))
        return fail(*error);
    if (auto error = readString(data, "Url", Presence::Optional, &d->url))
        return fail(*error);
    if (auto error = readString(data, "DocumentationUrl", Presence::Optional, &d->documentationUrl))
        return fail(*error);

    const QJsonValue recommends = data.value(QLatin1StringView("Recommends"));
    if (!recommends.isUndefined()) {
        const std::optional<QStringList> ids = stringList(recommends);
        if (!ids)
            return fail(msgValueIsNotAMultilineString("Recommends"));
        d->recommends = *ids;
    }

    if (auto error = readString(data, "Category", Presence::Optional, &d->category))
        return fail(*error);
    if (auto error = readMultiLine(data, "License", &d->license))
        return fail(*error);
    if (auto error = readString(data, "Revision", Presence::Optional, &d->revision))
        return fail(*error);

    const QJsonValue terms = data.value(QLatin1StringView("TermsAndConditions"));
    if (terms.isObject() && !terms.toObject().isEmpty()) {
        const QJsonObject object = terms.toObject();
        const QJsonValue version = object.value(QLatin1StringView("version"));
        if (!version.isDouble())
            return fail(Tr::tr("Terms and conditions: %1").arg(msgValueMissing("version")));
        const std::optional<QString> text = readMultiLineString(object.value(QLatin1StringView("text")));
        if (!text)
            return fail(Tr::tr("Terms and conditions: %1").arg(msgValueIsNotAMultilineString("text")));
        d->termsAndConditions = PluginTermsAndConditions{version.toInt(), *text};
    }

    QString platform;
    if (auto error = readString(data, "Platform", Presence::Optional, &platform))
        return fail(*error);
    platform = platform.trimmed();
    if (!platform.isEmpty()) {
        d->platformExpression.setPattern(platform);
        if (!d->platformExpression.isValid()) {
            return fail(Tr::tr("Invalid platform specification \"%1\": %2")
                            .arg(platform, d->platformExpression.errorString()));
        }
    }

    const QJsonValue dependencies = data.value(QLatin1StringView("Dependencies"));
    if (!dependencies.isUndefined()) {
        if (!dependencies.isArray())
            return fail(msgValueIsNotAObjectArray("Dependencies"));
        for (const QJsonValue &element : dependencies.toArray()) {
            if (!element.isObject())
                return fail(msgValueIsNotAObjectArray("Dependencies"));
            const QJsonObject object = element.toObject();
            const auto dependencyError = [&fail](const QString &message) {
                return fail(Tr::tr("Dependency: %1").arg(message));
            };
            PluginDependency dependency;
            if (auto error = readString(object, "Id", Presence::Required, &dependency.id))
                return dependencyError(*error);
            if (auto error = readString(object, "Version", Presence::Optional, &dependency.version))
                return dependencyError(*error);
            if (!isValidVersion(dependency.version))
                return dependencyError(msgInvalidFormat("Version", dependency.version));
            QString typeName = QStringLiteral("required");
            if (auto error = readString(object, "Type", Presence::Optional, &typeName))
                return dependencyError(*error);
            const QString lower = typeName.toLower();
            if (lower == "required") {
                dependency.type = PluginDependency::Required;
            } else if (lower == "optional") {
                dependency.type = PluginDependency::Optional;
            } else if (lower == "test") {
                dependency.type = PluginDependency::Test;
            } else {
                return fail(Tr::tr("Dependency: \"%1\" must be \"%2\" or \"%3\" (is \"%4\").")
                                .arg(QStringLiteral("Type"), QStringLiteral("required"),
                                     QStringLiteral("optional"), typeName));
            }
            d->dependencies.append(dependency);
        }
    }

    const QJsonValue arguments = data.value(QLatin1StringView("Arguments"));
    if (!arguments.isUndefined()) {
        if (!arguments.isArray())
            return fail(msgValueIsNotAObjectArray("Arguments"));
        for (const QJsonValue &element : arguments.toArray()) {
            if (!element.isObject())
                return fail(msgValueIsNotAObjectArray("Arguments"));
            const QJsonObject object = element.toObject();
            const auto argumentError = [&fail](const QString &message) {
                return fail(Tr::tr("Argument: %1").arg(message));
            };
            PluginArgumentDescription argument;
            if (auto error = readString(object, "Name", Presence::Required, &argument.name))
                return argumentError(*error);
            if (argument.name.isEmpty())
                return fail(Tr::tr("Argument: \"%1\" is empty").arg(QStringLiteral("Name")));
            if (auto error = readString(object, "Description", Presence::Optional, &argument.description))
                return argumentError(*error);
            if (auto error = readString(object, "Parameter", Presence::Optional, &argument.parameter))
                return argumentError(*error);
            d->argumentDescriptions.append(argument);
            qCDebug(managerLog) << "Argument:" << argument.name << "Parameter:"
                                << argument.parameter << "Description:" << argument.description;
        }
    }

    d->state = Read;
    return {};
}

bool PluginSpec::provides(const PluginSpec *candidate, const PluginDependency &dependency) const
{
    if (candidate->id().compare(dependency.id, Qt::CaseInsensitive) != 0)
        return false;

    if (d->metaData.value(QLatin1StringView("Type")).toString().toLower() == "script") {
        const QJsonObject candidateData = candidate->metaData();
        QString scriptCompatVersion
            = candidateData.value(QLatin1StringView("ScriptCompatibleVersion")).toString();
        if (scriptCompatVersion.isEmpty())
            scriptCompatVersion = candidateData.value(QLatin1StringView("LuaCompatibleVersion")).toString();
        if (scriptCompatVersion.isEmpty()) {
            qCWarning(managerLog).noquote()
                << "The plugin" << candidate->id()
                << "does not specify a \"ScriptCompatibleVersion\", but the script plugin"
                << name() << "requires it.";
            return false;
        }
        return versionCompare(scriptCompatVersion, dependency.version) <= 0
               && (versionCompare(scriptCompatVersion, candidate->version()) > 0
                   || versionCompare(candidate->version(), dependency.version) >= 0);
    }

    return versionCompare(candidate->version(), dependency.version) >= 0
           && versionCompare(candidate->compatVersion(), dependency.version) <= 0;
}

void PluginSpec::resolveDependencies(const QList<PluginSpec *> &specs)
{
    if (hasError())
        return;
    if (d->state == Invalid) {
        setError(Tr::tr("Resolving dependencies failed because state != Read"));
        return;
    }
    if (d->state > Resolved)
        return;
    if (d->state == Resolved)
        d->state = Read;

    QHash<PluginDependency, PluginSpec *> resolved;
    for (const PluginDependency &dependency : std::as_const(d->dependencies)) {
        PluginSpec *found = nullptr;
        for (PluginSpec *spec : specs) {
            if (provides(spec, dependency)) {
                found = spec;
                break;
            }
        }
        if (found) {
            resolved.insert(dependency, found);
            continue;
        }
        if (dependency.type != PluginDependency::Required)
            continue;
        const QString message = Tr::tr("Could not resolve dependency '%1(%2)'")
                                    .arg(dependency.id, dependency.version);
        setError(hasError() ? errorString() + '\n' + message : message);
    }

    QSet<PluginSpec *> recommended;
    for (const QString &recommendedId : std::as_const(d->recommends)) {
        for (PluginSpec *spec : specs) {
            if (spec->id() != recommendedId)
                continue;
            const QList<PluginDependency> theirDependencies = spec->dependencies();
            const bool acceptsUs = std::all_of(theirDependencies.cbegin(), theirDependencies.cend(),
                                               [&](const PluginDependency &dependency) {
                                                   return dependency.id != d->id
                                                          || spec->provides(this, dependency);
                                               });
            if (acceptsUs) {
                recommended.insert(spec);
                break;
            }
        }
    }

    if (hasError())
        return;
    d->dependencySpecs = resolved;
    d->recommendsSpecs = recommended;
    d->state = Resolved;
}

QString PluginSpec::hostPlatformName()
{
    static const QString name = QStringLiteral("Linux (%1)").arg(QSysInfo::prettyProductName());
    return name;
}

bool PluginSpec::isAvailableForHostPlatform() const
{
    return d->platformExpression.pattern().isEmpty()
           || d->platformExpression.match(hostPlatformName()).hasMatch();
}

bool PluginSpec::isEffectivelyEnabled() const
{
    if (!isAvailableForHostPlatform())
        return false;
    if (d->forceEnabled || d->enabledIndirectly)
        return true;
    if (d->forceDisabled)
        return false;
    return d->enabledBySettings;
}

// NativePluginSpec

class NativePluginSpecPrivate
{
public:
    std::unique_ptr<QPluginLoader> loader;
    std::optional<QStaticPlugin> staticPlugin;
    IPlugin *plugin = nullptr;
};

NativePluginSpec::NativePluginSpec() : nd(std::make_unique<NativePluginSpecPrivate>()) {}

// The loader goes without unloading its library: the plugin object, if any
// is left, may still be in use.
NativePluginSpec::~NativePluginSpec() = default;

void NativePluginSpec::setLibrary(const fs::path &filePath)
{
    nd->loader = std::make_unique<QPluginLoader>();
    nd->loader->setFileName(Utils::toQString(filePath));
    setFilePath(filePath);
    setLocation(filePath.parent_path());
}

void NativePluginSpec::setStaticPlugin(const QStaticPlugin &plugin)
{
    nd->staticPlugin = plugin;
}

bool NativePluginSpec::hasLibraryLoader() const
{
    return nd->loader != nullptr;
}

QString NativePluginSpec::loaderFileName() const
{
    return nd->loader ? nd->loader->fileName() : QString();
}

QJsonObject NativePluginSpec::loaderMetaData() const
{
    if (nd->loader)
        return nd->loader->metaData();
    if (nd->staticPlugin)
        return nd->staticPlugin->metaData();
    return {};
}

IPlugin *NativePluginSpec::plugin() const
{
    return nd->plugin;
}

fs::path NativePluginSpec::installLocation(bool inUserFolder) const
{
    return inUserFolder ? Utils::applicationInfo().userPluginDirectory
                        : Utils::applicationInfo().pluginDirectory;
}

Result NativePluginSpec::readMetaData(const QJsonObject &envelope)
{
    if (managerLog().isDebugEnabled()) {
        qCDebug(managerLog).noquote()
            << "MetaData:" << QJsonDocument(envelope).toJson(QJsonDocument::Indented);
    }
    const QJsonValue iid = envelope.value(QLatin1StringView("IID"));
    if (!iid.isString())
        return std::unexpected(Tr::tr("No IID found"));
    if (iid.toString() != PluginManager::requiredIid()) {
        return std::unexpected(Tr::tr("Expected IID \"%1\", but found \"%2\"")
                                   .arg(PluginManager::requiredIid(), iid.toString()));
    }
    const QJsonValue metaData = envelope.value(QLatin1StringView("MetaData"));
    if (!metaData.isObject()) {
        setMetaDataError(Tr::tr("Plugin meta data not found"));
        return {};
    }
    return PluginSpec::readMetaData(metaData.toObject());
}

bool NativePluginSpec::loadLibrary()
{
    if (hasError())
        return false;
    if (state() == Loaded)
        return true;
    if (state() != Resolved) {
        setError(Tr::tr("Loading the library failed because state != Resolved"));
        return false;
    }
    QObject *instance = nullptr;
    if (nd->loader) {
        if (!nd->loader->load()) {
            setError(Utils::toNativePath(filePath()) + ": " + nd->loader->errorString());
            return false;
        }
        instance = nd->loader->instance();
    } else if (nd->staticPlugin) {
        instance = nd->staticPlugin->instance();
    }
    auto pluginObject = qobject_cast<IPlugin *>(instance);
    if (!pluginObject) {
        setError(Tr::tr("Plugin is not valid (does not derive from IPlugin)"));
        if (nd->loader)
            nd->loader->unload();
        return false;
    }
    nd->plugin = pluginObject;
    setState(Loaded);
    return true;
}

bool NativePluginSpec::initializePlugin()
{
    if (hasError())
        return false;
    if (state() == Initialized)
        return true;
    if (state() != Loaded) {
        setError(Tr::tr("Initializing the plugin failed because state != Loaded"));
        return false;
    }
    if (!nd->plugin) {
        setError(Tr::tr("Internal error: have no plugin instance to initialize"));
        return false;
    }
    try {
        nd->plugin->initialize(arguments());
    } catch (const InitializationError &error) {
        setError(Tr::tr("Plugin initialization failed: %1").arg(error.message()));
        return false;
    } catch (const PluginDependenciesError &) {
        setError(Tr::tr("Plugin initialization failed because plugin data could not find "
                        "plugin dependency"));
        return false;
    }
    setState(Initialized);
    return true;
}

bool NativePluginSpec::initializeExtensions()
{
    if (hasError())
        return false;
    if (state() == Running)
        return true;
    if (state() != Initialized) {
        setError(Tr::tr("Cannot perform extensionsInitialized because state != Initialized"));
        return false;
    }
    if (!nd->plugin) {
        setError(Tr::tr("Internal error: have no plugin instance to perform extensionsInitialized"));
        return false;
    }
    nd->plugin->extensionsInitialized();
    setState(Running);
    return true;
}

bool NativePluginSpec::delayedInitialize()
{
    // True lets the manager hand pending events a turn before the next one.
    if (hasError())
        return true;
    if (state() != Running)
        return false;
    if (!nd->plugin) {
        setError(Tr::tr("Internal error: have no plugin instance to perform delayedInitialize"));
        return false;
    }
    return nd->plugin->delayedInitialize();
}

IPlugin::ShutdownFlag NativePluginSpec::stop()
{
    if (hasError() || !nd->plugin)
        return IPlugin::SynchronousShutdown;
    setState(Stopped);
    return nd->plugin->aboutToShutdown();
}

void NativePluginSpec::kill()
{
    if (!nd->plugin)
        return;
    delete std::exchange(nd->plugin, nullptr);
    setState(Deleted);
}

// Search paths

QList<fs::path> defaultPluginSearchPaths()
{
    const Utils::ApplicationInfo &info = Utils::applicationInfo();
    QList<fs::path> paths{info.pluginDirectory};
    const QVersionNumber version = QVersionNumber::fromString(info.versionText);
    const QVersionNumber compatVersion = QVersionNumber::fromString(QStringLiteral("0.6"));
    if (version.isNull())
        return paths;
    const fs::path userRoot = info.userPluginDirectory.parent_path();
    int lowestPatch = version.microVersion();
    if (version.majorVersion() == compatVersion.majorVersion()
        && version.minorVersion() == compatVersion.minorVersion()) {
        lowestPatch = compatVersion.microVersion();
    }
    for (int patch = version.microVersion(); patch >= lowestPatch; --patch) {
        paths.append(userRoot / QStringLiteral("%1.%2.%3")
                                    .arg(version.majorVersion())
                                    .arg(version.minorVersion())
                                    .arg(patch)
                                    .toStdU16String());
    }
    return paths;
}

} // namespace ExtensionSystem
