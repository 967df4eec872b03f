/*
 * Reads the claims out of a token's middle part and checks them before anything is kept. The
 * checks work on local values, and the members are written together at the end, so a refused token
 * cannot leave a half-changed record.
 */
#include "jwt.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <optional>

namespace KyraAccount {

namespace {

// Whole seconds of a JSON number, or nothing for a fraction, a value out of
// range or anything else.
std::optional<qint64> integerSeconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 1700000000 passes, 1.5 does not. The limit lies below 2^53 (about 9.007e15), so an accepted
    // number is held exactly by the double and fits the cast.
    if (number != std::floor(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

bool Jwt::setToken(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return false;

    const auto decoded = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                        QByteArray::Base64UrlEncoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || parts[1].isEmpty())
        return false;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject claims = document.object();

    const std::optional<qint64> expiry = integerSeconds(claims.value(u"exp"));
    if (!expiry)
        return false;
    std::optional<qint64> issued;
    if (claims.contains(u"iat")) {
        issued = integerSeconds(claims.value(u"iat"));
        if (!issued)
            return false;
    }
    if (claims.contains(u"iss") && !claims.value(u"iss").isString())
        return false;

    m_token = token;
    m_expiresAt = QDateTime::fromSecsSinceEpoch(*expiry, QTimeZone::UTC);
    // A missing "iat" resets the time to a null QDateTime, so nothing of the previous token
    // remains; a missing "iss" likewise gives an empty string.
    m_issuedAt = issued ? QDateTime::fromSecsSinceEpoch(*issued, QTimeZone::UTC) : QDateTime();
    m_issuer = claims.value(u"iss").toString();
    return true;
}

} // namespace KyraAccount
