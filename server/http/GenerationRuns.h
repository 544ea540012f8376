#pragma once
// "generate" with request ids (one run per id and user), progress chunks and cancellation; results
// kept per user for 24 hours until acknowledged; the callables that cancel, list and acknowledge them.
#include "Context.h"
#include "generate/RunControl.h"

namespace functions {

constexpr int kMaxPendingResults = 20; // pictures waiting per user; a further run is refused
constexpr int kMaxAcknowledged = 100;  // request ids per acknowledgeResults call

protocol::CallableResult generateCall(Context &ctx, const CallContext &call, const QJsonValue &data);
// One run under the given control (progress to call.sendChunk, cancellation from outside).
protocol::CallableResult generateWithControl(Context &ctx, const CallContext &call, const QJsonValue &data,
                                             generate::RunControl &control);
void registerGenerationRuns(Context &ctx);

} // namespace functions
