#pragma once

#include <utils/owneronlyfile.h>

#include <QByteArray>

namespace KyraAccount {

// XOR with the SHA-256 digest of the build's token-file passphrase; the same
// operation reads and writes. It only keeps the tokens from being read at a
// glance: the file's protection is its mode and folder.
QByteArray scramble(const QByteArray &data);

// The token file, owner-only, never through a symbolic link.
namespace TokenFile = Utils::OwnerOnlyFile;

} // namespace KyraAccount
