#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Utils {

// A file only its owner may read and write (0600), in a folder of that
// owner, never reached through a symbolic link: for tokens and secrets.
namespace OwnerOnlyFile {

struct Failure
{
    QString errorString;
    int errorCode = 0;
};

enum class ReadState { Missing, Read, Failed };

struct ReadResult
{
    ReadState state = ReadState::Missing;
    QByteArray bytes;
    Failure failure;
    unsigned permissions = 0; // the mode's permission bits, of a file read
};

// Reads the whole file when it is a regular file (not a link to one).
ReadResult read(const QString &path);

// Replaces the file with the bytes through a temporary file of mode 0600
// and a rename; a missing folder is made, an existing one left as it is.
std::optional<Failure> write(const QString &path, const QByteArray &bytes);

// As write, but only where there is no file yet: an existing one is kept
// and the failure's code is EEXIST.
std::optional<Failure> create(const QString &path, const QByteArray &bytes);

// Removes the file; a missing file is not a failure.
std::optional<Failure> remove(const QString &path);

} // namespace OwnerOnlyFile

} // namespace Utils
