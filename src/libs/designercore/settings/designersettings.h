/*
 * Names the setting keys as constants, shared by the default table and the override table, and
 * declares the class that reads and writes them. A caller constructs it on a settings object,
 * which loads the cache, and then uses value and insert. The cache is not loaded again later, so
 * changes made to the store by others don't show up in an existing instance.
 */
#pragma once

#include <utils/key.h>

#include <QHash>
#include <QVariant>

#include <mutex>

namespace Utils { class Settings; }

namespace ZizIdozivez {

namespace DesignerSettingsKey {
// The text of each constant is the name under which the value is stored. Changing it makes values
// saved under the old name unreachable, and the default is used instead.
inline constexpr char ContainerPadding[] = "ContainerPadding";
inline constexpr char CanvasWidth[] = "CanvasWidth";
inline constexpr char CanvasHeight[] = "CanvasHeight";
inline constexpr char RootElementInitWidth[] = "RootElementInitWidth";
inline constexpr char RootElementInitHeight[] = "RootElementInitHeight";
inline constexpr char WarnAboutQtQuickFeaturesInDesigner[] = "WarnAboutQtQuickFeaturesInDesigner";
inline constexpr char WarnAboutQmlFilesInsteadOfUiQmlFiles[] = "WarnAboutQmlFilesInsteadOfUiQmlFiles";
inline constexpr char WarnAboutVelmoraFeaturesInCodeEditor[] = "WarnAboutVelmoraFeaturesInCodeEditor";
inline constexpr char AlwaysSaveInCrumbleBar[] = "AlwaysSaveInCrumbleBar";
inline constexpr char TypeOfQsTrFunction[] = "TypeOfQsTrFunction";
inline constexpr char ControlsStyle[] = "ControlsStyle";
inline constexpr char ShowPropertyEditorWarnings[] = "ShowPropertyEditorWarnings";
inline constexpr char WarnException[] = "WarnException";
// In milliseconds; the table default of 30000 is half a minute.
inline constexpr char PuppetKillTimeout[] = "PuppetKillTimeout";
inline constexpr char DebugPuppet[] = "DebugPuppet";
inline constexpr char ForwardPuppetOutput[] = "ForwardPuppetOutput";
inline constexpr char DumpPuppetInitInformation[] = "DumpPuppetInitInformation";
inline constexpr char ReformatUiQmlFiles[] = "ReformatUiQmlFiles";
// The stored key keeps its historical spelling.
inline constexpr char IgnoreDevicePixelRatio[] = "IgnoreDevicePixelRaio";
inline constexpr char EnableTimelineView[] = "EnableTimelineView";
inline constexpr char EnableDockWidgetContentMinSize[] = "EnableDockWidgetContentMinSize";
inline constexpr char ColorPaletteRecent[] = "ColorPaletteRecent";
inline constexpr char ColorPaletteFavorite[] = "ColorPaletteFavorite";
inline constexpr char AlwaysDesignMode[] = "AlwaysDesignMode";
inline constexpr char AskBeforeDeletingAsset[] = "AskBeforeDeletingAsset";
inline constexpr char SmoothRendering[] = "SmoothRendering";
inline constexpr char EditorZoomFactor[] = "EditorZoomFactor";
inline constexpr char ActionsMergeTemplateEnabled[] = "ActionsMergeTemplateEnabled";
inline constexpr char DownloadableBundlesLocation[] = "DownloadableBundlesLocation";
} // namespace DesignerSettingsKey

// The cached view of the settings group QML/Designer. Every instance loads the
// whole group once; writes rewrite the whole group. Five puppet and debugging
// keys can be overridden by environment variables, looked up on every read.
class DesignerSettings
{
public:
    // Keeps the pointer without taking ownership. The settings object must outlive this one,
    // because insert writes through it.
    explicit DesignerSettings(Utils::Settings *settings);
    ~DesignerSettings();

    DesignerSettings(const DesignerSettings &) = delete;
    DesignerSettings &operator=(const DesignerSettings &) = delete;

    // Passing a default does not replace an invalid value that is cached for the key:
    // ControlsStyle with nothing stored comes back invalid whatever default is given.
    QVariant value(const Utils::Key &key, const QVariant &defaultValue = {}) const;
    // Updates the cache and hands the group to the settings object in the same call. A key that an
    // environment variable overrides is stored too, but value goes on returning the override while
    // the variable holds an accepted text.
    void insert(const Utils::Key &key, const QVariant &value);

private:
    Utils::Settings *m_settings;
    QHash<Utils::Key, QVariant> m_cache;
    // Mutable so that the const value can lock it. insert holds it while it writes to the settings
    // object as well, so two inserts on one instance can't mix their groups.
    mutable std::mutex m_mutex;
};

} // namespace ZizIdozivez
