/*
 * Receives push messages over HTTP: it keeps a persistent token, posts topic subscriptions one at
 * a time, then holds an event stream open. registerForRemoteNotifications() must come before
 * subscribe(), which ignores topics while there is no token. sendNextSubscription() repeats until
 * no topic is missing and then opens the stream. readStream() splits the bytes into lines, and
 * dispatchEvent() turns a finished event into messageReceived(). When a post fails or the stream
 * ends, retryLater() starts a timer that leads back to connectNow().
 */
#include "ServerPushMessaging.h"

#include "Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QUuid>

namespace platform {
namespace {
// An event larger than this is not ours; the stream is dropped and reopened.
constexpr qsizetype kMaxEventBytes = 64 * 1024;
}

ServerPushMessaging::ServerPushMessaging(Endpoint endpoint, QObject *parent)
    : ServerPushMessaging(std::move(endpoint), Preferences::standard(), parent)
{
}

ServerPushMessaging::ServerPushMessaging(Endpoint endpoint, Preferences &preferences, QObject *parent)
    : PushMessaging(parent)
    , m_endpoint(std::move(endpoint))
    , m_preferences(preferences)
    , m_network(new QNetworkAccessManager(this))
{
    qRegisterMetaType<platform::PushMessage>();
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ServerPushMessaging::connectNow);
}

ServerPushMessaging::~ServerPushMessaging()
{
    m_retry.stop();
    // abort() emits finished() at once, so the handlers run here, while the members they use still
    // exist.
    if (m_request)
        m_request->abort();
    if (m_stream)
        m_stream->abort();
}

void ServerPushMessaging::setRetryDelays(int firstMs, int maxMs)
{
    m_firstDelayMs = firstMs;
    m_maxDelayMs = maxMs;
    m_delayMs = firstMs;
}

QUrl ServerPushMessaging::url(const QString &path) const
{
    // A path or query in baseUrl is replaced, not extended.
    QUrl u = m_endpoint.baseUrl;
    u.setPath(path);
    u.setQuery(QString());
    return u;
}

void ServerPushMessaging::registerForRemoteNotifications()
{
    // Taken from memory, then from the preferences, and created only when both are empty. The new
    // token is 32 hexadecimal digits and is saved for later launches.
    if (m_token.isEmpty()) {
        m_token = m_preferences.value(kTokenKey).toString();
        if (m_token.isEmpty()) {
            m_token = QUuid::createUuid().toString(QUuid::Id128);
            m_preferences.setValue(kTokenKey, m_token);
        }
    }
    // Handed out from the event loop, as a platform would.
    QMetaObject::invokeMethod(this, [this] { emit registrationTokenReceived(m_token); }, Qt::QueuedConnection);
}

void ServerPushMessaging::subscribe(const QString &topic)
{
    if (m_token.isEmpty() || topic.isEmpty())
        return;
    m_topics.insert(topic);
    // A post in flight or a waiting retry works out the missing topics afresh when it continues,
    // so it picks up this one. If the stream is already open, the subscription is posted beside
    // it.
    if (!m_request && !m_retry.isActive())
        connectNow();
}

void ServerPushMessaging::connectNow()
{
    if (!m_endpoint.baseUrl.isValid() || m_endpoint.baseUrl.isRelative())
        return; // no backend configured: no remote messages
    sendNextSubscription();
}

void ServerPushMessaging::sendNextSubscription()
{
    const QSet<QString> missing = m_topics - m_subscribed;
    if (missing.isEmpty()) {
        if (!m_stream)
            openStream();
        return;
    }
    const QString topic = *missing.begin();
    QNetworkRequest request(url(QStringLiteral("/push/v1/subscribe")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A stalled post is aborted and then takes the same retry path as other errors.
    request.setTransferTimeout(30000);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), m_token},
                                                      {QStringLiteral("topic"), topic}})
                                .toJson(QJsonDocument::Compact);
    QNetworkReply *reply = m_network->post(request, body);
    m_request = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, topic] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any status but 200 counts as failure, even another success code. The topic is not marked
        // as confirmed, so the retry posts it again.
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            retryLater();
            return;
        }
        m_subscribed.insert(topic);
        sendNextSubscription();
    });
}

void ServerPushMessaging::openStream()
{
    QUrl streamUrl = url(QStringLiteral("/push/v1/stream"));
    streamUrl.setQuery(QUrlQuery{{QStringLiteral("token"), m_token}});
    QNetworkRequest request(streamUrl);
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!m_lastEventId.isEmpty())
        request.setRawHeader("Last-Event-ID", m_lastEventId);
    // Half an event from the previous stream must not run into the first one of this stream.
    // m_lastEventId is kept, because resuming depends on it.
    m_buffer.clear();
    m_eventData.clear();
    m_eventId.clear();
    m_streamOpen = false;
    QNetworkReply *reply = m_network->get(request);
    m_stream = reply;
    connect(reply, &QNetworkReply::readyRead, this, &ServerPushMessaging::readStream);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Cleared now, not when the reply is deleted later, because sendNextSubscription() opens a
        // stream only while this is null.
        if (m_stream == reply)
            m_stream = nullptr;
        m_streamOpen = false;
        retryLater();
    });
}

void ServerPushMessaging::readStream()
{
    QNetworkReply *reply = m_stream;
    if (!reply)
        return;
    // The status is checked once, at the first data, so that an error page is not parsed as
    // events. Aborting leads to finished() and from there to a retry.
    if (!m_streamOpen) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            reply->abort();
            return;
        }
        m_streamOpen = true;
        // The delay is reset only by a working stream. Successful subscriptions followed by a
        // refused stream keep backing off.
        m_delayMs = m_firstDelayMs;
        emit streamOpened();
    }
    m_buffer += reply->readAll();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArray line = m_buffer.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // A blank line ends an event.
        if (line.isEmpty()) {
            dispatchEvent();
            continue;
        }
        if (line.startsWith(':'))
            continue; // comment: keeps the connection alive
        // "data: x" gives the field "data" and the value "x"; "data" without a colon has an empty
        // value. Just one leading space is removed, so further spaces belong to the value.
        const qsizetype colon = line.indexOf(':');
        const QByteArray field = colon < 0 ? line : line.left(colon);
        QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
        if (value.startsWith(' '))
            value.remove(0, 1);
        if (field == "data") {
            // Several data lines in one event are joined by newlines.
            if (!m_eventData.isEmpty())
                m_eventData += '\n';
            m_eventData += value;
        } else if (field == "id") {
            m_eventId = value;
        }
    }
    // The unfinished last line stays for the next read.
    m_buffer.remove(0, start);
    // Counts the unfinished line and the collected data together, so neither one endless line nor
    // many data lines can pass 65536 bytes unnoticed.
    if (m_buffer.size() + m_eventData.size() > kMaxEventBytes)
        reply->abort();
}

void ServerPushMessaging::dispatchEvent()
{
    // Recorded even when the event has no usable content, so that a reconnect resumes after it.
    if (!m_eventId.isEmpty())
        m_lastEventId = m_eventId;
    const QByteArray data = std::exchange(m_eventData, {});
    m_eventId.clear();
    if (data.isEmpty())
        return;
    // Malformed JSON gives an empty object, hence an empty title, and the event is dropped.
    const QJsonObject json = QJsonDocument::fromJson(data).object();
    const QString title = json.value(QLatin1String("title")).toString();
    if (title.isEmpty())
        return;
    PushMessage message;
    message.title = title;
    message.body = json.value(QLatin1String("body")).toString();
    message.userInfo = json.value(QLatin1String("data")).toObject().toVariantMap();
    emit messageReceived(message);
}

void ServerPushMessaging::retryLater()
{
    // With the default delays the waits are 1, 2, 4, 8, 16, 32 and then 60 seconds, since 64
    // exceeds the maximum. Starting an active timer restarts it, so one attempt at most is
    // pending.
    m_retry.start(m_delayMs);
    m_delayMs = std::min(m_delayMs * 2, m_maxDelayMs);
}

} // namespace platform
