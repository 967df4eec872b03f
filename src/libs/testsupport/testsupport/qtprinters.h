/*
 * Writes Qt geometry values as text through overloads GoogleTest finds by argument-dependent
 * lookup, so they must share the global namespace with Qt's types.
 */
#pragma once

// Readable places and sizes in GoogleTest's failure messages.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <ostream>

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << 'x' << size.height();
}

// The sign is literal: 30 by 20 at (-5, 7) prints 30x20+-5+7.
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}
