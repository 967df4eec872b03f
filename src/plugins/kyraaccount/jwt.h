#pragma once

#include <QDateTime>
#include <QString>

namespace KyraAccount {

// A JSON Web Token with the claims read from it: issue time, expiry and
// issuer. The signature is the service's business; it is not checked here.
class Jwt
{
public:
    // Takes the token only when its claims can be read: three dot-separated
    // parts, a base64url payload holding an object with an integer "exp" and,
    // when present, an integer "iat" and a string "iss". Otherwise the record
    // stays as it was and false is returned.
    bool setToken(const QString &token);

    QString token() const { return m_token; }
    QDateTime issuedAt() const { return m_issuedAt; }
    QDateTime expiresAt() const { return m_expiresAt; }
    QString issuer() const { return m_issuer; }
    bool isEmpty() const { return m_token.isEmpty(); }

private:
    QString m_token;
    QDateTime m_issuedAt;
    QDateTime m_expiresAt;
    QString m_issuer;
};

} // namespace KyraAccount
