#pragma once
// handleGenerate with the provider passed in: tests reach the remote provider (against a stub) and
// failing providers through it. handleGenerate itself takes the provider LUMORA_PROVIDER names.
#include "GenerateEnvironment.h"
#include "Provider.h"

namespace generate {

constexpr int kMaxImagesInList = 8;
constexpr int kMaxPromptChars = 2000;
constexpr int kMaxTextChars = 1000;
constexpr int kMaxOptionChars = 200;
constexpr int kMaxTemplateIdChars = 200;

protocol::CallableResult handleGenerateWith(Environment &env, const QString &uid, const QJsonValue &data,
                                            Provider &provider);

// The template fields the function uses, read from a stored template document.
struct TemplateRecipe {
    QString prompt;
    bool upscale = false;
    int inputCount = 1;
    QStringList options;
    QString textDefault;
    QString aspectRatio;
};
// nullopt when the document is switched off (isActive false), outside its startsAt/endsAt window,
// or its fields do not make a template.
std::optional<TemplateRecipe> templateRecipe(const protocol::Document &document, qint64 nowMicros);

// "W:H" with whole numbers and a ratio between 1:4 and 4:1; nullopt otherwise.
std::optional<double> parseAspectRatio(const QString &text);

} // namespace generate
