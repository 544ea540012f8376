#include "Push.h"

#include "Http.h"

#include <QJsonDocument>
#include <QRegularExpression>

void PushHub::notify()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
    }
    m_cv.notify_all();
}

bool PushHub::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const quint64 seen = m_generation;
    m_cv.wait_for(lock, timeout, [&] { return m_generation != seen || m_stopping; });
    return !m_stopping;
}

void PushHub::stop()
{
    m_stopping = true;
    notify();
}

namespace push {

namespace {

const QRegularExpression kTopic(QStringLiteral("^[A-Za-z0-9_.~%\\-]{1,200}\\z"));
const QRegularExpression kToken(QStringLiteral("^[A-Za-z0-9_:.\\-]{8,256}\\z"));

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
    QString since = QString::fromStdString(req.get_header_value("Last-Event-ID"));
    if (since.isEmpty())
        since = http::param(req, "since");
    bool ok = false;
    qint64 cursor = since.toLongLong(&ok);
    if (!ok || cursor < 0)
        cursor = ctx.store.lastPushMessageId();
    struct StreamState {
        qint64 cursor;
        bool greeted = false;
        int idleSeconds = 0;
    };
    auto state = std::make_shared<StreamState>(StreamState{cursor});
    res.set_header("Cache-Control", "no-cache");
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider("text/event-stream", [&ctx, token, state](size_t, httplib::DataSink &sink) {
        if (!state->greeted) {
            state->greeted = true;
            static const char hello[] = "retry: 2000\n: connected\n\n";
            return sink.write(hello, sizeof hello - 1);
        }
        if (ctx.push.stopping()) {
            sink.done();
            return false;
        }
        const auto messages = ctx.store.pushMessagesAfter(state->cursor);
        if (messages.empty()) {
            if (!ctx.push.wait(std::chrono::seconds(1))) {
                sink.done();
                return false;
            }
            // An idle comment now and then finds clients that went away.
            if (++state->idleSeconds < 15)
                return sink.is_writable();
            state->idleSeconds = 0;
            static const char ping[] = ": ping\n\n";
            return sink.write(ping, sizeof ping - 1);
        }
        state->idleSeconds = 0;
        const auto topics = ctx.store.topicsOf(token);
        for (const store::PushMessage &m : messages) {
            state->cursor = m.id;
            if (std::find(topics.begin(), topics.end(), m.topic) == topics.end())
                continue;
            const QByteArray event = "id: " + QByteArray::number(m.id) + "\nevent: message\ndata: " + m.payload + "\n\n";
            if (!sink.write(event.constData(), size_t(event.size())))
                return false;
        }
        return true;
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

qint64 send(store::Store &store, const Message &m)
{
    // The id is known only after the insert; clients take it from the event's "id:" line.
    const QJsonObject payload{{QStringLiteral("topic"), m.topic},
                              {QStringLiteral("title"), m.title},
                              {QStringLiteral("body"), m.body},
                              {QStringLiteral("data"), m.data}};
    return store.addPushMessage(m.topic, QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

void install(httplib::Server &server, Context &ctx)
{
    server.Post("/push/v1/subscribe",
                [&ctx](const httplib::Request &req, httplib::Response &res) { subscription(ctx, req, res, true); });
    server.Post("/push/v1/unsubscribe",
                [&ctx](const httplib::Request &req, httplib::Response &res) { subscription(ctx, req, res, false); });
    server.Get("/push/v1/stream", [&ctx](const httplib::Request &req, httplib::Response &res) { stream(ctx, req, res); });
    server.Post("/push/v1/send", [&ctx](const httplib::Request &req, httplib::Response &res) { sendHandler(ctx, req, res); });
}

} // namespace push
