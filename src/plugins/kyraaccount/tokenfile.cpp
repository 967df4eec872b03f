/*
 * Scrambles or restores the token file's bytes by XOR with a 32-byte key, which is hashed once, on
 * first use, and repeated along data of any length.
 */
#include "tokenfile.h"

#include "kyraaccountconfig.h"

#include <QCryptographicHash>

namespace KyraAccount {

QByteArray scramble(const QByteArray &data)
{
    static const QByteArray key = QCryptographicHash::hash(QByteArrayLiteral(ORVEX_TOKEN_FILE_PASSPHRASE),
                                                           QCryptographicHash::Sha256);
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        result[i] = char(data[i] ^ key[i % key.size()]);
    return result;
}

} // namespace KyraAccount
