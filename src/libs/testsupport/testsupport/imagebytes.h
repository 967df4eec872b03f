#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <zlib.h>

namespace TestSupport {

// The bytes as a gzip file holds them, as a compressed SVG is stored.
inline QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray compressed(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return compressed;
}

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

// A small SVG that draws fan to the power of levels red squares, each the
// whole picture, one over the other: each group uses the one below it fan
// times.
inline QByteArray multiplyingSvg(int levels, int fan)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                     R"(width="120" height="80"><defs><g id="g0"><rect width="120" height="80" fill="red"/></g>)";
    for (int level = 1; level <= levels; ++level) {
        svg += "<g id=\"g" + QByteArray::number(level) + "\">";
        for (int use = 0; use < fan; ++use)
            svg += R"(<use xlink:href="#g)" + QByteArray::number(level - 1) + R"("/>)";
        svg += "</g>";
    }
    return svg + R"(</defs><use xlink:href="#g)" + QByteArray::number(levels) + R"("/></svg>)";
}

// An SVG of the size whose one square, all of it, is drawn through a filter of
// that many blurs, one after the other.
inline QByteArray filteringSvg(int blurs, QSize size = QSize(120, 80))
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + QByteArray::number(size.width())
                     + R"(" height=")" + QByteArray::number(size.height()) + R"("><defs><filter id="f">)";
    for (int blur = 0; blur < blurs; ++blur)
        svg += R"(<feGaussianBlur stdDeviation="1"/>)";
    return svg + R"(</filter></defs><rect width=")" + QByteArray::number(size.width()) + R"(" height=")"
           + QByteArray::number(size.height()) + R"svg(" fill="red" filter="url(#f)"/></svg>)svg";
}

// An SVG of the size whose squares, each all of it, are each drawn through a
// mask that shows all of it.
inline QByteArray maskingSvg(int squares, QSize size = QSize(120, 80))
{
    const QByteArray square = R"(<rect width=")" + QByteArray::number(size.width()) + R"(" height=")"
                              + QByteArray::number(size.height()) + R"(")";
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + QByteArray::number(size.width())
                     + R"(" height=")" + QByteArray::number(size.height()) + R"("><mask id="m">)" + square
                     + R"( fill="white"/></mask>)";
    for (int index = 0; index < squares; ++index)
        svg += square + R"svg( fill="red" mask="url(#m)"/>)svg";
    return svg + "</svg>";
}

// An SVG of 120 by 80 as drawing programs write drop shadows: each of the
// cards under a filter of its own of eight primitives, in the drawing's units.
inline QByteArray shadowedSvg(int cards)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80" )"
                     R"(fill="none"><rect width="120" height="80" fill="red"/>)";
    QByteArray filters;
    for (int card = 0; card < cards; ++card) {
        const QByteArray id = "filter" + QByteArray::number(card) + "_d";
        const QByteArray x = QByteArray::number(card % 4 * 30 + 2);
        const QByteArray y = QByteArray::number(card / 4 % 4 * 20 + 2);
        svg += R"svg(<g filter="url(#)svg" + id + R"svg()"><rect x=")svg" + x + R"(" y=")" + y
               + R"(" width="24" height="14" rx="2" fill="red"/></g>)";
        filters += R"(<filter id=")" + id + R"(" x=")" + x + R"(" y=")" + y
                   + R"(" width="28" height="18" filterUnits="userSpaceOnUse" color-interpolation-filters="sRGB">)"
                     R"(<feFlood flood-opacity="0" result="BackgroundImageFix"/>)"
                     R"(<feColorMatrix in="SourceAlpha" type="matrix" values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 127 0" )"
                     R"(result="hardAlpha"/><feOffset dy="1"/><feGaussianBlur stdDeviation="1"/>)"
                     R"(<feComposite in2="hardAlpha" operator="out"/>)"
                     R"(<feColorMatrix type="matrix" values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.25 0"/>)"
                     R"(<feBlend mode="normal" in2="BackgroundImageFix" result="effect1_dropShadow"/>)"
                     R"(<feBlend mode="normal" in="SourceGraphic" in2="effect1_dropShadow" result="shape"/></filter>)";
    }
    return svg + "<defs>" + filters + "</defs></svg>";
}

// An SVG of 120 by 80 whose pictures, that many, are each what the address
// names: a file's path or a data address.
inline QByteArray picturesSvg(const QByteArray &address, int pictures)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                     R"(width="120" height="80">)";
    for (int picture = 0; picture < pictures; ++picture)
        svg += R"(<image width="120" height="80" xlink:href=")" + address + R"("/>)";
    return svg + "</svg>";
}

// An SVG of 120 by 80 whose one picture is what the address names.
inline QByteArray picturingSvg(const QByteArray &address)
{
    return picturesSvg(address, 1);
}

// The data address of a red picture of the size.
inline QByteArray pictureAddress(QSize size)
{
    return "data:image/png;base64," + imageFileBytes(size, Qt::red, "PNG", QImage::Format_RGB32).toBase64();
}

// An SVG as drawing programs write one, 120 by 80: its paths styled by the
// classes of a style sheet, under a clip path, beside a path of a gradient
// with thousands of points.
inline QByteArray styledSvg(int paths)
{
    QByteArray points;
    for (int index = 0; index < 2500; ++index)
        points += QByteArray::number(index % 120) + "," + QByteArray::number(index / 120 % 80) + " ";
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><defs><style>)"
                     R"(.cls-1{fill:#ff0000;}.cls-2{clip-path:url(#clip-path);}.cls-3{fill:url(#g);})"
                     R"(</style><clipPath id="clip-path"><rect width="120" height="80"/></clipPath>)"
                     R"(<linearGradient id="g"><stop offset="0"/><stop offset="1"/></linearGradient></defs>)"
                     R"(<path class="cls-3" d="M)"
                     + points + R"("/><g class="cls-2">)";
    for (int index = 0; index < paths; ++index)
        svg += R"(<path class="cls-1" d="M0,0 L120,0 L120,80 L0,80 Z"/>)";
    return svg + "</g></svg>";
}

} // namespace TestSupport
