#pragma once
// A hosted image model over its REST "generateContent" form: one user turn with the instruction
// text and the photos inline, one picture back inline.
#include "Provider.h"

#include <optional>

namespace generate {

struct RemoteSettings {
    QString endpoint;               // scheme://host[:port][/prefix]
    QString apiVersion = QStringLiteral("v1beta");
    QString model;
    QByteArray apiKey;              // never logged
    int timeoutSeconds = 240;

    // LUMORA_REMOTE_ENDPOINT, LUMORA_REMOTE_MODEL, LUMORA_REMOTE_API_KEY (required),
    // LUMORA_REMOTE_API_VERSION, LUMORA_REMOTE_TIMEOUT (optional). nullopt with *error naming what is missing.
    static std::optional<RemoteSettings> fromEnvironment(QString *error);
};

class RemoteProvider final : public Provider {
public:
    explicit RemoteProvider(RemoteSettings settings);
    ProviderResult run(const Job &job) override;

    // The instruction sent for a job (the user's prompt inside a fixed frame per kind).
    static QString instructionFor(const Job &job);

private:
    RemoteSettings m_settings;
};

} // namespace generate
