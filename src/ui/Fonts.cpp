#include "Fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace ui {

void installFonts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QDir dir(QStringLiteral(":/fonts"));
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) < 0)
            qWarning("Lumora: could not load the bundled font %s", qPrintable(name));
    }
    QFont font(QString::fromLatin1(textFamily));
    font.setPixelSize(17);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

}
