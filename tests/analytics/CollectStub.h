#pragma once
// A loopback HTTP endpoint standing in for the analytics collector where a test needs what
// lumora-server does not offer: chosen error statuses, a peer that never answers, and the
// exact request boundaries. Records every request.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class CollectStub : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QUrl target;      // path and query as sent
        QJsonObject body; // the JSON body
    };

    explicit CollectStub(QObject *parent = nullptr);
    ~CollectStub() override;
    bool listen();
    QUrl baseUrl() const;

    void setStatus(int status) { m_status = status; } // answer for later requests
    void setSilent(bool silent) { m_silent = silent; } // read requests, never answer

    const QList<Request> &requests() const { return m_requests; }
    // Every event of every request, in arrival order.
    QList<QJsonObject> events() const;

signals:
    void received();

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_status = 204;
    bool m_silent = false;
};
