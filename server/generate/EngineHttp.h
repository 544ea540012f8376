#pragma once
// What the engine providers (ComfyUiProvider, SdApiProvider, ImagesProvider) share: the engine's base
// URL, bounded HTTP exchanges that a cancel can cut short, picture sizes the engines accept, the
// input picture prepared for upload, and the sentences their failures become.
#include "Provider.h"

#include <QSize>
#include <QUrl>
#include <functional>
#include <httplib.h>
#include <optional>
#include <string>

namespace generate::engine {

// No engine answer may be larger than this.
constexpr size_t kMaxReplyBytes = 64u * 1024 * 1024;

struct Endpoint {
    std::string origin; // scheme://host:port
    std::string host;   // as for a Host header, brackets around IPv6
    int port = 80;
    bool tls = false;
    QString prefix;     // path below the origin, no trailing slash
    std::string path(const QString &below) const { return (prefix + below).toStdString(); }
};

// An http or https URL with a host; nullopt otherwise.
std::optional<Endpoint> endpointFrom(const QString &url);
// "NAME must be an http or https URL" when the variable is unset or not such a URL.
std::optional<Endpoint> endpointFromEnvironment(const char *variable, const QString &provider, QString *error);
// A positive whole number of seconds from the environment, or the default.
int secondsFromEnvironment(const char *variable, int fallback);

struct Reply {
    int status = 0;        // 0 when no answer came
    QByteArray body;
    httplib::Error error = httplib::Error::Success;
    bool tooLarge = false; // the answer passed maxBytes and was dropped
};

// One request to the engine. While it is under way `whileWaiting` runs on the calling thread every
// quarter second; when it throws (a cancel), the connection is closed and the exception goes on.
Reply exchange(const Endpoint &endpoint, httplib::Request request, int timeoutSeconds,
               const std::function<void()> &whileWaiting = {}, size_t maxBytes = kMaxReplyBytes);
// A small request with a short time-out and no waiting hook: progress, interrupt, clean-up.
Reply quickCall(const Endpoint &endpoint, const char *method, const std::string &path,
                const QByteArray &body = {}, const char *contentType = "application/json");

// Width and height for an aspect ratio near `side`×`side` pixels, both multiples of `step`.
QSize sizeFor(double aspectRatio, int side, int step);
// The ratio the job asks for, or else that of its first picture, or square.
double jobAspect(const Job &job);
// The job's pictures as one (side by side when several), cropped to its ratio, long side at most
// maxSide; BGR.
cv::Mat preparedInput(const Job &job, int maxSide);
// PNG bytes of a picture; empty on failure.
QByteArray encodePng(const cv::Mat &image);
// A new seed for every request, so "Again" gives another picture.
qint64 newSeed();

// A picture from an engine as PNG or JPEG within the picture limits; other formats are converted.
std::optional<QByteArray> usablePicture(const QByteArray &bytes);

// The engine's answer as the run's picture, checked, or unreadable() with the cause logged under
// `engine`; `bytes` is nullopt when the answer held no picture.
ProviderResult finishedPicture(const char *engine, const QString &what, const std::optional<QByteArray> &bytes);
// Base64 text as bytes; nullopt when it is empty or not Base64.
std::optional<QByteArray> fromBase64(const QString &text);

// The sentences users see; what the engine said goes to the server log only.
ProviderError unreachable();
ProviderError refused();
ProviderError tooSlow();
ProviderError unreadable();
ProviderError busy();
// A failed exchange as the user's sentence, with the cause logged under `engine`.
ProviderError failure(const char *engine, const char *what, const Reply &reply);

// A multipart/form-data body: set the request's body and content type.
struct MultipartPart {
    std::string name;
    std::string content;
    std::string filename;    // empty for a plain field
    std::string contentType; // for files
};
void setMultipart(httplib::Request &request, const std::vector<MultipartPart> &parts);

} // namespace generate::engine
