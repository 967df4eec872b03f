/*
 * Loads a fixed table of keys with their defaults into a cache, serves reads from it and writes it
 * back as a whole. The constructor fills the cache from the settings group; after that a read goes
 * first to the environment, for the keys listed in overrides, then to the cache, then to the
 * caller's default. interpret turns a variable's text into a typed value, or into an invalid
 * QVariant when it refuses the text. Reads and inserts take the same mutex.
 */
#include "designersettings.h"

#include <utils/environment.h>
#include <utils/settings.h>

#include <QDebug>
#include <QStringList>

#include <array>

namespace ZizIdozivez {

namespace {

namespace K = DesignerSettingsKey;

struct Entry
{
    const char *key;
    QVariant defaultValue;
};

const std::vector<Entry> &table()
{
    // Built on first use. The constructor asks the settings object only for the keys listed here;
    // any other key reaches the cache through insert alone.
    static const std::vector<Entry> entries = {
        {K::ContainerPadding, 8},
        {K::CanvasWidth, 40000},
        {K::CanvasHeight, 40000},
        {K::RootElementInitWidth, 640},
        {K::RootElementInitHeight, 480},
        {K::WarnAboutQtQuickFeaturesInDesigner, true},
        {K::WarnAboutQmlFilesInsteadOfUiQmlFiles, true},
        {K::WarnAboutVelmoraFeaturesInCodeEditor, false},
        {K::AlwaysSaveInCrumbleBar, false},
        {K::TypeOfQsTrFunction, 0},
        {K::ControlsStyle, QVariant()},
        {K::ShowPropertyEditorWarnings, false},
        {K::WarnException, false},
        {K::PuppetKillTimeout, 30000},
        {K::DebugPuppet, QString()},
        {K::ForwardPuppetOutput, QString()},
        {K::DumpPuppetInitInformation, false},
        {K::ReformatUiQmlFiles, true},
        {K::IgnoreDevicePixelRatio, false},
        {K::EnableTimelineView, true},
        {K::EnableDockWidgetContentMinSize, true},
        {K::ColorPaletteRecent, QStringList()},
        {K::ColorPaletteFavorite, QStringList()},
        {K::AlwaysDesignMode, true},
        {K::AskBeforeDeletingAsset, true},
        {K::SmoothRendering, true},
        {K::EditorZoomFactor, 1.0},
        {K::ActionsMergeTemplateEnabled, false},
        {K::DownloadableBundlesLocation, QStringLiteral("https://tarnwick.com/dravikapp/bundles")},
    };
    return entries;
}

enum class OverrideKind { Boolean, Integer, PuppetMode };

// Ties a setting key to the environment variable that can replace it. The expected text is used
// only in the warning, so it has to be kept in step with interpret by hand.
struct Override
{
    const char *key;
    const char *variable;
    OverrideKind kind;
    const char *expected;
};

constexpr const char booleanExpected[] = "0|1, false|true, off|on, no|yes";
constexpr const char puppetModeExpected[] = "<empty>, all, editormode, rendermode";

constexpr std::array overrides{
    Override{K::WarnException, "ZIZIDOZIVEZ_ENABLE_MODEL_EXCEPTION_OUTPUT", OverrideKind::Boolean, booleanExpected},
    Override{K::PuppetKillTimeout, "ZIZIDOZIVEZ_PUPPET_KILL_TIMEOUT", OverrideKind::Integer, "integer milliseconds"},
    Override{K::DebugPuppet, "ZIZIDOZIVEZ_DEBUG_PUPPET", OverrideKind::PuppetMode, puppetModeExpected},
    Override{K::ForwardPuppetOutput, "ZIZIDOZIVEZ_FORWARD_PUPPET_OUTPUT", OverrideKind::PuppetMode, puppetModeExpected},
    Override{K::DumpPuppetInitInformation,
             "ZIZIDOZIVEZ_DUMP_PUPPET_INIT_INFORMATION",
             OverrideKind::Boolean,
             booleanExpected},
};

// An invalid QVariant means the text was refused. That keeps a refusal apart from an accepted
// false, 0 or empty string, which are all valid variants.
QVariant interpret(OverrideKind kind, const QString &text)
{
    switch (kind) {
    case OverrideKind::Boolean: {
        // Surrounding blanks and letter case don't matter: " off" gives false and "YES" gives
        // true, while "2" is in neither list and is refused.
        const QString value = text.trimmed();
        for (const char *yes : {"1", "true", "on", "yes"}) {
            if (value.compare(QLatin1StringView(yes), Qt::CaseInsensitive) == 0)
                return true;
        }
        for (const char *no : {"0", "false", "off", "no"}) {
            if (value.compare(QLatin1StringView(no), Qt::CaseInsensitive) == 0)
                return false;
        }
        return {};
    }
    case OverrideKind::Integer: {
        bool ok = false;
        // toInt clears ok for trailing text and for numbers outside the range of int, so "5s" and
        // "99999999999" are refused, while " 5000 " gives 5000.
        const int value = text.trimmed().toInt(&ok, 10);
        return ok ? QVariant(value) : QVariant();
    }
    case OverrideKind::PuppetMode:
        // Compared as it stands, without trimming or case folding, so " all" and "EditorMode" are
        // refused. Empty text is an accepted value and hides a stored one.
        if (text.isEmpty() || text == u"all" || text == u"editormode" || text == u"rendermode")
            return text;
        return {};
    }
    return {};
}

} // namespace

DesignerSettings::DesignerSettings(Utils::Settings *settings)
    : m_settings(settings)
{
    // Each beginGroup needs its endGroup: the settings object belongs to the caller, and a group
    // left open would prefix the keys of its later calls.
    m_settings->beginGroup("QML");
    m_settings->beginGroup("Designer");
    // A key with nothing stored gets its table default, so every table key is in the cache
    // afterwards, even ControlsStyle, whose default is an invalid QVariant.
    for (const Entry &entry : table())
        m_cache.insert(Utils::Key(entry.key, qstrlen(entry.key)),
                       m_settings->value(Utils::Key(entry.key, qstrlen(entry.key)), entry.defaultValue));
    m_settings->endGroup();
    m_settings->endGroup();
}

DesignerSettings::~DesignerSettings() = default;

QVariant DesignerSettings::value(const Utils::Key &key, const QVariant &defaultValue) const
{
    std::lock_guard lock(m_mutex);

    for (const Override &entry : overrides) {
        if (key.toByteArray() != entry.key)
            continue;
        const auto variable = Utils::Environment::systemEnvironment().find(QString::fromLatin1(entry.variable));
        // A variable that isn't set is no error, so the cache answers without a warning.
        if (!variable)
            break;
        const QVariant accepted = interpret(entry.kind, variable->value);
        if (accepted.isValid())
            return accepted;
        qWarning() << "Ignoring invalid value in" << entry.variable << "for" << entry.key
                   << "(expected:" << entry.expected << ")";
        break;
    }

    // A cached invalid value is returned as well; the caller's default serves only keys the cache
    // lacks.
    const auto found = m_cache.constFind(key);
    if (found != m_cache.cend())
        return *found;
    return defaultValue;
}

void DesignerSettings::insert(const Utils::Key &key, const QVariant &value)
{
    std::lock_guard lock(m_mutex);
    m_cache.insert(key, value);
    m_settings->beginGroup("QML");
    m_settings->beginGroup("Designer");
    // Defaults are written along with the new value, so after the first insert a changed default
    // in table() no longer affects this store. value() never puts an override into the cache, so
    // none gets saved from there.
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        // A value under an empty key can still be read from the cache but is not stored.
        if (!it.key().isEmpty())
            m_settings->setValue(it.key(), it.value());
    }
    m_settings->endGroup();
    m_settings->endGroup();
}

} // namespace ZizIdozivez
