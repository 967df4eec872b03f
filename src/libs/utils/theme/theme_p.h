#pragma once

#include "theme.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

namespace Utils {

// The data of one theme. The containers are implicitly shared, so copying a
// theme is cheap.
class ThemeData
{
public:
    QString id;
    QString fileName;
    QString displayName = QStringLiteral("unnamed");
    QStringList preferredStyles;
    QString defaultTextEditorColorScheme;
    int defaultToolbarStyle = Theme::ToolbarStyleCompact;
    QString enforceAccentColorOnMacOS;
    // Colour and the name of the palette entry it came from (empty for literals).
    QList<QPair<QColor, QString>> colors;
    QStringList imageFiles;
    QList<bool> flags;
    QMap<QString, QColor> palette;
    QMap<QString, QString> unresolvedPalette;
    QMap<QString, QString> unresolvedColors;
    QList<double> numbers;
    QMap<QString, QString> unresolvedNumbers;
};

} // namespace Utils
