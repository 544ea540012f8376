/*
 * Checks analytics batches posted over HTTP and stores the events that pass. A request goes
 * through size, secret and JSON checks in collect, then through check, which gathers messages and
 * keeps two levels of verdict: one for the request as a whole and one per event. The debug route
 * stops there and answers the messages. The other route refuses an unusable request, or else
 * copies the accepted events into the store in one call. Both levels write to the same message
 * list, so the order of the checks decides which verdict a message affects.
 */
#include "Analytics.h"

#include "Http.h"
#include "core/Crypto.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace analytics {

namespace {

// One to 40 characters. The \z anchors at the very end, whereas $ would also let a trailing
// newline through.
const QRegularExpression kName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}\\z"));
const QRegularExpression kInstanceId(QStringLiteral("^[0-9A-Fa-f]{32}\\z"));

// The path names the offending field in the payload, such as events[3].params.level; it is empty
// when the body could not be read as an object at all.
void add(QJsonArray &messages, const QString &path, const QString &description, const char *code)
{
    messages.append(QJsonObject{{QStringLiteral("fieldPath"), path},
                                {QStringLiteral("description"), description},
                                {QStringLiteral("validationCode"), QLatin1String(code)}});
}

} // namespace

// Collects every problem it meets instead of stopping at the first, so a client can correct a
// batch in one go. Request-level checks come first, then the events one by one.
Validation check(const QJsonObject &payload)
{
    Validation result;
    QJsonArray &messages = result.messages;
    for (auto it = payload.begin(); it != payload.end(); ++it) {
        static const QStringList known{QStringLiteral("app_instance_id"), QStringLiteral("client_id"),
                                       QStringLiteral("user_id"), QStringLiteral("timestamp_micros"),
                                       QStringLiteral("user_properties"), QStringLiteral("non_personalized_ads"),
                                       QStringLiteral("events")};
        // An unknown top-level field counts against the whole request, since its message is
        // already in the list when requestValid is set.
        if (!known.contains(it.key()))
            add(messages, it.key(), QStringLiteral("Unknown field."), "VALUE_INVALID");
    }
    const QJsonValue instance = payload.value(QLatin1String("app_instance_id"));
    const QJsonValue client = payload.value(QLatin1String("client_id"));
    // One of the two ids is enough. The chain reports at most one problem, so a bad
    // app_instance_id hides a bad client_id. A value that is not text turns into an empty string
    // here and fails the 32-digit pattern.
    if (instance.isUndefined() && client.isUndefined())
        add(messages, QStringLiteral("app_instance_id"), QStringLiteral("app_instance_id is required."), "VALUE_REQUIRED");
    else if (!instance.isUndefined() && !kInstanceId.match(instance.toString()).hasMatch())
        add(messages, QStringLiteral("app_instance_id"), QStringLiteral("app_instance_id must be 32 hexadecimal digits."),
            "VALUE_INVALID");
    else if (!client.isUndefined() && (!client.isString() || client.toString().isEmpty() || client.toString().size() > 100))
        add(messages, QStringLiteral("client_id"), QStringLiteral("client_id must be non-empty text."), "VALUE_INVALID");
    const QJsonValue timestamp = payload.value(QLatin1String("timestamp_micros"));
    // Any JSON number passes. Text must parse to a positive integer; toLongLong gives 0 for text
    // it cannot read, which fails the test.
    if (!timestamp.isUndefined() && !timestamp.isDouble() && !(timestamp.isString() && timestamp.toString().toLongLong() > 0))
        add(messages, QStringLiteral("timestamp_micros"), QStringLiteral("timestamp_micros must be a number."), "VALUE_INVALID");

    const QJsonValue events = payload.value(QLatin1String("events"));
    if (!events.isArray() || events.toArray().isEmpty())
        add(messages, QStringLiteral("events"), QStringLiteral("events must be a non-empty list."), "VALUE_REQUIRED");
    // A value that is not an array becomes an empty list, so the loop below does nothing for it.
    const QJsonArray list = events.toArray();
    if (list.size() > 25)
        add(messages, QStringLiteral("events"), QStringLiteral("A request may carry at most 25 events."),
            "EXCEEDED_MAX_ENTITIES");
    // Must stay ahead of the event loop: messages added later belong to single events and must not
    // make the whole request invalid.
    result.requestValid = messages.isEmpty();
    // Stops at 25 entries. A longer list has already made the request invalid, so the missing
    // verdicts are not asked for.
    for (int i = 0; i < list.size() && i < 25; ++i) {
        const QString path = QStringLiteral("events[%1]").arg(i);
        const QJsonObject event = list.at(i).toObject();
        const QJsonValue name = event.value(QLatin1String("name"));
        // An event is valid when the message count has not grown since this point.
        const qsizetype before = messages.size();
        // The verdict goes in first, as false, so that each early continue leaves eventValid lined
        // up with the indexes of the list.
        result.eventValid.push_back(false);
        if (!list.at(i).isObject() || !name.isString()) {
            add(messages, path + QStringLiteral(".name"), QStringLiteral("Every event needs a name."), "VALUE_REQUIRED");
            continue;
        }
        if (!kName.match(name.toString()).hasMatch())
            add(messages, path + QStringLiteral(".name"),
                QStringLiteral("Event names are at most 40 letters, digits and underscores, starting with a letter."),
                "NAME_INVALID");
        const QJsonValue params = event.value(QLatin1String("params"));
        if (params.isUndefined()) {
            // Parameters are optional; without them the name check alone decides.
            result.eventValid.back() = messages.size() == before;
            continue;
        }
        if (!params.isObject()) {
            add(messages, path + QStringLiteral(".params"), QStringLiteral("params must be an object."), "VALUE_INVALID");
            continue;
        }
        const QJsonObject map = params.toObject();
        if (map.size() > 25)
            add(messages, path + QStringLiteral(".params"), QStringLiteral("An event may carry at most 25 parameters."),
                "EXCEEDED_MAX_ENTITIES");
        for (auto it = map.begin(); it != map.end(); ++it) {
            // The key comes from the client and can be very long, so at most its first 60
            // characters are echoed.
            const QString paramPath = path + QStringLiteral(".params.") + it.key().left(60);
            if (!kName.match(it.key()).hasMatch())
                add(messages, paramPath,
                    QStringLiteral("Parameter names are at most 40 letters, digits and underscores, starting with a letter."),
                    "NAME_INVALID");
            const QJsonValue v = it.value();
            // Counts code points, not UTF-16 units: 100 emoji outside the basic plane are 200
            // units but still fit. Null, arrays and nested objects fall to the branch below.
            if (v.isString() && v.toString().toUcs4().size() > 100)
                add(messages, paramPath, QStringLiteral("Parameter values are at most 100 characters."),
                    "VALUE_OUT_OF_BOUNDS");
            else if (!v.isString() && !v.isDouble() && !v.isBool())
                add(messages, paramPath, QStringLiteral("Parameter values must be text, numbers or booleans."),
                    "VALUE_INVALID");
        }
        result.eventValid.back() = messages.size() == before;
    }
    return result;
}

QJsonArray validate(const QJsonObject &payload)
{
    return check(payload).messages;
}

namespace {

// Serves both routes. With debug set, the secret is not asked for and nothing is stored.
void collect(Context &ctx, const httplib::Request &req, httplib::Response &res, bool debug)
{
    // The limit itself is already too much: 133120 bytes are refused, 133119 pass.
    if (req.body.size() >= size_t(kMaxBodyBytes))
        return http::sendError(res, 413, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("The body must be under 130 kB."));
    // With no analyticsSecret configured, this check is off.
    if (!debug && !ctx.settings.analyticsSecret.isEmpty()
        && !crypto::equalConstantTime(http::param(req, "api_secret").toUtf8(), ctx.settings.analyticsSecret))
        return http::sendError(res, 403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Unknown api_secret."));
    Validation validation;
    QString reason;
    const auto payload = http::jsonObject(http::body(req), &reason);
    if (!payload) {
        add(validation.messages, QString(), reason, "VALUE_INVALID");
        // Makes the non-debug path return before payload is dereferenced further down.
        validation.requestValid = false;
    } else {
        validation = check(*payload);
    }
    // The answer is 200 even for an unreadable body; the client tells the outcome from the
    // messages.
    if (debug)
        return http::sendJson(res, 200, QJsonObject{{QStringLiteral("validationMessages"), validation.messages}});
    // A request that cannot be read is refused. Single bad events are left out and the rest stored: a 2xx
    // tells the client its batch arrived, so one bad event never blocks a client's queue.
    if (!validation.requestValid)
        return http::sendJson(res, 400, QJsonObject{{QStringLiteral("validationMessages"), validation.messages}});

    // Falls back to client_id when there is no app_instance_id; check has made sure that one of
    // them is usable.
    const QString instance = payload->value(QLatin1String("app_instance_id"))
                                 .toString(payload->value(QLatin1String("client_id")).toString());
    const QJsonValue ts = payload->value(QLatin1String("timestamp_micros"));
    // A missing timestamp becomes 0. A double holds whole numbers exactly up to 2^53, about
    // 9.007e15, so present-day microseconds near 1.7e15 survive the conversion. The one value is
    // shared by the whole batch.
    const qint64 micros = ts.isString() ? ts.toString().toLongLong() : qint64(ts.toDouble(0));
    std::vector<store::AnalyticsEvent> events;
    const QJsonArray list = payload->value(QLatin1String("events")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The index is in range because a valid request has at most 25 events, each with a
        // verdict.
        if (!validation.eventValid.at(size_t(i)))
            continue;
        const QJsonObject event = list.at(i).toObject();
        events.push_back(store::AnalyticsEvent{http::param(req, "firebase_app_id"), instance,
                                               event.value(QLatin1String("name")).toString(),
                                               event.value(QLatin1String("params")).toObject(), micros});
    }
    // When each event was rejected, the store is left alone and the client still gets 204.
    if (!events.empty())
        ctx.store.addEvents(events);
    res.status = 204;
}

} // namespace

void install(web::Router &server, Context &ctx)
{
    // The handlers keep a reference to ctx, so it must outlive the server.
    server.Post("/mp/collect", [&ctx](const httplib::Request &req, httplib::Response &res) { collect(ctx, req, res, false); });
    server.Post("/debug/mp/collect",
                [&ctx](const httplib::Request &req, httplib::Response &res) { collect(ctx, req, res, true); });
}

} // namespace analytics
