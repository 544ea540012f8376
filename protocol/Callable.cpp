/*
 * Turns callable requests and answers into compact JSON bytes and reads such bytes back into a
 * CallableResult, which holds either the value or a CallableError. One table ties the status codes
 * to their wire names and HTTP statuses; the encoders and decoders look names up in it, while a
 * separate switch leads from an HTTP status back to a code, because several codes share one HTTP
 * status. The functions keep no state, so they need no order of calls.
 */
#include "Callable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace protocol {

namespace {

struct StatusInfo {
    StatusCode code;
    const char *name;
    int http;
};

// The rows stand in the numeric order of StatusCode, 0 to 16, because info() uses the code itself
// as the index. A row out of place would give a code the name and HTTP status of another.
constexpr std::array<StatusInfo, 17> kStatuses{{
    {StatusCode::Ok, "OK", 200},
    {StatusCode::Cancelled, "CANCELLED", 499},
    {StatusCode::Unknown, "UNKNOWN", 500},
    {StatusCode::InvalidArgument, "INVALID_ARGUMENT", 400},
    {StatusCode::DeadlineExceeded, "DEADLINE_EXCEEDED", 504},
    {StatusCode::NotFound, "NOT_FOUND", 404},
    {StatusCode::AlreadyExists, "ALREADY_EXISTS", 409},
    {StatusCode::PermissionDenied, "PERMISSION_DENIED", 403},
    {StatusCode::ResourceExhausted, "RESOURCE_EXHAUSTED", 429},
    {StatusCode::FailedPrecondition, "FAILED_PRECONDITION", 400},
    {StatusCode::Aborted, "ABORTED", 409},
    {StatusCode::OutOfRange, "OUT_OF_RANGE", 400},
    {StatusCode::Unimplemented, "UNIMPLEMENTED", 501},
    {StatusCode::Internal, "INTERNAL", 500},
    {StatusCode::Unavailable, "UNAVAILABLE", 503},
    {StatusCode::DataLoss, "DATA_LOSS", 500},
    {StatusCode::Unauthenticated, "UNAUTHENTICATED", 401},
}};

const StatusInfo &info(StatusCode code)
{
    // The unsigned cast turns a negative code into a huge index, so one comparison catches values
    // on both sides of the table. They get the UNKNOWN row.
    const auto index = static_cast<size_t>(code);
    return index < kStatuses.size() ? kStatuses[index] : kStatuses[static_cast<size_t>(StatusCode::Unknown)];
}

// The refusals of decodeRequest share this one error, so the answer doesn't tell which check
// failed.
CallableError badRequest()
{
    return CallableError{StatusCode::InvalidArgument, QStringLiteral("Bad Request"), QJsonValue(QJsonValue::Undefined)};
}

} // namespace

QString statusName(StatusCode code)
{
    return QString::fromLatin1(info(code).name);
}

std::optional<StatusCode> statusFromName(const QString &name)
{
    // The match is exact and case-sensitive: "not_found" yields nullopt.
    for (const StatusInfo &s : kStatuses)
        if (name == QLatin1String(s.name))
            return s.code;
    return std::nullopt;
}

CallableError invalidArgument(const QString &message)
{
    return CallableError{StatusCode::InvalidArgument, message};
}

int httpStatusFor(StatusCode code)
{
    return info(code).http;
}

StatusCode statusFromHttp(int httpStatus)
{
    if (httpStatus >= 200 && httpStatus < 300)
        return StatusCode::Ok;
    // The way back is not exact where codes share a status: 409 reads as ABORTED even if
    // ALREADY_EXISTS caused it, and 500 as INTERNAL even for DATA_LOSS. decodeResponse gets the
    // exact code from the body when the body names one.
    switch (httpStatus) {
    case 400: return StatusCode::InvalidArgument;
    case 401: return StatusCode::Unauthenticated;
    case 403: return StatusCode::PermissionDenied;
    case 404: return StatusCode::NotFound;
    case 409: return StatusCode::Aborted;
    case 429: return StatusCode::ResourceExhausted;
    case 499: return StatusCode::Cancelled;
    case 500: return StatusCode::Internal;
    case 501: return StatusCode::Unimplemented;
    case 503: return StatusCode::Unavailable;
    case 504: return StatusCode::DeadlineExceeded;
    default: return StatusCode::Unknown;
    }
}

QByteArray encodeRequest(const QJsonValue &data)
{
    QJsonObject body;
    // Inserting an undefined value into a QJsonObject removes the key, and decodeRequest refuses a
    // body without "data"; null keeps the key there.
    body.insert(QLatin1String("data"), data.isUndefined() ? QJsonValue(QJsonValue::Null) : data);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

CallableResult decodeResponse(int httpStatus, const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A body that is not a JSON object counts as no body.
    const bool hasObject = parseError.error == QJsonParseError::NoError && document.isObject();
    const QJsonObject object = hasObject ? document.object() : QJsonObject();

    // The HTTP status gives the first verdict and an error object refines it: 409 alone yields
    // ABORTED, 409 with status "ALREADY_EXISTS" yields that code. The body is searched for an
    // error even after a 2xx.
    StatusCode code = statusFromHttp(httpStatus);
    QString message = statusName(code);
    QJsonValue details(QJsonValue::Undefined);
    const QJsonValue errorValue = object.value(QLatin1String("error"));
    if (errorValue.isObject()) {
        const QJsonObject error = errorValue.toObject();
        const QJsonValue status = error.value(QLatin1String("status"));
        if (status.isString()) {
            const auto named = statusFromName(status.toString());
            // An unknown status name replaces the whole error with INTERNAL; its message and
            // details are dropped.
            if (!named)
                return CallableError{StatusCode::Internal, QStringLiteral("INTERNAL"), QJsonValue(QJsonValue::Undefined)};
            code = *named;
            // The status name serves as the message until a "message" text replaces it.
            message = status.toString();
        }
        const QJsonValue text = error.value(QLatin1String("message"));
        if (text.isString())
            message = text.toString();
        details = error.value(QLatin1String("details"));
    }
    if (code != StatusCode::Ok)
        return CallableError{code, message, details};

    // This check comes after the one for the code, so a 503 with an HTML body is reported as
    // UNAVAILABLE and not as bad JSON.
    if (!hasObject)
        return CallableError{StatusCode::Internal, QStringLiteral("Response is not valid JSON object."),
                             QJsonValue(QJsonValue::Undefined)};
    // Testing for the key, not the value, lets a null result count as success. When both keys are
    // present, "result" wins over "data".
    if (object.contains(QLatin1String("result")))
        return object.value(QLatin1String("result"));
    if (object.contains(QLatin1String("data")))
        return object.value(QLatin1String("data"));
    return CallableError{StatusCode::Internal, QStringLiteral("Response is missing data field."),
                         QJsonValue(QJsonValue::Undefined)};
}

CallableResult decodeRequest(const QByteArray &method, const QByteArray &contentType, const QByteArray &body)
{
    if (method.toUpper() != "POST")
        return badRequest();
    // "application/json" with optional parameters such as "; charset=utf-8".
    const QByteArray mediaType = contentType.split(';').first().trimmed().toLower();
    if (mediaType != "application/json")
        return badRequest();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return badRequest();
    const QJsonObject object = document.object();
    // Extra keys are refused, so {"data":1,"x":2} fails, while {"data":null} passes and yields
    // null.
    if (object.size() != 1 || !object.contains(QLatin1String("data")))
        return badRequest();
    return object.value(QLatin1String("data"));
}

QByteArray encodeSuccess(const QJsonValue &result)
{
    QJsonObject body;
    body.insert(QLatin1String("result"), result.isUndefined() ? QJsonValue(QJsonValue::Null) : result);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray encodeError(const CallableError &error)
{
    QJsonObject inner;
    inner.insert(QLatin1String("status"), statusName(error.code));
    inner.insert(QLatin1String("message"), error.message);
    // Null and undefined both mean no details, and the key is then left out.
    if (!error.details.isUndefined() && !error.details.isNull())
        inner.insert(QLatin1String("details"), error.details);
    return QJsonDocument(QJsonObject{{QLatin1String("error"), inner}}).toJson(QJsonDocument::Compact);
}

} // namespace protocol
