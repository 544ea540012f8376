/*
 * Carries the HTTP work under the backend's operations: postJson() builds a request, and send()
 * runs it under a timeout while keeping the reply in m_pending. The destructor uses that set
 * together with m_shuttingDown to end coroutines still waiting. The stored user is loaded on
 * construction, before any request is made.
 */
#include "Backend.h"

#include "BackendError.h"
#include "DeviceIdentifier.h"

#include "platform/Preferences.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

Backend::Backend(BackendConfig config, platform::Preferences &preferences, QObject *parent)
    : Backend(std::move(config), preferences, Options{}, parent)
{
}

// Members initialise in declaration order, so m_userFile must stay declared ahead of m_user, which
// is loaded through it.
Backend::Backend(BackendConfig config, platform::Preferences &preferences, Options options, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_preferences(preferences)
    , m_options(options)
    , m_network(new QNetworkAccessManager(this))
    , m_userFile(StoredUserFile::pathBeside(preferences.fileName()))
    , m_user(m_userFile.load())
{
}

Backend::~Backend()
{
    // Waiting coroutines resume right here (an aborted reply finishes at once) and must see that
    // this object is going: send() and throwIfGone() turn that into CancelledError.
    m_shuttingDown = true;
    // Taken out first, so that nothing resumed by abort() can alter the set being walked.
    const QSet<QNetworkReply *> pending = std::exchange(m_pending, {});
    for (QNetworkReply *reply : pending)
        reply->abort();
    // Wakes coroutines that wait on a signal instead of a reply, such as idToken(), whose
    // throwIfGone() needs the flag set above.
    Q_EMIT signInSettled();
    Q_EMIT tokenRefreshSettled();
    Q_EMIT appConfigSettled();
}

void Backend::throwIfGone() const
{
    if (m_shuttingDown)
        throw CancelledError();
}

QDateTime Backend::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<Backend::HttpReply> Backend::send(QNetworkRequest request, QByteArray verb, QByteArray body,
                                              std::chrono::milliseconds timeout,
                                              std::function<void(QNetworkReply *)> onStarted)
{
    // A call begun during shutdown fails here, before it can add a reply that the destructor's
    // loop would miss.
    throwIfGone();
    // The object may be destroyed while the reply is awaited, so self is tested before a member is
    // touched again.
    QPointer<Backend> self(this);
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);
    m_pending.insert(reply);
    if (onStarted)
        onStarted(reply);

    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The reference to timedOut holds because the timer lives in the same coroutine frame and
    // cannot outlast it.
    connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    timer.start(timeout);

    co_await reply;
    timer.stop();
    reply->deleteLater();
    if (!self || self->m_shuttingDown)
        throw CancelledError();
    m_pending.remove(reply);

    HttpReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // With no HTTP answer, as for a refused connection, the attribute is invalid and the status
    // becomes 0.
    result.status = status.isValid() ? status.toInt() : 0;
    // An aborted reply is closed; reading it would only log a warning.
    if (reply->isOpen())
        result.body = reply->readAll();
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.timedOut = timedOut;
    co_return result;
}

QCoro::Task<Backend::HttpReply> Backend::postJson(QUrl url, QJsonObject body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // (co_return co_await miscompiles on GCC 12: the awaited result is destroyed twice.)
    HttpReply reply = co_await send(request, QByteArrayLiteral("POST"), QJsonDocument(body).toJson(QJsonDocument::Compact),
                                    m_options.requestTimeout);
    co_return reply;
}

QString Backend::deviceIdentifier()
{
    if (m_deviceId.isEmpty())
        m_deviceId = resolveDeviceIdentifier(m_preferences, vendorIdentifier());
    return m_deviceId;
}
