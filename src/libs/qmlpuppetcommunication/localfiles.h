#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace QmlPuppetCommunication {

// Whether opening the path for reading could wait for good: it is there and
// is neither a regular file nor a folder (a FIFO, a terminal, a device, the
// process's own input).
bool isWaitedOnWhenOpened(const QByteArray &path);

// Whether a picture's address, a relative one taken from `base`, names as a
// local file what opening would wait on: Qt Quick opens a local picture on
// the thread that shows it.
bool namesFileWaitedOn(const QUrl &address, const QUrl &base = {});

// Qt Quick shows the pictures a text's markup names (<img src="...">, and in
// rich text a background or a style's url()) and opens a local one on the
// thread that shows the text. The text with the address emptied of every
// picture that names, by a file address or a path, what opening would wait
// on; the rest as it was.
QString withoutPicturesWaitedOn(const QString &text);

} // namespace QmlPuppetCommunication
