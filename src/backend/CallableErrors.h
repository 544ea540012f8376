#pragma once
// What the user is told for an answer of the functions service that is not a success.
#include "BackendError.h"

#include "protocol/Callable.h"

// First matching row wins; messages compare exactly.
//   FAILED_PRECONDITION "SAFETY_BLOCKED" -> the safety text; other FAILED_PRECONDITION -> the message
//   INTERNAL -> the internal text; UNAVAILABLE "MAINTENANCE" -> maintenance; anything else -> the message
BackendError mapCallableError(int statusCode, const QString &message);
inline BackendError mapCallableError(const protocol::CallableError &error)
{
    return mapCallableError(static_cast<int>(error.code), error.message);
}
