/*
 * Stores short messages by topic and streams them to clients as server-sent events. Handlers
 * validate their input and work on the store; a send then wakes PushHub, whose dispatcher thread
 * reads new messages and writes them to the open streams whose token has the topic. The store is
 * the queue, and a stream's cursor, the last message id it has passed, says where it goes on.
 * m_mutex guards the generation counter, the newly arrived streams and the thread handle. For
 * shutdown, stop must come before join.
 */
#include "Push.h"

#include "Http.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>
#include <map>

void PushHub::notify()
{
    {
        // Counting under the mutex means a waiter has either not yet checked the counter or is
        // already asleep and gets the wake-up; nothing falls between.
        std::lock_guard lock(m_mutex);
        ++m_generation;
    }
    m_cv.notify_all();
}

// True after a notify and after a plain timeout alike, false once the hub is stopping. A notify
// made before the call does not count, as the counter is read on entry.
bool PushHub::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const quint64 seen = m_generation;
    m_cv.wait_for(lock, timeout, [&] { return m_generation != seen || m_stopping; });
    return !m_stopping;
}

void PushHub::stop()
{
    // Set before notify takes the mutex, so a thread woken by it finds the flag set.
    m_stopping = true;
    notify();
}

PushHub::~PushHub()
{
    stop();
    join();
}

void PushHub::join()
{
    std::thread dispatcher;
    {
        // The handle is moved out under the lock, so a second caller finds nothing to join, and
        // joined without it, because dispatch needs the mutex to finish.
        std::lock_guard lock(m_mutex);
        dispatcher = std::move(m_dispatcher);
    }
    if (dispatcher.joinable())
        dispatcher.join();
}

void PushHub::attach(store::Store &store, const QString &token, qint64 cursor, std::shared_ptr<web::StreamWriter> writer)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            writer->close();
            return;
        }
        m_arrived.push_back(Stream{token, cursor, std::move(writer), std::chrono::steady_clock::now()});
        // The first stream starts the thread, which keeps using the store of that call, so that
        // store has to outlive it.
        if (!m_dispatcher.joinable())
            m_dispatcher = std::thread([this, &store] { dispatch(store); });
    }
    notify(); // what was stored after its cursor goes out now, not at the next tick
}

void PushHub::dispatch(store::Store &store)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Stream> streams;
    quint64 seen = 0;
    for (;;) {
        {
            // A message stored while the last round ran is not missed: the round counter moved.
            std::unique_lock lock(m_mutex);
            m_cv.wait_for(lock, std::chrono::seconds(1), [&] { return m_generation != seen || m_stopping; });
            seen = m_generation;
            if (m_stopping)
                break;
            // From here the round works on its own list without the mutex, so attach and notify do
            // not wait for store reads or client writes.
            std::move(m_arrived.begin(), m_arrived.end(), std::back_inserter(streams));
            m_arrived.clear();
        }
        std::erase_if(streams, [](const Stream &s) { return !s.writer->isOpen(); });
        if (streams.empty())
            continue;
        // An exception costs the rest of this round; cursors keep what they reached, and the next
        // round goes on from there.
        try {
            const qint64 last = store.lastPushMessageId();
            // With cursors 5 and 9 and a newest id of 12, reading starts after 5, and the second
            // stream skips ids up to 9. Pages must come in ascending id order, since the last id
            // of one is the start of the next.
            qint64 from = last;
            for (const Stream &s : streams)
                from = std::min(from, s.cursor);
            // Every message after the oldest cursor is read once, a page at a time, for all streams.
            std::map<QString, std::vector<QString>> topicsByToken;
            while (from < last) {
                const auto page = store.pushMessagesAfter(from);
                if (page.empty())
                    break;
                for (Stream &s : streams) {
                    if (s.cursor >= page.back().id)
                        continue;
                    auto topics = topicsByToken.find(s.token);
                    if (topics == topicsByToken.end())
                        topics = topicsByToken.emplace(s.token, store.topicsOf(s.token)).first;
                    for (const store::PushMessage &m : page) {
                        if (m.id <= s.cursor)
                            continue;
                        // Moved before the topic check, so a message on another topic is passed
                        // for good: subscribing later does not bring it to this stream.
                        s.cursor = m.id;
                        if (std::find(topics->second.begin(), topics->second.end(), m.topic) == topics->second.end())
                            continue;
                        s.writer->write("id: " + std::to_string(m.id) + "\nevent: message\ndata: " + m.payload.toStdString() + "\n\n");
                        s.lastWrite = Clock::now();
                    }
                }
                from = page.back().id;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "lumora-server: push streams: %s\n", e.what());
        }
        // An idle comment now and then finds clients that went away.
        const auto now = Clock::now();
        for (Stream &s : streams) {
            if (now - s.lastWrite >= std::chrono::seconds(15)) {
                s.writer->write(": ping\n\n");
                s.lastWrite = now;
            }
        }
    }
    // Streams that arrived after the last round are closed below too; later ones are closed by
    // attach itself, as m_stopping is set.
    for (Stream &s : streams)
        s.writer->close();
    std::lock_guard lock(m_mutex);
    for (Stream &s : m_arrived)
        s.writer->close();
    m_arrived.clear();
}

namespace push {

namespace {

const QRegularExpression kTopic(QStringLiteral("^[A-Za-z0-9_.~%\\-]{1,200}\\z"));
const QRegularExpression kToken(QStringLiteral("^[A-Za-z0-9_:.\\-]{8,256}\\z"));

// An empty result means refused, with the reason filled in; a valid token has at least 8
// characters, so the two cannot be confused.
QString checkedToken(const QString &token, QString *reason)
{
    if (!kToken.match(token).hasMatch()) {
        *reason = QStringLiteral("a registration token is 8-256 letters, digits or _:.-");
        return {};
    }
    return token;
}

void subscription(Context &ctx, const httplib::Request &req, httplib::Response &res, bool subscribe)
{
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), reason);
    const QString token = checkedToken(json->value(QLatin1String("token")).toString(), &reason);
    if (token.isEmpty())
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), reason);
    const QString topic = json->value(QLatin1String("topic")).toString();
    if (!kTopic.match(topic).hasMatch())
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("invalid topic name"));
    if (subscribe)
        ctx.store.subscribe(token, topic);
    else
        ctx.store.unsubscribe(token, topic);
    http::sendJson(res, 200, QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("topic"), topic}});
}

void stream(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    QString reason;
    const QString token = checkedToken(http::param(req, "token"), &reason);
    if (token.isEmpty())
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), reason);
    // The header comes first because a reconnecting client may repeat its old query: opened with
    // since=40 and having got 57, it sends Last-Event-ID 57 and goes on after that.
    QString since = QString::fromStdString(req.get_header_value("Last-Event-ID"));
    if (since.isEmpty())
        since = http::param(req, "since");
    bool ok = false;
    qint64 cursor = since.toLongLong(&ok);
    // Without a usable number the stream starts at the newest message, with no history; a cursor
    // of 0 is valid and does not fall back.
    if (!ok || cursor < 0)
        cursor = ctx.store.lastPushMessageId();
    res.set_header("Cache-Control", "no-cache");
    res.set_header("X-Accel-Buffering", "no");
    web::holdStream(res, "text/event-stream", [&ctx, token, cursor](const std::shared_ptr<web::StreamWriter> &writer) {
        writer->write("retry: 2000\n: connected\n\n");
        ctx.push.attach(ctx.store, token, cursor, writer);
    });
}

void sendHandler(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    if (!http::isAdmin(ctx, req))
        return http::sendError(res, 403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Missing or insufficient permissions."));
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), reason);
    const auto message = parseMessage(*json, &reason);
    if (!message)
        return http::sendError(res, 400, QStringLiteral("INVALID_ARGUMENT"), reason);
    const qint64 id = send(ctx.store, *message);
    // Woken after the insert; before it, the dispatcher could run a round without the message and
    // leave it to the next tick.
    ctx.push.notify();
    http::sendJson(res, 200, QJsonObject{{QStringLiteral("id"), id}});
}

} // namespace

std::optional<Message> parseMessage(const QJsonObject &json, QString *reason)
{
    Message m;
    m.topic = json.value(QLatin1String("topic")).toString();
    m.title = json.value(QLatin1String("title")).toString();
    m.body = json.value(QLatin1String("body")).toString();
    if (!kTopic.match(m.topic).hasMatch()) {
        *reason = QStringLiteral("invalid topic name");
        return std::nullopt;
    }
    if (m.title.isEmpty() || m.title.size() > 200 || m.body.size() > 2000) {
        *reason = QStringLiteral("a message needs a title (at most 200 characters) and a body of at most 2000");
        return std::nullopt;
    }
    const QJsonValue data = json.value(QLatin1String("data"));
    // Leaving data out is fine and gives an empty object; an explicit null is refused.
    if (!data.isUndefined() && !data.isObject()) {
        *reason = QStringLiteral("data must be an object of texts");
        return std::nullopt;
    }
    m.data = data.toObject();
    for (auto it = m.data.begin(); it != m.data.end(); ++it) {
        if (!it.value().isString() || it.value().toString().size() > 1000 || it.key().size() > 100) {
            *reason = QStringLiteral("data values must be texts");
            return std::nullopt;
        }
    }
    return m;
}

// Stores the message without waking the dispatcher; if the caller does not notify, open streams
// get it at the one-second tick.
qint64 send(store::Store &store, const Message &m)
{
    // The id is known only after the insert; clients take it from the event's "id:" line.
    const QJsonObject payload{{QStringLiteral("topic"), m.topic},
                              {QStringLiteral("title"), m.title},
                              {QStringLiteral("body"), m.body},
                              {QStringLiteral("data"), m.data}};
    // Compact JSON has no line breaks, which dispatch relies on to put the payload on a single
    // data line.
    return store.addPushMessage(m.topic, QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

void install(web::Router &server, Context &ctx)
{
    server.Post("/push/v1/subscribe",
                [&ctx](const httplib::Request &req, httplib::Response &res) { subscription(ctx, req, res, true); });
    server.Post("/push/v1/unsubscribe",
                [&ctx](const httplib::Request &req, httplib::Response &res) { subscription(ctx, req, res, false); });
    server.Get("/push/v1/stream", [&ctx](const httplib::Request &req, httplib::Response &res) { stream(ctx, req, res); });
    server.Post("/push/v1/send", [&ctx](const httplib::Request &req, httplib::Response &res) { sendHandler(ctx, req, res); });
}

} // namespace push
