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
        return BackendError::message(BackendError::internalText());
    case int(StatusCode::Unavailable):
        if (message == QLatin1String("MAINTENANCE"))
            return BackendError::maintenance();
        return BackendError::message(message);
    default:
        return BackendError::message(message);
    }
}
