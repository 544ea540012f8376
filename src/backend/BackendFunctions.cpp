// Callable functions and the "generate" call.
#include "Backend.h"

#include "BackendError.h"
#include "CallableErrors.h"
#include "UploadEncoding.h"

#include "platform/TransportFailure.h"
#include "protocol/Callable.h"
#include "protocol/CallableStream.h"
#include "protocol/GenerateContract.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <memory>

// Without a chunk callback the answer is not asked for as a stream, and without an abort key
// abortCall cannot reach this call.
QCoro::Task<QJsonObject> Backend::callFunction(QString name, QJsonObject payload, std::chrono::milliseconds timeout)
{
    QJsonObject result = co_await callFunctionWith(std::move(name), std::move(payload), timeout, {}, {});
    co_return result;
}

QCoro::Task<QJsonObject> Backend::callFunctionStreaming(QString name, QJsonObject payload, std::chrono::milliseconds timeout,
                                                        std::function<void(const QJsonValue &)> onChunk, QString abortKey)
{
    QJsonObject result = co_await callFunctionWith(std::move(name), std::move(payload), timeout, std::move(onChunk),
                                                   std::move(abortKey));
    co_return result;
}

void Backend::abortCall(const QString &abortKey)
{
    // An unknown key gives a null pointer, so aborting a call that has already finished does
    // nothing. An aborted reply ends with OperationCanceledError, which NetworkError words as a
    // cancelled request.
    if (QNetworkReply *reply = m_abortable.value(abortKey))
        reply->abort();
}

// Signs in, sends the request, and returns the result object or throws a DescribedError. A refused
// token is the one failure repeated here; other retries are left to the caller, who can ask
// retryable().
QCoro::Task<QJsonObject> Backend::callFunctionWith(QString name, QJsonObject payload, std::chrono::milliseconds timeout,
                                                   std::function<void(const QJsonValue &)> onChunk, QString abortKey)
{
    co_await ensureSignedIn();
    throwIfGone();
    // Encoded once, so a second attempt sends exactly the same bytes, including any request id in
    // the payload.
    const QByteArray body = protocol::encodeRequest(payload);
    // The loop has no limit of its own. Both places that continue require !retry, so the second
    // attempt must return or throw.
    for (int attempt = 0;; ++attempt) {
        const bool retry = attempt > 0;
        if (retry) {
            // The service refused our token: take a fresh one, or a new user when ours is gone.
            co_await idToken(true);
            // The forced refresh can end with no user at all, and then a new sign-in is needed
            // before a token can be asked for.
            if (!m_user)
                co_await ensureSignedIn();
            throwIfGone();
        }
        const QString token = co_await idToken(false);
        // Fetched inside the loop, so a second attempt asks again instead of reusing the value
        // sent with the refused one.
        const QString attestation = co_await attestationToken();

        QNetworkRequest request(m_config.functionUrl(name));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // An empty token means the header is left out, not sent empty; the attestation below is
        // treated alike.
        if (!token.isEmpty())
            request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8());
        if (!attestation.isEmpty())
            request.setRawHeader(QByteArrayLiteral("X-Firebase-AppCheck"), attestation.toUtf8());
        // Exactly this value: the platform's functions stream for nothing else.
        if (onChunk)
            request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream"));

        // The platform sends its stream without a Content-Type: a streamed answer is told by its first
        // bytes and read as it arrives; any other answer is read whole at the end.
        auto reader = std::make_shared<protocol::StreamReader>();
        // The reader and this state are shared between the readyRead handler and the code after
        // the await. They are made anew for each attempt, so nothing of a refused answer gets into
        // the next one.
        auto form = std::make_shared<protocol::AnswerForm>();
        auto onStarted = [this, onChunk, abortKey, reader, form](QNetworkReply *started) {
            // Registered as soon as the reply exists, so abortCall can stop the call while it is
            // still running.
            if (!abortKey.isEmpty())
                m_abortable.insert(abortKey, started);
            if (!onChunk)
                return;
            // The reply is also the context object, so the connection ends with it. The handler
            // only peeks until the form is known, which leaves an undecided or plain answer
            // complete for the code after the await.
            connect(started, &QNetworkReply::readyRead, started, [started, onChunk, reader, form] {
                if (form->isPlain() || !form->decide(started->peek(form->kPeek)))
                    return; // plain, or too few bytes to say yet: left for the end
                // Only messages are passed on from here. The closing result or error stays in the
                // reader and is fetched with final() once the reply has ended.
                for (const auto &event : reader->feed(started->readAll()))
                    if (const auto *message = std::get_if<protocol::StreamReader::Message>(&event))
                        onChunk(message->chunk);
            });
        };
        const HttpReply reply = co_await send(request, QByteArrayLiteral("POST"), body, timeout, onStarted);
        if (!abortKey.isEmpty())
            m_abortable.remove(abortKey);

        // Tested before status 0, since a request that timed out may have no status either and
        // would be reported as a network failure. DeadlineExceeded maps to a retryable error.
        if (reply.timedOut)
            throw mapCallableError(int(protocol::StatusCode::DeadlineExceeded),
                                   QCoreApplication::translate("BackendError", "The request timed out."));
        if (reply.status == 0)
            throw NetworkError(int(reply.error), reply.errorString);
        // Only the first 401 starts another attempt. A second one goes on to be decoded and thrown
        // like any other refusal.
        if (reply.status == 401 && !retry)
            continue;
        protocol::CallableResult result;
        // An answer can end before the handler had enough bytes to decide. The whole body then
        // settles it, but only for a status 200 and a caller that asked for chunks.
        const bool streamed = form->isStream() || (onChunk && reply.status == 200 && form->decide(reply.body, true));
        if (streamed) {
            // Feeds in what the handler had not yet read. The reader keeps its state between
            // calls, so an event split between the two parts is still put together.
            for (const auto &event : reader->feed(reply.body))
                if (const auto *message = std::get_if<protocol::StreamReader::Message>(&event))
                    onChunk(message->chunk);
            // A stream always ends with its result or error: one that stops before is a lost connection
            // (the connection may close without an error when the server's process went away).
            if (!reader->final())
                throw reply.error != QNetworkReply::NoError
                    ? NetworkError(int(reply.error), reply.errorString)
                    : NetworkError(int(QNetworkReply::RemoteHostClosedError),
                                   QStringLiteral("The answer ended before its result."));
            result = *reader->final();
        } else {
            // An answer cut off on its way is no answer of the service, whatever its status said.
            if (platform::isTransportFailure(reply.error))
                throw NetworkError(int(reply.error), reply.errorString);
            // Reached with error statuses too: the service's own error is in the body, and
            // decoding turns it into a CallableError.
            result = protocol::decodeResponse(reply.status, reply.body);
        }
        if (const auto *error = std::get_if<protocol::CallableError>(&result)) {
            // A streamed answer carries the refusal of our token in the stream, not as status 401.
            if (streamed && error->code == protocol::StatusCode::Unauthenticated && !retry)
                continue;
            throw mapCallableError(*error);
        }
        const QJsonValue data = std::get<QJsonValue>(result);
        // A result that is not an object, such as null or a number, becomes an empty object.
        // Callers then find their keys missing: cancelGeneration reads that as false and
        // pendingResults as no answer.
        co_return data.isObject() ? data.toObject() : QJsonObject();
    }
}

QCoro::Task<QByteArray> Backend::generate(GenerationRequest request)
{
    // Default options carry no request id and no callbacks.
    QByteArray picture = co_await generate(std::move(request), GenerateOptions{});
    co_return picture;
}

QCoro::Task<QByteArray> Backend::generate(GenerationRequest request, GenerateOptions options)
{
    // The encoded uploads are dropped here; callers that need them use generateKeepingUploads.
    Generated generated = co_await generateKeepingUploads(std::move(request), std::move(options));
    co_return generated.picture;
}

// Encodes the pictures, learns what the backend accepts, sends the call and decodes the picture.
// The encoded uploads are returned with it, so a caller can use them again without encoding twice.
QCoro::Task<Backend::Generated> Backend::generateKeepingUploads(GenerationRequest request, GenerateOptions options)
{
    // Encoding suspends this coroutine, and the object may be destroyed meanwhile. The request is
    // a by-value parameter and lives on in the coroutine, but members may be touched only after
    // this pointer has been tested.
    QPointer<Backend> self(this);
    QList<QByteArray> images;
    for (const Picture &picture : request.pictures()) {
        images.append(co_await encodeForUploadAsync(picture, kUploadMaxSide));
        if (!self)
            throw CancelledError();
    }
    throwIfGone();
    // Keys beyond the platform's table only where the backend declares them: a strict one refuses them.
    const protocol::extensions::Declared declared = co_await extensions();
    throwIfGone();
    QJsonObject payload = buildGeneratePayload(request, deviceIdentifier(), images);
    if (declared.requestIds && !options.requestId.isEmpty())
        payload.insert(protocol::generation::key::requestId, options.requestId);
    // A variation of 0 is not sent, so the payload is then the same as for a backend that does not
    // declare the key.
    if (declared.variation && options.variation > 0)
        payload.insert(protocol::generation::key::variation, options.variation);
    QJsonObject result;
    // A stream is asked for only when somebody listens; otherwise the answer is read whole.
    if (options.onProgress || options.onAccepted) {
        // Copies of the callback must share one flag, so it lives on the heap. It also outlasts a
        // repeated attempt, which keeps onAccepted to a single call.
        auto accepted = std::make_shared<bool>(false);
        auto onChunk = [options, accepted](const QJsonValue &chunk) {
            // The first chunk counts as acceptance whatever it holds, and onAccepted runs before
            // any progress from that same chunk.
            if (!*accepted && options.onAccepted) {
                *accepted = true;
                options.onAccepted();
            }
            const QJsonObject o = chunk.toObject();
            const QJsonValue stage = o.value(protocol::generation::kStageKey),
                             progress = o.value(protocol::generation::kProgressKey);
            // A chunk reports progress only with both a text stage and a number. The number is
            // kept within 0 to 1, so 1.2 is passed on as 1.0.
            if (options.onProgress && stage.isString() && progress.isDouble())
                options.onProgress(stage.toString(), std::clamp(progress.toDouble(), 0.0, 1.0));
        };
        result = co_await callFunctionStreaming(protocol::generation::kFunction, payload, m_options.generateTimeout, onChunk,
                                                options.requestId);
    } else {
        // The request id is the abort key here as well, so cancelGeneration can stop the call with
        // or without a stream, even when the backend does not take the id in the payload.
        result = co_await callFunctionWith(protocol::generation::kFunction, payload, m_options.generateTimeout, {},
                                           options.requestId);
    }
    auto picture = decodeGenerateReply(result);
    // A successful call without a usable picture is reported as a message that is not marked
    // retryable.
    if (!picture)
        throw BackendError::message(BackendError::invalidReplyText());
    co_return Generated{*picture, images};
}

// These functions are called only where the backend declares them. One that fails anyway (an older
// backend answers NOT_FOUND) only means "nothing to do", like any other failure of this housekeeping.

QCoro::Task<bool> Backend::cancelGeneration(QString requestId)
{
    // The local request is stopped first, before anything is awaited, so this happens even when
    // the backend declares no cancelling.
    abortCall(requestId);
    const protocol::extensions::Declared declared = co_await extensions();
    if (!declared.cancel)
        co_return false;
    const QJsonObject payload{{QStringLiteral("deviceId"), deviceIdentifier()}, {QStringLiteral("requestId"), requestId}};
    try {
        const QJsonObject answer = co_await callFunction(QStringLiteral("cancelGeneration"), payload, m_options.requestTimeout);
        // True only when the service confirms it; a missing or non-boolean "cancelled" reads as
        // false.
        co_return answer.value(QLatin1String("cancelled")).toBool(false);
    } catch (const DescribedError &) {
        co_return false;
    }
}

// No value means the service could not be asked or gave no list; an empty list means it answered
// and had nothing usable waiting.
QCoro::Task<std::optional<QList<Backend::PendingResult>>> Backend::pendingResults()
{
    const protocol::extensions::Declared declared = co_await extensions();
    if (!declared.requestIds)
        co_return std::nullopt;
    const QJsonObject payload{{QStringLiteral("deviceId"), deviceIdentifier()}};
    QJsonObject answer;
    try {
        // The answer carries whole pictures, so it runs under the time limit of generate rather
        // than that of small requests.
        answer = co_await callFunction(QStringLiteral("pendingResults"), payload, m_options.generateTimeout);
    } catch (const DescribedError &) {
        co_return std::nullopt;
    }
    const QJsonValue list = answer.value(QLatin1String("results"));
    if (!list.isArray())
        co_return std::nullopt;
    QList<PendingResult> out;
    for (const QJsonValue &item : list.toArray()) {
        const QJsonObject o = item.toObject();
        const QString id = o.value(QLatin1String("requestId")).toString();
        const auto image = protocol::decodeBase64(o.value(protocol::generation::kImageKey).toString());
        // One entry with a malformed id or no readable image is skipped without losing the rest.
        if (QUuid::fromString(id).isNull() || !image || image->isEmpty())
            continue;
        // Ids are handed out in upper case, however the service wrote them. An unreadable
        // finishedAt gives an invalid date but does not drop the picture.
        out.append(PendingResult{id.toUpper(), o.value(QLatin1String("mode")).toString(), *image,
                                 QDateTime::fromString(o.value(QLatin1String("finishedAt")).toString(), Qt::ISODateWithMs)});
    }
    co_return out;
}

// True means the call went through; what the service answered is not looked at. False covers both
// an undeclared function and a failed call.
QCoro::Task<bool> Backend::acknowledgeResults(QStringList requestIds)
{
    const protocol::extensions::Declared declared = co_await extensions();
    if (!declared.requestIds)
        co_return false;
    QJsonArray ids;
    for (const QString &id : requestIds)
        ids.append(id);
    const QJsonObject payload{{QStringLiteral("deviceId"), deviceIdentifier()}, {QStringLiteral("requestIds"), ids}};
    try {
        co_await callFunction(QStringLiteral("acknowledgeResults"), payload, m_options.requestTimeout);
        co_return true;
    } catch (const DescribedError &) {
        co_return false;
    }
}
