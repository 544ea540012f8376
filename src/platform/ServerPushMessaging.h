#pragma once
#include "PushMessaging.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace platform {

class Preferences;

// Push messages from the backend's event stream:
//   POST {base}/push/v1/subscribe {"token","topic"}   GET {base}/push/v1/stream?token=T (server-sent events)
// The registration token is made on this device once and kept in the preferences. After the
// subscriptions are in place the stream stays open; when it drops, the client reconnects
// (resuming after the last message it saw) with a growing delay while the backend is away.
class ServerPushMessaging final : public PushMessaging
{
    Q_OBJECT
public:
    struct Endpoint {
        QUrl baseUrl; // scheme, host and port of the backend
    };
    static inline const QString kTokenKey = QStringLiteral("push_registration_token");

    explicit ServerPushMessaging(Endpoint endpoint, QObject *parent = nullptr);
    ServerPushMessaging(Endpoint endpoint, Preferences &preferences, QObject *parent = nullptr);
    ~ServerPushMessaging() override;

    void registerForRemoteNotifications() override;
    void subscribe(const QString &topic) override;

    QString token() const { return m_token; }
    bool isStreaming() const { return m_stream != nullptr && m_streamOpen; }
    // Delays between reconnection attempts: the first, and the most it grows to.
    void setRetryDelays(int firstMs, int maxMs);

signals:
    // The stream is open and messages can arrive (for tests and diagnostics).
    void streamOpened();

private:
    void connectNow();
    void sendNextSubscription();
    void openStream();
    void readStream();
    void dispatchEvent();
    void retryLater();
    QUrl url(const QString &path) const;

    Endpoint m_endpoint;
    Preferences &m_preferences;
    QNetworkAccessManager *m_network;
    QString m_token;
    QSet<QString> m_topics;     // wanted
    QSet<QString> m_subscribed; // confirmed by the backend
    QPointer<QNetworkReply> m_request;
    QPointer<QNetworkReply> m_stream;
    bool m_streamOpen = false;
    QByteArray m_buffer;
    QByteArray m_eventData;
    QByteArray m_eventId;
    QByteArray m_lastEventId;
    QTimer m_retry;
    int m_firstDelayMs = 1000;
    int m_maxDelayMs = 60000;
    int m_delayMs = 1000;
};

} // namespace platform
