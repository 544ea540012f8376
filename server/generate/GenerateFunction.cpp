#include "GenerateFunction.h"

#include "ImageInput.h"
#include "RunControl.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <QtDebug>

#include <cmath>
#include <exception>

namespace generate {

namespace {

using protocol::CallableError;
using protocol::CallableResult;
using protocol::StatusCode;

CallableError fail(StatusCode code, const QString &message)
{
    return CallableError{code, message, QJsonValue(QJsonValue::Undefined)};
}

CallableError invalid(const QString &message)
{
    return fail(StatusCode::InvalidArgument, message);
}

const QStringList kModes = {QStringLiteral("template"), QStringLiteral("text"), QStringLiteral("restyle"),
                            QStringLiteral("faceSwap"), QStringLiteral("upscale")};
const QStringList kKeys = {QStringLiteral("deviceId"), QStringLiteral("mode"),   QStringLiteral("images"),
                           QStringLiteral("templateId"), QStringLiteral("prompt"), QStringLiteral("option"),
                           QStringLiteral("text"),     QStringLiteral("aspectRatio"), QStringLiteral("requestId"),
                           QStringLiteral("variation")};

bool isUuid(const QString &text)
{
    thread_local const QRegularExpression re(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return re.match(text).hasMatch();
}

// A template id names one document of the templates collection and nothing else.
bool isDocumentId(const QString &id)
{
    if (id.isEmpty() || id.size() > kMaxTemplateIdChars || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    for (const QChar c : id)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

struct Payload {
    QString deviceId;
    QString mode;
    QJsonArray images;
    std::optional<QString> templateId, prompt, option, text, aspectRatio;
    int variation = 0;
};

std::variant<Payload, CallableError> readPayload(const QJsonValue &data)
{
    if (!data.isObject())
        return invalid(QStringLiteral("The request must be an object."));
    const QJsonObject o = data.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!kKeys.contains(it.key()))
            return invalid(QStringLiteral("Unknown key \"%1\".").arg(it.key().left(40)));

    Payload p;
    const QJsonValue deviceId = o.value(QLatin1String("deviceId"));
    if (!deviceId.isString() || !isUuid(deviceId.toString()))
        return invalid(QStringLiteral("deviceId must be a UUID string."));
    p.deviceId = deviceId.toString();

    // The run's identity for de-duplication and pick-up; the server around us acts on it.
    const QJsonValue requestId = o.value(QLatin1String("requestId"));
    if (!requestId.isUndefined() && (!requestId.isString() || !isUuid(requestId.toString())))
        return invalid(QStringLiteral("requestId must be a UUID string."));

    // "Again": another picture of the same request.
    const QJsonValue variation = o.value(QLatin1String("variation"));
    if (!variation.isUndefined()) {
        const double v = variation.toDouble(-1);
        if (!variation.isDouble() || v < 0 || v > 1e6 || v != std::floor(v))
            return invalid(QStringLiteral("variation must be a whole number from 0 to 1000000."));
        p.variation = int(v);
    }

    const QJsonValue mode = o.value(QLatin1String("mode"));
    if (!mode.isString() || !kModes.contains(mode.toString()))
        return invalid(QStringLiteral("mode must be one of \"template\", \"text\", \"restyle\", \"faceSwap\", \"upscale\"."));
    p.mode = mode.toString();

    const QJsonValue images = o.value(QLatin1String("images"));
    if (!images.isArray())
        return invalid(QStringLiteral("images must be a list of Base64 strings."));
    p.images = images.toArray();
    if (p.images.size() > kMaxImagesInList)
        return invalid(QStringLiteral("images holds %1 pictures; at most %2 are accepted.")
                           .arg(p.images.size()).arg(kMaxImagesInList));
    for (const QJsonValue &image : std::as_const(p.images))
        if (!image.isString())
            return invalid(QStringLiteral("images must be a list of Base64 strings."));

    struct TextKey {
        const char *name;
        std::optional<QString> *target;
        int maxChars;
    };
    const TextKey textKeys[] = {{"templateId", &p.templateId, kMaxTemplateIdChars},
                                {"prompt", &p.prompt, kMaxPromptChars},
                                {"option", &p.option, kMaxOptionChars},
                                {"text", &p.text, kMaxTextChars},
                                {"aspectRatio", &p.aspectRatio, 16}};
    for (const TextKey &key : textKeys) {
        const QJsonValue v = o.value(QLatin1String(key.name));
        if (v.isUndefined())
            continue;
        if (!v.isString())
            return invalid(QStringLiteral("%1 must be a string.").arg(QLatin1String(key.name)));
        if (v.toString().size() > key.maxChars)
            return invalid(QStringLiteral("%1 is too long (at most %2 characters).")
                               .arg(QLatin1String(key.name)).arg(key.maxChars));
        *key.target = v.toString();
    }
    return p;
}

const protocol::Value *field(const protocol::Document &doc, const char *name)
{
    const auto it = doc.fields.find(QLatin1String(name));
    return it == doc.fields.end() ? nullptr : &it->second;
}

QString fillPrompt(const TemplateRecipe &recipe, const QString &userText, const QString &option)
{
    QString prompt = recipe.prompt;
    prompt.replace(QLatin1String("{text}"), userText.isEmpty() ? recipe.textDefault : userText);
    if (!recipe.options.isEmpty() && !option.isEmpty())
        prompt = prompt.trimmed().isEmpty() ? option : prompt.trimmed() + QStringLiteral(", ") + option;
    return prompt.trimmed();
}

QString describeIndex(int index, int count)
{
    return count == 1 ? QStringLiteral("The image") : QStringLiteral("Image %1").arg(index + 1);
}

} // namespace

std::optional<double> parseAspectRatio(const QString &text)
{
    thread_local const QRegularExpression re(QStringLiteral("^([1-9][0-9]{0,3}):([1-9][0-9]{0,3})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double ratio = m.captured(1).toDouble() / m.captured(2).toDouble();
    if (ratio < 0.25 || ratio > 4.0)
        return std::nullopt;
    return ratio;
}

std::optional<TemplateRecipe> templateRecipe(const protocol::Document &doc, qint64 nowMicros)
{
    using protocol::ValueType;
    if (const auto *active = field(doc, "isActive"); active && active->type == ValueType::Boolean && !active->boolean)
        return std::nullopt;
    if (const auto *start = field(doc, "startsAt"); start && start->type == ValueType::Timestamp
                                                    && nowMicros < start->timestampMicros)
        return std::nullopt;
    if (const auto *end = field(doc, "endsAt"); end && end->type == ValueType::Timestamp
                                                && nowMicros >= end->timestampMicros)
        return std::nullopt;

    TemplateRecipe recipe;
    // A present value of the wrong type spoils the template, as it does for the app.
    auto text = [&](const char *name, QString *out) {
        const auto *v = field(doc, name);
        if (!v)
            return true;
        if (v->type != ValueType::String)
            return false;
        *out = v->text;
        return true;
    };
    auto textList = [&](const char *name, QStringList *out) {
        const auto *v = field(doc, name);
        if (!v)
            return true;
        if (v->type != ValueType::Array)
            return false;
        out->clear();
        for (const auto &item : v->array) {
            if (item.type != ValueType::String)
                return false;
            out->append(item.text);
        }
        return true;
    };
    QStringList inputs{QStringLiteral("Your photo")};
    if (!text("prompt", &recipe.prompt) || !textList("inputs", &inputs) || !textList("options", &recipe.options)
        || !text("textDefault", &recipe.textDefault) || !text("aspectRatio", &recipe.aspectRatio))
        return std::nullopt;
    if (const auto *kind = field(doc, "kind"); kind && kind->type == ValueType::String)
        recipe.upscale = kind->text == QLatin1String("upscale");
    recipe.inputCount = int(inputs.size());
    return recipe;
}

CallableResult handleGenerate(Environment &env, const QString &uid, const QJsonValue &data)
{
    // The provider is chosen after validation so that a bad request gets its own answer.
    struct DeferredProvider final : Provider {
        ProviderResult run(const Job &job) override
        {
            QString error;
            auto provider = providerFromEnvironment(&error);
            if (!provider) {
                qWarning("generate: %s", qPrintable(error));
                return ProviderError{StatusCode::Internal, QStringLiteral("INTERNAL")};
            }
            return provider->run(job);
        }
    } provider;
    return handleGenerateWith(env, uid, data, provider);
}

CallableResult handleGenerateWith(Environment &env, const QString &uid, const QJsonValue &data, Provider &provider)
{
    QElapsedTimer timer;
    timer.start();
    GenerationRecord record;
    record.uid = uid;
    bool quotaTaken = false;

    auto finish = [&](CallableResult result) {
        if (auto *error = std::get_if<CallableError>(&result)) {
            if (quotaTaken)
                env.refundQuotaUnit(uid);
            record.status = protocol::statusName(error->code);
        } else {
            record.status = QStringLiteral("OK");
        }
        record.millis = timer.elapsed();
        try {
            env.record(record);
        } catch (const std::exception &e) {
            qWarning("generate: could not record the call: %s", e.what());
        }
        return result;
    };

    try {
        if (env.maintenance())
            return finish(fail(StatusCode::Unavailable, QStringLiteral("MAINTENANCE")));

        auto read = readPayload(data);
        if (auto *error = std::get_if<CallableError>(&read))
            return finish(*error);
        const Payload &p = std::get<Payload>(read);
        record.deviceId = p.deviceId;
        record.mode = p.mode;
        // After the payload is read, so that a run cancelled while it waited is logged with its device.
        checkpoint(Stage::Reading, 0.0);

        Job job;
        job.variation = p.variation;
        int needed = 0;
        if (p.mode == QLatin1String("template")) {
            if (!p.templateId || !isDocumentId(*p.templateId))
                return finish(invalid(QStringLiteral("templateId must name a template.")));
            record.templateId = *p.templateId;
            const auto doc = env.templateDocument(*p.templateId);
            const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
            const auto recipe = doc ? templateRecipe(*doc, now) : std::nullopt;
            if (!recipe)
                return finish(fail(StatusCode::NotFound, QStringLiteral("This template is no longer available.")));

            const QString userText = p.text.value_or(QString()).trimmed();
            if (recipe->prompt.contains(QLatin1String("{text}")) && userText.isEmpty()
                && recipe->textDefault.isEmpty())
                return finish(invalid(QStringLiteral("This template needs a text.")));
            const QString option = p.option.value_or(QString());
            if (!recipe->options.isEmpty() && !option.isEmpty() && !recipe->options.contains(option))
                return finish(invalid(QStringLiteral("option must be one of the template's options.")));

            job.prompt = fillPrompt(*recipe, userText, option);
            job.fromTemplate = true;
            job.aspectRatio = parseAspectRatio(recipe->aspectRatio) ? recipe->aspectRatio : QString();
            needed = recipe->inputCount;
            job.kind = recipe->upscale ? JobKind::Upscale : needed == 0 ? JobKind::Text : JobKind::Restyle;
        } else if (p.mode == QLatin1String("text")) {
            job.kind = JobKind::Text;
            job.prompt = p.prompt.value_or(QString()).trimmed();
            job.aspectRatio = p.aspectRatio.value_or(QStringLiteral("1:1"));
            if (!parseAspectRatio(job.aspectRatio))
                return finish(invalid(QStringLiteral("aspectRatio must be a ratio such as \"1:1\" or \"16:9\".")));
        } else if (p.mode == QLatin1String("restyle")) {
            job.kind = JobKind::Restyle;
            job.prompt = p.prompt.value_or(QString()).trimmed();
            needed = 1;
        } else if (p.mode == QLatin1String("faceSwap")) {
            job.kind = JobKind::FaceSwap;
            needed = 2;
        } else {
            job.kind = JobKind::Upscale;
            needed = 1;
        }

        if (p.images.size() != needed) {
            const QString what = needed == 1 ? QStringLiteral("1 image") : QStringLiteral("%1 images").arg(needed);
            return finish(invalid(QStringLiteral("This request needs %1; it has %2.").arg(what).arg(p.images.size())));
        }

        // Everything cheap is checked for every picture before the first one is decoded.
        std::vector<std::pair<QByteArray, ImageHeader>> checked;
        for (int i = 0; i < needed; ++i) {
            const QString name = describeIndex(i, needed);
            const QByteArray text = p.images.at(i).toString().toUtf8();
            if (text.isEmpty())
                return finish(invalid(QStringLiteral("%1 is empty.").arg(name)));
            if (base64DecodedLength(text.size()) > kMaxImageBytes + 2)
                return finish(invalid(QStringLiteral("%1 is larger than 15 MB.").arg(name)));
            auto bytes = decodeBase64Strict(text);
            if (!bytes || bytes->isEmpty())
                return finish(invalid(QStringLiteral("%1 is not valid Base64.").arg(name)));
            if (bytes->size() > kMaxImageBytes)
                return finish(invalid(QStringLiteral("%1 is larger than 15 MB.").arg(name)));
            QString reason;
            const auto header = readImageHeader(*bytes, &reason);
            if (!header)
                return finish(invalid(QStringLiteral("%1 %2.").arg(name, reason)));
            if (header->format == ImageFormat::Jpeg && !jpegIsComplete(*bytes))
                return finish(invalid(QStringLiteral("%1 is a truncated or damaged JPEG picture.").arg(name)));
            checked.emplace_back(std::move(*bytes), *header);
        }
        // Nothing but the upscaler uses more than the output size; decoding smaller bounds memory.
        const int workingSide = job.kind == JobKind::Upscale ? 4096 : 1536;
        for (int i = 0; i < needed; ++i) {
            auto &[bytes, header] = checked[size_t(i)];
            InputImage image;
            image.pixels = decodeImage(bytes, header, workingSide);
            if (image.pixels.empty())
                return finish(invalid(QStringLiteral("%1 could not be decoded.").arg(describeIndex(i, needed))));
            checkpoint(Stage::Reading, double(i + 1) / (needed + 1));
            image.mimeType = header.format == ImageFormat::Png ? "image/png" : "image/jpeg";
            image.bytes = std::move(bytes);
            job.images.push_back(std::move(image));
        }
        checked.clear();

        if (!env.takeQuotaUnit(uid))
            return finish(fail(StatusCode::ResourceExhausted,
                               QStringLiteral("You've used all of today's creations. Please come back tomorrow.")));
        quotaTaken = true;
        checkpoint(Stage::Composing, 0.0);

        ProviderResult result = provider.run(job);
        if (auto *error = std::get_if<ProviderError>(&result))
            return finish(fail(error->code, error->message));
        const QByteArray &picture = std::get<ProviderImage>(result).bytes;
        if (picture.isEmpty())
            return finish(fail(StatusCode::Internal, QStringLiteral("INTERNAL")));
        record.outputBytes = picture.size();
        record.depicted = std::get<ProviderImage>(result).depicted;
        QJsonObject reply;
        reply.insert(QStringLiteral("image"), QString::fromLatin1(picture.toBase64()));
        return finish(QJsonValue(reply));
    } catch (const Cancelled &) {
        return finish(fail(StatusCode::Cancelled, QStringLiteral("The generation was cancelled.")));
    } catch (const std::exception &e) {
        qWarning("generate: unexpected failure: %s", e.what());
        return finish(fail(StatusCode::Internal, QStringLiteral("INTERNAL")));
    } catch (...) {
        qWarning("generate: unexpected failure");
        return finish(fail(StatusCode::Internal, QStringLiteral("INTERNAL")));
    }
}

} // namespace generate
