#pragma once
// A node-workflow engine over its HTTP API: pictures go up with /upload/image, the job's workflow
// (API format, with {{placeholders}} filled in) is queued with /prompt, progress comes from /ws (or
// /history when the socket is lost), the picture from /view. Cancel is /interrupt while the prompt
// runs and a /queue deletion while it waits; finished prompts are removed from /history.
#include "EngineHttp.h"

#include <QJsonObject>
#include <map>

namespace generate {

struct ComfyUiSettings {
    engine::Endpoint endpoint;
    QString checkpoint;
    std::map<JobKind, QJsonObject> workflows; // the kinds offered
    int timeoutSeconds = 600;

    // LUMORA_COMFYUI_URL, LUMORA_COMFYUI_CHECKPOINT (when a workflow loads {{checkpoint}}), optional
    // LUMORA_COMFYUI_WORKFLOWS (a folder of text.json, restyle.json, upscale.json, faceswap.json; the
    // shipped defaults otherwise) and LUMORA_COMFYUI_TIMEOUT. nullopt with *error naming what is wrong.
    static std::optional<ComfyUiSettings> fromEnvironment(QString *error);
    // A workflow's text checked for the placeholders its kind needs; nullopt with *error otherwise.
    static std::optional<QJsonObject> readWorkflow(const QByteArray &text, JobKind kind, QString *error);
};

class ComfyUiProvider final : public Provider {
public:
    explicit ComfyUiProvider(ComfyUiSettings settings);
    ProviderResult run(const Job &job) override;
    Capabilities capabilities() const override;

    // The workflow with every placeholder replaced: a value that is exactly "{{name}}" takes the value
    // (a number for seed, width and height), and text around a placeholder keeps its place.
    static QJsonObject filled(const QJsonObject &workflow, const QVariantMap &values);

private:
    ComfyUiSettings m_settings;
};

} // namespace generate
