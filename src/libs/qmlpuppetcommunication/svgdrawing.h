#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace QmlPuppetCommunication {

// Image bytes reach both programs from outside: an import, a paste, an agent
// or a project file another program wrote. An SVG a few hundred bytes long
// can draw a billion shapes (a use of a group of ten uses of a group of ten
// uses ...), and Qt follows every one of them, to read its size as to draw
// it, holding the thread that reads it for minutes; a few hundred filter
// primitives over the drawing hold it as long, and a few dozen large pictures
// it holds keep gigabytes. Both programs decode only SVGs that draw at most
// this many elements once every use, marker, pattern, mask, filter and
// picture is followed, each filter primitive, mask and picture counted by the
// pixels it works on or holds.
inline constexpr std::int64_t svgDrawnElementLimit = 1'000'000;

// The elements the SVG draws with its references followed, counted up to one
// past the limit; a document nested deeper than Qt's drawing can follow
// counts as past it, as does one whose pictures name a file Qt could wait on
// for good. A gzip-compressed SVG is counted as Qt inflates it, and one that
// inflates past 31 MiB counts as past it. 0 for bytes that are no SVG
// document.
std::int64_t svgDrawnElements(const QByteArray &bytes);

// The first file a picture in the SVG names by its path that is there but no
// regular file (a FIFO, a device, the process's own input): Qt would open it
// and wait on it for good while it reads the SVG. Empty when there is none.
QString svgUnreadableLink(const QByteArray &bytes);

// False only for an SVG that draws more than the limit or names such a file.
// The pictures an SVG names by a path are counted as Qt reads them.
bool isDrawingBounded(const QByteArray &bytes);

// isDrawingBounded() of the local regular file at the path, read as Qt reads
// a picture; true for a file that cannot be read.
bool isLocalPictureBounded(const QByteArray &path);

// Whether this thread is reading a file for such a count.
bool isReadingForACount();

} // namespace QmlPuppetCommunication
