#pragma once
// What a picture provider gets (a checked, decoded job) and what it answers.
#include "Callable.h"

#include <QByteArray>
#include <QString>
#include <opencv2/core.hpp>
#include <memory>
#include <variant>
#include <vector>

namespace generate {

struct InputImage {
    QByteArray bytes;    // as uploaded (PNG or JPEG)
    QByteArray mimeType; // "image/png" or "image/jpeg"
    cv::Mat pixels;      // decoded BGR, possibly reduced for the job's working size
};

enum class JobKind { Restyle, Text, FaceSwap, Upscale };

struct Job {
    JobKind kind = JobKind::Restyle;
    QString prompt;      // the full instruction (template prompt already filled in)
    QString aspectRatio; // "W:H"; empty when the job does not ask for one
    bool fromTemplate = false;
    int variation = 0;   // > 0: another picture of the same request
    std::vector<InputImage> images; // faceSwap: target first, then the face
};

struct ProviderError {
    protocol::StatusCode code = protocol::StatusCode::Internal;
    QString message;
};

struct ProviderImage {
    QByteArray bytes; // encoded PNG or JPEG
    QString depicted; // what a text-to-image picture shows (JSON), for the generations log
};

using ProviderResult = std::variant<ProviderImage, ProviderError>;

class Provider {
public:
    virtual ~Provider() = default;
    virtual ProviderResult run(const Job &job) = 0;
};

// The face-swap and safety answer the app turns into its "credit refunded" text.
inline const char *kSafetyBlocked = "SAFETY_BLOCKED";

// LUMORA_PROVIDER selects "local" (default) or "remote"; nullptr with *error set when misconfigured.
std::unique_ptr<Provider> providerFromEnvironment(QString *error);
// LUMORA_PROVIDER names the local provider (or nothing).
bool localProviderSelected();
// At start-up with the local provider: checks that the data text to image needs is in place (false with
// *error naming what is missing) and starts loading it and the face landmark model on workers. Makes
// picture buffers come from PictureMemory.h.
bool prepareLocalProvider(QString *error);

} // namespace generate
