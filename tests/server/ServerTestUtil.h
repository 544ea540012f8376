/*
 * Keeps the secrets given to a test server together with the helpers that use them, so that tokens
 * made here match what that server checks. knownSecrets passes them on as environment variables,
 * idToken signs with the same JWT secret, and admin wraps the admin token in a header.
 */
#pragma once
// Shared bits of the server tests: known secrets, document URLs and typed-field comparison.
#include "HttpClient.h"
#include "ServerProcess.h"
#include "protocol/TypedValue.h"

#include <QJsonObject>
#include <QString>

namespace servertest {

inline const QByteArray kJwtSecret = "test-jwt-secret-0123456789abcdef";
inline const QByteArray kAdminToken = "test-admin-token-0123456789abcdef";

inline QMap<QString, QString> knownSecrets()
{
    return {{QStringLiteral("LUMORA_JWT_SECRET"), QString::fromLatin1(kJwtSecret)},
            {QStringLiteral("LUMORA_ADMIN_TOKEN"), QString::fromLatin1(kAdminToken)}};
}

inline QString docName(const QString &path)
{
    return QStringLiteral("projects/lumora-local/databases/(default)/documents/") + path;
}

inline Headers admin()
{
    return bearer(kAdminToken);
}

// An ID token as the server would issue it, with claims overridable for forging.
inline QByteArray idToken(const QString &uid, QJsonObject overrides = {}, const QByteArray &secret = kJwtSecret,
                          const QByteArray &alg = "HS256")
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims{{"iss", "https://securetoken.google.com/lumora-local"},
                       {"aud", "lumora-local"},
                       {"sub", uid},
                       {"user_id", uid},
                       {"iat", now},
                       {"exp", now + 3600},
                       {"auth_time", now}};
    // Merged last, so an override replaces a default claim and leaves the others: {"aud": "x"}
    // changes the audience only.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        claims.insert(it.key(), it.value());
    return signJwt(claims, secret, alg);
}

// Fields that are missing or cannot be decoded give an empty map, not an error.
inline protocol::ValueMap fieldsOf(const QJsonObject &document)
{
    return protocol::fieldsFromJson(document.value(QLatin1String("fields"))).value_or(protocol::ValueMap());
}

} // namespace servertest
