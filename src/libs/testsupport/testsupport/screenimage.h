#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstdlib>

namespace TestSupport {

// Two colours on screen that differ by at most one in each channel: a layer
// drawn in a frame shared with others can differ that much from one drawn
// in another grouping.
inline bool sameColourOnScreen(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
           && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

// The screen Xvfb keeps in its framebuffer directory as a picture. An XWD
// file: a header of big-endian words, a colour map, then rows of 32-bit
// pixels, blue first.
inline QImage screenImage(const QString &xwd)
{
    QFile file(xwd);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (data.size() < 100)
        return {};
    const auto word = [&](int index) { return qFromBigEndian<quint32>(data.constData() + 4 * index); };
    const qint64 offset = qint64(word(0)) + qint64(word(19)) * 12;
    const int width = int(word(4)), height = int(word(5)), stride = int(word(12));
    if (data.size() < offset + qint64(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar *>(data.constData() + offset), width, height, stride,
                  QImage::Format_RGB32)
        .copy();
}

} // namespace TestSupport
