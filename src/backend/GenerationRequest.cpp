#include "GenerationRequest.h"

#include <QJsonArray>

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

QString GenerationRequest::mode() const
{
    static const char *const names[] = {"template", "text", "restyle", "faceSwap", "upscale"};
    return QString::fromLatin1(names[m_value.index()]);
}

QList<Picture> GenerationRequest::pictures() const
{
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
    for (const QByteArray &image : images)
        encoded.append(QString::fromLatin1(image.toBase64()));

    QJsonObject payload{
        {QStringLiteral("deviceId"), deviceId},
        {QStringLiteral("mode"), request.mode()},
        {QStringLiteral("images"), encoded},
    };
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
    const std::pair<const char *, const std::optional<QString> &> optionalKeys[] = {
        {"templateId", templateId}, {"prompt", prompt}, {"option", option}, {"text", text}, {"aspectRatio", aspectRatio},
    };
    for (const auto &[key, value] : optionalKeys) {
        if (value)
            payload.insert(QLatin1String(key), *value);
    }
    return payload;
}

std::optional<QByteArray> decodeStrictBase64(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    int padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'/';
        if (c == u'=') {
            ++padding;
        } else if (!alphabet || padding > 0) {
            return std::nullopt; // foreign character, or data after the fill
        }
    }
    if (padding > 2)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QByteArray> decodeGenerateReply(const QJsonObject &result)
{
    const QJsonValue image = result.value(QLatin1String("image"));
    if (!image.isString())
        return std::nullopt;
    auto bytes = decodeStrictBase64(image.toString());
    // No bytes is no picture: the gallery could file nothing, so it is an invalid reply too.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}
