/*
 * Translates between HTTP messages and the server's own types: it reads bodies, parameters and
 * tokens, and writes JSON answers in the different error forms. Each error form ends in
 * sendJson(), which sets status, body and content type together. The helpers keep no changing
 * state, so handlers can use them from several threads.
 */
#include "Http.h"

#include "core/Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <chrono>

namespace http {

QByteArray body(const httplib::Request &req)
{
    return QByteArray::fromStdString(req.body);
}

// A missing parameter gives a null string and an empty one an empty string; isEmpty() is true for
// both.
QString param(const httplib::Request &req, const char *name)
{
    return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

void sendJson(httplib::Response &res, int status, const QByteArray &json)
{
    res.status = status;
    res.set_content(json.constData(), size_t(json.size()), "application/json; charset=utf-8");
}

void sendJson(httplib::Response &res, int status, const QJsonObject &json)
{
    sendJson(res, status, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// Works on UTF-8 bytes. Characters beyond ASCII pass through unchanged, and only quotes,
// backslashes and control characters are escaped.
QByteArray jsonString(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        // Where char is signed, the byte 0xC3 would be negative and pass for a control character
        // in the test below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

QString statusForHttp(int httpStatus)
{
    switch (httpStatus) {
    case 400: return QStringLiteral("INVALID_ARGUMENT");
    case 401: return QStringLiteral("UNAUTHENTICATED");
    case 403: return QStringLiteral("PERMISSION_DENIED");
    case 404: return QStringLiteral("NOT_FOUND");
    case 405: return QStringLiteral("INVALID_ARGUMENT");
    case 409: return QStringLiteral("ALREADY_EXISTS");
    case 413: return QStringLiteral("INVALID_ARGUMENT");
    case 414: return QStringLiteral("INVALID_ARGUMENT");
    case 429: return QStringLiteral("RESOURCE_EXHAUSTED");
    case 501: return QStringLiteral("UNIMPLEMENTED");
    case 503: return QStringLiteral("UNAVAILABLE");
    // Statuses without a case fall back by range: 502 gives INTERNAL, 418 gives INVALID_ARGUMENT.
    default: return httpStatus >= 500 ? QStringLiteral("INTERNAL") : QStringLiteral("INVALID_ARGUMENT");
    }
}

void sendError(httplib::Response &res, int httpStatus, const QString &status, const QString &message)
{
    sendJson(res, httpStatus,
             QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), httpStatus},
                                                               {QStringLiteral("message"), message},
                                                               {QStringLiteral("status"), status}}}});
}

void sendError(httplib::Response &res, const protocol::CallableError &error)
{
    sendError(res, protocol::httpStatusFor(error.code), protocol::statusName(error.code), error.message);
}

void sendAuthError(httplib::Response &res, int httpStatus, const QString &code, const QString &detail)
{
    // With a detail, code and detail are joined as "CODE : detail"; without one the code stands
    // alone. The same text goes into the outer message and the entry in "errors".
    const QString message = detail.isEmpty() ? code : code + QStringLiteral(" : ") + detail;
    sendJson(res, httpStatus,
             QJsonObject{{QStringLiteral("error"),
                          QJsonObject{{QStringLiteral("code"), httpStatus},
                                      {QStringLiteral("message"), message},
                                      {QStringLiteral("errors"),
                                       QJsonArray{QJsonObject{{QStringLiteral("message"), message},
                                                              {QStringLiteral("reason"), QStringLiteral("invalid")},
                                                              {QStringLiteral("domain"), QStringLiteral("global")}}}}}}});
}

void sendCallableError(httplib::Response &res, const protocol::CallableError &error)
{
    sendJson(res, protocol::httpStatusFor(error.code), protocol::encodeError(error));
}

// The reason is written only on failure, and the pointer must not be null. Valid JSON with an
// array at the top is refused as well.
std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *reason)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *reason = QStringLiteral("malformed JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *reason = QStringLiteral("the body must be a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

// Three outcomes: no header gives nullopt, another scheme gives an empty token, and a bearer
// header gives its token. Callers can thus tell a client that sent no credentials from one that
// sent unusable ones.
std::optional<QByteArray> bearerToken(const httplib::Request &req)
{
    if (!req.has_header("Authorization"))
        return std::nullopt;
    const QByteArray value = QByteArray::fromStdString(req.get_header_value("Authorization")).trimmed();
    // "Bearer " is seven characters, compared without regard to case. A header of just "Bearer "
    // is trimmed to six and gives an empty token.
    if (value.size() < 7 || value.left(7).toLower() != "bearer ")
        return QByteArray();
    return value.mid(7).trimmed();
}

bool isAdmin(const Context &ctx, const httplib::Request &req)
{
    const auto token = bearerToken(req);
    // A request without the header is no admin. The constant-time comparison does not reveal how
    // much of a guess was right.
    return token && crypto::equalConstantTime(*token, ctx.secrets.adminToken);
}

QString publicBaseUrl(const Context &ctx, const httplib::Request &req)
{
    // Accepts a name or IPv4 address, or an IPv6 address in brackets, each with an optional port.
    // Slashes, quotes and spaces do not match, so the header cannot add a path or break out of the
    // JSON text this URL is put into.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$|^\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?$"));
    const QString host = QString::fromStdString(req.get_header_value("Host"));
    if (!host.isEmpty() && host.size() <= 255 && hostPattern.match(host).hasMatch())
        return QStringLiteral("http://") + host;
    return QStringLiteral("http://%1:%2").arg(ctx.settings.host).arg(ctx.settings.port);
}

QByteArray resolveMedia(const QByteArray &json, const QString &baseUrl)
{
    // Matches the text of compact JSON exactly; with a space after the colon nothing would be
    // replaced. Including the key keeps "{media}/" in other places untouched.
    static const QByteArray placeholder = QByteArrayLiteral("\"stringValue\":\"{media}/");
    if (!json.contains(placeholder))
        return json;
    QByteArray out = json;
    out.replace(placeholder, "\"stringValue\":\"" + baseUrl.toUtf8() + "/media/");
    return out;
}

qint64 nowSeconds()
{
    using namespace std::chrono;
    // Whole seconds since the Unix epoch from the wall clock, the unit the token checks are given;
    // it can jump when the system time is set.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace http
