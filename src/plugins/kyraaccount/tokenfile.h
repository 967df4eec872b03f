#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace KyraAccount {

// XOR with the SHA-256 digest of the build's token-file passphrase; the same
// operation reads and writes. It only keeps the tokens from being read at a
// glance: the file's protection is its mode and folder.
QByteArray scramble(const QByteArray &data);

// The token file, owner-only, never through a symbolic link.
namespace TokenFile {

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
};

// Reads the whole file when it is a regular file (not a link to one).
ReadResult read(const QString &path);

// Replaces the file with the bytes through a temporary file of mode 0600
// and a rename; a missing folder is made, an existing one left as it is.
std::optional<Failure> write(const QString &path, const QByteArray &bytes);

// Removes the file; a missing file is not a failure.
std::optional<Failure> remove(const QString &path);

} // namespace TokenFile

} // namespace KyraAccount
