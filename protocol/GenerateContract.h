#pragma once
// The "generate" callable as both ends speak it: modes, payload keys, the progress chunks, the text
// marker of template prompts, the style sentences the server's looks answer to, and the one Base64
// form pictures travel in. A change of the contract is an edit here.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QAnyStringView>
#include <QStringView>
#include <optional>

namespace protocol {

namespace generation {

inline constexpr QLatin1StringView kFunction{"generate"};

// In this order: the app's request kinds follow it.
enum class Mode { Template, Text, Restyle, FaceSwap, Upscale };
QLatin1StringView modeName(Mode mode);            // "template", "text", "restyle", "faceSwap", "upscale"
std::optional<Mode> modeFromName(QAnyStringView name); // exact, case-sensitive
const QList<Mode> &modes();

// Payload keys.
namespace key {
inline constexpr QLatin1StringView deviceId{"deviceId"};
inline constexpr QLatin1StringView mode{"mode"};
inline constexpr QLatin1StringView images{"images"}; // Base64 pictures, in the mode's order
inline constexpr QLatin1StringView templateId{"templateId"};
inline constexpr QLatin1StringView prompt{"prompt"};
inline constexpr QLatin1StringView option{"option"};
inline constexpr QLatin1StringView text{"text"};
inline constexpr QLatin1StringView aspectRatio{"aspectRatio"};
inline constexpr QLatin1StringView requestId{"requestId"}; // a UUID: one run however often it is sent
inline constexpr QLatin1StringView variation{"variation"}; // "again": another picture of the same request
} // namespace key
// Every key a payload may hold; anything else is refused.
const QList<QLatin1StringView> &payloadKeys();

// The reply: {"image": Base64 picture}.
inline constexpr QLatin1StringView kImageKey{"image"};

// A streamed run's chunks: {"stage": name, "progress": 0–1}.
inline constexpr QLatin1StringView kStageKey{"stage"};
inline constexpr QLatin1StringView kProgressKey{"progress"};
enum class Stage { Reading, Composing, Painting, Finishing };
QLatin1StringView stageName(Stage stage); // "reading", "composing", "painting", "finishing"

// Where a template's prompt takes the user's text; exact and case-sensitive.
inline constexpr QLatin1StringView kTextMarker{"{text}"};

// A look the app offers: its English label (translated in the "Style" context) and the sentence
// appended to the prompt. The server chooses its treatment from these sentences' words.
struct Style {
    const char *label;
    QLatin1StringView sentence;
};
const QList<Style> &styles();

} // namespace generation

// Base64 as pictures travel: the standard alphabet with "=" padding, nothing else (no line breaks,
// blanks or URL-safe characters), and only the canonical text of a byte string (unused bits zero).
// Every ordinary encoder writes this form. nullopt for anything else; "" is the empty byte string.
std::optional<QByteArray> decodeBase64(QByteArrayView text);
std::optional<QByteArray> decodeBase64(QStringView text);
QString encodeBase64(QByteArrayView bytes);
// Upper bound of the decoded size, known before decoding.
qint64 base64DecodedLength(qint64 encodedLength);

} // namespace protocol
