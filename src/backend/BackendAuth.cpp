// Anonymous sign-in, ID token refresh and the attestation token.
#include "Backend.h"

#include "BackendError.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QUrl>

namespace {
constexpr qint64 kRefreshMarginSeconds = 30;

// QCoro 0.8 moves from an lvalue given to co_return, so a member is handed over as a copy.
QString copyOf(const QString &value)
{
    return value;
}
constexpr qint64 kAttestationMarginSeconds = 300;

QJsonObject jsonObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

qint64 seconds(const QJsonValue &value, qint64 fallback)
{
    // "3600", 3600 or "3600s"
    if (value.isDouble())
        return qint64(value.toDouble());
    QString text = value.toString();
    if (text.endsWith(QLatin1Char('s')))
        text.chop(1);
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok);
    return ok && parsed > 0 ? parsed : fallback;
}

// Answers of the token service that mean this refresh token will never work again.
bool refreshTokenRejected(const QByteArray &body)
{
    static const QStringList codes{QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("TOKEN_EXPIRED"),
                                   QStringLiteral("USER_DISABLED"), QStringLiteral("USER_NOT_FOUND"),
                                   QStringLiteral("MISSING_REFRESH_TOKEN")};
    const QString message = jsonObject(body).value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
    const QString code = message.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
    return codes.contains(code);
}
}

QCoro::Task<void> Backend::ensureSignedIn()
{
    if (m_user) {
        // A stored user the server no longer knows (its data was reset) is dropped by the token
        // refresh; a new one is signed up below instead of going on unauthenticated.
        co_await idToken(false);
        if (m_user)
            co_return;
    }
    if (m_signingIn) {
        // One sign-up at a time: a second caller waits for the first instead of creating another user.
        co_await qCoro(this, &Backend::signInSettled);
        co_return;
    }
    m_signingIn = true;
    try {
        co_await signUp();
    } catch (const CancelledError &) {
        co_return; // this object is going; leave it alone
    }
    m_signingIn = false;
    Q_EMIT signInSettled();
}

QCoro::Task<void> Backend::signUp()
{
    QJsonObject body;
    body.insert(QStringLiteral("returnSecureToken"), true);
    const HttpReply reply = co_await postJson(m_config.signUpUrl(), body);
    if (reply.status != 200)
        co_return; // a failed sign-in is dropped; the caller goes on unauthenticated
    const QJsonObject answer = jsonObject(reply.body);
    const QString uid = answer.value(QLatin1String("localId")).toString();
    const QString refreshToken = answer.value(QLatin1String("refreshToken")).toString();
    const QString token = answer.value(QLatin1String("idToken")).toString();
    if (uid.isEmpty() || refreshToken.isEmpty() || token.isEmpty())
        co_return;
    m_user = StoredUser{uid, refreshToken};
    m_userFile.save(*m_user);
    adoptIdToken(token, answer.value(QLatin1String("expiresIn")));
}

void Backend::adoptIdToken(const QString &token, const QJsonValue &expiresIn)
{
    m_idToken = token;
    m_idTokenExpiry = now().addSecs(seconds(expiresIn, 3600));
}

void Backend::signOut()
{
    m_user.reset();
    m_idToken.clear();
    m_userFile.clear();
}

QCoro::Task<QString> Backend::idToken(bool forceRefresh)
{
    if (!m_user)
        co_return QString();
    if (!forceRefresh && !m_idToken.isEmpty()
        && now().secsTo(m_idTokenExpiry) > kRefreshMarginSeconds)
        co_return copyOf(m_idToken);
    if (m_refreshing) {
        co_await qCoro(this, &Backend::tokenRefreshSettled);
        throwIfGone();
        co_return copyOf(m_idToken);
    }
    m_refreshing = true;
    co_await refreshIdToken();
    m_refreshing = false;
    Q_EMIT tokenRefreshSettled();
    co_return copyOf(m_idToken);
}

QCoro::Task<void> Backend::refreshIdToken()
{
    m_idToken.clear();
    const StoredUser user = *m_user;
    QNetworkRequest request(m_config.tokenRefreshUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(user.refreshToken);
    const HttpReply reply = co_await send(request, QByteArrayLiteral("POST"), form, m_options.requestTimeout);
    if (!m_user || m_user->uid != user.uid)
        co_return; // signed out or replaced meanwhile
    if (reply.status == 200) {
        const QJsonObject answer = jsonObject(reply.body);
        const QString token = answer.value(QLatin1String("id_token")).toString();
        const QString refreshToken = answer.value(QLatin1String("refresh_token")).toString();
        if (token.isEmpty())
            co_return;
        if (!refreshToken.isEmpty() && refreshToken != m_user->refreshToken) {
            m_user->refreshToken = refreshToken;
            m_userFile.save(*m_user);
        }
        adoptIdToken(token, answer.value(QLatin1String("expires_in")));
    } else if (reply.status == 400 && refreshTokenRejected(reply.body)) {
        signOut(); // the next ensureSignedIn signs up a new anonymous user
    }
}

QCoro::Task<QString> Backend::attestationToken()
{
    const QDateTime current = now();
    if (current.secsTo(m_attestationExpiry) <= 0)
        m_attestationToken.clear();
    if (!m_attestationToken.isEmpty()
        && current.secsTo(m_attestationExpiry) > kAttestationMarginSeconds)
        co_return copyOf(m_attestationToken);
    QJsonObject body;
    body.insert(QStringLiteral("debugToken"), m_config.attestDebugToken);
    const HttpReply reply = co_await postJson(m_config.attestExchangeUrl(), body);
    if (reply.status == 200) {
        const QJsonObject answer = jsonObject(reply.body);
        const QString token = answer.value(QLatin1String("token")).toString();
        if (!token.isEmpty()) {
            m_attestationToken = token;
            m_attestationExpiry = now().addSecs(seconds(answer.value(QLatin1String("ttl")), 3600));
        }
    }
    co_return copyOf(m_attestationToken);
}
