/*
 * Carries a request to an image engine over HTTP and turns the outcome into a picture or a
 * sentence for the user. An endpoint parsed from a URL gives exchange() its origin; exchange()
 * sends on a worker thread while the calling thread keeps the time and runs the caller's hook. A
 * Reply with status 0 holds no usable answer, and failure() reads its flags to choose the
 * sentence. Picture bytes pass through finishedPicture() to usablePicture(), which checks the
 * declared size before it decodes. The other helpers fit sizes, seeds and input pictures to a job.
 */
#include "EngineHttp.h"

#include "GenerateFunction.h"
#include "ImageInput.h"
#include "LocalProvider.h"
#include "Pipelines.h"
#include "RunControl.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtDebug>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace generate::engine {

using protocol::StatusCode;

// User info, a query or a fragment is refused rather than ignored, because Endpoint has no field
// to carry it and it would be lost without notice.
std::optional<Endpoint> endpointFrom(const QString &text)
{
    const QUrl url(text.trimmed());
    if (text.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    Endpoint e;
    // The port is written into the origin even when the URL leaves it out: 443 for https, 80 for
    // http.
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    // QUrl::host() gives an IPv6 address without brackets, so "::1" becomes "[::1]" here;
    // otherwise its colons would run into the port.
    const QString host = url.host().contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(url.host()) : url.host();
    e.origin = QStringLiteral("%1://%2:%3").arg(url.scheme(), host).arg(port).toStdString();
    e.host = host.toStdString();
    e.port = port;
    e.tls = url.scheme() == QLatin1String("https");
    // Trailing slashes go because callers append paths that start with one: "/api/" is kept as
    // "/api", and a bare "/" becomes empty.
    e.prefix = url.path(QUrl::FullyEncoded);
    while (e.prefix.endsWith(QLatin1Char('/')))
        e.prefix.chop(1);
    return e;
}

// Writes to *error only on failure, so the pointer must be valid and a caller's earlier text
// survives success.
std::optional<Endpoint> endpointFromEnvironment(const char *variable, const QString &provider, QString *error)
{
    auto endpoint = endpointFrom(qEnvironmentVariable(variable));
    if (!endpoint)
        *error = QStringLiteral("the %1 provider needs %2 (an http or https URL of the engine)")
                     .arg(provider, QLatin1String(variable));
    return endpoint;
}

// An unset, non-numeric, zero or negative value gives the fallback.
int secondsFromEnvironment(const char *variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

namespace {

void configure(httplib::Client &client, int timeoutSeconds)
{
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    client.set_write_timeout(60, 0);
    // A redirect comes back as its own status instead of sending the request to another address.
    client.set_follow_location(false);
    client.set_keep_alive(false);
}

} // namespace

// client.send() blocks, so it runs on a worker thread. The worker refers to locals of this
// function, which is why each way out joins it first.
Reply exchange(const Endpoint &endpoint, httplib::Request request, int timeoutSeconds,
               const std::function<void()> &whileWaiting, size_t maxBytes)
{
    Reply reply;
    httplib::Client client(endpoint.origin);
    configure(client, timeoutSeconds);
    std::string body;
    // With a content receiver httplib hands the bytes over here instead of filling response.body.
    // Returning false aborts the transfer, so at most maxBytes are ever held.
    request.content_receiver = [&](const char *data, size_t length, uint64_t, uint64_t) {
        if (body.size() + length > maxBytes) {
            reply.tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };
    httplib::Response response;
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread worker([&] {
        client.send(request, response, reply.error);
        done.set_value();
    });
    QElapsedTimer clock;
    clock.start();
    try {
        // The read time-out bounds each wait for bytes; this bounds the whole answer.
        while (finished.wait_for(std::chrono::milliseconds(250)) != std::future_status::ready) {
            if (whileWaiting)
                whileWaiting();
            // The five extra seconds let httplib's own time-out report first: with 15 seconds the
            // whole exchange is cut after 20.
            if (clock.elapsed() > qint64(timeoutSeconds) * 1000 + 5000) {
                client.stop();
                // The worker writes reply.error when send() returns, so it must have ended before
                // the values below are set. Error::Read makes failure() answer tooSlow() whatever
                // stop() caused.
                finished.wait();
                worker.join();
                reply.status = 0;
                reply.error = httplib::Error::Read;
                return reply;
            }
        }
    } catch (...) {
        // Destroying a joinable std::thread ends the process, so the worker is stopped and joined
        // before the exception goes on.
        client.stop();
        worker.join();
        throw;
    }
    worker.join();
    // After an error or an oversized answer the status stays 0 and the body empty, so a partial
    // answer is not handed out.
    if (reply.error == httplib::Error::Success && !reply.tooLarge) {
        reply.status = response.status;
        reply.body = QByteArray::fromStdString(body);
    }
    return reply;
}

Reply quickCall(const Endpoint &endpoint, const char *method, const std::string &path, const QByteArray &body,
                const char *contentType)
{
    httplib::Request request;
    request.method = method;
    request.path = path;
    // A POST gets its Content-Type even when the body is empty.
    if (!body.isEmpty() || QByteArray(method) == "POST") {
        request.body = body.toStdString();
        request.set_header("Content-Type", contentType);
    }
    return exchange(endpoint, std::move(request), 15, {}, 4u * 1024 * 1024);
}

// Width √(area·ratio) and height √(area/ratio) keep the product near side². For 16:9, side 1024
// and step 64 they are 1365 and 768, rounded to 1344×768. Ratios are held between 1:4 and 4:1, and
// no side falls below one step.
QSize sizeFor(double aspectRatio, int side, int step)
{
    const double ratio = std::clamp(aspectRatio, 0.25, 4.0);
    const double area = double(side) * side;
    auto round = [step](double v) { return std::max(step, int(std::lround(v / step)) * step); };
    return {round(std::sqrt(area * ratio)), round(std::sqrt(area / ratio))};
}

double jobAspect(const Job &job)
{
    if (const auto ratio = parseAspectRatio(job.aspectRatio))
        return *ratio;
    if (!job.images.empty() && !job.images.front().pixels.empty())
        return double(job.images.front().pixels.cols) / job.images.front().pixels.rows;
    return 1.0;
}

// Returns an empty Mat when the job has no pictures. Without a parsable ratio the composed shape
// is kept.
cv::Mat preparedInput(const Job &job, int maxSide)
{
    std::vector<cv::Mat> photos;
    for (const auto &image : job.images)
        photos.push_back(image.pixels);
    if (photos.empty())
        return {};
    cv::Mat picture = pipelines::compose(photos);
    // Only a single picture is cropped; several are padded, since a crop could cut away part of
    // the outer ones.
    if (const auto ratio = parseAspectRatio(job.aspectRatio))
        picture = photos.size() == 1 ? pipelines::cropToAspect(picture, *ratio) : pipelines::padToAspect(picture, *ratio);
    return pipelines::fitLongSide(picture, maxSide);
}

QByteArray encodePng(const cv::Mat &image)
{
    std::vector<uchar> buffer;
    try {
        if (image.empty() || !cv::imencode(".png", image, buffer))
            return {};
    } catch (const cv::Exception &) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
}

qint64 newSeed()
{
    // The upper bound is exclusive, so seeds run from 0 to 2147483646 and fit a signed 32-bit
    // integer.
    return qint64(QRandomGenerator::global()->bounded(quint32(0x7fffffff)));
}

// PNG and complete JPEG bytes are returned unchanged, without decoding; other formats are decoded
// and encoded again as JPEG.
std::optional<QByteArray> usablePicture(const QByteArray &bytes)
{
    QString reason;
    if (const auto header = readImageHeader(bytes, &reason)) {
        // Widened to 64 bits before multiplying, as the product of two int sides could overflow.
        if (qint64(header->width) * header->height > kMaxImagePixels)
            return std::nullopt;
        if (header->format == ImageFormat::Png || jpegIsComplete(bytes))
            return bytes;
        return std::nullopt;
    }
    // This relies on the wording readImageHeader() puts into reason; if that text changes, this
    // test must change with it.
    if (!reason.contains(QLatin1String("not a PNG or JPEG")))
        return std::nullopt; // damaged or oversized PNG/JPEG
    // Other formats are decoded only when their header declares a size within the bound: a small
    // compressed file can declare a huge canvas.
    const auto size = readOtherImageSize(bytes);
    if (!size || size->first <= 0 || size->second <= 0 || size->first * size->second > kMaxImagePixels) {
        qWarning("generate: the picture is in an unknown format or larger than 50 megapixels");
        return std::nullopt;
    }
    try {
        // The Mat only wraps the existing bytes; imdecode reads them, so the const_cast leads to
        // no write.
        const cv::Mat buffer(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.constData()));
        const cv::Mat image = cv::imdecode(buffer, cv::IMREAD_COLOR);
        // The decoded size is checked again, since the earlier test saw only what the header
        // declared.
        if (image.empty() || qint64(image.cols) * image.rows > kMaxImagePixels)
            return std::nullopt;
        QByteArray jpeg = encodeJpeg(image);
        return jpeg.isEmpty() ? std::nullopt : std::optional<QByteArray>(jpeg);
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
}

ProviderResult finishedPicture(const char *engine, const QString &what, const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->isEmpty()) {
        qWarning("generate: %s: %s answered without a picture", engine, qPrintable(what));
        return unreadable();
    }
    if (auto picture = usablePicture(*bytes)) {
        checkpoint(Stage::Finishing, 1.0);
        return ProviderImage{*picture, {}};
    }
    qWarning("generate: %s: the picture of %s could not be read", engine, qPrintable(what));
    return unreadable();
}

std::optional<QByteArray> fromBase64(const QString &text)
{
    // Strict decoding: a character outside the Base64 alphabet, such as the colon of a data URL,
    // gives nullopt. Empty text decodes without error, hence the separate test.
    auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (text.isEmpty() || !bytes)
        return std::nullopt;
    return *bytes;
}

ProviderError unreachable()
{
    return {StatusCode::Unavailable, QStringLiteral("The image service can't be reached right now. Please try again later.")};
}

ProviderError refused()
{
    return {StatusCode::Internal, QStringLiteral("The image service could not make this picture. Please try again later.")};
}

ProviderError tooSlow()
{
    return {StatusCode::DeadlineExceeded, QStringLiteral("The image service took too long to answer. Please try again.")};
}

ProviderError unreadable()
{
    return {StatusCode::Internal, QStringLiteral("The image service sent a picture that could not be read.")};
}

ProviderError busy()
{
    return {StatusCode::ResourceExhausted, QStringLiteral("The image service is busy right now. Please try again in a minute.")};
}

// The order matters: an oversized answer also has status 0, so tooLarge is tested before the
// transport error is read.
ProviderError failure(const char *engine, const char *what, const Reply &reply)
{
    if (reply.tooLarge) {
        qWarning("generate: %s: %s: answer larger than %zu bytes", engine, what, kMaxReplyBytes);
        return unreadable();
    }
    if (reply.status == 0) {
        qWarning("generate: %s: %s: %s", engine, what, httplib::to_string(reply.error).c_str());
        return reply.error == httplib::Error::Read ? tooSlow() : unreachable();
    }
    // The engine's own words can be long or hold paths; a bounded, one-line excerpt is enough to trace it.
    QByteArray excerpt = reply.body.left(400).simplified();
    qWarning("generate: %s: %s answered HTTP %d: %s", engine, what, reply.status, excerpt.constData());
    if (reply.status == 429)
        return busy();
    // These statuses usually come from a gateway in front of an engine that is down, so the user
    // is told to try later, as with a failed connection.
    if (reply.status == 502 || reply.status == 503 || reply.status == 504)
        return unreachable();
    return refused();
}

void setMultipart(httplib::Request &request, const std::vector<MultipartPart> &parts)
{
    // The random 64-bit part makes it very unlikely that the boundary occurs inside a file's
    // content, where it would end the part early.
    const std::string boundary = "----lumora" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).toStdString();
    std::string body;
    for (const auto &part : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.filename.empty())
            body += "; filename=\"" + part.filename + "\"\r\nContent-Type: " + part.contentType;
        body += "\r\n\r\n" + part.content + "\r\n";
    }
    // The two dashes after the boundary mark the end of the body; without them a parser waits for
    // another part.
    body += "--" + boundary + "--\r\n";
    request.body = std::move(body);
    request.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
}

} // namespace generate::engine
