/*
 * Feeds isDrawingBounded a table of SVGs, pictures and other bytes and checks which it takes and
 * which it refuses. Small builders make the text, so a short expression stands for a drawing of
 * thousands or billions of elements, and a temporary folder holds the files, FIFOs and local SVGs
 * that some drawings link to. Everything on disk must exist before the table is run, since the
 * answers depend on what a link finds there. The closing checks pin svgUnreadableLink and the
 * count itself: svg, rect, g, its rect and use make five, and the use draws the g and its rect
 * again, which makes seven.
 */
#include <qmlpuppetcommunication/svgdrawing.h>

#include <testsupport/files.h>
#include <testsupport/imagebytes.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <sys/stat.h>

using QmlPuppetCommunication::isDrawingBounded;
using QmlPuppetCommunication::svgDrawnElements;

namespace {

// The size is pasted in as raw attributes, so a caller can pass a viewBox along with width and
// height, as the mask case of 4000 by 4000 does. Without it the drawing is 100 by 100.
QByteArray svg(const QByteArray &content, const QByteArray &size = R"(width="100" height="100")")
{
    // Both namespaces are declared here because the contents use the xlink: prefix; an undeclared
    // prefix would make the XML malformed for a parser that minds namespaces, and the case would
    // then test an error instead of a drawing.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )" + size + ">"
           + content + "</svg>";
}

// Copies are joined with nothing between them, so a text that needs a separator brings its own, as
// the style rules do with their line break. Calls nest: 20 times the hundred squares is 2,000
// elements.
QByteArray repeated(const QByteArray &text, int times)
{
    QByteArray all;
    for (int index = 0; index < times; ++index)
        all += text;
    return all;
}

// Makes a vertex list for a polyline or a path. The vertices walk a grid of 100 by 100, so they
// stay inside the default drawing however many there are; from 10,000 on the same places come
// round again.
QByteArray points(int count)
{
    QByteArray all;
    // Index 12345 gives "45,23 ": 12345 % 100 is 45, and 12345 / 100 is 123, which leaves 23. The
    // trailing space parts one vertex from the next.
    for (int index = 0; index < count; ++index)
        all += QByteArray::number(index % 100) + "," + QByteArray::number(index / 100 % 100) + " ";
    return all;
}

// The unit the marker and pattern cases multiply. It has to stay at 100 elements for their numbers
// to fall on the intended side of the limit.
const QByteArray hundredSquares = repeated(R"(<rect width="1" height="1" fill="red"/>)", 100);

} // namespace

// Every way an SVG makes Qt draw an element many times counts it each time:
// uses, markers at each vertex (set by attribute, style or style sheet),
// patterns and masks each element refers to, and SVGs embedded as pictures.
TEST(SvgDrawing, AnSvgDrawingPastTheLimitByAnyReferenceIsRefusedAndOrdinaryOnesAreTaken)
{
    // One marker draws 100 squares. At 20,000 vertices that comes to 2,000,000 squares and is
    // refused; at 200 vertices it is 20,000 and is taken. The squares sit in defs, so they are
    // drawn only where something refers to the marker.
    const QByteArray marker = R"(<defs><marker id="m" markerWidth="1" markerHeight="1">)" + hundredSquares
                              + "</marker></defs>";
    // The pattern holds 20 times 100, or 2,000, squares. Filling 1,000 shapes with it means
    // 2,000,000 squares, filling one shape only 2,000, so the same definition serves refused and
    // taken cases alike.
    const QByteArray pattern = R"(<defs><pattern id="p" width="1" height="1">)" + repeated(hundredSquares, 20)
                               + "</pattern></defs>";
    // Only 1,502 elements with the svg around them, far fewer than the 10^5 uses that are taken.
    // What gets this one refused is the depth of the nesting, not the count.
    const QByteArray nested = repeated("<g>", 1500) + "<rect/>" + repeated("</g>", 1500);
    // Qt inflates every part of a compressed file, and of one cut short what
    // it holds before the cut.
    const QByteArray multiplying = TestSupport::multiplyingSvg(9, 10);
    // The cut goes through the XML, not through compressed data: each half is compressed by itself
    // and the two streams are then joined. A count that stopped after the first stream would see
    // only the first half of the drawing.
    const qsizetype half = multiplying.size() / 2;
    // A gzip stream ends in eight bytes, a checksum and the length, four bytes each. Dropping just
    // those leaves all the compressed data in place, so the whole drawing can still be inflated
    // although the stream is incomplete.
    const QByteArray cut = TestSupport::gzipped(multiplying).chopped(8);
    // Qt opens what a picture names by its path, and when nothing is there
    // the path with a format's suffix: a FIFO there would hold it for good.
    QTemporaryDir folder;
    // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here.
    // Code under test that opened it in the plain way would hang the test instead of failing it.
    const QByteArray fifo = QFile::encodeName(folder.filePath("pipe"));
    // Nothing exists under this bare name, only under the name with ".png" added, so a link to it
    // meets the FIFO just when suffixes are tried. With "-missing" appended it matches neither,
    // which gives the case of a picture linked from nothing.
    const QByteArray suffixed = QFile::encodeName(folder.filePath("other"));
    const QByteArray picture = QFile::encodeName(folder.filePath("picture.png"));
    // FAIL leaves the test at once. Going on without the FIFOs would turn their cases into links
    // to nothing, which are expected to be taken.
    if (::mkfifo(fifo.constData(), 0600) != 0 || ::mkfifo((suffixed + ".png").constData(), 0600) != 0)
        FAIL() << "no FIFO";
    QFile file(QString::fromUtf8(picture));
    if (!file.open(QIODevice::WriteOnly) || file.write(TestSupport::imageFileBytes(QSize(4, 4))) <= 0)
        FAIL() << "no picture";
    // Closing writes out what QFile still buffers. The file is read by its path later while this
    // object is still alive, so the destructor would come too late.
    file.close();
    // At four bytes a pixel a picture of 4000 by 4000 decodes to 64,000,000 bytes. One of them is
    // taken, while 40 would come to 2,560,000,000 bytes and are refused, even when all 40 name the
    // same file.
    const QByteArray largePicture = QFile::encodeName(folder.filePath("large.png"));
    if (!TestSupport::writeFile(QString::fromUtf8(largePicture),
                                TestSupport::imageFileBytes(QSize(4000, 4000), Qt::red, "PNG", QImage::Format_RGB32)))
        FAIL() << "no large picture";
    // The same size of picture as the large file, but carried inside the SVG, so that embedded and
    // linked pictures are both held to the limit on decoded pixels.
    const QByteArray largeEmbedded = TestSupport::pictureAddress(QSize(4000, 4000));
    // A shorter name for the helper that puts an address, a path or a data: one, into an SVG with
    // a picture.
    const auto linking = TestSupport::picturingSvg;
    // Starts from the drawing that multiplies to 10^9 and wraps it in five SVGs, each holding the
    // one before as its picture. The count has to go through all five to find the uses. Base64
    // adds a third at every step, so the innermost bytes grow a little over fourfold, which keeps
    // the input small.
    QByteArray deeplyEmbedded = TestSupport::multiplyingSvg(9, 10);
    for (int depth = 0; depth < 5; ++depth)
        deeplyEmbedded = linking("data:image/svg+xml;base64," + deeplyEmbedded.toBase64());
    // Qt draws a local SVG a picture names as it draws an embedded one.
    const QByteArray localMultiplying = QFile::encodeName(folder.filePath("multiplying.svg"));
    // Two levels of ten make about a hundred elements, the counterpart to the nine levels in the
    // file above: a linked SVG is judged by its content and not refused for being one.
    const QByteArray localSmall = QFile::encodeName(folder.filePath("small.svg"));
    // This file's only picture is the file itself, so following the link never reaches an end.
    // Unlike a use inside its own group, which is taken, this is expected to be refused.
    const QByteArray linkingItself = QFile::encodeName(folder.filePath("itself.svg"));
    // Its SVG starts only after a comment of 8,199 bytes, so a look at just the first 8 KiB would
    // find no svg element and take the file for something harmless.
    const QByteArray localCommented = QFile::encodeName(folder.filePath("commented.svg"));
    // A single rect behind 16 MiB of comment: cheap to draw but long to read. One picture of it is
    // taken; five, which mean 80 MiB of reading, are refused.
    const QByteArray localLong = QFile::encodeName(folder.filePath("long.svg"));
    // Spaces within a comment add bytes but no elements, which keeps the cases about length apart
    // from those about counts. Two of these in a row pass 32 MiB.
    const QByteArray longComment = "<!--" + repeated(" ", 16 * 1024 * 1024) + "-->";
    // Longer than any SVG the tools take: what follows the cut is not read.
    const QByteArray localLonger = QFile::encodeName(folder.filePath("longer.svg"));
    // The first entry spells out std::pair and so fixes the type of the list; the braced entries
    // after it convert to that type. Taking this name away would leave the loop without a type to
    // deduce.
    for (const auto &[path, bytes] : {std::pair{localMultiplying, TestSupport::multiplyingSvg(9, 10)},
                                      {localSmall, TestSupport::multiplyingSvg(2, 10)},
                                      {linkingItself, linking(linkingItself)},
                                      {localCommented, "<!--" + repeated(" ", 8192) + "-->"
                                                           + TestSupport::multiplyingSvg(9, 10)},
                                      {localLong, longComment + svg("<rect/>")},
                                      {localLonger, longComment + longComment + TestSupport::multiplyingSvg(9, 10)}}) {
        // A missing file would read as a picture linked from nothing, which is expected to be
        // taken, so a failed write ends the test here.
        if (!TestSupport::writeFile(QString::fromUtf8(path), bytes))
            FAIL() << "no SVG file";
    }
    // Most ways come as a pair on either side of the limit, so a change that refuses too much
    // shows as well as one that refuses too little. The filters show it: 20 blurs pass at 120 by
    // 80 and fail at 4000 by 4000, where one blur still passes. Cases that call replace edit text
    // the helper writes; if that text changes, replace finds nothing and the case silently runs on
    // the unedited drawing.
    const struct
    {
        // Names the case in the failure message, the only thing there that tells one row from
        // another.
        std::string way;
        QByteArray bytes;
        // The expected answer. It is true as well for bytes that are no SVG at all, such as a PNG
        // or HTML: there is no drawing in them to refuse.
        bool bounded;
    } cases[] = {
        {"an ordinary drawing", svg(hundredSquares), true},
        {"uses multiplying to 10^5", TestSupport::multiplyingSvg(5, 10), true},
        {"uses multiplying to 10^9", TestSupport::multiplyingSvg(9, 10), false},
        {"uses multiplying to 2^30", TestSupport::multiplyingSvg(30, 2), false},
        {"a use of its own group", svg(R"(<g id="a"><rect/><use xlink:href="#a"/></g>)"), true},
        {"a marker at 20,000 vertices",
         svg(marker + R"s(<polyline marker-mid="url(#m)" points=")s" + points(20000) + R"("/>)"), false},
        {"a marker at 200 vertices", svg(marker + R"s(<polyline marker-mid="url(#m)" points=")s" + points(200) + R"("/>)"),
         true},
        {"a marker by style", svg(marker + R"s(<path style="fill:none; marker-start: url('#m')" d=")s" + points(20000)
                                  + R"("/>)"),
         false},
        {"a marker by style sheet",
         svg("<style>polyline { marker-mid: url(#m) }</style>" + marker + R"(<polyline points=")" + points(20000)
             + R"("/>)"),
         false},
        {"a pattern filling 1,000 shapes", svg(pattern + repeated(R"s(<rect fill="url(#p)"/>)s", 1000)), false},
        {"a pattern given by a class to 1,000 shapes",
         svg("<style>.a { fill: url(#p) }</style>" + pattern + repeated("<rect class=\"b\ta\"/>", 1000)), false},
        {"a pattern given by a selector of ancestors to 1,000 shapes",
         svg("<style>g > rect:first-child { fill: url(#p) }</style>" + pattern
             + repeated(R"(<g><rect/></g>)", 1000)),
         false},
        {"patterns filled with patterns by the style sheet",
         svg(QByteArray("<style>.x { fill: url(#p1) } .a { fill: url(#p2) } .b { fill: url(#p3) }</style><defs>")
             + R"(<pattern id="p1">)" + repeated(R"(<rect class="a"/>)", 100) + "</pattern>"
             + R"(<pattern id="p2">)" + repeated(R"(<rect class="b"/>)", 100) + "</pattern>"
             + R"(<pattern id="p3">)" + hundredSquares + "</pattern></defs>" + repeated(R"(<rect class="x"/>)", 100)),
         false},
        {"a drawing styled by classes, with a clip path, as drawing programs write it", TestSupport::styledSvg(2000), true},
        {"a pattern filling one shape", svg(pattern + R"s(<rect fill="url(#p)"/>)s"), true},
        {"a style sheet narrowing its rules to a shape or two of 1,000",
         svg(QByteArray("<style>/* rect { fill: url(#p) } */ #one { fill: url(#p) } circle.a { fill: url(#p) } ")
             + ".a.b { fill: url(#p) } circle:first-child { fill: url(#p) }</style>" + pattern + R"(<rect id="one"/>)"
             + repeated(R"(<rect class="a"/>)", 1000) + R"(<circle class="a b"/>)"),
         true},
        {"a marker given by a media rule of the style sheet",
         svg("<style>@media screen { polyline { marker-mid: url(#m) } }</style>" + marker + R"(<polyline points=")"
             + points(20000) + R"("/>)"),
         false},
        // The count's own looks at the elements are bounded too.
        {"a style sheet of 2,000 rules each looking at 10,000 shapes",
         svg("<style>" + repeated("rect.a { fill: url(#p) }\n", 2000) + "</style>" + pattern
             + repeated(R"(<circle class="a"/>)", 10000)),
         false},
        {"an embedded SVG multiplying",
         svg(R"(<image width="10" height="10" xlink:href="data:image/svg+xml;base64,)"
             + TestSupport::multiplyingSvg(9, 10).toBase64() + R"("/>)"),
         false},
        {"an SVG multiplying embedded five deep", deeplyEmbedded, false},
        {"an SVG embedded as a PNG, multiplying",
         svg(R"(<image width="10" height="10" xlink:href="data:image/png;base64,)"
             + TestSupport::multiplyingSvg(9, 10).toBase64() + R"("/>)"),
         false},
        {"a compressed SVG embedded, multiplying",
         svg(R"(<image width="10" height="10" xlink:href="data:image/svg+xml;base64,)"
             + TestSupport::gzipped(TestSupport::multiplyingSvg(9, 10)).toBase64() + R"("/>)"),
         false},
        {"a PNG embedded", svg(R"(<image width="10" height="10" xlink:href="data:image/png;base64,)"
                               + TestSupport::imageFileBytes(QSize(4, 4)).toBase64() + R"("/>)"),
         true},
        {"compressed, multiplying to 10^9", TestSupport::gzipped(TestSupport::multiplyingSvg(9, 10)), false},
        {"compressed, an ordinary drawing", TestSupport::gzipped(svg(hundredSquares)), true},
        {"compressed in two parts",
         TestSupport::gzipped(multiplying.first(half)) + TestSupport::gzipped(multiplying.sliced(half)), false},
        {"compressed and cut short of its last bytes", cut, false},
        {"compressed, inflating past 31 MiB", TestSupport::gzipped(svg(repeated(repeated(" ", 1024 * 1024), 32))),
         false},
        {"a picture linked from a FIFO", linking(fifo), false},
        {"a picture linked from a FIFO found by its suffix", linking(suffixed), false},
        {"a compressed SVG linking a FIFO", TestSupport::gzipped(linking(fifo)), false},
        {"a picture linked from a file", linking(picture), true},
        {"a picture linked from nothing", linking(suffixed + "-missing"), true},
        {"a picture linked from a folder", linking(QFile::encodeName(folder.path())), true},
        {"a local SVG multiplying to 10^9", linking(localMultiplying), false},
        {"a local SVG linking itself", linking(linkingItself), false},
        {"an ordinary local SVG", linking(localSmall), true},
        {"a local SVG multiplying to 10^9 behind a long comment", linking(localCommented), false},
        {"five pictures of one local SVG of 16 MiB, read anew for each",
         svg(repeated("<image width=\"1\" height=\"1\" href=\"" + localLong + "\"/>", 5)), false},
        {"one picture of that SVG", linking(localLong), true},
        {"a local SVG longer than any the tools take, multiplying at its end", linking(localLonger), false},
        {"groups nested 1,500 deep", svg(nested), false},
        // A filter primitive works on every pixel of its region.
        {"a filter of 100 blurs over the drawing", TestSupport::filteringSvg(100), false},
        {"a filter of 20 blurs over the drawing", TestSupport::filteringSvg(20), true},
        {"a filter of 20 blurs over a drawing of 4000 by 4000",
         TestSupport::filteringSvg(20, QSize(4000, 4000)), false},
        {"a filter of one blur over a drawing of 4000 by 4000", TestSupport::filteringSvg(1, QSize(4000, 4000)),
         true},
        {"a filter of 20 blurs over a drawing of 40 by 40 inches",
         TestSupport::filteringSvg(20).replace(R"(svg" width="120" height="80")", R"(svg" width="40in" height="40in")"), false},
        {"a filter of 20 blurs over a drawing whose box is 4000 by 4000",
         TestSupport::filteringSvg(20).replace(R"(svg" width="120" height="80")", R"(svg" viewBox="0 0 4000 4000")"), false},
        {"a filter of 20 blurs over ten more shapes",
         TestSupport::filteringSvg(20).replace("</svg>", repeated(R"svg(<rect width="9" height="9" filter="url(#f)"/>)svg", 10)
                                                             + "</svg>"),
         false},
        {"a filter of one primitive given to 150 shapes by a style sheet",
         svg(QByteArray(R"svg(<style>rect { filter: url(#f) }</style><filter id="f"><feOffset dx="1"/></filter>)svg")
             + repeated("<rect/>", 150)),
         false},
        // So does a mask, to a sixteenth.
        {"a mask over 1,000 shapes, each the whole drawing",
         svg(QByteArray(R"(<mask id="m"><rect width="100" height="100" fill="white"/></mask>)")
             + repeated(R"svg(<rect width="100" height="100" fill="red" mask="url(#m)"/>)svg", 1000)),
         true},
        {"a mask over 2,000 shapes, each the whole drawing",
         svg(QByteArray(R"(<mask id="m"><rect width="100" height="100" fill="white"/></mask>)")
             + repeated(R"svg(<rect width="100" height="100" fill="red" mask="url(#m)"/>)svg", 2000)),
         false},
        {"a mask over 100 shapes of a drawing of 4000 by 4000",
         svg(QByteArray(R"(<mask id="m"><rect width="100" height="100" fill="white"/></mask>)")
                 + repeated(R"svg(<rect width="100" height="100" fill="red" mask="url(#m)"/>)svg", 100),
             R"(width="4000" height="4000" viewBox="0 0 100 100")"),
         false},
        // Qt decodes each picture an image element holds, and keeps it.
        {"40 embedded pictures of 4000 by 4000", TestSupport::picturesSvg(largeEmbedded, 40), false},
        {"one embedded picture of 4000 by 4000", TestSupport::picturesSvg(largeEmbedded, 1), true},
        {"100 embedded pictures of 200 by 200",
         TestSupport::picturesSvg(TestSupport::pictureAddress(QSize(200, 200)), 100), true},
        {"a local picture of 4000 by 4000 linked 40 times", TestSupport::picturesSvg(largePicture, 40), false},
        {"40 embedded SVGs of 4000 by 4000",
         svg(repeated(R"(<image width="10" height="10" xlink:href="data:image/svg+xml;base64,)"
                          + svg("<rect/>", R"(width="4000" height="4000")").toBase64() + R"("/>)",
                      40)),
         false},
        {"filter primitives outside any filter", svg(repeated(R"(<feGaussianBlur stdDeviation="9"/>)", 200)), true},
        {"a filter no shape uses", TestSupport::filteringSvg(200).replace(R"svg( filter="url(#f)")svg", ""), true},
        {"drop shadows on 12 cards, as drawing programs write them", TestSupport::shadowedSvg(12), true},
        {"a PNG", TestSupport::imageFileBytes(QSize(4, 4)), true},
        {"XML that is no SVG", "<html><body/></html>", true},
    };
    // EXPECT lets the remaining rows run after a mismatch. The count is streamed into the message,
    // so it is worked out only for a row that fails, and shows how far from the limit the drawing
    // was.
    for (const auto &entry : cases)
        EXPECT_EQ(isDrawingBounded(entry.bytes), entry.bounded) << entry.way << ": " << svgDrawnElements(entry.bytes);

    // The link that cannot be read is named by the path itself, not just reported as a refusal. A
    // regular file, by contrast, yields no name.
    EXPECT_EQ(QmlPuppetCommunication::svgUnreadableLink(linking(fifo)), QString::fromUtf8(fifo));
    EXPECT_EQ(QmlPuppetCommunication::svgUnreadableLink(linking(picture)), QString());

    // Each element once, and a use as what it draws.
    EXPECT_EQ(svgDrawnElements(svg(R"(<rect/><g id="a"><rect/></g><use xlink:href="#a"/>)")), 7);
}
