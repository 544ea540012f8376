#pragma once
// A functions service whose answers break off: it reads each request whole, sends a 200 status line and
// the first part of an answer, and closes the connection. What a dropped mobile connection looks like
// to the client; the real server cannot be made to do it on purpose.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

class CutAnswerServer : public QTcpServer {
public:
    // `head` is everything sent after the status line: headers, blank line and the partial body.
    explicit CutAnswerServer(QByteArray head) : m_head(std::move(head))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }

    // A plain JSON answer that announces more than it sends.
    static QByteArray plainAnswer()
    {
        return "Content-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"result\":{\"image\":\"iVBORw0KGgo";
    }
    // A stream without a Content-Type (as the platform sends it) that ends after one progress chunk.
    static QByteArray streamAnswer()
    {
        const QByteArray event = "data: {\"message\":{\"stage\":\"reading\",\"progress\":0.1}}\n\n";
        return "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(event.size(), 16) + "\r\n" + event + "\r\n";
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    int requests() const { return m_requests; }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return; // the body is still coming
        ++m_requests;
        m_buffers.remove(socket);
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n" + m_head);
        socket->disconnectFromHost();
    }

    QByteArray m_head;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_requests = 0;
};
