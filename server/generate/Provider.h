#pragma once
// What a picture provider gets (a checked, decoded job) and what it answers.
#include "Callable.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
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

// What a provider can make: the job kinds it takes, and whether it runs a generative model (which
// templates marked "needs": "model" require).
struct Capabilities {
    std::vector<JobKind> kinds{JobKind::Restyle, JobKind::Text, JobKind::FaceSwap, JobKind::Upscale};
    bool model = true;
    bool can(JobKind kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
};

class Provider {
public:
    virtual ~Provider() = default;
    virtual ProviderResult run(const Job &job) = 0;
    virtual Capabilities capabilities() const { return {}; }
};

// The job kind of a template: "kind" "upscale" enhances, no inputs makes a picture from text.
JobKind templateJobKind(bool upscaleKind, int inputCount);
// Whether a template with this "needs" value and job kind can be honoured. "model" (and "remote", its
// older name) needs a generative model; an empty value needs nothing more; other values are unknown and
// never offered.
bool templateOffered(const QString &needs, JobKind kind, const Capabilities &capabilities);

// The face-swap and safety answer the app turns into its "credit refunded" text.
inline const char *kSafetyBlocked = "SAFETY_BLOCKED";

// LUMORA_PROVIDER selects "local" (default), "remote", "comfyui", "sdapi" or "images"; nullptr with
// *error set when misconfigured.
std::unique_ptr<Provider> providerFromEnvironment(QString *error);
// The capabilities of the provider LUMORA_PROVIDER selects, read once per process; everything when it
// is misconfigured (an engine's then stops the start; the remote provider's calls say what is missing).
const Capabilities &selectedCapabilities();
// LUMORA_PROVIDER names the local provider (or nothing).
bool localProviderSelected();
// LUMORA_PROVIDER names an engine provider ("comfyui", "sdapi", "images"), whose settings the server
// checks before it starts.
bool engineProviderSelected();
// At start-up with the local provider: checks that the data text to image needs is in place (false with
// *error naming what is missing) and starts loading it and the face landmark model on workers. Makes
// picture buffers come from PictureMemory.h.
bool prepareLocalProvider(QString *error);

} // namespace generate
