#pragma once
// The bundled typefaces: Inter for text and the Material icon font behind `Symbol`.

#include <QRawFont>

namespace ui {
// Registers the fonts from the resources and makes Inter the application font. Safe to call
// more than once; the app entry, the tests and the tour call it before loading QML.
void installFonts();

inline constexpr const char *textFamily = "Inter";
// The system families (Debian's fonts-noto-ui-core and fonts-noto-cjk) that draw the scripts the text
// family lacks: Arabic, and Japanese kana and kanji (the Japanese forms of the shared characters).
// Each is opened only when a text of its script is first laid out.
inline constexpr const char *arabicFamily = "Noto Sans Arabic UI";
inline constexpr const char *japaneseFamily = "Noto Sans CJK JP";

// The bundled icon font at a pixel size. Symbols are drawn with this file itself rather than by family
// name: the system may hold another build of the same family (a compressed web font costs several
// milliseconds to open on the first frame). Each call gives a copy owned by the calling thread; the
// threads open the file once each.
QRawFont iconFont(int pixelSize);
}
