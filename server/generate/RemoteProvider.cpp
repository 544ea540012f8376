/*
 * Sends one job to a hosted image model and turns the reply into a picture or a ProviderError. The
 * settings are read and checked first, so run() can build the URL from them without checking
 * again. run() puts the instruction and the uploaded pictures into one JSON user turn, posts it
 * and collects the reply under a size limit. A 200 reply goes to readReply, which takes the first
 * inline picture; transport failures and other statuses are mapped to error codes in run() itself.
 * Details go to the log, while the caller gets a short fixed message.
 */
#include "RemoteProvider.h"

#include "EngineHttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>
#include <httplib.h>

namespace generate {

namespace {

using protocol::StatusCode;

using engine::busy;
using engine::kMaxReplyBytes;

ProviderError unavailable()
{
    return engine::unreachable();
}

ProviderError internal()
{
    return {StatusCode::Internal, QStringLiteral("INTERNAL")};
}

ProviderError blocked()
{
    return {StatusCode::FailedPrecondition, QString::fromLatin1(kSafetyBlocked)};
}

QJsonValue member(const QJsonObject &o, const char *camel, const char *snake)
{
    // The camelCase key is tried first and the snake_case one only when the first is absent. A key
    // that is present but null still counts as found, since null is not undefined.
    const QJsonValue v = o.value(QLatin1String(camel));
    return v.isUndefined() ? o.value(QLatin1String(snake)) : v;
}

bool isSafetyReason(const QString &reason)
{
    // Compared whole and case-sensitively against the finish reason; a reason outside this list
    // ends as an internal error when no picture came with it.
    static const QStringList reasons = {
        QStringLiteral("SAFETY"),      QStringLiteral("IMAGE_SAFETY"),    QStringLiteral("PROHIBITED_CONTENT"),
        QStringLiteral("BLOCKLIST"),   QStringLiteral("SPII"),            QStringLiteral("IMAGE_PROHIBITED_CONTENT"),
        QStringLiteral("RECITATION"),  QStringLiteral("IMAGE_RECITATION")};
    return reasons.contains(reason);
}

// Answers with the first inline picture, in candidate and part order. A block on the prompt is
// looked at before the candidates, and a candidate's finish reason only after its parts have given
// no picture. A picture that cannot be decoded or read ends the search with an internal error
// instead of moving on to the next part.
ProviderResult readReply(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (!doc.isObject()) {
        qWarning("generate: remote reply is not JSON");
        return internal();
    }
    const QJsonObject root = doc.object();
    const QJsonObject feedback = member(root, "promptFeedback", "prompt_feedback").toObject();
    if (!member(feedback, "blockReason", "block_reason").toString().isEmpty())
        return blocked();

    const QJsonArray candidates = root.value(QLatin1String("candidates")).toArray();
    // Declared outside the loop so that the closing warning can name the last candidate's reason;
    // it stays empty when there are no candidates.
    QString finishReason;
    for (const QJsonValue &c : candidates) {
        const QJsonObject candidate = c.toObject();
        finishReason = member(candidate, "finishReason", "finish_reason").toString();
        const QJsonArray parts = candidate.value(QLatin1String("content")).toObject().value(QLatin1String("parts")).toArray();
        for (const QJsonValue &p : parts) {
            const QJsonObject inline_ = member(p.toObject(), "inlineData", "inline_data").toObject();
            const QString mime = member(inline_, "mimeType", "mime_type").toString();
            const QString data = inline_.value(QLatin1String("data")).toString();
            if (data.isEmpty() || !mime.startsWith(QLatin1String("image/")))
                continue;
            // The abort option makes bad characters an error; without it Qt skips them and returns
            // damaged bytes.
            const auto bytes = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!bytes) {
                qWarning("generate: remote picture is not valid Base64");
                return internal();
            }
            if (auto picture = engine::usablePicture(*bytes))
                return ProviderImage{*picture};
            qWarning("generate: remote picture could not be read");
            return internal();
        }
        if (isSafetyReason(finishReason))
            return blocked();
    }
    qWarning("generate: remote reply holds no picture (finish reason %s)", qPrintable(finishReason.left(40)));
    return internal();
}

} // namespace

std::optional<RemoteSettings> RemoteSettings::fromEnvironment(QString *error)
{
    RemoteSettings s;
    s.endpoint = qEnvironmentVariable("LUMORA_REMOTE_ENDPOINT").trimmed();
    s.model = qEnvironmentVariable("LUMORA_REMOTE_MODEL").trimmed();
    s.apiKey = qgetenv("LUMORA_REMOTE_API_KEY").trimmed();
    const QString version = qEnvironmentVariable("LUMORA_REMOTE_API_VERSION").trimmed();
    if (!version.isEmpty())
        s.apiVersion = version;
    bool ok = false;
    // A missing, non-numeric, zero or negative value keeps the default of 240 seconds.
    const int timeout = qEnvironmentVariableIntValue("LUMORA_REMOTE_TIMEOUT", &ok);
    if (ok && timeout > 0)
        s.timeoutSeconds = timeout;

    const QUrl url(s.endpoint);
    // Model and version each become one piece of the request path, so slashes, spaces and question
    // marks are refused, and the + refuses an empty name. \z is used because $ would also match
    // before a trailing newline.
    thread_local const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9._-]+\\z"));
    // The checks run in order and *error names the first one that fails. A host is required as
    // well as a valid URL, since QUrl also accepts relative ones.
    if (s.endpoint.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        *error = QStringLiteral("remote provider needs LUMORA_REMOTE_ENDPOINT (an http or https URL)");
    else if (!segment.match(s.model).hasMatch())
        *error = QStringLiteral("remote provider needs LUMORA_REMOTE_MODEL (a model name)");
    else if (!segment.match(s.apiVersion).hasMatch())
        *error = QStringLiteral("LUMORA_REMOTE_API_VERSION is not a version name");
    else if (s.apiKey.isEmpty())
        *error = QStringLiteral("remote provider needs LUMORA_REMOTE_API_KEY");
    else
        return s;
    return std::nullopt;
}

RemoteProvider::RemoteProvider(RemoteSettings settings) : m_settings(std::move(settings)) {}

QString RemoteProvider::instructionFor(const Job &job)
{
    // A template's prompt is sent as it stands, while a user's restyle prompt is set into a frame:
    // "as a comic" becomes "Restyle this photo: as a comic. Keep its composition, ...". Face swap
    // and upscale ignore the prompt.
    switch (job.kind) {
    case JobKind::Text:
        return job.prompt.isEmpty() ? QStringLiteral("A beautiful painting.") : job.prompt;
    case JobKind::Restyle:
        if (job.fromTemplate)
            return job.prompt;
        return QStringLiteral("Restyle this photo: %1. Keep its composition, and keep the people in it recognisable.")
            .arg(job.prompt.isEmpty() ? QStringLiteral("enhance it") : job.prompt);
    case JobKind::FaceSwap:
        return QStringLiteral("Replace the face of the person in the first image with the face of the person in the "
                              "second image. Keep the first image's pose, hair, lighting and background, and make the "
                              "result look natural.");
    case JobKind::Upscale:
        return QStringLiteral("Upscale this photo to twice its resolution: sharpen details, reduce noise and restore "
                              "faded colours and contrast, without changing its content.");
    }
    return job.prompt;
}

ProviderResult RemoteProvider::run(const Job &job)
{
    QJsonArray parts;
    parts.append(QJsonObject{{QStringLiteral("text"), instructionFor(job)}});
    // The order of the pictures matters: the face-swap instruction speaks of the first and second
    // image, and the job holds the target before the face. The uploaded bytes are sent, not the
    // possibly reduced pixels.
    for (const auto &image : job.images)
        parts.append(QJsonObject{{QStringLiteral("inlineData"),
                                  QJsonObject{{QStringLiteral("mimeType"), QString::fromLatin1(image.mimeType)},
                                              {QStringLiteral("data"), QString::fromLatin1(image.bytes.toBase64())}}}});
    QJsonObject generationConfig{{QStringLiteral("responseModalities"),
                                  QJsonArray{QStringLiteral("TEXT"), QStringLiteral("IMAGE")}}};
    if (!job.aspectRatio.isEmpty())
        generationConfig.insert(QStringLiteral("imageConfig"),
                                QJsonObject{{QStringLiteral("aspectRatio"), job.aspectRatio}});
    const QJsonObject request{
        {QStringLiteral("contents"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("parts"), parts}}}},
        {QStringLiteral("generationConfig"), generationConfig}};

    const QUrl url(m_settings.endpoint);
    // The scheme decides the port when the endpoint names none, and the origin below always spells
    // it out.
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    const std::string origin = QStringLiteral("%1://%2:%3").arg(url.scheme(), url.host()).arg(port).toStdString();
    QString prefix = url.path();
    // Trailing slashes go so that the path has no double slash: an endpoint path of "/proxy/" and
    // version v1beta give "/proxy/v1beta/models/...", and a bare "/" leaves an empty prefix.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    const QString path = QStringLiteral("%1/%2/models/%3:generateContent").arg(prefix, m_settings.apiVersion, m_settings.model);

    httplib::Client client(origin);
    client.set_connection_timeout(15, 0);
    client.set_read_timeout(m_settings.timeoutSeconds, 0);
    client.set_write_timeout(60, 0);
    // A redirect is not followed; its 3xx status falls through the mapping below to an internal
    // error.
    client.set_follow_location(false);

    httplib::Request req;
    req.method = "POST";
    req.path = path.toStdString();
    req.headers = {{"x-goog-api-key", m_settings.apiKey.toStdString()}, {"Content-Type", "application/json"}};
    req.body = QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
    std::string body;
    bool tooLarge = false;
    // The reply is gathered piece by piece so that the limit holds while it arrives. Returning
    // false makes send() fail, and tooLarge tells that failure from a network one.
    req.content_receiver = [&](const char *data, size_t length, uint64_t, uint64_t) {
        if (body.size() + length > kMaxReplyBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, res, error)) {
        if (tooLarge) {
            qWarning("generate: remote reply larger than %zu bytes", kMaxReplyBytes);
            return internal();
        }
        qWarning("generate: remote model unreachable: %s", httplib::to_string(error).c_str());
        // A read that times out is reported by the library as a Read error, so both errors here
        // get the "took too long" answer.
        if (error == httplib::Error::Read || error == httplib::Error::ConnectionTimeout)
            return ProviderError{StatusCode::DeadlineExceeded,
                                 QStringLiteral("The image service took too long to answer. Please try again.")};
        return unavailable();
    }

    if (res.status == 200)
        return readReply(QByteArray::fromStdString(body));

    // The error body's status name, when there is one, says more than the HTTP status.
    const QJsonObject err = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value(QLatin1String("error")).toObject();
    const QString status = err.value(QLatin1String("status")).toString();
    qWarning("generate: remote model answered HTTP %d %s", res.status, qPrintable(status.left(40)));
    // Either the HTTP status or the status name in the body is enough, so a body naming
    // RESOURCE_EXHAUSTED counts as busy under another HTTP code too.
    if (res.status == 429 || status == QLatin1String("RESOURCE_EXHAUSTED"))
        return busy();
    if (res.status == 503 || res.status == 502 || res.status == 504 || status == QLatin1String("UNAVAILABLE"))
        return unavailable();
    if (res.status == 400 && err.value(QLatin1String("message")).toString().contains(QLatin1String("safety"), Qt::CaseInsensitive))
        return blocked();
    return internal();
}

} // namespace generate
