// "generate" with request ids, progress chunks and cancellation, and the pick-up callables
// "cancelGeneration", "pendingResults" and "acknowledgeResults".
#include "Functions.h"
#include "GenerationRuns.h"

#include "generate/Admission.h"
#include "generate/RunControl.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

namespace functions {

using protocol::CallableError;
using protocol::CallableResult;
using protocol::invalidArgument;
using protocol::StatusCode;
namespace contract = protocol::generation;

namespace {

// 24 hours in microseconds, 86,400,000,000. That exceeds 32 bits, so the first factor is widened
// before multiplying. The privacy texts in Legal.cpp promise the same 24 hours and have to change
// with it.
constexpr qint64 kKeepMicros = qint64(24) * 3600 * 1000 * 1000;
// How long cancelGeneration holds its answer for the run to stop.
constexpr auto kCancelWait = std::chrono::seconds(5);
// How long a repeated request waits for the outcome of the first one before it gives up.
constexpr auto kDuplicateWait = std::chrono::minutes(10);

// Accepts the plain 36-character form in either case, without braces and without checking the
// version digit. The \z anchor matters: $ would also match before a trailing newline. A value that
// is not a string is refused.
bool isUuid(const QJsonValue &value)
{
    thread_local const QRegularExpression re(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    return value.isString() && re.match(value.toString()).hasMatch();
}


// Request ids compare without regard to case: one run, however the client spells it. The store keeps
// the caller's own spelling, which "pendingResults" gives back.
QString requestKey(const QJsonValue &value)
{
    return value.toString().toUpper();
}

// Replays a stored outcome instead of generating again. A run marked OK without its image has been
// collected, so there is nothing left to hand out. A failure gets its code back from the stored
// status name, or Internal when that name is unknown.
CallableResult fromStored(const store::FinishedRun &run)
{
    if (run.status == QLatin1String("OK")) {
        if (run.image)
            return QJsonValue(QJsonObject{{contract::kImageKey, QString::fromLatin1(*run.image)}});
        return CallableError{StatusCode::AlreadyExists, QStringLiteral("This picture has already been collected."),
                             QJsonValue(QJsonValue::Undefined)};
    }
    return CallableError{protocol::statusFromName(run.status).value_or(StatusCode::Internal), run.message,
                         QJsonValue(QJsonValue::Undefined)};
}

// The control lives only in this call and is not entered in ctx.runs, so cancelGeneration cannot
// find such a run. Its result is not filed for later pick-up either.
CallableResult generateOnce(Context &ctx, const CallContext &call, const QJsonValue &data)
{
    generate::RunControl control;
    return generateWithControl(ctx, call, data, control);
}

// Cleaning happens on demand, just before finished runs are read, so the 24-hour limit holds for
// what those reads return.
void expire(Context &ctx)
{
    ctx.store.expireFinishedRuns(store::nowMicros() - kKeepMicros);
}

} // namespace

// Runs one generation and leaves filing the result to the caller. The result is written by the
// admitted work and read once admission.run() has returned.
CallableResult generateWithControl(Context &ctx, const CallContext &call, const QJsonValue &data,
                                   generate::RunControl &control)
{
    // Only a streaming call has a chunk sender; otherwise progress goes nowhere.
    if (call.sendChunk) {
        control.onProgress = [&call](generate::Stage stage, double progress) {
            call.sendChunk(QJsonObject{{contract::kStageKey, contract::stageName(stage)},
                                       {contract::kProgressKey, progress}});
        };
    }
    // The chunk sender belongs to this call alone; a duplicate waiting on the run must not reach it.
    struct ForgetProgress {
        generate::RunControl &control;
        // Runs on every way out, exceptions included. The callback holds a reference to this
        // caller's call, while the control may belong to a shared run that lives longer.
        ~ForgetProgress() { control.onProgress = nullptr; }
    } forget{control};
    // Turned away before anything is read or charged; admitted work computes on the admission's
    // workers, so the run's control is installed there.
    CallableResult result;
    const bool admitted = ctx.admission.run([&] {
        const generate::ScopedRunControl scope(&control);
        // A new environment for each run keeps the charged day and device to this run, so its
        // refund undoes exactly its own charge.
        StoreEnvironment env(ctx.store, ctx.settings.dailyQuota, ctx.settings.deviceDailyQuota);
        result = generate::handleGenerate(env, call.uid, data);
    });
    // Refused work never entered the lambda, so no quota was taken and result was never set.
    if (!admitted)
        return CallableError{StatusCode::ResourceExhausted, QString::fromLatin1(generate::kBusyMessage),
                             QJsonValue(QJsonValue::Undefined)};
    return result;
}

// One caller per user and request id becomes the owner and computes; others with the same id wait
// for its result. The owner first looks for a stored outcome, then checks the waiting limit, then
// generates and files. Whatever path it takes, it ends in finish().
CallableResult generateCall(Context &ctx, const CallContext &call, const QJsonValue &data)
{
    if (call.uid.isEmpty())
        return CallableError{StatusCode::Unauthenticated, QStringLiteral("Unauthenticated")};
    // Data that is not an object yields an undefined id here and goes down the path without an id.
    const QJsonValue requestIdValue = data.toObject().value(contract::key::requestId);
    if (!isUuid(requestIdValue))
        return generateOnce(ctx, call, data); // no id (or a bad one, which generate itself refuses)

    const QString requestId = requestKey(requestIdValue);
    // Ownership is settled before the store is read. In the other order a run could finish between
    // the two steps, and the same request would be generated and charged a second time.
    auto [run, owner] = ctx.runs.begin(call.uid, requestId);
    if (!owner) {
        // The same request is running: its outcome is this call's answer too.
        if (auto result = run->wait(kDuplicateWait))
            return *result;
        return CallableError{StatusCode::DeadlineExceeded, QStringLiteral("The first call of this request is still running."),
                             QJsonValue(QJsonValue::Undefined)};
    }

    CallableResult result;
    // Nothing derived from std::exception may skip finish() below, or duplicates would sit out
    // their full ten minutes.
    try {
        expire(ctx);
        // Looked up before the waiting limit, so a user with a full list can still get the answer
        // of a request already finished.
        if (const auto stored = ctx.store.finishedRun(call.uid, requestId)) {
            result = fromStored(*stored);
        } else if (!ctx.runs.admitWaiting(call.uid, run, kMaxPendingResults,
                                          [&] { return ctx.store.pendingRunCount(call.uid); })) {
            // This refusal is not filed, so the same request id can be tried again once pictures
            // have been collected.
            result = CallableError{StatusCode::ResourceExhausted,
                                   QStringLiteral("%1 finished pictures are waiting to be collected. Open the app to "
                                                  "collect them, then try again.").arg(kMaxPendingResults),
                                   QJsonValue(QJsonValue::Undefined)};
        } else {
            result = generateWithControl(ctx, call, data, run->control);
            store::FinishedRun finished;
            finished.requestId = requestIdValue.toString(); // answered later in the form the caller chose
            // The mode is text from the client and is cut to 32 characters before it is stored; a
            // missing one becomes empty.
            finished.mode = data.toObject().value(contract::key::mode).toString().left(32);
            // Failures are passed to the store as well, under the status name that fromStored
            // turns back into a code.
            if (const auto *error = std::get_if<CallableError>(&result)) {
                finished.status = protocol::statusName(error->code);
                finished.message = error->message;
            } else {
                finished.status = QStringLiteral("OK");
                // Stored at one byte per character; fromStored and pendingResults reverse it with
                // fromLatin1.
                finished.image = std::get<QJsonValue>(result).toObject().value(contract::kImageKey).toString().toLatin1();
            }
            // Kept whether or not this caller is still there to take it: it may go away before filing.
            ctx.store.putFinishedRun(call.uid, finished);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lumora-server: generate %s failed: %s\n", qPrintable(requestId), e.what());
        result = CallableError{StatusCode::Internal, QStringLiteral("INTERNAL"), QJsonValue(QJsonValue::Undefined)};
    }
    // Comes after filing, so whoever asks once the run is over finds the outcome in the store.
    ctx.runs.finish(call.uid, requestId, run, result);
    return result;
}

// Runs are looked up under the caller's own uid, so one user cannot stop another's run. The answer
// is "cancelled": false, not an error, when no such run exists.
CallableResult cancelGeneration(Context &ctx, const CallContext &call, const QJsonValue &data)
{
    if (call.uid.isEmpty())
        return CallableError{StatusCode::Unauthenticated, QStringLiteral("Unauthenticated")};
    const QJsonObject o = data.toObject();
    if (!data.isObject() || !isUuid(o.value(QLatin1String("deviceId"))) || !isUuid(o.value(QLatin1String("requestId"))))
        return invalidArgument(QStringLiteral("cancelGeneration needs \"deviceId\" and \"requestId\" as UUID strings."));
    const auto run = ctx.runs.find(call.uid, requestKey(o.value(QLatin1String("requestId"))));
    bool cancelled = false;
    if (run) {
        run->control.cancel();
        // Answer once the run has stopped and given the quota back, so "true" means refunded.
        if (const auto result = run->wait(kCancelWait)) {
            // Only an outcome of Cancelled counts. A run that succeeded or failed before the
            // cancellation reached it gives false, and so does one still running after five
            // seconds.
            const auto *error = std::get_if<CallableError>(&*result);
            cancelled = error && error->code == StatusCode::Cancelled;
        }
    }
    return QJsonValue(QJsonObject{{QStringLiteral("cancelled"), cancelled}});
}

// Lists the pictures waiting for this user, expired ones dropped first. Taking them off the list
// is left to acknowledgeResults, so an answer lost on the way can be asked for again.
CallableResult pendingResults(Context &ctx, const CallContext &call, const QJsonValue &data)
{
    if (call.uid.isEmpty())
        return CallableError{StatusCode::Unauthenticated, QStringLiteral("Unauthenticated")};
    if (!data.isObject() || !isUuid(data.toObject().value(QLatin1String("deviceId"))))
        return invalidArgument(QStringLiteral("pendingResults needs \"deviceId\" as a UUID string."));
    expire(ctx);
    QJsonArray results;
    for (const auto &run : ctx.store.pendingRuns(call.uid)) {
        // The stored time is cut from microseconds to milliseconds, 1,500,999 to 1,500, and
        // written in UTC.
        results.append(QJsonObject{
            {QStringLiteral("requestId"), run.requestId},
            {QStringLiteral("mode"), run.mode},
            {QStringLiteral("image"), QString::fromLatin1(run.image.value_or(QByteArray()))},
            {QStringLiteral("finishedAt"),
             QDateTime::fromMSecsSinceEpoch(run.finishedMicros / 1000, Qt::UTC).toString(Qt::ISODateWithMs)}});
    }
    return QJsonValue(QJsonObject{{QStringLiteral("results"), results}});
}

// Every id is checked before the store is touched, so one malformed entry refuses the whole list
// and removes nothing.
CallableResult acknowledgeResults(Context &ctx, const CallContext &call, const QJsonValue &data)
{
    if (call.uid.isEmpty())
        return CallableError{StatusCode::Unauthenticated, QStringLiteral("Unauthenticated")};
    const QJsonObject o = data.toObject();
    const QJsonValue ids = o.value(QLatin1String("requestIds"));
    if (!data.isObject() || !isUuid(o.value(QLatin1String("deviceId"))) || !ids.isArray())
        return invalidArgument(QStringLiteral("acknowledgeResults needs \"deviceId\" and a list \"requestIds\"."));
    // Exactly 100 ids still pass; 101 are refused before any of them is examined.
    if (ids.toArray().size() > kMaxAcknowledged)
        return invalidArgument(QStringLiteral("At most %1 request ids can be acknowledged at once.").arg(kMaxAcknowledged));
    QStringList keys;
    for (const QJsonValue &id : ids.toArray()) {
        if (!isUuid(id))
            return invalidArgument(QStringLiteral("requestIds must hold UUID strings."));
        // Upper-cased like the key in generateCall, so an id is acknowledged however the client
        // spells it.
        keys.append(requestKey(id));
    }
    return QJsonValue(QJsonObject{{QStringLiteral("removed"), ctx.store.acknowledgeRuns(call.uid, keys)}});
}

// The lambdas sit inside ctx.functions and refer back to the same ctx, which must therefore stay
// at its address while they can be called.
void registerGenerationRuns(Context &ctx)
{
    ctx.functions[contract::kFunction] = [&ctx](const CallContext &call, const QJsonValue &data) {
        return generateCall(ctx, call, data);
    };
    ctx.functions[QStringLiteral("cancelGeneration")] = [&ctx](const CallContext &call, const QJsonValue &data) {
        return cancelGeneration(ctx, call, data);
    };
    ctx.functions[QStringLiteral("pendingResults")] = [&ctx](const CallContext &call, const QJsonValue &data) {
        return pendingResults(ctx, call, data);
    };
    ctx.functions[QStringLiteral("acknowledgeResults")] = [&ctx](const CallContext &call, const QJsonValue &data) {
        return acknowledgeResults(ctx, call, data);
    };
}

} // namespace functions
