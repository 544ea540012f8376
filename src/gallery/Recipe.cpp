/*
 * Stores a Recipe in the text chunks of a PNG and reads it back, leaving the picture data alone.
 * walkChunks() steps through the chunks and hands each to a visitor: readFrom() collects known
 * keywords until the picture data starts, while withRecipe() and withoutText() copy the byte
 * ranges they keep. Both writers build a new array and return it only when the walk reached IEND;
 * otherwise the input comes back as it was. The request fields travel as one JSON object, through
 * requestJson() and setRequestJson().
 */
#include "Recipe.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QtEndian>
#include <array>

namespace gallery {
namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
// Text beyond this is not ours; a hostile length field must not make us allocate it.
constexpr quint32 kMaxTextChunk = 256 * 1024;

const QString kTitle = QStringLiteral("Title");
const QString kDescription = QStringLiteral("Description");
const QString kSoftware = QStringLiteral("Software");
const QString kCreationTime = QStringLiteral("Creation Time");

// One table lookup per byte. The value starts from all ones and is returned without the closing
// inversion, so callers XOR it with 0xffffffff, both when writing a chunk and when checking one. A
// returned value can be passed back in as `crc` to go on over more bytes.
quint32 crc32(const char *data, qsizetype size, quint32 crc = 0xffffffffu)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // Eight shift steps per entry, lowest bit first. For n = 128 the first seven only
            // shift, down to 1, and the eighth gives t[128] = 0xedb88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xff] ^ (crc >> 8);
    return crc;
}

// Frames data as one PNG chunk: length, type, data and CRC, so 12 bytes more than the data. The
// length counts the data alone, while the CRC covers type and data; walkChunks() reads by the same
// rule.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out;
    out.reserve(12 + data.size());
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    out.append(length, 4);
    out.append(type);
    out.append(data);
    const QByteArray typed = type + data;
    char crc[4];
    qToBigEndian(crc32(typed.constData(), typed.size()) ^ 0xffffffffu, crc);
    out.append(crc, 4);
    return out;
}

// International text: UTF-8, uncompressed, no language tag.
QByteArray textChunk(const QString &keyword, const QString &text)
{
    // Keyword "Title" with the text "Cat" gives 5 + 5 + 3 = 13 bytes of data, and so a chunk of
    // 25.
    QByteArray data = keyword.toLatin1();
    data.append('\0');
    data.append('\0'); // not compressed
    data.append('\0'); // compression method
    data.append('\0'); // language tag
    data.append('\0'); // translated keyword
    data.append(text.toUtf8());
    return chunk("iTXt", data);
}

bool isTextType(const QByteArray &type)
{
    return type == "tEXt" || type == "iTXt" || type == "zTXt";
}

// The two offsets let a visitor copy a whole chunk without having its data. `data` is also empty
// for chunks that were skipped, so empty data does not mean a chunk of length 0.
struct Chunk
{
    QByteArray type;
    QByteArray data;
    qsizetype begin = 0; // offset of the length field
    qsizetype end = 0;   // offset after the CRC
};

// Walks the chunks of a PNG; stops at the end, at a damaged length, or when `visit` says so.
// Data is read only for text chunks of sane size; others are skipped.
template<typename Visit>
bool walkChunks(QIODevice &device, Visit visit)
{
    // False means only that the signature is missing; every stop after it returns true. A caller
    // that needs the whole file must watch for IEND itself.
    if (device.read(8) != kSignature)
        return false;
    for (;;) {
        Chunk c;
        c.begin = device.pos();
        const QByteArray header = device.read(8);
        if (header.size() < 8)
            return true;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        c.type = header.mid(4, 4);
        if (length > 0x7fffffffu)
            return true;
        if (isTextType(c.type) && length <= kMaxTextChunk) {
            c.data = device.read(length);
            if (c.data.size() != qsizetype(length))
                return true;
            const QByteArray crcBytes = device.read(4);
            if (crcBytes.size() != 4)
                return true;
            const QByteArray typed = c.type + c.data;
            // A text chunk with a wrong CRC still reaches the visitor with its offsets, but under
            // a type that matches nothing: readFrom() passes over it, withRecipe() copies it and
            // withoutText() drops it.
            if ((crc32(typed.constData(), typed.size()) ^ 0xffffffffu) != qFromBigEndian<quint32>(crcBytes.constData()))
                c.data.clear(), c.type = "bad!";
        } else if (!device.seek(device.pos() + qint64(length) + 4)) {
            return true;
        }
        c.end = device.pos();
        if (!visit(c) || c.type == "IEND")
            return true;
    }
}

// keyword and text of a tEXt or uncompressed iTXt chunk.
std::optional<std::pair<QString, QString>> decodeText(const Chunk &c)
{
    const qsizetype nul = c.data.indexOf('\0');
    if (nul <= 0)
        return std::nullopt;
    const QString keyword = QString::fromLatin1(c.data.left(nul));
    if (c.type == "tEXt")
        return std::pair{keyword, QString::fromLatin1(c.data.mid(nul + 1))};
    // The compression flag and method follow the keyword's NUL, hence at least nul + 3 bytes. For
    // "Title" nul is 5, the flag is at 6, the method at 7 and the language tag starts at 8; with
    // both tags empty the text starts at 10.
    if (c.type != "iTXt" || c.data.size() < nul + 3 || c.data.at(nul + 1) != '\0')
        return std::nullopt; // compressed text is never written by us
    const qsizetype language = c.data.indexOf('\0', nul + 3);
    const qsizetype translated = language < 0 ? -1 : c.data.indexOf('\0', language + 1);
    if (translated < 0)
        return std::nullopt;
    return std::pair{keyword, QString::fromUtf8(c.data.mid(translated + 1))};
}

QString optionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

std::optional<Recipe> readFrom(QIODevice &device)
{
    Recipe recipe;
    bool found = false;
    walkChunks(device, [&](const Chunk &c) {
        if (c.type == "IDAT")
            return false; // ours precede the picture data
        if (!isTextType(c.type))
            return true;
        const auto text = decodeText(c);
        if (!text)
            return true;
        const auto &[keyword, value] = *text;
        if (keyword == kTitle)
            recipe.title = value;
        else if (keyword == kDescription)
            recipe.description = value;
        else if (keyword == kSoftware)
            recipe.software = value;
        else if (keyword == kCreationTime)
            recipe.created = QDateTime::fromString(value, Qt::RFC2822Date);
        else if (keyword == kRecipeKeyword)
            recipe.setRequestJson(QJsonDocument::fromJson(value.toUtf8()).object());
        else
            return true;
        // Reached for a known keyword even when its value did not parse, so a broken date or JSON
        // still yields a recipe. When a keyword occurs twice, the later chunk wins.
        found = true;
        return true;
    });
    if (!found)
        return std::nullopt;
    return recipe;
}

} // namespace

bool Recipe::isEmpty() const
{
    return *this == Recipe();
}

QJsonObject Recipe::requestJson() const
{
    // Every key is written, also for empty fields. setRequestJson() looks up the same names, so a
    // key renamed here must be renamed there, and pictures already written keep the old one.
    return QJsonObject{
        {QStringLiteral("mode"), mode},
        {QStringLiteral("templateId"), templateId},
        {QStringLiteral("option"), option},
        {QStringLiteral("text"), text},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("aspectRatio"), aspectRatio},
        {QStringLiteral("requestId"), requestId},
    };
}

void Recipe::setRequestJson(const QJsonObject &json)
{
    mode = optionalText(json, "mode");
    templateId = optionalText(json, "templateId");
    option = optionalText(json, "option");
    text = optionalText(json, "text");
    prompt = optionalText(json, "prompt");
    aspectRatio = optionalText(json, "aspectRatio");
    requestId = optionalText(json, "requestId");
}

QByteArray withRecipe(const QByteArray &png, const Recipe &recipe)
{
    if (!png.startsWith(kSignature))
        return png;
    // Day and month names must be English whatever the user's language, hence the C locale. The
    // time is turned to UTC first, which makes the fixed +0000 true.
    const QString created = recipe.created.isValid()
        ? QLocale::c().toString(recipe.created.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000")
        : QString();
    QByteArray chunks;
    const auto add = [&](const QString &keyword, const QString &value) {
        if (!value.isEmpty())
            chunks += textChunk(keyword, value);
    };
    add(kTitle, recipe.title);
    add(kDescription, recipe.description);
    add(kSoftware, recipe.software);
    add(kCreationTime, created);
    chunks += textChunk(kRecipeKeyword, QString::fromUtf8(QJsonDocument(recipe.requestJson()).toJson(QJsonDocument::Compact)));

    // Copy chunk by chunk: ours go right after IHDR, stale ones of our keywords are dropped.
    QByteArray source = png;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QByteArray out = kSignature;
    out.reserve(png.size() + chunks.size());
    qsizetype copied = 8;
    bool inserted = false;
    bool complete = false;
    walkChunks(buffer, [&](const Chunk &c) {
        bool drop = false;
        if (isTextType(c.type)) {
            const auto text = decodeText(c);
            const QString keyword = text ? text->first : QString();
            // Text that decodeText() cannot read, such as a zTXt or an oversized chunk, has an
            // empty keyword here and is kept.
            drop = keyword == kTitle || keyword == kDescription || keyword == kSoftware
                || keyword == kCreationTime || keyword == kRecipeKeyword;
        }
        if (!drop)
            out.append(png.constData() + c.begin, c.end - c.begin);
        copied = c.end;
        // PNG requires IHDR to come first, and readFrom() stops at the first IDAT, so chunks
        // placed here are found again.
        if (c.type == "IHDR" && !inserted) {
            out += chunks;
            inserted = true;
        }
        if (c.type == "IEND")
            complete = true;
        return true;
    });
    if (!inserted || !complete)
        return png; // damaged: leave it as it came
    out.append(png.mid(copied)); // anything after IEND stays as it was
    return out;
}

QByteArray withoutText(const QByteArray &png)
{
    if (!png.startsWith(kSignature))
        return png;
    QByteArray source = png;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QByteArray out = kSignature;
    out.reserve(png.size());
    qsizetype copied = 8;
    bool complete = false;
    walkChunks(buffer, [&](const Chunk &c) {
        // A text chunk too large to read is still a text chunk: its type decides.
        if (!isTextType(c.type) && c.type != "bad!")
            out.append(png.constData() + c.begin, c.end - c.begin);
        copied = c.end;
        // Set anew for each chunk; since the walk ends at IEND, the last value tells whether it
        // got there.
        complete = c.type == "IEND";
        return true;
    });
    if (!complete)
        return png;
    out.append(png.mid(copied));
    return out;
}

std::optional<Recipe> readRecipe(const QByteArray &png)
{
    QByteArray copy = png;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readFrom(buffer);
}

std::optional<Recipe> readRecipeFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readFrom(file);
}

}
