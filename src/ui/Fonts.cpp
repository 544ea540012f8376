#include "Fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace ui {

void installFonts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QDir dir(QStringLiteral(":/fonts"));
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        // The fonts are stored uncompressed in the executable: handing the font database the
        // resource's own bytes spares a copy of each font on the heap at every start.
        const QResource resource(dir.filePath(name));
        const int id = resource.compressionAlgorithm() == QResource::NoCompression && resource.data()
            ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                  reinterpret_cast<const char *>(resource.data()), static_cast<qsizetype>(resource.size())))
            : QFontDatabase::addApplicationFont(dir.filePath(name));
        if (id < 0)
            qWarning("Lumora: could not load the bundled font %s", qPrintable(name));
    }
    QFont font(QString::fromLatin1(textFamily));
    font.setPixelSize(17);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

}
