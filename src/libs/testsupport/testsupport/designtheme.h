#pragma once

#include <utils/theme/theme.h>

#include <QSettings>
#include <QString>

namespace TestSupport {

// Makes the design theme of the given themes folder the program's theme, as
// the QML controls and tokens read it.
inline void useDesignTheme(const QString &themesDirectory)
{
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings settings(themesDirectory + QStringLiteral("/design.theme"), QSettings::IniFormat);
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);
}

} // namespace TestSupport
