/*
 * Answers account and token requests for anonymous users, and exchanges debug tokens for
 * attestation tokens. Sign-up creates a user and hands out a short-lived signed ID token plus a
 * random refresh token; the refresh route trades that token for a new pair, and lookup turns an ID
 * token back into the account record. The store is given only SHA-256 hashes of refresh tokens, so
 * the plain value exists just in the answer to the client. Times change unit on the way:
 * microseconds from the store's clock, milliseconds in user records, seconds in tokens.
 */
#include "Auth.h"

#include "Http.h"
#include "core/Crypto.h"
#include "core/Jwt.h"
#include "TypedValue.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <algorithm>
#include <string>

namespace auth {

namespace {

// In seconds. Used both for the token's lifetime and for the ttl in the answer, so the two agree.
constexpr qint64 kAttestationTtl = 3600;

// Builds the sign-up answer. authTime is in seconds and is passed apart from the current time,
// because it marks the sign-in and not the issue of this token. The refresh route answers with
// other field names and so builds its own object.
QJsonObject idTokenAnswer(Context &ctx, const QString &uid, const QByteArray &refreshToken, qint64 authTime)
{
    const QByteArray idToken = jwt::issueIdToken(uid, ctx.settings.project, authTime, ctx.secrets.jwtSecret,
                                                 http::nowSeconds());
    return QJsonObject{{QStringLiteral("idToken"), QString::fromLatin1(idToken)},
                       {QStringLiteral("refreshToken"), QString::fromLatin1(refreshToken)},
                       {QStringLiteral("expiresIn"), QStringLiteral("3600")},
                       {QStringLiteral("localId"), uid}};
}

void signUp(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    QString reason;
    const QByteArray body = http::body(req);
    // An empty or blank body counts as an empty object, since an anonymous sign-up has nothing it
    // must send. Other text has to parse.
    const auto json = body.trimmed().isEmpty() ? std::optional<QJsonObject>(QJsonObject()) : http::jsonObject(body, &reason);
    if (!json)
        return http::sendAuthError(res, 400, QStringLiteral("INVALID_JSON"), reason);
    // Only anonymous accounts exist here.
    if (json->contains(QLatin1String("email")) || json->contains(QLatin1String("password"))
        || json->contains(QLatin1String("idToken")))
        return http::sendAuthError(res, 400, QStringLiteral("OPERATION_NOT_ALLOWED"),
                                   QStringLiteral("only anonymous sign-up is enabled"));
    // A new account starts with a full quota: how many one address may open is bounded.
    const QString address = QString::fromStdString(req.remote_addr);
    // Comes after the checks on the body, so a malformed or unsupported request does not use up
    // the address's allowance, and before any account is written.
    if (!ctx.signups.take(address)) {
        // At least 1, so that a wait rounded down to 0 does not invite an immediate retry.
        res.set_header("Retry-After", std::to_string(std::max<qint64>(1, ctx.signups.retryAfter(address).count())));
        return http::sendAuthError(res, 429, QStringLiteral("RESOURCE_EXHAUSTED"),
                                   QStringLiteral("Too many new accounts from this address. Please try again later."));
    }
    const QString uid = crypto::randomId(28);
    // 48 random bytes make 64 base64 characters with no padding, as 48 divides by 3.
    const QByteArray refreshToken = crypto::base64Url(crypto::randomBytes(48));
    // For example 1700000000123456 microseconds become 1700000000123 here, and 1700000000 seconds
    // as the token's authTime below.
    const qint64 nowMs = store::nowMicros() / 1000;
    // The user is stored before the answer is built, so the tokens handed out refer to an existing
    // account.
    ctx.store.createUser(uid, nowMs, crypto::sha256Hex(refreshToken));
    QJsonObject answer = idTokenAnswer(ctx, uid, refreshToken, nowMs / 1000);
    answer.insert(QStringLiteral("kind"), QStringLiteral("identitytoolkit#SignupNewUserResponse"));
    http::sendJson(res, 200, answer);
}

// Answers the record of the account that an ID token belongs to. The uid is taken from the
// verified token, not from a field the client could fill in freely.
void lookup(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        return http::sendAuthError(res, 400, QStringLiteral("INVALID_JSON"), reason);
    const QJsonValue idToken = json->value(QLatin1String("idToken"));
    if (!idToken.isString() || idToken.toString().isEmpty())
        return http::sendAuthError(res, 400, QStringLiteral("MISSING_ID_TOKEN"));
    // Uses the same project and secret as issueIdToken, so a token issued under other settings is
    // not accepted.
    const auto token = jwt::verifyIdToken(idToken.toString().toLatin1(), ctx.settings.project, ctx.secrets.jwtSecret,
                                          http::nowSeconds());
    if (!token)
        return http::sendAuthError(res, 400, QStringLiteral("INVALID_ID_TOKEN"));
    // A token can verify although its user is no longer in the store, hence the separate answer.
    const auto user = ctx.store.user(token->uid);
    if (!user)
        return http::sendAuthError(res, 400, QStringLiteral("USER_NOT_FOUND"));
    // The pair holds creation time first and last login second, both in milliseconds. The first
    // two times go out as decimal text; formatTimestamp takes microseconds, hence the factor 1000.
    const QJsonObject record{{QStringLiteral("localId"), token->uid},
                             {QStringLiteral("createdAt"), QString::number(user->first)},
                             {QStringLiteral("lastLoginAt"), QString::number(user->second)},
                             {QStringLiteral("lastRefreshAt"), protocol::formatTimestamp(user->second * 1000)},
                             {QStringLiteral("emailVerified"), false},
                             {QStringLiteral("providerUserInfo"), QJsonArray()}};
    http::sendJson(res, 200, QJsonObject{{QStringLiteral("kind"), QStringLiteral("identitytoolkit#GetAccountInfoResponse")},
                                         {QStringLiteral("users"), QJsonArray{record}}});
}

// Trades a refresh token for a new ID token and a new refresh token. Both body formats end in the
// same two strings, so the checks after them are shared.
void refresh(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    // The official clients post a form; a JSON body is accepted too.
    QString grantType, refreshToken;
    const QByteArray body = http::body(req);
    // Lower case and a prefix test accept variants such as "Application/JSON; charset=utf-8". Any
    // other type, or none, is read as a form.
    const QString contentType = QString::fromStdString(req.get_header_value("Content-Type")).toLower();
    if (contentType.startsWith(QLatin1String("application/json"))) {
        QString reason;
        const auto json = http::jsonObject(body, &reason);
        if (!json)
            return http::sendAuthError(res, 400, QStringLiteral("INVALID_JSON"), reason);
        grantType = json->value(QLatin1String("grant_type")).toString();
        refreshToken = json->value(QLatin1String("refresh_token")).toString();
    } else {
        // FullyDecoded undoes percent escapes, so the hash below is taken over the token as it was
        // issued.
        const QUrlQuery form(QString::fromUtf8(body));
        grantType = form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
        refreshToken = form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
    }
    // A field that is absent or not text arrives here as an empty string and is reported as
    // missing, not as invalid.
    if (grantType.isEmpty())
        return http::sendAuthError(res, 400, QStringLiteral("MISSING_GRANT_TYPE"));
    if (grantType != QLatin1String("refresh_token"))
        return http::sendAuthError(res, 400, QStringLiteral("INVALID_GRANT_TYPE"));
    if (refreshToken.isEmpty())
        return http::sendAuthError(res, 400, QStringLiteral("MISSING_REFRESH_TOKEN"));
    // Each exchange hands out a new token; the old one stops working after a short grace.
    const QByteArray nextToken = crypto::base64Url(crypto::randomBytes(48));
    // Old and new hash go to the store in a single call, which also yields the uid the old token
    // belongs to. The grace is configured in seconds and passed in milliseconds: 60 becomes 60000.
    const auto uid = ctx.store.rotateRefreshToken(crypto::sha256Hex(refreshToken.toUtf8()), crypto::sha256Hex(nextToken),
                                                  store::nowMicros() / 1000, qint64(ctx.settings.refreshGraceSeconds) * 1000);
    if (!uid)
        return http::sendAuthError(res, 400, QStringLiteral("INVALID_REFRESH_TOKEN"));
    const auto user = ctx.store.user(*uid);
    if (!user)
        return http::sendAuthError(res, 400, QStringLiteral("USER_NOT_FOUND"));
    const qint64 nowMs = store::nowMicros() / 1000;
    // Moves the last login time that lookup reports.
    ctx.store.touchUser(*uid, nowMs);
    // The authentication time is the account's creation time, the same moment signUp used, so
    // refreshing does not make the sign-in look newer. Only the issue time moves on.
    const QString idToken = QString::fromLatin1(
        jwt::issueIdToken(*uid, ctx.settings.project, user->first / 1000, ctx.secrets.jwtSecret, http::nowSeconds()));
    // The same signed token is sent as access_token and id_token, so clients may read either
    // field.
    http::sendJson(res, 200,
                   QJsonObject{{QStringLiteral("access_token"), idToken},
                               {QStringLiteral("expires_in"), QStringLiteral("3600")},
                               {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                               {QStringLiteral("refresh_token"), QString::fromLatin1(nextToken)},
                               {QStringLiteral("id_token"), idToken},
                               {QStringLiteral("user_id"), *uid},
                               {QStringLiteral("project_id"), ctx.settings.project}});
}

// Issues an attestation token for the app named in the path. matches[0] is the whole path, so the
// captured project and app id start at 1.
void exchangeDebugToken(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString project = QString::fromStdString(req.matches[1]);
    const QString appId = QString::fromStdString(req.matches[2]);
    if (project != ctx.settings.project)
        return http::sendError(res, 404, QStringLiteral("NOT_FOUND"), QStringLiteral("Project not found."));
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), reason);
    // The second spelling is tried only when the first is absent; a debugToken that is present but
    // null or of another type is refused.
    QJsonValue debugToken = json->value(QLatin1String("debugToken"));
    if (debugToken.isUndefined())
        debugToken = json->value(QLatin1String("debug_token"));
    if (!debugToken.isString() || debugToken.toString().isEmpty())
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("debugToken is required"));
    // Without enforcement attestation proves nothing, so any debug token is exchanged; with it, only the
    // configured one.
    if (ctx.settings.enforceAttestation
        && !crypto::equalConstantTime(debugToken.toString().toUtf8(), ctx.secrets.attestDebugToken))
        return http::sendError(res, 403, QStringLiteral("PERMISSION_DENIED"),
                               QStringLiteral("The debug token is not registered."));
    const QByteArray token = jwt::issueAttestationToken(appId, ctx.settings.project, ctx.secrets.jwtSecret,
                                                        http::nowSeconds(), kAttestationTtl);
    http::sendJson(res, 200, QJsonObject{{QStringLiteral("token"), QString::fromLatin1(token)},
                                         {QStringLiteral("ttl"), QStringLiteral("%1s").arg(kAttestationTtl)}});
}

} // namespace

// Registers the four POST routes. The handlers hold ctx by reference, so it must live as long as
// the server does.
void install(web::Router &server, Context &ctx)
{
    server.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp",
                [&ctx](const httplib::Request &req, httplib::Response &res) { signUp(ctx, req, res); });
    server.Post("/identitytoolkit.googleapis.com/v1/accounts:lookup",
                [&ctx](const httplib::Request &req, httplib::Response &res) { lookup(ctx, req, res); });
    server.Post("/securetoken.googleapis.com/v1/token",
                [&ctx](const httplib::Request &req, httplib::Response &res) { refresh(ctx, req, res); });
    // Each group stops at a slash but may contain colons: for apps/1:2:web:3:exchangeDebugToken
    // the app id is 1:2:web:3.
    server.Post(R"(/v1/projects/([^/]+)/apps/([^/]+):exchangeDebugToken)",
                [&ctx](const httplib::Request &req, httplib::Response &res) { exchangeDebugToken(ctx, req, res); });
}

} // namespace auth
