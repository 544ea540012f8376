/*
 * Turns the user's choice into the JSON of a generate call and reads the picture back out of the
 * reply. A factory wraps its arguments in one case of the variant, and the index of that case
 * alone gives the mode name. The caller prepares one image per entry of pictures() and passes them
 * to buildGeneratePayload(), which relies on the caller for their count and order.
 * decodeGenerateReply() needs nothing from the request.
 */
#include "GenerationRequest.h"

#include "protocol/GenerateContract.h"

#include <QJsonArray>

namespace contract = protocol::generation;
namespace key = protocol::generation::key;

// Merges the call operators of several lambdas so that std::visit picks the one for the held case.
// Without a generic lambda among them, a case added to the variant stops compiling until each
// visit handles it.
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

GenerationRequest GenerationRequest::fromTemplate(const Template &tmpl, const QList<Picture> &photos,
                                                  const std::optional<QString> &option, const QString &text)
{
    return GenerationRequest(TemplateCase{tmpl, photos, option, text});
}

GenerationRequest GenerationRequest::textToImage(const QString &prompt, const QString &aspectRatio)
{
    return GenerationRequest(TextToImageCase{prompt, aspectRatio});
}

GenerationRequest GenerationRequest::restyle(const Picture &photo, const QString &prompt)
{
    return GenerationRequest(RestyleCase{photo, prompt});
}

GenerationRequest GenerationRequest::faceSwap(const Picture &target, const Picture &face)
{
    return GenerationRequest(FaceSwapCase{target, face});
}

GenerationRequest GenerationRequest::enhance(const Picture &photo)
{
    return GenerationRequest(EnhanceCase{photo});
}

// Each kind is the contract's mode of the same position.
static_assert(int(GenerationRequest::Kind::Template) == int(contract::Mode::Template)
              && int(GenerationRequest::Kind::TextToImage) == int(contract::Mode::Text)
              && int(GenerationRequest::Kind::Restyle) == int(contract::Mode::Restyle)
              && int(GenerationRequest::Kind::FaceSwap) == int(contract::Mode::FaceSwap)
              && int(GenerationRequest::Kind::Enhance) == int(contract::Mode::Upscale));

QString GenerationRequest::mode() const
{
    // The cast needs the alternatives of Value in the same order as Kind and the contract's modes:
    // EnhanceCase at index 4 becomes Mode::Upscale. The assertions above compare only the two
    // enums, so reorder all three together.
    return contract::modeName(contract::Mode(m_value.index()));
}

QList<Picture> GenerationRequest::pictures() const
{
    // std::visit requires the same return type from each lambda, hence the explicit empty list for
    // a request without pictures.
    return std::visit(Overloaded{
                          [](const TemplateCase &c) { return c.photos; },
                          [](const TextToImageCase &) { return QList<Picture>(); },
                          [](const RestyleCase &c) { return QList<Picture>{c.photo}; },
                          [](const FaceSwapCase &c) { return QList<Picture>{c.target, c.face}; },
                          [](const EnhanceCase &c) { return QList<Picture>{c.photo}; },
                      },
                      m_value);
}

QJsonObject buildGeneratePayload(const GenerationRequest &request, const QString &deviceId,
                                 const QList<QByteArray> &images)
{
    QJsonArray encoded;
    // Empty entries are appended too, so later pictures keep their index: if a face swap's target
    // is empty, the face still sits at index 1.
    for (const QByteArray &image : images)
        encoded.append(protocol::encodeBase64(image));

    QJsonObject payload{
        {key::deviceId, deviceId},
        {key::mode, request.mode()},
        {key::images, encoded},
    };
    // An unset optional leaves its key out of the payload, while a set but empty string is still
    // sent. A template's text is a plain string, so its key is present even when empty; its option
    // may stay unset.
    std::optional<QString> templateId, prompt, option, text, aspectRatio;
    std::visit(Overloaded{
                   [&](const GenerationRequest::TemplateCase &c) {
                       templateId = c.tmpl.id;
                       option = c.option;
                       text = c.text;
                   },
                   [&](const GenerationRequest::TextToImageCase &c) {
                       prompt = c.prompt;
                       aspectRatio = c.aspectRatio;
                   },
                   [&](const GenerationRequest::RestyleCase &c) { prompt = c.prompt; },
                   [](const GenerationRequest::FaceSwapCase &) {},
                   [](const GenerationRequest::EnhanceCase &) {},
               },
               request.value());
    // The second member is a reference, so the table reads the locals above without copying them
    // and must not outlive them.
    const std::pair<QLatin1StringView, const std::optional<QString> &> optionalKeys[] = {
        {key::templateId, templateId}, {key::prompt, prompt}, {key::option, option}, {key::text, text},
        {key::aspectRatio, aspectRatio},
    };
    for (const auto &[name, value] : optionalKeys) {
        if (value)
            payload.insert(name, *value);
    }
    return payload;
}

std::optional<QByteArray> decodeGenerateReply(const QJsonObject &result)
{
    // A missing key yields an undefined value, which the string check rejects just like null or a
    // number.
    const QJsonValue image = result.value(contract::kImageKey);
    if (!image.isString())
        return std::nullopt;
    auto bytes = protocol::decodeBase64(image.toString());
    // No bytes is no picture: the gallery could file nothing, so it is an invalid reply too.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}
