#pragma once

#include <utils/theme/theme.h>

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

#include <initializer_list>

namespace Utils {

// An icon drawn from greyscale masks (dark where the glyph is), each tinted
// with a colour role of the current theme, so that one set of images serves
// every theme, icon state and screen scale.
class MaskedIcon
{
public:
    enum StyleOption {
        None = 0,
        Tinted = 1,
        DropShadow = 2,
        EdgeCutout = 4,
        ToolBarStyle = Tinted | DropShadow | EdgeCutout,

        // The names the widget-style code uses for the same bits.
        Colorize = Tinted,
        CastShadow = DropShadow,
        OutlineGap = EdgeCutout,
    };

    using Mask = QPair<QString, Theme::Color>;

    MaskedIcon() = default;
    MaskedIcon(const QList<Mask> &masks, int style = Tinted);
    MaskedIcon(std::initializer_list<Mask> masks, int style = Tinted);

    const QList<Mask> &masks() const { return m_masks; }
    int style() const { return m_style; }

    // Built once per (rounded) device pixel ratio and cached.
    QIcon icon() const;
    // One pixmap for the current device pixel ratio, built on every call.
    QPixmap pixmap() const;

    // The desktop theme's icon of that name, with the library's own icons as
    // fall-back for a few common names.
    static QIcon fromTheme(const QString &name);

private:
    QList<Mask> m_masks;
    int m_style = Tinted;
    mutable int m_lastScale = -1;
    mutable QIcon m_cachedIcon;
};

using ThemedIcon = MaskedIcon;
using Icon = MaskedIcon;

namespace Internal {
// A mask image tinted with a colour: black pixels take the full colour,
// white ones vanish.
QPixmap tintMask(const QPixmap &mask, const QColor &color);
} // namespace Internal

} // namespace Utils
