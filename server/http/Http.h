#pragma once
// Helpers shared by the handlers: JSON bodies, the error forms of each service, tokens.
#include "Context.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <httplib.h>
#include <optional>

namespace http {

QByteArray body(const httplib::Request &req);
QString param(const httplib::Request &req, const char *name);
void sendJson(httplib::Response &res, int status, const QByteArray &json);
void sendJson(httplib::Response &res, int status, const QJsonObject &json);
QByteArray jsonString(const QString &text); // "text" with JSON escapes

// Documents, attestation, analytics, push, media: {"error":{"code","message","status"}}.
void sendError(httplib::Response &res, int httpStatus, const QString &status, const QString &message);
// The same form for an error outcome: its code gives the HTTP status and the status name.
void sendError(httplib::Response &res, const protocol::CallableError &error);
// Sign-in: {"error":{"code":400,"message":"CODE : detail","errors":[...]}}.
void sendAuthError(httplib::Response &res, int httpStatus, const QString &code, const QString &detail = {});
// Callables: {"error":{"status","message"}} with the status's HTTP code.
void sendCallableError(httplib::Response &res, const protocol::CallableError &error);

// The canonical status name of an HTTP status (400 → INVALID_ARGUMENT, 413 → INVALID_ARGUMENT, ...).
QString statusForHttp(int httpStatus);

// Parses a JSON object body; nullopt (with the reason) when it is not one.
std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *reason);

// The token of "Authorization: Bearer <token>", or nullopt when there is no such header.
std::optional<QByteArray> bearerToken(const httplib::Request &req);
bool isAdmin(const Context &ctx, const httplib::Request &req);

// "http://host:port" as the client reached us (Host header when well-formed, else the bound address).
QString publicBaseUrl(const Context &ctx, const httplib::Request &req);
// Rewrites stored "{media}/x" string values to "<base>/media/x" in document JSON text.
QByteArray resolveMedia(const QByteArray &json, const QString &baseUrl);

qint64 nowSeconds();

} // namespace http
