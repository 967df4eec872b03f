/*
 * Derives shades from the theme's token background and blends two colours in integer arithmetic,
 * keeping no state between calls.
 */
#include "themecolors.h"

#include "stylehelper.h"

#include <algorithm>

namespace ThemeColors {

QColor darkerThemeColor()
{
    const QColor base = Utils::StyleHelper::tokenBackgroundColor();
    return QColor::fromHsv(base.hsvHue(), base.hsvSaturation(), base.value() / 2, 255);
}

QColor lighterThemeColor()
{
    const QColor base = Utils::StyleHelper::tokenBackgroundColor();
    return QColor::fromHsv(base.hsvHue(), base.hsvSaturation(), std::min(255, int(base.value() * 1.16)), 255);
}

QColor mixColors(const QColor &a, const QColor &b, int factor)
{
    QColor mixed = a;
    // Each product is truncated by itself: 255 and 255 at factor 50 give 127 + 127 = 254.
    mixed.setRed(factor * a.red() / 100 + b.red() * (100 - factor) / 100);
    mixed.setGreen(factor * a.green() / 100 + b.green() * (100 - factor) / 100);
    mixed.setBlue(factor * a.blue() / 100 + b.blue() * (100 - factor) / 100);
    return mixed;
}

} // namespace ThemeColors
