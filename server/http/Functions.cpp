/*
 * Serves callable functions over HTTP and gives picture generation its access to templates, the
 * maintenance flag, quotas and history in the store. A request runs through call(): route check,
 * decoding, ID token, attestation, then the function itself, answered as one JSON body or as an
 * event stream. registerFunctions() fills the table that call() looks names up in, and install()
 * puts call() behind the routes. StoreEnvironment remembers what its last quota charge took, so a
 * refund has to go through the same object as the charge.
 */
#include "Functions.h"

#include "Documents.h"
#include "GenerationRuns.h"
#include "Http.h"
#include "core/DocPath.h"
#include "core/Jwt.h"
#include "generate/Admission.h"

#include <QDateTime>
#include <QJsonDocument>
#include "CallableStream.h"
#include <cstdio>
#include <memory>
#include <utility>

namespace functions {

using protocol::CallableError;
using protocol::StatusCode;

std::optional<protocol::Document> StoreEnvironment::templateDocument(const QString &id)
{
    // The id must be one path segment: "a/b/c" would make a longer path below templates, so a
    // slash is refused even where split() accepts the whole path.
    if (!docpath::split(QStringLiteral("templates/") + id) || id.contains(QLatin1Char('/')) || id.isEmpty())
        return std::nullopt;
    const auto stored = m_store.document(QStringLiteral("templates"), id);
    if (!stored || documents::hiddenFromReads(*stored))
        return std::nullopt;
    // Fields that cannot be decoded make the template count as absent, the same answer as for a
    // missing or hidden one.
    auto fields = protocol::fieldsFromJson(QJsonDocument::fromJson(stored->fields).object());
    if (!fields)
        return std::nullopt;
    protocol::Document d;
    d.name = docpath::fullName(QStringLiteral("-"), stored->parent, stored->id);
    d.fields = std::move(*fields);
    d.createMicros = stored->createMicros;
    d.updateMicros = stored->updateMicros;
    return d;
}

// Only a stored Boolean true switches maintenance on. A missing config/app document, undecodable
// fields, or another type such as the string "true" all leave the service open.
bool StoreEnvironment::maintenance()
{
    const auto stored = m_store.document(QStringLiteral("config"), QStringLiteral("app"));
    if (!stored)
        return false;
    const auto fields = protocol::fieldsFromJson(QJsonDocument::fromJson(stored->fields).object());
    if (!fields)
        return false;
    const auto it = fields->find(QStringLiteral("maintenance"));
    return it != fields->end() && it->second.type == protocol::ValueType::Boolean && it->second.boolean;
}

QString StoreEnvironment::today()
{
    // The quota day changes at midnight UTC for everyone: at 01:30 local time in UTC+2 a request
    // still counts towards the previous day.
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}

bool StoreEnvironment::takeQuotaUnit(const QString &uid)
{
    // The day is fixed before charging, and the device charge and any refund reuse it, so one
    // request never spreads over two days.
    m_quotaDay = today();
    return m_store.takeQuota(uid, m_quotaDay, m_dailyQuota);
}

bool StoreEnvironment::takeQuotaUnit(const QString &uid, const QString &deviceId)
{
    // Both counters must have room. With 3 units left for the user and none for the device, the
    // user drops to 2, the device is refused, the user goes back to 3 and the answer is false.
    if (!takeQuotaUnit(uid))
        return false;
    if (deviceId.isEmpty())
        return true;
    // Devices share the users' counters under a key no account id can have.
    const QString key = QStringLiteral("device:") + deviceId.toUpper();
    if (!m_store.takeQuota(key, m_quotaDay, m_deviceQuota)) {
        m_store.refundQuota(uid, m_quotaDay);
        return false;
    }
    m_quotaDevice = key;
    return true;
}

void StoreEnvironment::refundQuotaUnit(const QString &uid)
{
    // With no earlier charge through this object there is no remembered day, and today's is used.
    const QString day = m_quotaDay.isEmpty() ? today() : m_quotaDay;
    m_store.refundQuota(uid, day);
    // The exchange empties the key while handing it over, so a repeated refund cannot credit the
    // device twice for one charge.
    if (!m_quotaDevice.isEmpty())
        m_store.refundQuota(std::exchange(m_quotaDevice, QString()), day);
}

void StoreEnvironment::record(const generate::GenerationRecord &r)
{
    // The values are passed by position, so their order must follow the declaration of
    // store::Generation.
    m_store.addGeneration(store::Generation{0, r.uid, r.deviceId, r.mode, r.templateId, r.status, r.millis, r.outputBytes, r.depicted});
}

namespace {

void call(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString project = QString::fromStdString(req.matches[1]);
    const QString region = QString::fromStdString(req.matches[2]);
    const QString name = QString::fromStdString(req.matches[3]);
    const auto function = ctx.functions.find(name);
    // A wrong project, a wrong region and an unknown name all get the same NotFound answer.
    if (project != ctx.settings.project || region != ctx.settings.region || function == ctx.functions.end())
        return http::sendCallableError(res, CallableError{StatusCode::NotFound, QStringLiteral("Function not found")});

    // The method and content type are judged here too, before any token is looked at, so a
    // malformed request is reported as such even when its token is bad.
    const auto request = protocol::decodeRequest(QByteArray::fromStdString(req.method),
                                                 QByteArray::fromStdString(req.get_header_value("Content-Type")),
                                                 http::body(req));
    if (const auto *error = std::get_if<CallableError>(&request))
        return http::sendCallableError(res, *error);

    CallContext call;
    // Without an Authorization header the call goes on with an empty uid, and each function
    // decides whether it accepts that. A header that is present but fails verification ends the
    // call instead of making it anonymous.
    if (const auto token = http::bearerToken(req)) {
        const auto verified = jwt::verifyIdToken(*token, ctx.settings.project, ctx.secrets.jwtSecret, http::nowSeconds());
        if (!verified)
            return http::sendCallableError(res, CallableError{StatusCode::Unauthenticated, QStringLiteral("Unauthenticated")});
        call.uid = verified->uid;
    }
    if (req.has_header("X-Firebase-AppCheck")) {
        // A token that fails only leaves attested false; whether that matters is decided by the
        // setting below.
        call.attested = jwt::verifyAttestationToken(QByteArray::fromStdString(req.get_header_value("X-Firebase-AppCheck")),
                                                    ctx.settings.project, ctx.secrets.jwtSecret, http::nowSeconds());
    }
    if (ctx.settings.enforceAttestation && !call.attested)
        return http::sendCallableError(res, CallableError{StatusCode::Unauthenticated, QStringLiteral("Unauthenticated")});

    // Data and function are copied because the streaming provider runs after this handler has
    // returned, when its locals are gone.
    const QJsonValue data = std::get<QJsonValue>(request);
    const CallableFunction fn = function->second;
    // Turns a std::exception into an INTERNAL error. Its text goes to stderr with the function's
    // name, and the client sees only the fixed message.
    auto invoke = [name](const CallableFunction &fn, const CallContext &call, const QJsonValue &data) {
        try {
            return fn(call, data);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "lumora-server: function %s failed: %s\n", qPrintable(name), e.what());
            return protocol::CallableResult(CallableError{StatusCode::Internal, QStringLiteral("INTERNAL")});
        }
    };

    if (protocol::acceptsStream(QByteArray::fromStdString(req.get_header_value("Accept")))) {
        // The function runs while the answer is written: chunks as they come, then the result. A
        // client that goes away stops the writing, never the function.
        res.status = 200;
        res.set_header("Cache-Control", "no-cache");
        // Everything is captured by value for the same reason, and the lambda is mutable because
        // it sets sendChunk on its own copy of the call. Status 200 is sent before the function
        // has an outcome, so an error travels as the final event of the stream.
        res.set_chunked_content_provider("text/event-stream", [call, data, fn, invoke](size_t, httplib::DataSink &sink) mutable {
            bool open = true;
            // After the first failed write the sink is left alone and later events are dropped,
            // while the function runs on to its end.
            auto write = [&](const QByteArray &event) {
                if (open)
                    open = sink.write(event.constData(), size_t(event.size()));
            };
            call.sendChunk = [&](const QJsonValue &chunk) { write(protocol::encodeStreamMessage(chunk)); };
            write(protocol::encodeStreamResult(invoke(fn, call, data)));
            // sendChunk refers to locals of this provider call and must not outlive them.
            call.sendChunk = nullptr;
            if (open)
                sink.done();
            // False tells httplib to give up the connection; after done() the provider is not
            // called again.
            return open;
        });
        return;
    }

    const protocol::CallableResult result = invoke(fn, call, data);
    if (const auto *error = std::get_if<CallableError>(&result))
        return http::sendCallableError(res, *error);
    http::sendJson(res, 200, protocol::encodeSuccess(std::get<QJsonValue>(result)));
}

} // namespace

void install(web::Router &server, Context &ctx)
{
    // Registered last: the pattern would also match other three-segment paths.
    static const std::string pattern = R"(/([^/]+)/([^/]+)/([^/]+))";
    // The handler keeps a reference to ctx, which therefore has to outlive the server. Other
    // methods than POST are routed here too, so decodeRequest sees them and can answer in the
    // callable error form.
    auto handler = [&ctx](const httplib::Request &req, httplib::Response &res) { call(ctx, req, res); };
    server.Post(pattern, handler);
    server.Get(pattern, handler);
    server.Put(pattern, handler);
    server.Patch(pattern, handler);
    server.Delete(pattern, handler);
}

} // namespace functions

// Entries are assigned by name, so a later registration under the same name replaces the earlier
// one. Neither this nor call() takes a lock on the table; fill it before requests are served.
void registerFunctions(Context &ctx)
{
    using protocol::CallableError;
    using protocol::StatusCode;
    // "ping" answers who called and echoes the data: a cheap end-to-end check for clients and tests.
    ctx.functions[QStringLiteral("ping")] = [](const CallContext &call, const QJsonValue &data) -> protocol::CallableResult {
        // An anonymous caller sees uid as JSON null, not as an empty string.
        return QJsonObject{{QStringLiteral("uid"), call.uid.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(call.uid)},
                           {QStringLiteral("attested"), call.attested},
                           {QStringLiteral("data"), data}};
    };
    functions::registerGenerationRuns(ctx);
}
