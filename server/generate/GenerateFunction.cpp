/*
 * Runs one "generate" call from raw JSON to a Base64 picture or an error with a status. The
 * payload is read and checked first, then the mode turns it into a Job, then the pictures pass the
 * cheap checks, and only after a quota unit is taken are their pixels decoded and handed to the
 * provider. The results of handleGenerateWith leave through its finish step, which refunds the
 * unit on an error and records the call, so a new exit has to use it as well. handleGenerate adds
 * only a provider that is looked up on first use.
 */
#include "GenerateFunction.h"

#include "ImageInput.h"
#include "RunControl.h"
#include "protocol/GenerateContract.h"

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
using protocol::invalidArgument;
using protocol::StatusCode;
using protocol::generation::Mode;
namespace contract = protocol::generation;
namespace key = protocol::generation::key;

CallableError fail(StatusCode code, const QString &message)
{
    return CallableError{code, message, QJsonValue(QJsonValue::Undefined)};
}

// "mode must be one of "template", "text", ...": the contract's modes, quoted, in order.
QString modeChoices()
{
    QStringList quoted;
    for (const Mode mode : contract::modes())
        quoted.append(QStringLiteral("\"%1\"").arg(contract::modeName(mode)));
    return quoted.join(QStringLiteral(", "));
}

bool isUuid(const QString &text)
{
    // Compiled once per thread and then reused. \z matches only at the very end, where $ would
    // also let a trailing newline through.
    thread_local const QRegularExpression re(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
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

// The checked request. The optionals keep an absent key apart from an empty string, which matters
// for aspectRatio, where only an absent key gets the default. requestId is validated but not kept
// here.
struct Payload {
    QString deviceId;
    Mode mode = Mode::Template;
    QJsonArray images;
    std::optional<QString> templateId, prompt, option, text, aspectRatio;
    int variation = 0;
};

// The first check that fails gives the answer, so a request with several mistakes hears of one at
// a time. Which optional texts a mode needs is left to handleGenerateWith.
protocol::Outcome<Payload> readPayload(const QJsonValue &data)
{
    if (!data.isObject())
        return invalidArgument(QStringLiteral("The request must be an object."));
    const QJsonObject o = data.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!contract::payloadKeys().contains(it.key()))
            return invalidArgument(QStringLiteral("Unknown key \"%1\".").arg(it.key().left(40)));

    Payload p;
    const QJsonValue deviceId = o.value(key::deviceId);
    if (!deviceId.isString() || !isUuid(deviceId.toString()))
        return invalidArgument(QStringLiteral("deviceId must be a UUID string."));
    p.deviceId = deviceId.toString();

    // The run's identity for de-duplication and pick-up; the server around us acts on it.
    const QJsonValue requestId = o.value(key::requestId);
    if (!requestId.isUndefined() && (!requestId.isString() || !isUuid(requestId.toString())))
        return invalidArgument(QStringLiteral("requestId must be a UUID string."));

    // "Again": another picture of the same request.
    const QJsonValue variation = o.value(key::variation);
    if (!variation.isUndefined()) {
        // A value that is not a number turns into -1 and fails the range check too. Comparing with
        // floor rejects fractions such as 2.5, and the upper limit keeps the conversion to int
        // below exact.
        const double v = variation.toDouble(-1);
        if (!variation.isDouble() || v < 0 || v > 1e6 || v != std::floor(v))
            return invalidArgument(QStringLiteral("variation must be a whole number from 0 to 1000000."));
        p.variation = int(v);
    }

    const auto mode = contract::modeFromName(o.value(key::mode).toString());
    if (!o.value(key::mode).isString() || !mode)
        return invalidArgument(QStringLiteral("mode must be one of %1.").arg(modeChoices()));
    p.mode = *mode;

    // The list is required in every mode: a text request has to send an empty one, because a
    // missing key is not an array.
    const QJsonValue images = o.value(key::images);
    if (!images.isArray())
        return invalidArgument(QStringLiteral("images must be a list of Base64 strings."));
    p.images = images.toArray();
    if (p.images.size() > kMaxImagesInList)
        return invalidArgument(QStringLiteral("images holds %1 pictures; at most %2 are accepted.")
                                   .arg(p.images.size())
                                   .arg(kMaxImagesInList));
    for (const QJsonValue &image : std::as_const(p.images))
        if (!image.isString())
            return invalidArgument(QStringLiteral("images must be a list of Base64 strings."));

    struct TextKey {
        QLatin1StringView name;
        std::optional<QString> *target;
        int maxChars;
    };
    // Each row ties a key to its member in p and its limit. Another optional text needs a row
    // here, a member in Payload and a place among payloadKeys, or the check above refuses it.
    const TextKey textKeys[] = {{key::templateId, &p.templateId, kMaxTemplateIdChars},
                                {key::prompt, &p.prompt, kMaxPromptChars},
                                {key::option, &p.option, kMaxOptionChars},
                                {key::text, &p.text, kMaxTextChars},
                                {key::aspectRatio, &p.aspectRatio, 16}};
    for (const TextKey &key : textKeys) {
        const QJsonValue v = o.value(key.name);
        // Only a missing key is skipped. A JSON null is a value of its own and is rejected below
        // as not being a string.
        if (v.isUndefined())
            continue;
        if (!v.isString())
            return invalidArgument(QStringLiteral("%1 must be a string.").arg(key.name));
        if (v.toString().size() > key.maxChars)
            return invalidArgument(
                QStringLiteral("%1 is too long (at most %2 characters).").arg(key.name).arg(key.maxChars));
        *key.target = v.toString();
    }
    return p;
}

// Null means the field is absent, which callers treat apart from a field of the wrong type. The
// pointer leads into doc.
const protocol::Value *field(const protocol::Document &doc, const char *name)
{
    const auto it = doc.fields.find(QLatin1String(name));
    return it == doc.fields.end() ? nullptr : &it->second;
}

// Joins the stored prompt, the user's text and the chosen option. With prompt "a cat", no marker
// and option "oil paint" the result is "a cat, oil paint"; if the prompt is blank the option
// stands alone. An option is left out when the template defines none.
QString fillPrompt(const TemplateRecipe &recipe, const QString &userText, const QString &option)
{
    QString prompt = recipe.prompt;
    // replace does not scan inserted text again, so a marker typed by the user stays as it is.
    prompt.replace(contract::kTextMarker, userText.isEmpty() ? recipe.textDefault : userText);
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
    thread_local const QRegularExpression re(QStringLiteral("^([1-9][0-9]{0,3}):([1-9][0-9]{0,3})\\z"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double ratio = m.captured(1).toDouble() / m.captured(2).toDouble();
    // The limits are inclusive and exact in binary: "1:4" gives 0.25 and passes, "9:37" gives
    // about 0.243 and is refused.
    if (ratio < 0.25 || ratio > 4.0)
        return std::nullopt;
    return ratio;
}

std::optional<TemplateRecipe> templateRecipe(const protocol::Document &doc, qint64 nowMicros)
{
    using protocol::ValueType;
    // Only an explicit false switches the template off. A missing isActive, or one of another
    // type, leaves it on, and the two time fields are ignored in the same way.
    if (const auto *active = field(doc, "isActive"); active && active->type == ValueType::Boolean && !active->boolean)
        return std::nullopt;
    if (const auto *start = field(doc, "startsAt"); start && start->type == ValueType::Timestamp
                                                    && nowMicros < start->timestampMicros)
        return std::nullopt;
    // The window includes its start and excludes its end: a template whose endsAt equals nowMicros
    // is already gone.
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
    // The default stands for a template without an inputs field, which then needs one picture. A
    // stored empty list overrides it and makes inputCount 0.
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
        std::unique_ptr<Provider> chosen;
        QString error;
        // Looks the provider up on the first call and keeps it. A stored error stops further
        // attempts, so a failed lookup is logged once, and run and capabilities agree for the rest
        // of this request.
        Provider *get()
        {
            if (!chosen && error.isEmpty() && !(chosen = providerFromEnvironment(&error)))
                qWarning("generate: %s", qPrintable(error));
            return chosen.get();
        }
        ProviderResult run(const Job &job) override
        {
            if (Provider *provider = get())
                return provider->run(job);
            return ProviderError{StatusCode::Internal, QStringLiteral("INTERNAL")};
        }
        Capabilities capabilities() const override
        {
            Provider *provider = const_cast<DeferredProvider *>(this)->get();
            return provider ? provider->capabilities() : Capabilities{};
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

    // Declared outside the try block so that the catch handlers below can use it as well. It reads
    // record and quotaTaken by reference and so sees whatever was filled in by the time of the
    // exit.
    auto finish = [&](CallableResult result) {
        if (auto *error = std::get_if<CallableError>(&result)) {
            if (quotaTaken)
                env.refundQuotaUnit(uid);
            record.status = protocol::statusName(error->code);
        } else {
            record.status = QStringLiteral("OK");
        }
        record.millis = timer.elapsed();
        // The outcome is already settled here, so a std::exception from the log is reported and
        // dropped instead of costing the caller the picture.
        try {
            env.record(record);
        } catch (const std::exception &e) {
            qWarning("generate: could not record the call: %s", e.what());
        }
        return result;
    };

    try {
        // Comes before the payload is read, so these calls are recorded with the uid but with no
        // device, mode or template.
        if (env.maintenance())
            return finish(fail(StatusCode::Unavailable, QStringLiteral("MAINTENANCE")));

        auto read = readPayload(data);
        if (auto *error = std::get_if<CallableError>(&read))
            return finish(*error);
        const Payload &p = std::get<Payload>(read);
        record.deviceId = p.deviceId;
        record.mode = contract::modeName(p.mode);
        // After the payload is read, so that a run cancelled while it waited is logged with its device.
        checkpoint(Stage::Reading, 0.0);

        Job job;
        job.variation = p.variation;
        // Stays 0 for a text request, so the count check further down refuses any picture sent
        // with one.
        int needed = 0;
        switch (p.mode) {
        case Mode::Template: {
            if (!p.templateId || !isDocumentId(*p.templateId))
                return finish(invalidArgument(QStringLiteral("templateId must name a template.")));
            // Set before the lookup, so a call for a missing or expired template is still recorded
            // with its id.
            record.templateId = *p.templateId;
            const auto doc = env.templateDocument(*p.templateId);
            const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
            const auto recipe = doc ? templateRecipe(*doc, now) : std::nullopt;
            if (!recipe)
                return finish(fail(StatusCode::NotFound, QStringLiteral("This template is no longer available.")));

            const QString userText = p.text.value_or(QString()).trimmed();
            // Only a template whose prompt holds the marker needs a text, and textDefault can
            // stand in for it. Text made only of spaces counts as none, since it was trimmed
            // above.
            if (recipe->prompt.contains(contract::kTextMarker) && userText.isEmpty()
                && recipe->textDefault.isEmpty())
                return finish(invalidArgument(QStringLiteral("This template needs a text.")));
            const QString option = p.option.value_or(QString());
            // An option sent to a template without options is ignored, here and in fillPrompt.
            // Otherwise it must match a stored one exactly, because it goes into the prompt word
            // for word.
            if (!recipe->options.isEmpty() && !option.isEmpty() && !recipe->options.contains(option))
                return finish(invalidArgument(QStringLiteral("option must be one of the template's options.")));

            job.prompt = fillPrompt(*recipe, userText, option);
            job.fromTemplate = true;
            // A bad ratio in the stored template is dropped and the job goes on without one,
            // whereas in text mode the caller's own bad ratio is an error.
            job.aspectRatio = parseAspectRatio(recipe->aspectRatio) ? recipe->aspectRatio : QString();
            needed = recipe->inputCount;
            job.kind = templateJobKind(recipe->upscale, needed);
            break;
        }
        case Mode::Text:
            job.kind = JobKind::Text;
            job.prompt = p.prompt.value_or(QString()).trimmed();
            // Only a missing key falls back to a square; an empty string is kept and fails the
            // check on the next line.
            job.aspectRatio = p.aspectRatio.value_or(QStringLiteral("1:1"));
            if (!parseAspectRatio(job.aspectRatio))
                return finish(invalidArgument(QStringLiteral("aspectRatio must be a ratio such as \"1:1\" or \"16:9\".")));
            break;
        case Mode::Restyle:
            job.kind = JobKind::Restyle;
            job.prompt = p.prompt.value_or(QString()).trimmed();
            needed = 1;
            break;
        case Mode::FaceSwap:
            job.kind = JobKind::FaceSwap;
            needed = 2;
            break;
        case Mode::Upscale:
            job.kind = JobKind::Upscale;
            needed = 1;
            break;
        }

        // What the app should not have offered (an older app, or the provider changed since it read).
        if (!provider.capabilities().can(job.kind))
            return finish(fail(StatusCode::FailedPrecondition, QStringLiteral("This server can't make this kind of picture.")));

        if (p.images.size() != needed) {
            const QString what = needed == 1 ? QStringLiteral("1 image") : QStringLiteral("%1 images").arg(needed);
            return finish(invalidArgument(QStringLiteral("This request needs %1; it has %2.").arg(what).arg(p.images.size())));
        }

        // Everything cheap is checked for every picture before the first one is decoded.
        std::vector<std::pair<QByteArray, ImageHeader>> checked;
        for (int i = 0; i < needed; ++i) {
            const QString name = describeIndex(i, needed);
            const QByteArray text = p.images.at(i).toString().toUtf8();
            if (text.isEmpty())
                return finish(invalidArgument(QStringLiteral("%1 is empty.").arg(name)));
            // Works from the text length alone, so an oversized picture is refused before memory
            // is spent on it. Up to two bytes of that length can be padding, hence the slack of 2;
            // the exact size is checked after decoding.
            if (protocol::base64DecodedLength(text.size()) > kMaxImageBytes + 2)
                return finish(invalidArgument(QStringLiteral("%1 is larger than 15 MB.").arg(name)));
            auto bytes = protocol::decodeBase64(text);
            if (!bytes || bytes->isEmpty())
                return finish(invalidArgument(QStringLiteral("%1 is not valid Base64.").arg(name)));
            if (bytes->size() > kMaxImageBytes)
                return finish(invalidArgument(QStringLiteral("%1 is larger than 15 MB.").arg(name)));
            QString reason;
            const auto header = readImageHeader(*bytes, &reason);
            if (!header)
                return finish(invalidArgument(QStringLiteral("%1 %2.").arg(name, reason)));
            if (header->format == ImageFormat::Jpeg) {
                // The decode's cost is known from the marker structure before it starts.
                const QString problem = jpegDecodeProblem(*bytes, *header);
                if (!problem.isEmpty())
                    return finish(invalidArgument(QStringLiteral("%1 %2.").arg(name, problem)));
            }
            checked.emplace_back(std::move(*bytes), *header);
        }

        // The expensive part is charged: a caller whose quota is spent gets no decoding either.
        if (!env.takeQuotaUnit(uid, p.deviceId))
            return finish(fail(StatusCode::ResourceExhausted,
                               QStringLiteral("You've used all of today's creations. Please come back tomorrow.")));
        // From here on an error exit, a cancellation or an exception gives the unit back through
        // finish.
        quotaTaken = true;

        // Nothing but the upscaler uses more than the output size; decoding smaller bounds memory.
        const int workingSide = job.kind == JobKind::Upscale ? 4096 : 1536;
        for (int i = 0; i < needed; ++i) {
            // With two pictures this reports 1/4 and then 2/4; the divisor of needed + 2 leaves
            // reading short of 1.
            checkpoint(Stage::Reading, double(i + 1) / (needed + 2));
            // Bound by reference: the bytes move on into the job below, and that has to wait until
            // decodeImage has read them.
            auto &[bytes, header] = checked[size_t(i)];
            InputImage image;
            image.pixels = decodeImage(bytes, header, workingSide);
            if (image.pixels.empty())
                return finish(invalidArgument(QStringLiteral("%1 could not be decoded.").arg(describeIndex(i, needed))));
            image.mimeType = header.format == ImageFormat::Png ? "image/png" : "image/jpeg";
            image.bytes = std::move(bytes);
            job.images.push_back(std::move(image));
        }
        checked.clear();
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
        reply.insert(contract::kImageKey, protocol::encodeBase64(picture));
        return finish(QJsonValue(reply));
    } catch (const Cancelled &) {
        return finish(fail(StatusCode::Cancelled, QStringLiteral("The generation was cancelled.")));
    } catch (const std::exception &e) {
        // The detail stays in the log, and the caller gets only a general message.
        qWarning("generate: unexpected failure: %s", e.what());
        return finish(fail(StatusCode::Internal, QStringLiteral("INTERNAL")));
    } catch (...) {
        qWarning("generate: unexpected failure");
        return finish(fail(StatusCode::Internal, QStringLiteral("INTERNAL")));
    }
}

} // namespace generate
