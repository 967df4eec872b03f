#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <optional>

class QAbstractFileEngine;

namespace QmlPuppetCommunication {

// Whether opening the path for reading could wait for good: it is there and
// is neither a regular file nor a folder (a FIFO, a terminal, a device, the
// process's own input).
bool isWaitedOnWhenOpened(const QByteArray &path);

// Qt Quick opens and reads a local picture on the thread that shows it.
// Whether the picture at an address (a relative one taken from `base`) is
// left out there: as a local file it names what opening would wait on, or an
// SVG that draws past the limit of svgdrawing.h, which a data address may
// also hold.
bool namesPictureLeftOut(const QUrl &address, const QUrl &base = {});

// Qt Quick shows the pictures a text's markup names (<img src="...">, and in
// rich text a background or a style's url()). The text with the address
// emptied of every picture that names, by a file address or a path, one left
// out as above; the rest as it was.
QString withoutPicturesWaitedOn(const QString &text);

// A text as Qt Quick may show it on a thread that must go on: without the
// pictures above, with tables and lists nested no deeper, and paragraphs
// changing format no more often, than Qt lays out in good time. Every place
// that shows markup from elsewhere shows it so.
QString textAsShown(const QString &text);

// Qt lays a markdown text out from the document its own reader makes of it,
// whose lists and changes of format no look at the text sees. The rich text
// that reader makes of it, read with the features given, its pictures as
// their alternative text if asked, and looked at as above: a markdown text is
// shown as this, as rich text.
QString markdownAsShown(const QString &markdown,
                        QTextDocument::MarkdownFeatures features = QTextDocument::MarkdownDialectGitHub,
                        bool picturesAsText = false);

// A text as Qt lays it out in good time wrapped at words or anywhere: Qt
// looks for the end of a word it must break anywhere again for each line, so
// in each run of more than 1024 characters it cannot break at, a break
// opportunity that shows nothing stands between the letters, where Qt breaks
// such a run anyway. With markup, not inside a tag or an entity.
QString withLongWordsBreakable(const QString &text, bool markup);
inline constexpr qsizetype longestUnbrokenRun = 1024;

// Where Qt would lay the markdown out for too long as it is written (the
// look above changes it or what Qt's reader makes of it), the rich text it
// is shown as instead, as above; nothing where it is shown as markdown, as
// written.
std::optional<QString> markdownAsRichText(const QString &markdown);

// From the first call on, Qt opens nothing in this process by a name that
// opening would wait on, nor a local SVG past the limit for reading (also
// one put in a file's place after its name was looked at), whichever of its
// readers asks and however the name came to it: an entity in markup, a style
// sheet a text links or imports, a picture's sharper twin, an address
// relative to any folder.
void guardFileOpening();

// The same guard, and from then on no file a design names runs as code in
// this process: no worker's script is read (Qt reads one by its name on a
// thread of the workers' own, past any engine's interceptor), nor a shader
// (Qt Quick reads a shader effect's by its name, as it reads a picture).
// Qt's own resources and every other file open as before.
void refuseCodeInFiles();

// The engine through which the guard opens a file at the path: for a handler
// of its own that maps names onto files, which Qt then asks no other handler
// about.
std::unique_ptr<QAbstractFileEngine> guardedFileEngine(const QString &path);

} // namespace QmlPuppetCommunication
