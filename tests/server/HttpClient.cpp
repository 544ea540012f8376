/*
 * Sends one request and blocks the caller until the answer is in or the time runs out, then
 * returns it by value. The http function waits on Qt's asynchronous network manager with a local
 * event loop, and get and postJson go through it. rawRequest writes its bytes to a plain socket
 * instead and parses the status line, headers and body itself. Both ways store header names in
 * lower case, which the lookup in HttpReply depends on, and both leave the status at 0 when no
 * answer came. bearer and signJwt make the credentials that go into the headers.
 */
#include "HttpClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
QNetworkAccessManager &manager()
{
    // Built on the first request, not at program start, because a QNetworkAccessManager needs the
    // application object to exist. Later requests share it.
    static QNetworkAccessManager nam;
    return nam;
}
} // namespace

HttpReply http(const QByteArray &method, const QString &url, const QByteArray &body, const Headers &headers, int timeoutMs)
{
    QNetworkRequest request{QUrl(url)};
    // A redirect comes back as its own 3xx status instead of the answer of its target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    bool typed = false;
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
        typed = typed || name.toLower() == "content-type";
    }
    // JSON is only a default: a content type passed in any letter case wins, and a request without
    // a body gets none.
    if (!typed && !body.isEmpty())
        request.setRawHeader("Content-Type", "application/json");
    // HEAD through its own call: as a custom verb the reply would wait for a body that never comes.
    QNetworkReply *reply = method == "HEAD" ? manager().head(request) : manager().sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that has already finished will not signal again, so entering the loop would sit out
    // the whole timeout.
    if (!reply->isFinished())
        loop.exec();
    HttpReply out;
    // Still unfinished means that the timer ended the loop. The request is dropped and the
    // untouched reply, status 0, is returned.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return out;
    }
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        out.headers.insert(pair.first.toLower(), pair.second);
    reply->deleteLater();
    return out;
}

HttpReply get(const QString &url, const Headers &headers)
{
    return http("GET", url, {}, headers);
}

HttpReply postJson(const QString &url, const QJsonObject &body, const Headers &headers)
{
    return http("POST", url, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

HttpReply rawRequest(int port, const QByteArray &request, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    HttpReply out;
    if (!socket.waitForConnected(timeoutMs))
        return out;
    socket.write(request);
    socket.flush();
    QByteArray data;
    // The clock starts again after connecting, so connecting and reading may each take up to
    // timeoutMs.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (QDateTime::currentMSecsSinceEpoch() < deadline) {
        // Waiting in slices of 100 ms lets the loop notice the deadline and a closed connection. A
        // slice without data on an open socket just goes round again.
        if (socket.waitForReadyRead(100))
            data += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
        const int headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            // Stop once Content-Length bytes have arrived (the server may keep the connection open).
            const QByteArray head = data.left(headerEnd).toLower();
            const int at = head.indexOf("content-length:");
            if (at >= 0) {
                const int end = head.indexOf("\r\n", at);
                // 15 is the length of "content-length:". For "content-length: 42" the rest is "
                // 42", trimmed to 42, so with headerEnd at 100 reading stops at 100 + 4 + 42 = 146
                // bytes. When it is the last header there is no line end after it, and -1 takes
                // everything that is left.
                const int length = head.mid(at + 15, end < 0 ? -1 : end - at - 15).trimmed().toInt();
                if (data.size() >= headerEnd + 4 + length)
                    break;
            }
        }
    }
    data += socket.readAll();
    const int headerEnd = data.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = data.left(data.indexOf("\r\n")).split(' ');
    out.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    if (headerEnd >= 0) {
        // mid(1) skips the status line. Splitting at the line feed leaves a carriage return on
        // each line, which trimmed() removes.
        for (const QByteArray &line : data.left(headerEnd).split('\n').mid(1)) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                out.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        out.body = data.mid(headerEnd + 4);
    }
    return out;
}

Headers bearer(const QString &token)
{
    return bearer(token.toUtf8());
}

Headers bearer(const QByteArray &token)
{
    return {{"Authorization", "Bearer " + token}};
}

// The signature is HMAC-SHA256 whatever alg says, so "HS512" gives a token whose label does not
// fit its signature. "none" gives an empty third part after the last dot.
QByteArray signJwt(const QJsonObject &claims, const QByteArray &secret, const QByteArray &alg)
{
    const auto b64 = [](const QByteArray &d) {
        return d.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const QByteArray header = b64(QJsonDocument(QJsonObject{{"alg", QString::fromLatin1(alg)}, {"typ", "JWT"}})
                                      .toJson(QJsonDocument::Compact));
    const QByteArray payload = b64(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray input = header + '.' + payload;
    if (alg == "none")
        return input + '.';
    return input + '.' + b64(QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256));
}
