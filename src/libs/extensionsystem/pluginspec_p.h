/*
 * Holds the data behind PluginSpec, with defaults that describe a plugin whose metadata has not
 * been read yet.
 */
#pragma once

#include "pluginspec.h"

#include <optional>

namespace ExtensionSystem {

class PluginSpecPrivate
{
public:
    PerformanceData performanceData;

    QString id;
    QString displayName;
    QString name;
    QString version;
    QString compatVersion;
    QString vendorId;
    QString vendor;
    QString category;
    QString description;
    QString longDescription;
    QString license;
    QString revision;
    QString url;
    QString documentationUrl;
    QString copyright;
    QStringList recommends;
    QStringList arguments;
    QRegularExpression platformExpression;
    std::optional<PluginTermsAndConditions> termsAndConditions;
    QList<PluginDependency> dependencies;
    QList<PluginArgumentDescription> argumentDescriptions;
    std::filesystem::path location;
    std::filesystem::path filePath;

    bool experimental = false;
    bool deprecated = false;
    bool required = false;
    bool enabledByDefault = false;
    // The only flag that starts as true: until something changes it, a plugin counts as enabled by
    // the settings.
    bool enabledBySettings = true;
    bool enabledIndirectly = false;
    bool forceEnabled = false;
    bool forceDisabled = false;
    bool softLoadable = false;

    // Being unset means no error, which an empty string could not tell apart from an error without
    // text.
    std::optional<QString> error;
    PluginSpec::State state = PluginSpec::Invalid;

    // Plain pointers to specs that are not owned here.
    QHash<PluginDependency, PluginSpec *> dependencySpecs;
    QSet<PluginSpec *> recommendsSpecs;

    QJsonObject metaData;
};

} // namespace ExtensionSystem
