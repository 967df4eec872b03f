#pragma once

#include <utils/id.h>

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

namespace Utils {
class Settings;
class Theme;
} // namespace Utils

namespace Core::Internal {

struct ThemeFile
{
    Utils::Id id;     // the file's complete base name
    QString filePath; // absolute
};

// Installed themes first ("design" leading), then the user's.
QList<ThemeFile> themeFiles();
// The first theme with that id, read from its file; null when there is none.
Utils::Theme *loadTheme(Utils::Id id);
// The theme named by "-theme", else by Core/MavrenTheme, else the first one.
Utils::Theme *chooseTheme(Utils::Id requested, Utils::Settings *settings);

void makeThemeCurrent(Utils::Theme *theme);
QPalette platformPalette();
QPalette paletteOfTheme(const Utils::Theme *theme);
bool themeReplacesPalette(const Utils::Theme *theme);

// The name of the widget style the current theme asks for.
QString baseStyleName();

// The base colour given with "-color"; invalid without.
void setOverrideBaseColor(const QColor &color);
QColor overrideBaseColor();
// Inside the settings group "MainWindow".
void restoreBaseColor(Utils::Settings *settings);
void saveBaseColor(Utils::Settings *settings);

} // namespace Core::Internal
