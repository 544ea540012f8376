#include "Fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QThreadStorage>

namespace ui {

namespace {
const QString kIconFontPath = QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");

// A resource stored uncompressed, without a copy; any other read into memory.
QByteArray resourceBytes(const QString &path)
{
    const QResource resource(path);
    if (resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

QRawFont iconFont(int pixelSize)
{
    static const QByteArray data = resourceBytes(kIconFontPath);
    // Opening the font parses it and has fontconfig read its character map, about half a
    // millisecond, once for every symbol texture of the first frame. Each thread opens it once
    // and hands out copies at the asked size, which share its face. Qt keeps FreeType faces per
    // thread, so the opened font is per thread too. Thread storage is cleared newest first when a
    // thread ends: made after a first face exists, this storage goes before Qt's own FreeType data.
    const auto open = [pixelSize] { return QRawFont(data, pixelSize, QFont::PreferNoHinting); };
    QRawFont first;
    static QThreadStorage<QRawFont> *const opened = [&] {
        first = open();
        return new QThreadStorage<QRawFont>; // never deleted: threads may end after main() returns
    }();
    if (!opened->hasLocalData())
        opened->setLocalData(first.isValid() ? first : open());
    QRawFont font = opened->localData();
    if (font.isValid() && font.pixelSize() != pixelSize)
        font.setPixelSize(pixelSize);
    return font;
}

void installFonts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QDir dir(QStringLiteral(":/fonts"));
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        if (path == kIconFontPath)
            continue; // drawn from its bytes, never looked up by family
        // The fonts are stored uncompressed in the executable: handing the font database the
        // resource's own bytes spares a copy of each font on the heap at every start.
        const int id = QFontDatabase::addApplicationFontFromData(resourceBytes(path));
        if (id < 0)
            qWarning("Lumora: could not load the bundled font %s", qPrintable(name));
    }
    // Substitutes are tried, in order, for the runs of a script the text family has no glyphs for;
    // without them the system's first choice may be a font whose Arabic is an afterthought, or the
    // Chinese forms of characters Japanese shares.
    QFont::insertSubstitutions(QString::fromLatin1(textFamily),
                               {QString::fromLatin1(arabicFamily), QString::fromLatin1(japaneseFamily)});
    QFont font(QString::fromLatin1(textFamily));
    font.setPixelSize(17);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

}
