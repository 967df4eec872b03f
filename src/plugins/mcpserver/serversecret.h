#pragma once

#include <QByteArray>
#include <QString>

namespace Utils {
class Settings;
}

namespace Mcp {

// The credential every request to the endpoint carries as
// "Authorization: Bearer <secret>": made at the first start and kept in a
// file only the user may read, beside the user's settings.
QString serverSecretPath(const Utils::Settings *settings);

// The secret of the file, made when there is none yet; a file others may
// read, or that holds no secret of this form, gets a new one. Empty, with
// the reason in `error`, when no secret can be kept.
QByteArray readOrCreateServerSecret(const QString &path, QString *error = nullptr);

// Whether an Authorization value names the secret (compared in constant time).
bool isAuthorizationFor(const QByteArray &authorization, const QByteArray &secret);

} // namespace Mcp
