/*
 * Makes pictures through an HTTP images API, one request per job.
 * ImagesSettings::fromEnvironment() checks the configuration first, and the provider keeps the
 * result unchanged for its lifetime. run() sends a text job as JSON and a job with a picture as
 * multipart form data, waits for the reply and passes the decoded Base64 on as the finished
 * picture. Unsupported jobs and pictures that cannot be encoded are turned away before anything is
 * sent.
 */
#include "ImagesProvider.h"

#include "RemoteProvider.h"
#include "RunControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtDebug>

namespace generate {

namespace {

using namespace engine;

constexpr const char *kEngine = "images";
constexpr int kInputSide = 1536;

} // namespace

// Stops at the first setting that is wrong. `error` is written without a check, so it must not be
// null.
std::optional<ImagesSettings> ImagesSettings::fromEnvironment(QString *error)
{
    ImagesSettings s;
    const auto endpoint = endpointFromEnvironment("LUMORA_IMAGES_URL", QStringLiteral("images"), error);
    if (!endpoint)
        return std::nullopt;
    s.endpoint = *endpoint;
    s.model = qEnvironmentVariable("LUMORA_IMAGES_MODEL").trimmed();
    thread_local const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._:/@-]{1,200}$"));
    // The pattern needs at least one character, so an unset model fails here just like a malformed
    // one.
    if (!name.match(s.model).hasMatch()) {
        *error = QStringLiteral("the images provider needs LUMORA_IMAGES_MODEL (the model name the server knows)");
        return std::nullopt;
    }
    s.apiKey = qgetenv("LUMORA_IMAGES_API_KEY").trimmed();
    // trimmed() has already removed breaks at both ends. One left in the middle would cut the
    // Authorization header short.
    if (s.apiKey.contains('\n') || s.apiKey.contains('\r')) {
        *error = QStringLiteral("LUMORA_IMAGES_API_KEY holds a line break");
        return std::nullopt;
    }
    // Unset or "b64_json" keeps the default, "none" empties the field so that run() leaves it out
    // of the request, and anything else is an error.
    const QString format = qEnvironmentVariable("LUMORA_IMAGES_RESPONSE_FORMAT").trimmed();
    if (format == QLatin1String("none"))
        s.responseFormat.clear();
    else if (!format.isEmpty() && format != QLatin1String("b64_json")) {
        *error = QStringLiteral("LUMORA_IMAGES_RESPONSE_FORMAT must be \"b64_json\" or \"none\"");
        return std::nullopt;
    }
    s.timeoutSeconds = secondsFromEnvironment("LUMORA_IMAGES_TIMEOUT", s.timeoutSeconds);
    return s;
}

ImagesProvider::ImagesProvider(ImagesSettings settings) : m_settings(std::move(settings)) {}

// run() tests jobs against this list. Every kind other than Text takes the picture-editing branch
// there, so a kind added here has to suit that request.
Capabilities ImagesProvider::capabilities() const
{
    Capabilities c;
    c.kinds = {JobKind::Text, JobKind::Restyle, JobKind::Upscale};
    return c;
}

// The limits mirror each other, 1.2 and 1 / 1.2 (about 0.83), so a picture turned on its side gets
// the turned size. 4:3 (1.33) asks for landscape, 3:4 (0.75) for portrait, and 1.2 itself is still
// square.
QString ImagesProvider::sizeFor(double aspectRatio)
{
    if (aspectRatio > 1.2)
        return QStringLiteral("1536x1024");
    if (aspectRatio < 1 / 1.2)
        return QStringLiteral("1024x1536");
    return QStringLiteral("1024x1024");
}

ProviderResult ImagesProvider::run(const Job &job)
{
    if (!capabilities().can(job.kind))
        return ProviderError{protocol::StatusCode::FailedPrecondition, QStringLiteral("This server can't make this kind of picture.")};
    const QString prompt = RemoteProvider::instructionFor(job);
    const QString size = sizeFor(jobAspect(job));

    httplib::Request request;
    request.method = "POST";
    QString path;
    if (job.kind == JobKind::Text) {
        path = QStringLiteral("/images/generations");
        QJsonObject body{{QStringLiteral("model"), m_settings.model},
                         {QStringLiteral("prompt"), prompt},
                         {QStringLiteral("n"), 1},
                         {QStringLiteral("size"), size}};
        if (!m_settings.responseFormat.isEmpty())
            body.insert(QStringLiteral("response_format"), m_settings.responseFormat);
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
        request.set_header("Content-Type", "application/json");
    } else {
        path = QStringLiteral("/images/edits");
        const QByteArray png = encodePng(preparedInput(job, kInputSide));
        if (png.isEmpty())
            return refused();
        // The same fields as the JSON body, but sent as text parts, with the picture added as a
        // PNG file part.
        std::vector<MultipartPart> parts{{"model", m_settings.model.toStdString(), {}, {}},
                                         {"prompt", prompt.toStdString(), {}, {}},
                                         {"n", "1", {}, {}},
                                         {"size", size.toStdString(), {}, {}},
                                         {"image", png.toStdString(), "photo.png", "image/png"}};
        if (!m_settings.responseFormat.isEmpty())
            parts.push_back({"response_format", m_settings.responseFormat.toStdString(), {}, {}});
        setMultipart(request, parts);
    }
    // `path` itself stays without the base URL's part, because it is used again for the failure
    // and result calls after `request` has been moved away.
    request.path = m_settings.endpoint.path(path);
    if (!m_settings.apiKey.isEmpty())
        request.set_header("Authorization", "Bearer " + m_settings.apiKey.toStdString());

    checkpoint(Stage::Painting, 0.0);
    // A cancel closes the connection: that is how this API is told to stop.
    const Reply reply = exchange(m_settings.endpoint, std::move(request), m_settings.timeoutSeconds, [] { checkpoint(); });
    // Only 200 counts as success; other 2xx codes are treated as failures too.
    if (reply.status != 200)
        return failure(kEngine, qPrintable(path), reply);

    checkpoint(Stage::Finishing, 0.0);
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    // Qt's JSON accessors return empty values for whatever is missing, so a reply that is not
    // JSON, an empty "data" array or a missing field all end as an empty string here. Only the
    // first picture is read, matching the n of 1 in the request.
    const QString data = answer.value(QLatin1String("data")).toArray().at(0).toObject().value(QLatin1String("b64_json")).toString();
    if (data.isEmpty())
        qWarning("generate: images: no b64_json in the answer (does the service need LUMORA_IMAGES_RESPONSE_FORMAT?)");
    return finishedPicture(kEngine, path, fromBase64(data));
}

} // namespace generate
