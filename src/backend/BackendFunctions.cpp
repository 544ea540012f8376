// Callable functions and the "generate" call.
#include "Backend.h"

#include "BackendError.h"
#include "CallableErrors.h"
#include "UploadEncoding.h"

#include "protocol/Callable.h"

#include <QCoreApplication>
#include <QPointer>

QCoro::Task<QJsonObject> Backend::callFunction(QString name, QJsonObject payload, std::chrono::milliseconds timeout)
{
    co_await ensureSignedIn();
    throwIfGone();
    const QByteArray body = protocol::encodeRequest(payload);
    for (int attempt = 0;; ++attempt) {
        const bool retry = attempt > 0;
        if (retry) {
            // The service refused our token: take a fresh one, or a new user when ours is gone.
            co_await idToken(true);
            if (!m_user)
                co_await ensureSignedIn();
            throwIfGone();
        }
        const QString token = co_await idToken(false);
        const QString attestation = co_await attestationToken();

        QNetworkRequest request(m_config.functionUrl(name));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8());
        if (!attestation.isEmpty())
            request.setRawHeader(QByteArrayLiteral("X-Firebase-AppCheck"), attestation.toUtf8());
        const HttpReply reply = co_await send(request, QByteArrayLiteral("POST"), body, timeout);

        if (reply.timedOut)
            throw mapCallableError(int(protocol::StatusCode::DeadlineExceeded),
                                   QCoreApplication::translate("BackendError", "The request timed out."));
        if (reply.status == 0)
            throw NetworkError(int(reply.error), reply.errorString);
        if (reply.status == 401 && !retry)
            continue;
        const protocol::CallableResult result = protocol::decodeResponse(reply.status, reply.body);
        if (const auto *error = std::get_if<protocol::CallableError>(&result))
            throw mapCallableError(*error);
        const QJsonValue data = std::get<QJsonValue>(result);
        co_return data.isObject() ? data.toObject() : QJsonObject();
    }
}

QCoro::Task<QByteArray> Backend::generate(GenerationRequest request)
{
    Generated generated = co_await generateKeepingUploads(std::move(request));
    co_return generated.picture;
}

QCoro::Task<Backend::Generated> Backend::generateKeepingUploads(GenerationRequest request)
{
    QPointer<Backend> self(this);
    QList<QByteArray> images;
    for (const Picture &picture : request.pictures()) {
        images.append(co_await encodeForUploadAsync(picture, kUploadMaxSide));
        if (!self)
            throw CancelledError();
    }
    throwIfGone();
    const QJsonObject payload = buildGeneratePayload(request, deviceIdentifier(), images);
    const QJsonObject result = co_await callFunction(QStringLiteral("generate"), payload, m_options.generateTimeout);
    auto picture = decodeGenerateReply(result);
    if (!picture)
        throw BackendError::message(BackendError::invalidReplyText());
    co_return Generated{*picture, images};
}
