#pragma once
// What the user asked to generate, and how it travels to the "generate" function.
#include "Picture.h"
#include "Template.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

class GenerationRequest {
public:
    // Case order matters to the generator (analytics mode, result title).
    enum class Kind { Template, TextToImage, Restyle, FaceSwap, Enhance };

    struct TemplateCase {
        Template tmpl;
        QList<Picture> photos; // in the template's slot order
        std::optional<QString> option;
        QString text;
    };
    struct TextToImageCase {
        QString prompt;
        QString aspectRatio;
    };
    struct RestyleCase {
        Picture photo;
        QString prompt;
    };
    struct FaceSwapCase {
        Picture target; // whose face is replaced
        Picture face;   // who supplies the face
    };
    struct EnhanceCase {
        Picture photo;
    };
    using Value = std::variant<TemplateCase, TextToImageCase, RestyleCase, FaceSwapCase, EnhanceCase>;

    static GenerationRequest fromTemplate(const Template &tmpl, const QList<Picture> &photos,
                                          const std::optional<QString> &option, const QString &text);
    static GenerationRequest textToImage(const QString &prompt, const QString &aspectRatio);
    static GenerationRequest restyle(const Picture &photo, const QString &prompt);
    static GenerationRequest faceSwap(const Picture &target, const Picture &face);
    static GenerationRequest enhance(const Picture &photo);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    const Value &value() const { return m_value; }
    template<typename Case>
    const Case *as() const { return std::get_if<Case>(&m_value); }

    // The backend's name for the request: "template", "text", "restyle", "faceSwap", "upscale".
    QString mode() const;
    // The pictures sent, in payload order (a face swap: target first, then face).
    QList<Picture> pictures() const;

private:
    explicit GenerationRequest(Value value) : m_value(std::move(value)) {}
    Value m_value;
};

// The data of a "generate" call. `images` are the prepared JPEGs, one per pictures() entry, in order;
// an empty entry (a picture that could not be encoded) is sent as an empty text.
QJsonObject buildGeneratePayload(const GenerationRequest &request, const QString &deviceId,
                                 const QList<QByteArray> &images);

// The picture bytes of a "generate" result: "image" in the contract's Base64 (protocol::decodeBase64).
// nullopt for anything else (no "image", not text, not Base64, nothing decoded).
std::optional<QByteArray> decodeGenerateReply(const QJsonObject &result);
