// The "generate" callable's payload checks, up to the provider: a template store with one template, a
// quota that must balance, and a provider that answers at once so only validation and decoding run.
#include "FuzzSupport.h"

#include "generate/GenerateFunction.h"

#include <QJsonObject>

namespace {

struct Env final : generate::Environment {
    int quota = 0;
    std::optional<protocol::Document> templateDocument(const QString &id) override
    {
        if (id != QLatin1String("t1"))
            return std::nullopt;
        protocol::Document doc;
        doc.name = QStringLiteral("projects/p/databases/(default)/documents/templates/t1");
        protocol::Value prompt;
        prompt.type = protocol::ValueType::String;
        prompt.text = QStringLiteral("Paint {text} in {option}");
        doc.fields[QStringLiteral("prompt")] = prompt;
        protocol::Value category;
        category.type = protocol::ValueType::String;
        category.text = QStringLiteral("art");
        doc.fields[QStringLiteral("category")] = category;
        return doc;
    }
    bool maintenance() override { return false; }
    bool takeQuotaUnit(const QString &) override { return ++quota, true; }
    void refundQuotaUnit(const QString &) override { --quota; }
    void record(const generate::GenerationRecord &) override {}
};

struct Refusing final : generate::Provider {
    generate::ProviderResult run(const generate::Job &job) override
    {
        for (const auto &image : job.images)
            FUZZ_CHECK(!image.pixels.empty());
        return generate::ProviderError{protocol::StatusCode::Unavailable, QStringLiteral("busy")};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    const QJsonValue payload = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(QString::fromUtf8(fuzz::bytes(data, size)));
    Env env;
    Refusing provider;
    const auto result = generate::handleGenerateWith(env, QStringLiteral("user-1"), payload, provider);
    FUZZ_CHECK(std::holds_alternative<protocol::CallableError>(result));
    FUZZ_CHECK(env.quota == 0); // every failure gives back what it took
    return 0;
}
