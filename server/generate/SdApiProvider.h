#pragma once
// The /sdapi/v1 API of the common diffusion web UIs: text → txt2img, restyle and templates →
// img2img, enhance → extra-single-image. Progress is polled from /progress, cancel is /interrupt.
// Such an engine works one job at a time, and /interrupt stops whatever it is doing, so the server
// hands it one job at a time and interrupts only while its own job is under way.
#include "EngineHttp.h"

namespace generate {

struct SdApiSettings {
    engine::Endpoint endpoint;
    int timeoutSeconds = 600;

    // LUMORA_SDAPI_URL, optional LUMORA_SDAPI_TIMEOUT. nullopt with *error naming what is missing.
    static std::optional<SdApiSettings> fromEnvironment(QString *error);
};

class SdApiProvider final : public Provider {
public:
    explicit SdApiProvider(SdApiSettings settings);
    ProviderResult run(const Job &job) override;
    Capabilities capabilities() const override;

private:
    SdApiSettings m_settings;
};

} // namespace generate
