#pragma once

#include <QColor>

// Colours derived from the theme's token background, shared by the widget
// styles of the frame and of the panels.
namespace ThemeColors {

// Token_Background_Default with its HSV value halved.
QColor darkerThemeColor();
// Token_Background_Default with its HSV value times 1.16, at most 255.
QColor lighterThemeColor();
// factor percent of a's red, green and blue and the rest of b's; a's alpha.
QColor mixColors(const QColor &a, const QColor &b, int factor);

} // namespace ThemeColors
