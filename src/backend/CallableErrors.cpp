#include "CallableErrors.h"

BackendError mapCallableError(int statusCode, const QString &message)
{
    using protocol::StatusCode;
    switch (statusCode) {
    case int(StatusCode::FailedPrecondition):
        if (message == QLatin1String("SAFETY_BLOCKED"))
            return BackendError::message(BackendError::safetyBlockedText());
        return BackendError::message(message);
    case int(StatusCode::Internal):
        return BackendError::transient(BackendError::internalText());
    case int(StatusCode::Unavailable):
        if (message == QLatin1String("MAINTENANCE"))
            return BackendError::maintenance();
        return BackendError::transient(message);
    case int(StatusCode::DeadlineExceeded):
    case int(StatusCode::Aborted):
        return BackendError::transient(message);
    case int(StatusCode::ResourceExhausted):
        // Both "busy" and "today's creations used up" come with this code; only the wording
        // tells a wait of a minute from one of a day.
        if (message.contains(QLatin1String("busy"), Qt::CaseInsensitive))
            return BackendError::transient(message);
        return BackendError::message(message);
    default:
        return BackendError::message(message);
    }
}
