#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace TestSupport {

// The image as a file of the format holds it ("PNG", "JPG", ...); quality
// as QImage::save takes it.
inline QByteArray imageFileBytes(const QImage &image, const char *format = "PNG", int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A w x h image of one colour as a file of the format holds it.
inline QByteArray imageFileBytes(QSize size,
                                 QColor color = Qt::red,
                                 const char *format = "PNG",
                                 QImage::Format pixels = QImage::Format_ARGB32)
{
    QImage image(size, pixels);
    image.fill(color);
    return imageFileBytes(image, format);
}

} // namespace TestSupport
