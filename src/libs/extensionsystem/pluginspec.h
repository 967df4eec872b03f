/*
 * Describes one plugin to the plugin manager and gives the manager the steps to drive it.
 * PluginSpec keeps metadata, enabling flags, dependencies, state and error behind a private data
 * pointer and leaves loading, initializing, stopping and killing to subclasses. NativePluginSpec
 * implements those steps for Qt plugins and keeps its loader data in a second private object. A
 * spec is given its library or static plugin, reads its metadata, is resolved against the other
 * specs and is then started step by step. A failure is kept in the spec and can be asked for with
 * hasError and errorString.
 */
#pragma once

#include "iplugin.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

// The macros make these declarations match a Qt that was built inside a custom namespace.
QT_BEGIN_NAMESPACE
class QPluginLoader;
class QStaticPlugin;
QT_END_NAMESPACE

namespace ExtensionSystem {

// Success, or the error text.
using Result = std::expected<void, QString>;

class PluginManagerPrivate;
class PluginSpecPrivate;
class NativePluginSpecPrivate;

// Serves as the key of the hash returned by dependencySpecs, so operator== and qHash below have to
// be kept in step.
struct PluginDependency
{
    enum Type { Required, Optional, Test };

    QString id;
    QString version;
    Type type = Required;

    // The same id with another version or another type is a different dependency and gets its own
    // hash entry.
    bool operator==(const PluginDependency &other) const
    {
        return id == other.id && version == other.version && type == other.type;
    }
    QString toString() const;
};

// Values that compare equal must get equal hashes, or lookups in dependencySpecs miss. A field
// dropped from operator== has to be dropped here too.
size_t qHash(const PluginDependency &value, size_t seed = 0);

struct PluginArgumentDescription
{
    QString name;
    QString parameter;
    QString description;
};

struct PluginTermsAndConditions
{
    int version = 0;
    QString text;
};

// Time spent in each start step; 12, 3, 5 and 0 give a total of 20.
struct PerformanceData
{
    qint64 load = 0;
    qint64 initialize = 0;
    qint64 extensionsInitialized = 0;
    qint64 delayedInitialize = 0;

    qint64 total() const { return load + initialize + extensionsInitialized + delayedInitialize; }
};

bool isValidVersion(const QString &version);
int versionCompare(const QString &version1, const QString &version2);

// One plugin's metadata, enabling flags, resolved dependencies, life-cycle
// state and error.
class PluginSpec
{
public:
    // A plugin that is disabled or whose terms are refused stays at Resolved. A started one
    // reaches Running, and after the manager's shutdown its spec remains with Deleted.
    enum State { Invalid, Read, Resolved, Loaded, Initialized, Running, Stopped, Deleted };

    PluginSpec();
    // Defined out of line, because destroying the unique_ptr needs the complete PluginSpecPrivate,
    // which is only declared here.
    virtual ~PluginSpec();

    // Other specs refer to this one by its address, so a copy would be an object that none of them
    // knows.
    PluginSpec(const PluginSpec &) = delete;
    PluginSpec &operator=(const PluginSpec &) = delete;

    // Can be null, so callers check the result before using it, as the test runner does.
    virtual IPlugin *plugin() const = 0;
    virtual std::filesystem::path installLocation(bool inUserFolder) const = 0;
    virtual bool loadLibrary() = 0;
    virtual bool initializePlugin() = 0;
    virtual bool initializeExtensions() = 0;
    virtual bool delayedInitialize() = 0;
    // The flag tells whether the plugin has finished or will report the end later through its
    // asynchronousShutdownFinished signal.
    virtual IPlugin::ShutdownFlag stop() = 0;
    virtual void kill() = 0;
    // Reads the metadata record itself; problems in it become the spec's
    // error while the result stays success.
    virtual Result readMetaData(const QJsonObject &metaData);

    QString id() const;
    QString name() const;
    QString displayName() const;
    QString version() const;
    QString compatVersion() const;
    QString vendorId() const;
    QString vendor() const;
    QString category() const;
    QString description() const;
    QString longDescription() const;
    QString license() const;
    QString revision() const;
    QString url() const;
    QString documentationUrl() const;
    QString copyright() const;
    QStringList recommends() const;
    QRegularExpression platformExpression() const;
    std::optional<PluginTermsAndConditions> termsAndConditions() const;
    QList<PluginDependency> dependencies() const;
    QList<PluginArgumentDescription> argumentDescriptions() const;
    std::filesystem::path location() const;
    std::filesystem::path filePath() const;
    QJsonObject metaData() const;

    bool isExperimental() const;
    bool isDeprecated() const;
    bool isRequired() const;
    bool isEnabledByDefault() const;
    bool isEnabledBySettings() const;
    bool isEnabledIndirectly() const;
    bool isForceEnabled() const;
    bool isForceDisabled() const;
    bool isSoftLoadable() const;
    bool isAvailableForHostPlatform() const;
    bool isEffectivelyEnabled() const;

    void setEnabledBySettings(bool value);
    void setEnabledIndirectly(bool value);
    void setForceEnabled(bool value);
    void setForceDisabled(bool value);

    QStringList arguments() const;
    void setArguments(const QStringList &arguments);
    void addArgument(const QString &argument);

    State state() const;
    bool hasError() const;
    QString errorString() const;
    void setError(const QString &errorString);

    PerformanceData performanceData() const;

    bool provides(const PluginSpec *candidate, const PluginDependency &dependency) const;
    void resolveDependencies(const QList<PluginSpec *> &specs);
    // The values are plain pointers to other specs and stay usable only while those specs exist.
    QHash<PluginDependency, PluginSpec *> dependencySpecs() const;
    QSet<PluginSpec *> recommendsSpecs() const;

    static QString hostPlatformName();

protected:
    void setState(State state);
    void setLocation(const std::filesystem::path &location);
    void setFilePath(const std::filesystem::path &filePath);
    // A problem in the metadata: stored without the warning of setError.
    void setMetaDataError(const QString &errorString);

private:
    // Gives the manager's private class direct access to d, past the protected setters.
    friend class PluginManagerPrivate;
    std::unique_ptr<PluginSpecPrivate> d;
};

// A plugin built as a Qt plugin: a library found in the search paths or a
// plugin compiled into the program.
class NativePluginSpec : public PluginSpec
{
public:
    NativePluginSpec();
    // Out of line for the same reason as in the base class: NativePluginSpecPrivate is incomplete
    // here.
    ~NativePluginSpec() override;

    // Exactly one of these is set by the plugin manager when it creates the spec.
    void setLibrary(const std::filesystem::path &filePath);
    void setStaticPlugin(const QStaticPlugin &plugin);
    bool hasLibraryLoader() const;
    QString loaderFileName() const;
    QJsonObject loaderMetaData() const;

    IPlugin *plugin() const override;
    std::filesystem::path installLocation(bool inUserFolder) const override;
    bool loadLibrary() override;
    bool initializePlugin() override;
    bool initializeExtensions() override;
    bool delayedInitialize() override;
    IPlugin::ShutdownFlag stop() override;
    void kill() override;
    // Checks the envelope (interface id and "MetaData") first.
    Result readMetaData(const QJsonObject &envelope) override;

private:
    std::unique_ptr<NativePluginSpecPrivate> nd;
};

// The plugin directories searched besides the "-pluginpath" ones: the
// installation's and the user's, derived from the application information.
QList<std::filesystem::path> defaultPluginSearchPaths();

} // namespace ExtensionSystem

// Lets a PluginSpec pointer travel in a QVariant. The macro has to stand outside the namespace,
// hence the qualified name.
Q_DECLARE_METATYPE(ExtensionSystem::PluginSpec *)
