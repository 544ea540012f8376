/*
 * Builds and checks signed tokens of two kinds, ID tokens and attestation tokens, on one shared
 * pair of routines. Both issuers fill a claims object and hand it to sign, which encodes it and
 * appends an HMAC. Both checkers first call verify, which looks at form, algorithm and signature,
 * and only then read issuer, audience and times. The first failed check ends the work and writes a
 * short text through the optional reason pointer. Nothing is stored between calls: secret, project
 * and current time come from the caller.
 */
#include "Jwt.h"

#include "Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace jwt {

namespace {
// Callers may pass a null reason when they don't need the text; it is then dropped.
void setReason(QString *reason, const char *text)
{
    if (reason)
        *reason = QString::fromLatin1(text);
}
constexpr qint64 kClockSkew = 300; // seconds of "iat" in the future we tolerate
// Shared by issuing and checking, so the two sides agree. It differs from the issuer of ID tokens,
// so neither kind passes as the other, even under the same secret.
const QString kAttestIssuer = QStringLiteral("lumora-server/attest");
} // namespace

QByteArray sign(const QJsonObject &claims, const QByteArray &secret)
{
    const QByteArray header = crypto::base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = crypto::base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    // The HMAC covers the encoded text, dot included, not the raw JSON; verify must rebuild
    // exactly these bytes.
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + crypto::base64Url(crypto::hmacSha256(secret, signingInput));
}

std::optional<QJsonObject> verify(const QByteArray &token, const QByteArray &secret, QString *reason)
{
    // Checked before any splitting or decoding, so an oversized token costs almost nothing.
    // Exactly 8192 bytes still pass.
    if (token.size() > 8192) {
        setReason(reason, "token too long");
        return std::nullopt;
    }
    const QList<QByteArray> parts = token.split('.');
    // Empty parts count too: "a.b." has three and goes on to the later checks.
    if (parts.size() != 3) {
        setReason(reason, "not a JWT");
        return std::nullopt;
    }
    QByteArray headerJson, payloadJson, signature;
    if (!crypto::fromBase64Url(parts[0], &headerJson) || !crypto::fromBase64Url(parts[1], &payloadJson)
        || !crypto::fromBase64Url(parts[2], &signature)) {
        setReason(reason, "bad encoding");
        return std::nullopt;
    }
    const QJsonDocument header = QJsonDocument::fromJson(headerJson);
    // The token's own header never selects the algorithm: anything but HS256, a missing "alg"
    // included, is refused here.
    if (!header.isObject() || header.object().value(QLatin1String("alg")).toString() != QLatin1String("HS256")) {
        setReason(reason, "unsupported algorithm");
        return std::nullopt;
    }
    // Computed over the parts as received. Encoding the parsed JSON again could change spacing or
    // key order and so break a valid signature.
    const QByteArray expected = crypto::hmacSha256(secret, parts[0] + '.' + parts[1]);
    if (!crypto::equalConstantTime(signature, expected)) {
        setReason(reason, "bad signature");
        return std::nullopt;
    }
    // Parsed only once the signature matches, so the claims come from a holder of the secret.
    const QJsonDocument payload = QJsonDocument::fromJson(payloadJson);
    if (!payload.isObject()) {
        setReason(reason, "bad payload");
        return std::nullopt;
    }
    return payload.object();
}

QByteArray issueIdToken(const QString &uid, const QString &project, qint64 authTime, const QByteArray &secret,
                        qint64 now)
{
    QJsonObject claims{
        {QStringLiteral("iss"), QStringLiteral("https://securetoken.google.com/") + project},
        {QStringLiteral("aud"), project},
        {QStringLiteral("auth_time"), authTime},
        {QStringLiteral("user_id"), uid},
        {QStringLiteral("sub"), uid},
        {QStringLiteral("iat"), now},
        {QStringLiteral("exp"), now + 3600},
        {QStringLiteral("provider_id"), QStringLiteral("anonymous")},
        {QStringLiteral("firebase"),
         QJsonObject{{QStringLiteral("identities"), QJsonObject()},
                     {QStringLiteral("sign_in_provider"), QStringLiteral("anonymous")}}},
    };
    return sign(claims, secret);
}

std::optional<IdToken> verifyIdToken(const QByteArray &token, const QString &project, const QByteArray &secret,
                                     qint64 now, QString *reason)
{
    const auto claims = verify(token, secret, reason);
    // verify has already written the reason.
    if (!claims)
        return std::nullopt;
    if (claims->value(QLatin1String("iss")).toString() != QStringLiteral("https://securetoken.google.com/") + project) {
        setReason(reason, "wrong issuer");
        return std::nullopt;
    }
    if (claims->value(QLatin1String("aud")).toString() != project) {
        setReason(reason, "wrong audience");
        return std::nullopt;
    }
    IdToken out;
    out.uid = claims->value(QLatin1String("sub")).toString();
    // A missing or non-integer time becomes -1, which the checks below refuse.
    out.issuedAt = claims->value(QLatin1String("iat")).toInteger(-1);
    out.expiresAt = claims->value(QLatin1String("exp")).toInteger(-1);
    if (out.uid.isEmpty() || out.uid.size() > 128) {
        setReason(reason, "no subject");
        return std::nullopt;
    }
    // The expiry second itself is already too late: with exp 4600, a token passes at 4599 and
    // fails at 4600.
    if (out.expiresAt <= now) {
        setReason(reason, "expired");
        return std::nullopt;
    }
    // With now = 1000, an "iat" of 1300 passes and 1301 is refused; -1 stands for a missing one.
    if (out.issuedAt < 0 || out.issuedAt > now + kClockSkew) {
        setReason(reason, "issued in the future");
        return std::nullopt;
    }
    return out;
}

QByteArray issueAttestationToken(const QString &appId, const QString &project, const QByteArray &secret, qint64 now,
                                 qint64 ttlSeconds)
{
    return sign(QJsonObject{{QStringLiteral("iss"), kAttestIssuer},
                            {QStringLiteral("sub"), appId},
                            {QStringLiteral("aud"), QJsonArray{QStringLiteral("projects/") + project}},
                            {QStringLiteral("iat"), now},
                            {QStringLiteral("exp"), now + ttlSeconds}},
                secret);
}

bool verifyAttestationToken(const QByteArray &token, const QString &project, const QByteArray &secret, qint64 now,
                            QString *reason)
{
    const auto claims = verify(token, secret, reason);
    if (!claims)
        return false;
    if (claims->value(QLatin1String("iss")).toString() != kAttestIssuer) {
        setReason(reason, "wrong issuer");
        return false;
    }
    // The audience must be a list here; a plain string reads as an empty array and is refused.
    if (!claims->value(QLatin1String("aud")).toArray().contains(QStringLiteral("projects/") + project)) {
        setReason(reason, "wrong audience");
        return false;
    }
    if (claims->value(QLatin1String("exp")).toInteger(-1) <= now) {
        setReason(reason, "expired");
        return false;
    }
    return true;
}

} // namespace jwt
