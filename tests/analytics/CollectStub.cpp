/*
 * Accepts connections on loopback, gathers the bytes of each socket in its own buffer and cuts
 * complete HTTP requests out of it. Each request is recorded first, then answered unless the stub
 * is silent, then announced with received(). All of it runs on the event loop of the stub's
 * thread, so a test has to let that loop run.
 */
#include "CollectStub.h"

#include <QJsonDocument>
#include <QTcpSocket>

CollectStub::CollectStub(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

CollectStub::~CollectStub()
{
    // Sockets die with the server, after our members: cut them loose first.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        // Deleting an open socket can emit disconnected, whose handler would use m_buffers.
        socket->disconnect(this);
        delete socket;
    }
}

bool CollectStub::listen()
{
    // Port 0 lets the system pick a free one, which baseUrl() then reports.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl CollectStub::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QList<QJsonObject> CollectStub::events() const
{
    QList<QJsonObject> all;
    for (const Request &request : m_requests) {
        for (const QJsonValue &event : request.body.value(QStringLiteral("events")).toArray())
            all.append(event.toObject());
    }
    return all;
}

void CollectStub::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once; the loop takes out what is complete
    // and leaves the rest for the next read.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Stays 0 without a Content-Length header, which makes the body empty.
        qsizetype length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // With the headers ending at 100 and a length of 20, it waits for 100 + 4 + 20 = 124
        // bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        Request request;
        request.method = requestLine.value(0);
        request.target = QUrl(QString::fromLatin1(requestLine.value(1)));
        request.body = QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object();
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);
        if (!m_silent) {
            const QByteArray answer = "{}";
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\nContent-Type: application/json\r\n"
                          "Content-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        }
        emit received();
    }
}
