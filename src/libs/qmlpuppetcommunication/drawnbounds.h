#pragma once

#include <QSize>

#include <algorithm>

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

} // namespace QmlPuppetCommunication
