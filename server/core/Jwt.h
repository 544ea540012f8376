#pragma once
// HS256 JSON Web Tokens for ID tokens and attestation tokens.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace jwt {

QByteArray sign(const QJsonObject &claims, const QByteArray &secret);

// Checks the form, "alg" = HS256 and the signature; returns the claims or nullopt with a reason.
std::optional<QJsonObject> verify(const QByteArray &token, const QByteArray &secret, QString *reason = nullptr);

struct IdToken {
    QString uid;
    qint64 issuedAt = 0;
    qint64 expiresAt = 0;
};

// ID tokens: iss https://securetoken.google.com/{project}, aud {project}, sub/user_id = uid, exp = iat + 3600.
QByteArray issueIdToken(const QString &uid, const QString &project, qint64 authTime, const QByteArray &secret,
                        qint64 now);
// Verifies signature, "iss", "aud", "exp" (and that "iat" is not in the future) against now (seconds).
std::optional<IdToken> verifyIdToken(const QByteArray &token, const QString &project, const QByteArray &secret,
                                     qint64 now, QString *reason = nullptr);

// Attestation tokens: iss "lumora-server/attest", sub appId, aud ["projects/{project}"].
QByteArray issueAttestationToken(const QString &appId, const QString &project, const QByteArray &secret, qint64 now,
                                 qint64 ttlSeconds);
bool verifyAttestationToken(const QByteArray &token, const QString &project, const QByteArray &secret, qint64 now,
                            QString *reason = nullptr);

} // namespace jwt
