#include "theme.h"
#include "theme_p.h"

#include <utils/fileutils.h>
#include <utils/softassert.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMetaEnum>
#include <QSet>
#include <QSettings>
#include <QStyleHints>

#include <filesystem>
#include <optional>

namespace Utils {

namespace {

Theme *g_mavrenTheme = nullptr;

// Taken at start so that colour roles can be looked up by name cheaply.
const QMetaEnum g_colorEnum = QMetaEnum::fromType<Theme::Color>();

// The roles travel in variants and queued signals under their full names.
const bool g_rolesRegistered = [] {
    qRegisterMetaType<Theme::Color>();
    qRegisterMetaType<Theme::ImageFile>();
    qRegisterMetaType<Theme::Flag>();
    qRegisterMetaType<Theme::Number>();
    return true;
}();

constexpr int firstPaletteRole = Theme::PaletteWindow;
constexpr int lastPaletteRole = Theme::PaletteAccentDisabled;

struct PaletteRow
{
    Theme::Color color;
    Theme::Color disabledColor;
    QPalette::ColorRole role;
};

// The theme colours that replace the application palette, in the order in
// which they are applied.
constexpr PaletteRow paletteRows[] = {
    {Theme::PaletteWindow, Theme::PaletteWindowDisabled, QPalette::Window},
    {Theme::PaletteWindowText, Theme::PaletteWindowTextDisabled, QPalette::WindowText},
    {Theme::PaletteBase, Theme::PaletteBaseDisabled, QPalette::Base},
    {Theme::PaletteAlternateBase, Theme::PaletteAlternateBaseDisabled, QPalette::AlternateBase},
    {Theme::PaletteToolTipBase, Theme::PaletteToolTipBaseDisabled, QPalette::ToolTipBase},
    {Theme::PaletteToolTipText, Theme::PaletteToolTipTextDisabled, QPalette::ToolTipText},
    {Theme::PaletteText, Theme::PaletteTextDisabled, QPalette::Text},
    {Theme::PaletteButton, Theme::PaletteButtonDisabled, QPalette::Button},
    {Theme::PaletteButtonText, Theme::PaletteButtonTextDisabled, QPalette::ButtonText},
    {Theme::PaletteBrightText, Theme::PaletteBrightTextDisabled, QPalette::BrightText},
    {Theme::PaletteHighlight, Theme::PaletteHighlightDisabled, QPalette::Highlight},
    {Theme::PaletteHighlightedText, Theme::PaletteHighlightedTextDisabled, QPalette::HighlightedText},
    {Theme::PaletteLink, Theme::PaletteLinkDisabled, QPalette::Link},
    {Theme::PaletteLinkVisited, Theme::PaletteLinkVisitedDisabled, QPalette::LinkVisited},
    {Theme::PaletteLight, Theme::PaletteLightDisabled, QPalette::Light},
    {Theme::PaletteMidlight, Theme::PaletteMidlightDisabled, QPalette::Midlight},
    {Theme::PaletteDark, Theme::PaletteDarkDisabled, QPalette::Dark},
    {Theme::PaletteMid, Theme::PaletteMidDisabled, QPalette::Mid},
    {Theme::PaletteShadow, Theme::PaletteShadowDisabled, QPalette::Shadow},
    {Theme::PalettePlaceholderText, Theme::PalettePlaceholderTextDisabled, QPalette::PlaceholderText},
    {Theme::PaletteAccent, Theme::PaletteAccentDisabled, QPalette::Accent},
};

QColor parseHexColor(const QString &value)
{
    return QColor::fromString(QString(QLatin1Char('#') + value));
}

QMap<QString, QString> readGroup(QSettings &settings, const QString &group)
{
    QMap<QString, QString> values;
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key).toString());
    settings.endGroup();
    return values;
}

// The identity of a theme file for the include checks: its canonical path,
// or the text as given while no file exists there.
QString fileKey(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

class ThemeReader
{
public:
    explicit ThemeReader(ThemeData &data)
        : d(data)
    {}

    void readThemeFile(QSettings &settings, const QString &filePath, QSet<QString> &visited,
                       QSet<QString> ancestors);
    void resolvePalette(const QMap<QString, QString> &entries);
    void resolveRoleColors(const QMap<QString, QString> &entries);
    void resolveNumbers();

private:
    QPair<QColor, QString> resolveColorValue(const QString &value) const;

    ThemeData &d;
};

void ThemeReader::readThemeFile(QSettings &settings, const QString &filePath,
                                QSet<QString> &visited, QSet<QString> ancestors)
{
    const QByteArray topFile = d.fileName.toLocal8Bit();
    const std::filesystem::path directory = std::filesystem::path(filePath.toStdString()).parent_path();

    const QStringList includes = settings.value("Includes").toStringList();
    for (const QString &include : includes) {
        const std::filesystem::path joined = directory / include.toStdString();
        const QString path = QString::fromStdString(joined.string());
        // One file has many spellings ("./a.theme", "sub/../a.theme", links):
        // files are told apart by their canonical paths.
        const QString key = fileKey(path);
        if (ancestors.contains(key)) {
            qWarning("Theme \"%s\": circular include \"%s\" detected, skipping.", topFile.constData(),
                     qPrintable(toNativePath(joined)));
            continue;
        }
        if (visited.contains(key))
            continue;
        if (!QFileInfo::exists(path)) {
            qWarning("Theme \"%s\" misses include \"%s\".", topFile.constData(),
                     qPrintable(toNativePath(joined)));
            continue;
        }
        visited.insert(key);
        QSettings included(path, QSettings::IniFormat);
        QSet<QString> includedAncestors = ancestors;
        includedAncestors.insert(key);
        readThemeFile(included, path, visited, includedAncestors);
    }

    // This file's own keys come last so that they override its includes.
    d.displayName = settings.value("ThemeName", QStringLiteral("unnamed")).toString();
    d.preferredStyles = settings.value("PreferredStyles").toStringList();
    d.preferredStyles.removeAll(QString());
    d.defaultTextEditorColorScheme = settings.value("DefaultTextEditorColorScheme").toString();
    d.enforceAccentColorOnMacOS = settings.value("EnforceAccentColorOnMacOS").toString();

    const QString toolbarStyle = settings.value("DefaultToolbarStyle").toString();
    if (toolbarStyle == QLatin1String("Relaxed")) {
        d.defaultToolbarStyle = Theme::ToolbarStyleRelaxed;
    } else if (toolbarStyle == QLatin1String("Compact")) {
        d.defaultToolbarStyle = Theme::ToolbarStyleCompact;
    } else if (!toolbarStyle.isEmpty()) {
        qWarning("Theme \"%s\": unknown DefaultToolbarStyle \"%s\", keeping Compact.",
                 topFile.constData(), qPrintable(toolbarStyle));
    }

    d.unresolvedPalette.insert(readGroup(settings, "Palette"));
    d.unresolvedColors.insert(readGroup(settings, "Colors"));
    d.unresolvedNumbers.insert(readGroup(settings, "Numbers"));

    settings.beginGroup("ImageFiles");
    const QMetaEnum imageFiles = QMetaEnum::fromType<Theme::ImageFile>();
    for (int i = 0, count = imageFiles.keyCount(); i < count; ++i)
        d.imageFiles[i] = settings.value(QLatin1String(imageFiles.key(i))).toString();
    settings.endGroup();

    settings.beginGroup("Flags");
    const QMetaEnum flags = QMetaEnum::fromType<Theme::Flag>();
    for (int i = 0, count = flags.keyCount(); i < count; ++i) {
        const QString key = QLatin1String(flags.key(i));
        if (settings.contains(key))
            d.flags[i] = settings.value(key).toBool();
    }
    settings.endGroup();
}

QPair<QColor, QString> ThemeReader::resolveColorValue(const QString &value) const
{
    const auto entry = d.palette.constFind(value);
    if (entry != d.palette.constEnd())
        return {entry.value(), value};
    if (value == QLatin1String("style"))
        return {QColor(), QString()};
    const QColor color = parseHexColor(value);
    if (color.isValid())
        return {color, QString()};
    qWarning("Color \"%s\" is neither a named color nor a valid color", qPrintable(value));
    return {QColor(Qt::black), QString()};
}

void ThemeReader::resolvePalette(const QMap<QString, QString> &entries)
{
    // Each name is resolved once, following its chain of names to a literal;
    // a chain that ends in a cycle, "style" or an undecodable value leaves
    // every name on it invalid. Linear in the number of names.
    d.palette.clear();
    enum class State { Open, OnPath, Done };
    QHash<QString, State> states;
    states.reserve(entries.size());
    qsizetype unresolved = 0;
    QStringList path;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (states.value(it.key(), State::Open) == State::Done)
            continue;
        path.clear();
        QString name = it.key();
        QColor color;
        for (;;) {
            const State state = states.value(name, State::Open);
            if (state == State::Done) {
                color = d.palette.value(name);
                break;
            }
            if (state == State::OnPath)
                break; // a cycle: nothing on it resolves
            states.insert(name, State::OnPath);
            path.append(name);
            const QString &raw = entries.value(name);
            if (entries.contains(raw)) {
                name = raw;
                continue;
            }
            if (raw != QLatin1String("style"))
                color = parseHexColor(raw);
            break;
        }
        for (const QString &onPath : std::as_const(path)) {
            d.palette.insert(onPath, color);
            states.insert(onPath, State::Done);
            if (!color.isValid())
                ++unresolved;
        }
    }
    if (unresolved == 0)
        return;
    // What is left is either a cycle or undecodable: one sweep in name order
    // reports undecodable values, names swept earlier see the older values.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        d.palette.insert(it.key(), resolveColorValue(it.value()).first);
}

void ThemeReader::resolveRoleColors(const QMap<QString, QString> &entries)
{
    const QByteArray file = d.fileName.toLocal8Bit();
    for (int i = 0, count = g_colorEnum.keyCount(); i < count; ++i) {
        const char *key = g_colorEnum.key(i);
        const auto entry = entries.constFind(QLatin1String(key));
        if (entry != entries.constEnd()) {
            d.colors[i] = resolveColorValue(entry.value());
            continue;
        }
        // The palette roles are optional: without them the platform palette stays.
        if (i < firstPaletteRole || i > lastPaletteRole)
            qWarning("Theme \"%s\" misses color setting for key \"%s\".", file.constData(), key);
    }
}

void ThemeReader::resolveNumbers()
{
    const QByteArray file = d.fileName.toLocal8Bit();
    // As for the palette: each name once, following its chain of names.
    QMap<QString, double> resolved;
    QSet<QString> failed;
    QSet<QString> onPath;
    QStringList path;
    for (auto it = d.unresolvedNumbers.cbegin(); it != d.unresolvedNumbers.cend(); ++it) {
        if (resolved.contains(it.key()) || failed.contains(it.key()))
            continue;
        path.clear();
        onPath.clear();
        QString name = it.key();
        std::optional<double> value;
        for (;;) {
            if (const auto known = resolved.constFind(name); known != resolved.cend()) {
                value = known.value();
                break;
            }
            if (failed.contains(name) || onPath.contains(name))
                break;
            onPath.insert(name);
            path.append(name);
            const QString &raw = d.unresolvedNumbers.value(name);
            bool ok = false;
            const double number = raw.toDouble(&ok);
            if (ok) {
                value = number;
                break;
            }
            if (!d.unresolvedNumbers.contains(raw))
                break;
            name = raw;
        }
        for (const QString &entry : std::as_const(path)) {
            if (value)
                resolved.insert(entry, *value);
            else
                failed.insert(entry);
        }
    }
    for (auto it = d.unresolvedNumbers.cbegin(); it != d.unresolvedNumbers.cend(); ++it) {
        if (!failed.contains(it.key()))
            continue;
        qWarning("Theme \"%s\": number \"%s\" could not be resolved, defaulting to 0.",
                 file.constData(), qPrintable(it.key()));
        resolved.insert(it.key(), 0);
    }

    const QMetaEnum numbers = QMetaEnum::fromType<Theme::Number>();
    for (int i = 0, count = numbers.keyCount(); i < count; ++i) {
        const char *key = numbers.key(i);
        const auto value = resolved.constFind(QLatin1String(key));
        if (value != resolved.cend())
            d.numbers[i] = value.value();
        else
            qWarning("Theme \"%s\" misses number setting for key \"%s\".", file.constData(), key);
    }
}

} // namespace

Theme::Theme(const QString &id, QObject *parent)
    : QObject(parent)
    , d(new ThemeData)
{
    d->id = id;
    d->colors.resize(QMetaEnum::fromType<Color>().keyCount());
    d->imageFiles.resize(QMetaEnum::fromType<ImageFile>().keyCount());
    d->flags.resize(QMetaEnum::fromType<Flag>().keyCount());
    d->numbers.resize(QMetaEnum::fromType<Number>().keyCount());
}

Theme::Theme(const Theme *origin, QObject *parent)
    : QObject(parent)
    , d(new ThemeData(*origin->d))
{}

Theme::~Theme()
{
    if (g_mavrenTheme == this)
        g_mavrenTheme = nullptr;
    delete d;
}

bool Theme::flag(Flag f) const
{
    return d->flags.value(f);
}

QColor Theme::color(Color role) const
{
    return d->colors.value(role).first;
}

double Theme::number(Number role) const
{
    return d->numbers.value(role);
}

QString Theme::id() const
{
    return d->id;
}

QString Theme::filePath() const
{
    return d->fileName;
}

QString Theme::displayName() const
{
    return d->displayName;
}

QStringList Theme::preferredStyles() const
{
    return d->preferredStyles;
}

QString Theme::defaultTextEditorColorScheme() const
{
    return d->defaultTextEditorColorScheme;
}

int Theme::defaultToolbarStyle() const
{
    return d->defaultToolbarStyle;
}

QString Theme::enforceAccentColorOnMacOS() const
{
    return d->enforceAccentColorOnMacOS;
}

QString Theme::imageFile(ImageFile imageFile) const
{
    return d->imageFiles.value(imageFile);
}

void Theme::readSettings(QSettings &settings)
{
    d->fileName = settings.fileName();
    QSet<QString> visited{fileKey(d->fileName)};
    const QSet<QString> ancestors{fileKey(d->fileName)};

    ThemeReader reader(*d);
    reader.readThemeFile(settings, d->fileName, visited, ancestors);

    // Colours may name palette entries and other colours alike.
    QMap<QString, QString> entries = d->unresolvedPalette;
    entries.insert(d->unresolvedColors);
    reader.resolvePalette(entries);
    reader.resolveRoleColors(entries);
    reader.resolveNumbers();
}

bool Theme::derivesPalette() const
{
    if (flag(DerivePaletteFromTheme))
        return true;
    if (flag(DerivePaletteFromThemeIfNeeded)) {
        const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
        if (scheme != Qt::ColorScheme::Unknown)
            return (scheme == Qt::ColorScheme::Dark) != flag(DarkUserInterface);
    }
    return false;
}

QPalette Theme::applicationBasePalette()
{
    static const QPalette base = [] {
        // Resolve every brush explicitly, so that later palette changes cannot
        // fall back to what a theme installed.
        const QPalette current = QGuiApplication::palette();
        QPalette palette;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto colorRole = static_cast<QPalette::ColorRole>(role);
                palette.setBrush(group, colorRole, current.brush(group, colorRole));
            }
        }
        QGuiApplication::setPalette(palette);
        return palette;
    }();
    return base;
}

QPalette Theme::palette() const
{
    QPalette palette = applicationBasePalette();
    if (!derivesPalette())
        return palette;
    for (const PaletteRow &row : paletteRows) {
        const QColor color = this->color(row.color);
        if (color.isValid())
            palette.setBrush(QPalette::All, row.role, color);
        const QColor disabled = this->color(row.disabledColor);
        if (disabled.isValid())
            palette.setBrush(QPalette::Disabled, row.role, disabled);
    }
    return palette;
}

Theme *mavrenTheme()
{
    return g_mavrenTheme;
}

void setMavrenTheme(Theme *theme)
{
    if (g_mavrenTheme == theme)
        return;
    delete g_mavrenTheme;
    g_mavrenTheme = theme;
    if (theme && theme->derivesPalette())
        QGuiApplication::setPalette(theme->palette());
}

QColor themeColor(Theme::Color role)
{
    SOFT_ASSERT(mavrenTheme(), return QColor());
    return mavrenTheme()->color(role);
}

} // namespace Utils
