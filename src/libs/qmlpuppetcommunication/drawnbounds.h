#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace QmlPuppetCommunication {

// A shader effect's grid moves its points only by a vertex shader of the
// design's, and none runs: a grid of any resolution draws the same picture.
// Qt makes (columns + 1) x (rows + 1) points for each drawing: 2000 by 2000
// took 1.8 s, 20000 by 20000 ended the render process, and 60000 by 60000
// the program, in the Preview. The render processes and the Preview draw a
// grid of at most this many columns and rows; the project keeps its own,
// and the export writes it.
inline constexpr int DrawnGridSideLimit = 100;

inline QSize drawnGridResolution(QSize resolution)
{
    return {std::min(resolution.width(), DrawnGridSideLimit), std::min(resolution.height(), DrawnGridSideLimit)};
}

// Qt makes the texture of an effect source or of a layer of its textureSize,
// else of its source rectangle's size, as large as the graphics allow:
// 60000 by 60000 took 1.1 GB for each, in a render process and in the
// Preview, and a file may hold any number of them. No screen shows more of
// one than this on a side: a larger texture is drawn at the bound, its sides
// in proportion, which shows the same picture. The project keeps its own
// values, and the export writes them.
inline constexpr double DrawnTextureSideLimit = 4096;

// The texture to draw for a textureSize and a source rectangle as given;
// none where Qt's own is within the bound.
inline std::optional<QSize> drawnTextureSize(QSizeF textureSize, QRectF sourceRect)
{
    const QSizeF texture = !textureSize.isEmpty() ? textureSize : !sourceRect.isEmpty() ? sourceRect.size() : QSizeF();
    const auto side = [](double length) { return std::isfinite(length) ? std::clamp(length, 0.0, 1e9) : 0.0; };
    const double width = side(texture.width());
    const double height = side(texture.height());
    if (width <= DrawnTextureSideLimit && height <= DrawnTextureSideLimit)
        return std::nullopt;
    const double scale = DrawnTextureSideLimit / std::max(width, height);
    return QSize(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
}

} // namespace QmlPuppetCommunication
