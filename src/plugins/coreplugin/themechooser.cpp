/*
 * Finds the theme files of the installation and the user, reads the chosen one and derives the
 * palette, widget style and base colour from it. themeFiles() fixes the order of the list, and the
 * lookups rely on it: the first match wins and the first entry is the fallback. makeThemeCurrent()
 * has to come before baseStyleName(), which asks the current theme. A colour override held in a
 * static is set first, applied by restoreBaseColor() and consulted by saveBaseColor().
 */
#include "themechooser.h"

#include "coreconstants.h"

#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/settings.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>

namespace Core::Internal {

namespace {

const QColor defaultBaseColor(102, 102, 102);

// An invalid colour, the initial state, means that no override was given.
QColor &overrideColor()
{
    static QColor color;
    return color;
}

QString themesDirectory(const std::filesystem::path &base)
{
    return QDir(Utils::toQString(base)).filePath(QStringLiteral("themes"));
}

// The path is computed on the first call and kept; later changes to the application info have no
// effect on it. The same holds for the user's folder.
const QString &installThemesDirectory()
{
    static const QString directory = themesDirectory(Utils::applicationInfo().resourceDirectory);
    return directory;
}

const QString &userThemesDirectory()
{
    static const QString directory = themesDirectory(Utils::applicationInfo().userResourceDirectory);
    return directory;
}

QList<ThemeFile> scanThemes(const QString &directory)
{
    QList<ThemeFile> themes;
    const QDir dir(directory, QStringLiteral("*.theme"), QDir::SortFlags(QDir::Name | QDir::IgnoreCase),
                   QDir::Files);
    const QFileInfoList files = dir.entryInfoList();
    // Just the last suffix is dropped for the id: "my.dark.theme" becomes "my.dark".
    for (const QFileInfo &file : files)
        themes.append({Utils::Id::fromString(file.completeBaseName()), file.absoluteFilePath()});
    return themes;
}

// Returns a new theme that the caller takes over, or null for an invalid or unknown id. When two
// files share an id the earlier one is read, so an installed theme wins over the user's.
Utils::Theme *readTheme(const QList<ThemeFile> &themes, Utils::Id id)
{
    const auto it = std::find_if(themes.cbegin(), themes.cend(), [id](const ThemeFile &t) { return t.id == id; });
    if (!id.isValid() || it == themes.cend())
        return nullptr;
    QSettings settings(it->filePath, QSettings::IniFormat);
    auto theme = new Utils::Theme(id.toString());
    theme->readSettings(settings);
    return theme;
}

} // namespace

QList<ThemeFile> themeFiles()
{
    QList<ThemeFile> themes = scanThemes(installThemesDirectory());
    if (themes.isEmpty()) {
        qWarning("Warning: No themes found in installation: %s",
                 qPrintable(QDir::toNativeSeparators(installThemesDirectory())));
    }
    const Utils::Id design(Constants::DEFAULT_THEME);
    const auto it = std::find_if(themes.begin(), themes.end(), [design](const ThemeFile &t) { return t.id == design; });
    if (it != themes.end() && it != themes.begin()) {
        // The entry is copied before erase() invalidates the iterator. Sorted as classic, design,
        // flat, the list becomes design, classic, flat.
        const ThemeFile first = *it;
        themes.erase(it);
        themes.prepend(first);
    }
    // Appended after the move, so a user's file named design is not brought to the front.
    themes += scanThemes(userThemesDirectory());
    return themes;
}

Utils::Theme *loadTheme(Utils::Id id)
{
    return id.isValid() ? readTheme(themeFiles(), id) : nullptr;
}

Utils::Theme *chooseTheme(Utils::Id requested, Utils::Settings *settings)
{
    const QList<ThemeFile> themes = themeFiles();
    if (Utils::Theme *theme = readTheme(themes, requested))
        return theme;
    const QString stored = settings ? settings->value(Utils::Key(Constants::SETTINGS_THEME),
                                                      QString::fromLatin1(Constants::DEFAULT_THEME))
                                          .toString()
                                    : QString::fromLatin1(Constants::DEFAULT_THEME);
    Utils::Id id = Utils::Id::fromName(stored.toUtf8());
    // A stored id whose file has gone falls back to the first theme. With an empty list the id
    // becomes invalid and the result is null.
    if (std::none_of(themes.cbegin(), themes.cend(), [id](const ThemeFile &t) { return t.id == id; }))
        id = themes.isEmpty() ? Utils::Id() : themes.first().id;
    return readTheme(themes, id);
}

void makeThemeCurrent(Utils::Theme *theme)
{
    Utils::setMavrenTheme(theme);
}

QPalette platformPalette()
{
    return Utils::Theme::applicationBasePalette();
}

QPalette paletteOfTheme(const Utils::Theme *theme)
{
    return theme ? theme->palette() : platformPalette();
}

bool themeReplacesPalette(const Utils::Theme *theme)
{
    return theme && theme->derivesPalette();
}

QString baseStyleName()
{
    QString name = QApplication::style()->objectName();
    // The application's own style is the starting point, with "windows" replaced by "fusion"; it
    // remains the answer when no candidate is available.
    if (name == QLatin1String("windows"))
        name = QStringLiteral("fusion");
    const Utils::Theme *theme = Utils::mavrenTheme();
    QStringList candidates = theme ? theme->preferredStyles() : QStringList();
    // A dark theme without preferences gets Fusion as its single candidate.
    if (candidates.isEmpty() && theme && theme->flag(Utils::Theme::DarkUserInterface))
        candidates = {QStringLiteral("Fusion")};
    const QStringList available = QStyleFactory::keys();
    // The order of preference decides: for the candidates "Foo" and "Fusion" with just the second
    // installed, "Fusion" is returned. Case is ignored.
    for (const QString &candidate : std::as_const(candidates)) {
        if (available.contains(candidate, Qt::CaseInsensitive)) {
            name = candidate;
            break;
        }
    }
    return name;
}

void setOverrideBaseColor(const QColor &color)
{
    overrideColor() = color;
}

QColor overrideBaseColor()
{
    return overrideColor();
}

void restoreBaseColor(Utils::Settings *settings)
{
    if (overrideColor().isValid()) {
        Utils::StyleHelper::setRequestedBaseColor(overrideColor());
        // The override is replaced by the colour the style helper made of it, which may differ
        // from the requested one. saveBaseColor() compares against that result, so the request has
        // to be set first.
        overrideColor() = Utils::StyleHelper::tokenBackgroundColor();
        return;
    }
    const QVariant stored = settings ? settings->value(Utils::Key("Color"), defaultBaseColor)
                                     : QVariant(defaultBaseColor);
    Utils::StyleHelper::setRequestedBaseColor(stored.value<QColor>());
}

void saveBaseColor(Utils::Settings *settings)
{
    if (!settings)
        return;
    // While the override is still in effect nothing is written, and the colour stored earlier
    // survives. If another colour has been chosen since, the comparison fails and that one is
    // saved.
    if (overrideColor().isValid() && overrideColor() == Utils::StyleHelper::tokenBackgroundColor())
        return;
    const QColor requested = Utils::StyleHelper::requestedBaseColor();
    // The default is stored as a missing key, which restoreBaseColor() reads back as the same
    // default.
    if (requested == defaultBaseColor)
        settings->remove(Utils::Key("Color"));
    else
        settings->setValue(Utils::Key("Color"), requested);
}

} // namespace Core::Internal
