#pragma once
// The callable-function envelope: {"data": ...} in, {"result": ...} or {"error": {...}} out,
// with the canonical status codes 0-16 and their HTTP statuses.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <variant>

namespace protocol {

enum class StatusCode {
    Ok = 0, Cancelled = 1, Unknown = 2, InvalidArgument = 3, DeadlineExceeded = 4, NotFound = 5,
    AlreadyExists = 6, PermissionDenied = 7, ResourceExhausted = 8, FailedPrecondition = 9, Aborted = 10,
    OutOfRange = 11, Unimplemented = 12, Internal = 13, Unavailable = 14, DataLoss = 15, Unauthenticated = 16,
};

QString statusName(StatusCode code);                           // "FAILED_PRECONDITION"
std::optional<StatusCode> statusFromName(const QString &name); // nullopt for unknown names
int httpStatusFor(StatusCode code);                             // table of the wire protocol
StatusCode statusFromHttp(int httpStatus);                      // 200 → Ok, 400 → InvalidArgument, 401 → Unauthenticated, ...

struct CallableError {
    StatusCode code = StatusCode::Internal;
    QString message;
    QJsonValue details{QJsonValue::Undefined}; // undefined (or null) when absent
};
// The server's one error style: a value or the CallableError that says why not. The status code
// carries the HTTP status (httpStatusFor), so the mapping lives in one table.
template <typename T>
using Outcome = std::variant<T, CallableError>;
using CallableResult = Outcome<QJsonValue>;

// The error of an outcome, or nullptr when it holds a value.
template <typename T>
const CallableError *failed(const Outcome<T> &outcome)
{
    return std::get_if<CallableError>(&outcome);
}
CallableError invalidArgument(const QString &message);

// Client side.
QByteArray encodeRequest(const QJsonValue &data);                  // {"data": data}
CallableResult decodeResponse(int httpStatus, const QByteArray &body); // the client reading rules

// Server side.
// Checks method/content type/body shape; returns the "data" value or InvalidArgument "Bad Request".
CallableResult decodeRequest(const QByteArray &method, const QByteArray &contentType, const QByteArray &body);
QByteArray encodeSuccess(const QJsonValue &result);                // {"result": result}
QByteArray encodeError(const CallableError &error);                // {"error": {"status","message","details"?}}

} // namespace protocol
