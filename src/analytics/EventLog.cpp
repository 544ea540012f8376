#include "EventLog.h"

#include "TextCut.h"
#include "platform/ApplicationState.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace analytics {
namespace {

// A value may carry 100 characters; the service counts UTF-16 units, so a value is cut to the
// whole characters that fit in 100 of them. A longer value would be refused, and the refused
// batch would block the queue behind it for good.
constexpr qsizetype kMaxValueLength = 100;
constexpr qsizetype kMaxParams = 25;
constexpr qsizetype kErrorLength = 90;

bool isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}$"));
    return pattern.match(name).hasMatch();
}

// A parameter value the service accepts: a number, a flag, or text of at most 100 characters.
std::optional<QJsonValue> paramValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QJsonValue(firstCharactersWithin(value.toString(), kMaxValueLength));
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return value;
    default:
        return std::nullopt;
    }
}

// Each event carries the time it was logged (it may be sent much later); the request's own
// timestamp is the oldest of them, for services that read only that one.
QJsonObject wireEvent(const QueuedEvent &event)
{
    return QJsonObject{{QStringLiteral("name"), event.name},
                       {QStringLiteral("params"), event.params},
                       {QStringLiteral("timestamp_micros"), QJsonValue(event.timestampMicros)}};
}

qsizetype jsonSize(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).size();
}

} // namespace

EventLog::EventLog(AnalyticsEndpoint endpoint, QString directory, platform::ApplicationState *state, Options options,
                   QObject *parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_options(options)
    , m_queue(std::make_shared<EventQueue>(std::move(directory), options.capacity))
    , m_network(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { runScheduledSend(); });
    m_persistRetry.setSingleShot(true);
    m_persistRetry.setInterval(20);
    connect(&m_persistRetry, &QTimer::timeout, this, [this] { persistUnsaved(false); });
    if (state) {
        connect(state, &platform::ApplicationState::stateChanged, this, [this](platform::ApplicationState::State s) {
            if (s == platform::ApplicationState::State::Background)
                sendNow();
        });
    }
    // Whatever an earlier run left queued goes out at start.
    scheduleSend(std::chrono::milliseconds{0});
}

EventLog::~EventLog()
{
    // Suspended sends resume when their replies are aborted; they must find us gone.
    *m_alive = false;
    m_timer.stop();
    persistUnsaved(true); // at the end, waiting for the folder is fine
    const auto replies = m_replies;
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply)
            reply->abort();
    }
}

QString EventLog::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/analytics");
}

void EventLog::logGeneration(const QString &stage, const QString &mode, const std::optional<QString> &templateId,
                             const std::optional<QString> &error)
{
    QJsonObject params{{QStringLiteral("mode"), mode}};
    if (templateId)
        params.insert(QStringLiteral("template_id"), *templateId);
    if (error)
        params.insert(QStringLiteral("error"), firstCharacters(*error, kErrorLength));
    logEvent(QStringLiteral("generation_") + stage, params);
}

void EventLog::logDeepLinkOpen(const QUrl &url)
{
    logEvent(QStringLiteral("deep_link_open"),
             QJsonObject{{QStringLiteral("host"), url.host()}, {QStringLiteral("path"), url.path()}});
}

void EventLog::logTemplateOpen(const QString &templateId, const QString &source)
{
    logEvent(QStringLiteral("template_open"),
             QJsonObject{{QStringLiteral("template_id"), templateId}, {QStringLiteral("source"), source}});
}

void EventLog::logOnboardingComplete(int interests)
{
    logEvent(QStringLiteral("onboarding_complete"), QJsonObject{{QStringLiteral("interests"), interests}});
}

void EventLog::logEvent(const QString &name, const QVariantMap &params)
{
    logEvent(name, QJsonObject::fromVariantMap(params));
}

void EventLog::logEvent(const QString &name, const QJsonObject &params)
{
    // An event the service would refuse would block the queue behind it: drop it here.
    if (!isValidName(name)) {
        qWarning("analytics: event name '%s' is not valid; event dropped", qPrintable(name));
        return;
    }
    QJsonObject clean;
    for (auto it = params.begin(); it != params.end() && clean.size() < kMaxParams; ++it) {
        const auto value = paramValue(it.value());
        if (isValidName(it.key()) && value)
            clean.insert(it.key(), *value);
    }
    enqueue(QueuedEvent{QUuid::createUuid().toString(QUuid::Id128), name, clean,
                        QDateTime::currentMSecsSinceEpoch() * 1000});
}

void EventLog::enqueue(QueuedEvent event)
{
    m_unsaved.append(std::move(event));
    persistUnsaved(false);
    if (m_unsaved.size() > m_queue->capacity())
        m_unsaved.removeFirst();
    // One trim at a time: until it lands, the queue still looks long to later events.
    if (m_queue->needsTrim() && !m_trimming->exchange(true)) {
        (void)QtConcurrent::run([queue = m_queue, trimming = m_trimming] {
            queue->remove({});
            trimming->store(false);
        });
    }
    scheduleSend(m_options.sendDelay);
}

// Writes the events not on disk yet, oldest first. Without `wait`, a folder that another writer
// holds (a rewrite after a send syncing to disk) is tried again moments later, so the UI thread
// never waits for it. A folder that refuses writes is tried again with the next event or send.
bool EventLog::persistUnsaved(bool wait)
{
    while (!m_unsaved.isEmpty()) {
        const EventQueue::AppendResult result = m_queue->append(m_unsaved.constFirst(), wait);
        if (result != EventQueue::AppendResult::Written) {
            if (result == EventQueue::AppendResult::Busy)
                m_persistRetry.start();
            return false;
        }
        m_unsaved.removeFirst();
    }
    return true;
}

QList<QueuedEvent> EventLog::queued() const
{
    // Events not on disk yet are always the newest.
    QList<QueuedEvent> all = m_queue->pending() + m_unsaved;
    if (all.size() > m_queue->capacity())
        all.remove(0, all.size() - m_queue->capacity());
    return all;
}

QUrl EventLog::collectUrl() const
{
    QUrl url = m_endpoint.url;
    QString path = url.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/mp/collect"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("firebase_app_id"), m_endpoint.appId);
    query.addQueryItem(QStringLiteral("api_secret"), m_endpoint.apiSecret);
    url.setQuery(query);
    return url;
}

void EventLog::scheduleSend(std::chrono::milliseconds delay, bool ignoreBackoff)
{
    using namespace std::chrono;
    milliseconds effective = delay;
    if (!ignoreBackoff && !m_notBefore.hasExpired())
        effective = std::max(effective, duration_cast<milliseconds>(m_notBefore.remainingTimeAsDuration()));
    if (m_timer.isActive() && m_timer.remainingTimeAsDuration() <= effective)
        return;
    m_timer.start(effective);
}

void EventLog::sendNow()
{
    m_notBefore = QDeadlineTimer();
    scheduleSend(std::chrono::milliseconds{0}, true);
}

QCoro::Task<> EventLog::runScheduledSend()
{
    if (m_sending) {
        m_sendAgain = true;
        co_return;
    }
    m_sending = true;
    const auto alive = m_alive;
    const Outcome outcome = co_await sendQueued(QDeadlineTimer(QDeadlineTimer::Forever));
    if (!*alive)
        co_return;
    m_sending = false;
    if (outcome == Outcome::Failed) {
        m_backoff = m_backoff.count() == 0 ? m_options.retryDelay : std::min(m_backoff * 2, m_options.maxRetryDelay);
        m_notBefore = QDeadlineTimer(m_backoff);
        emit sendFailed();
        scheduleSend(m_backoff);
    } else {
        m_backoff = std::chrono::milliseconds{0};
    }
    if (m_sendAgain) {
        m_sendAgain = false;
        scheduleSend(m_options.sendDelay);
    }
    emit senderIdle();
}

QCoro::Task<bool> EventLog::flush(std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    const auto alive = m_alive;
    while (m_sending && !deadline.hasExpired()) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        co_await qCoro(this, &EventLog::senderIdle, remaining);
        if (!*alive)
            co_return false;
    }
    if (!m_sending && !deadline.hasExpired()) {
        m_sending = true;
        const Outcome outcome = co_await sendQueued(deadline);
        if (!*alive)
            co_return false;
        m_sending = false;
        if (outcome == Outcome::Failed)
            emit sendFailed();
        if (m_sendAgain) {
            m_sendAgain = false;
            scheduleSend(m_options.sendDelay);
        }
        emit senderIdle();
    }
    co_return m_unsaved.isEmpty() && m_queue->pending().isEmpty();
}

QCoro::Task<EventLog::Outcome> EventLog::sendQueued(QDeadlineTimer deadline)
{
    using namespace std::chrono;
    const auto alive = m_alive;
    const auto queue = m_queue;
    persistUnsaved(false);
    for (;;) {
        if (deadline.hasExpired())
            co_return Outcome::OutOfTime;
        // Reading and rewriting the queue happen off the UI thread.
        // (Futures are named: temporaries inside co_await expressions trip this compiler.)
        QFuture<std::pair<QList<QueuedEvent>, QString>> reading =
            QtConcurrent::run([queue] { return std::pair(queue->pending(), queue->instanceId()); });
        const std::pair<QList<QueuedEvent>, QString> read = co_await reading;
        const QList<QueuedEvent> &events = read.first;
        const QString &instance = read.second;
        if (!*alive)
            co_return Outcome::Failed;
        if (events.isEmpty())
            co_return Outcome::Empty;

        QJsonArray wire;
        QSet<QString> ids;
        qsizetype size = jsonSize(QJsonObject{{QStringLiteral("app_instance_id"), instance},
                                              {QStringLiteral("timestamp_micros"), QJsonValue(events.constFirst().timestampMicros)},
                                              {QStringLiteral("events"), QJsonArray()}});
        for (const QueuedEvent &event : events) {
            const QJsonObject object = wireEvent(event);
            const qsizetype eventSize = jsonSize(object) + 1;
            if (wire.size() == kMaxBatch || (!wire.isEmpty() && size + eventSize >= kMaxBody))
                break;
            wire.append(object);
            ids.insert(event.id);
            size += eventSize;
        }
        const QJsonObject body{
            {QStringLiteral("app_instance_id"), instance},
            {QStringLiteral("timestamp_micros"), QJsonValue(events.constFirst().timestampMicros)},
            {QStringLiteral("events"), wire},
        };

        QNetworkRequest request(collectUrl());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        milliseconds timeout = m_options.requestTimeout;
        if (!deadline.isForever())
            timeout = std::min(timeout, duration_cast<milliseconds>(deadline.remainingTimeAsDuration()));
        request.setTransferTimeout(int(std::max<qint64>(1, timeout.count())));
        QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        m_replies.append(reply);
        co_await reply;
        if (!*alive)
            co_return Outcome::Failed;
        m_replies.removeAll(reply);
        reply->deleteLater();
        // Any 2xx means the service has the events, whatever else the transfer reported.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299)
            co_return Outcome::Failed;

        QFuture<bool> removing = QtConcurrent::run([queue, ids] { return queue->remove(ids); });
        co_await removing;
        if (!*alive)
            co_return Outcome::Failed;
        emit batchSent(int(ids.size()));
    }
}

} // namespace analytics
