/*
 * Holds the fixed vocabulary of the generate call, as tables of modes, keys, stages and styles,
 * and converts pictures to and from a strict Base64 form. Mode names are looked up by enum
 * position, and the decoder works from a table built at compile time.
 */
#include "GenerateContract.h"

#include <QCoreApplication>
#include <array>

namespace protocol {

namespace generation {

namespace {

// The order must follow the Mode enum, since modeName and modeFromName convert between position
// and mode by a plain cast.
constexpr std::array<QLatin1StringView, 5> kModeNames{
    QLatin1StringView("template"), QLatin1StringView("text"), QLatin1StringView("restyle"),
    QLatin1StringView("faceSwap"), QLatin1StringView("upscale")};

} // namespace

QLatin1StringView modeName(Mode mode)
{
    return kModeNames[size_t(mode)];
}

std::optional<Mode> modeFromName(QAnyStringView name)
{
    for (size_t i = 0; i < kModeNames.size(); ++i)
        if (QAnyStringView::equal(name, kModeNames[i]))
            return Mode(i);
    return std::nullopt;
}

const QList<Mode> &modes()
{
    static const QList<Mode> list{Mode::Template, Mode::Text, Mode::Restyle, Mode::FaceSwap, Mode::Upscale};
    return list;
}

const QList<QLatin1StringView> &payloadKeys()
{
    // A payload key that is missing here is not part of the list callers get, so a new key in the
    // header needs its entry too.
    static const QList<QLatin1StringView> keys{key::deviceId, key::mode,   key::images,      key::templateId,
                                               key::prompt,   key::option, key::text,        key::aspectRatio,
                                               key::requestId, key::variation};
    return keys;
}

QLatin1StringView stageName(Stage stage)
{
    switch (stage) {
    case Stage::Reading: return QLatin1StringView("reading");
    case Stage::Composing: return QLatin1StringView("composing");
    case Stage::Painting: return QLatin1StringView("painting");
    case Stage::Finishing: return QLatin1StringView("finishing");
    }
    return {};
}

const QList<Style> &styles()
{
    // QT_TRANSLATE_NOOP only marks the label for the translation tools; the table keeps the
    // English text, and translating is left to whoever shows it.
    static const QList<Style> table{
        {QT_TRANSLATE_NOOP("Style", "Photo"),
         QLatin1StringView("ultra realistic photograph, natural light, 35mm, high detail")},
        {QT_TRANSLATE_NOOP("Style", "Anime"), QLatin1StringView("anime illustration, crisp line art, vibrant cel shading")},
        {QT_TRANSLATE_NOOP("Style", "3D"), QLatin1StringView("3D animated movie style render, soft global illumination")},
        {QT_TRANSLATE_NOOP("Style", "Watercolor"),
         QLatin1StringView("delicate watercolor painting, soft washes, paper texture")},
        {QT_TRANSLATE_NOOP("Style", "Cyberpunk"), QLatin1StringView("cyberpunk, neon lights, rainy night city, cinematic")},
        {QT_TRANSLATE_NOOP("Style", "Fantasy"),
         QLatin1StringView("epic fantasy concept art, dramatic lighting, highly detailed")},
        {QT_TRANSLATE_NOOP("Style", "Oil Painting"), QLatin1StringView("classical oil painting, visible brush strokes")},
    };
    return table;
}

} // namespace generation

namespace {

constexpr std::array<signed char, 256> makeBase64Table()
{
    // -1 marks bytes outside the alphabet. "=" is among them, so padding anywhere but at the end
    // is refused without a check of its own.
    std::array<signed char, 256> t{};
    for (auto &v : t)
        v = -1;
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return t;
}
constexpr auto kBase64 = makeBase64Table();

} // namespace

qint64 base64DecodedLength(qint64 encodedLength)
{
    // Padding is not subtracted: "TQ==" gives 3 here but decodes to 1 byte.
    return encodedLength / 4 * 3;
}

std::optional<QByteArray> decodeBase64(QByteArrayView text)
{
    const qsizetype n = text.size();
    if (n % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    // The length test keeps the empty text from being indexed; it decodes to an empty array.
    if (n >= 4 && text[n - 1] == '=')
        padding = text[n - 2] == '=' ? 2 : 1;
    QByteArray out;
    out.resize(n / 4 * 3 - padding);
    auto *dst = reinterpret_cast<uchar *>(out.data());
    const auto *src = reinterpret_cast<const uchar *>(text.data());
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        const int a = kBase64[src[i]];
        const int b = kBase64[src[i + 1]];
        // Padding places count as zero bits, but only in the last group. Elsewhere "=" is looked
        // up like other characters and gives -1.
        const int c = (last && padding == 2) ? 0 : kBase64[src[i + 2]];
        const int d = (last && padding >= 1) ? 0 : kBase64[src[i + 3]];
        // One negative operand makes the whole OR negative, so a single test covers all four
        // characters.
        if ((a | b | c | d) < 0)
            return std::nullopt;
        // Only the canonical form: bits below the last byte must be zero, so that one text names one
        // byte string.
        if (last && ((padding == 2 && (b & 0x0F) != 0) || (padding == 1 && (c & 0x03) != 0)))
            return std::nullopt;
        // Four 6-bit values make three bytes. "TWE=" gives 19, 22, 4 and 0, hence the bytes 0x4D
        // and 0x61; the third is padding and is not written. "TWF=" has 5 in third place, whose
        // low bits are not zero, and was refused above.
        const quint32 v = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6) | quint32(d);
        dst[o++] = uchar(v >> 16);
        if (!last || padding < 2)
            dst[o++] = uchar(v >> 8);
        if (!last || padding < 1)
            dst[o++] = uchar(v);
    }
    return out;
}

std::optional<QByteArray> decodeBase64(QStringView text)
{
    // Anything outside Latin-1 is outside the alphabet; it must not fold onto a valid character.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    return decodeBase64(QByteArrayView(text.toLatin1()));
}

QString encodeBase64(QByteArrayView bytes)
{
    // fromRawData wraps the bytes without copying, which is enough because the wrapper is gone
    // before the function returns.
    return QString::fromLatin1(QByteArray::fromRawData(bytes.data(), bytes.size()).toBase64());
}

} // namespace protocol
