/*
 * Keeps the server's credential in a file next to the settings and checks Authorization values
 * against it. A stored secret is reused when it has the right form and only its owner has access;
 * otherwise a new one is generated and written. Failures come back as an empty array, which
 * isAuthorizationFor refuses to match against anything.
 */
#include "serversecret.h"

#include "mcpserver.h"

#include <utils/owneronlyfile.h>
#include <utils/settings.h>

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>

namespace Mcp {

namespace {

namespace File = Utils::OwnerOnlyFile;

constexpr qsizetype SecretLength = 64; // 32 random bytes in hexadecimal

// Accepts lowercase digits only, which is what toHex in newSecret produces; an uppercase copy of a
// secret counts as invalid and gets replaced.
bool isSecret(const QByteArray &bytes)
{
    return bytes.size() == SecretLength && std::ranges::all_of(bytes, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

QByteArray newSecret()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof words).toHex();
}

QString describe(const File::Failure &failure)
{
    return failure.errorString;
}

} // namespace

QString serverSecretPath(const Utils::Settings *settings)
{
    // The settings are dereferenced here, so unlike in isServerEnabled they must not be null.
    return QFileInfo(settings->fileName()).absolutePath() + QStringLiteral("/mcp-server-secret");
}

QByteArray readOrCreateServerSecret(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return QByteArray();
    };
    // The second pass serves the case where another process creates the file between the read and
    // the create: create then fails with EEXIST, and the next read picks up that process's secret.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const File::ReadResult read = File::read(path);
        if (read.state == File::ReadState::Failed)
            return fail(describe(read.failure));
        if (read.state == File::ReadState::Read) {
            // Trimming drops the newline written after the secret, so a 65-byte file yields the 64
            // characters isSecret expects. The octal mask 077 covers the group and other bits:
            // mode 0600 gives 0 and passes, 0640 gives 040 and leads to a new secret.
            const QByteArray stored = read.bytes.trimmed();
            if (isSecret(stored) && (read.permissions & 077) == 0)
                return stored;
            // Readable by others it may be known already; replaced, as a
            // file that holds no secret is.
            qCWarning(mcpHttpLog).noquote() << "the designer tools server replaces its credential file" << path
                                            << "because it is not a private secret";
            const QByteArray secret = newSecret();
            if (const auto failure = File::write(path, secret + '\n'))
                return fail(describe(*failure));
            return secret;
        }
        const QByteArray secret = newSecret();
        const auto failure = File::create(path, secret + '\n');
        if (!failure)
            return secret;
        // Another start of the program made it meanwhile: that one counts.
        if (failure->errorCode != EEXIST)
            return fail(describe(*failure));
    }
    return fail(QStringLiteral("the file keeps changing"));
}

bool isAuthorizationFor(const QByteArray &authorization, const QByteArray &secret)
{
    const qsizetype space = authorization.indexOf(' ');
    // Without the check for an empty secret, the value "Bearer " would match one, since both sides
    // would have length 0.
    if (secret.isEmpty() || space < 0 || authorization.first(space).compare("Bearer", Qt::CaseInsensitive) != 0)
        return false;
    const QByteArray token = authorization.sliced(space + 1).trimmed();
    if (token.size() != secret.size())
        return false;
    // Differences are gathered over the full length instead of stopping at the first, so the time
    // taken does not tell how many leading characters were right.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(token[i] ^ secret[i]);
    return difference == 0;
}

} // namespace Mcp
