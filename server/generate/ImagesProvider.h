#pragma once
// The images API that hosted vendors and self-hosted servers both speak: text → /images/generations,
// pictures in → /images/edits (multipart), the answer as Base64 ("b64_json"). Cancel closes the
// request; there is no progress to follow.
#include "EngineHttp.h"

namespace generate {

struct ImagesSettings {
    engine::Endpoint endpoint; // base URL with its version path, e.g. http://host:8080/v1
    QString model;
    QByteArray apiKey;         // sent as a bearer token when set; never logged
    QString responseFormat = QStringLiteral("b64_json"); // empty: not sent (servers that only answer Base64)
    int timeoutSeconds = 300;

    // LUMORA_IMAGES_URL, LUMORA_IMAGES_MODEL, optional LUMORA_IMAGES_API_KEY, LUMORA_IMAGES_RESPONSE_FORMAT
    // ("none" leaves it out) and LUMORA_IMAGES_TIMEOUT. nullopt with *error naming what is missing.
    static std::optional<ImagesSettings> fromEnvironment(QString *error);
};

class ImagesProvider final : public Provider {
public:
    explicit ImagesProvider(ImagesSettings settings);
    ProviderResult run(const Job &job) override;
    Capabilities capabilities() const override;

    // The size asked for: square, landscape or portrait as the ratio is nearest.
    static QString sizeFor(double aspectRatio);

private:
    ImagesSettings m_settings;
};

} // namespace generate
