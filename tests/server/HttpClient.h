#pragma once
// Blocking HTTP for server tests: a QNetworkAccessManager request waited on with a local event loop, and a
// raw socket request for paths a URL class would normalise.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

struct HttpReply {
    int status = 0; // 0: no answer (connection failed or timed out)
    QByteArray body;
    QMap<QByteArray, QByteArray> headers; // lower-case names

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray jsonArray() const { return QJsonDocument::fromJson(body).array(); }
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

HttpReply http(const QByteArray &method, const QString &url, const QByteArray &body = {}, const Headers &headers = {},
               int timeoutMs = 15000);
HttpReply get(const QString &url, const Headers &headers = {});
HttpReply postJson(const QString &url, const QJsonObject &body, const Headers &headers = {});
// Sends the bytes as they are (request line included) and reads the answer until the server closes.
HttpReply rawRequest(int port, const QByteArray &request, int timeoutMs = 10000);

Headers bearer(const QString &token);
Headers bearer(const QByteArray &token);

// HS256 JWT signing for forging test tokens.
QByteArray signJwt(const QJsonObject &claims, const QByteArray &secret, const QByteArray &alg = "HS256");
