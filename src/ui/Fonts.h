#pragma once
// The bundled typefaces: Inter for text and the Material icon font behind `Symbol`.

#include <QRawFont>

namespace ui {
// Registers the fonts from the resources and makes Inter the application font. Safe to call
// more than once; the app entry, the tests and the tour call it before loading QML.
void installFonts();

inline constexpr const char *textFamily = "Inter";

// The bundled icon font at a pixel size. Symbols are drawn with this file itself rather than by family
// name: the system may hold another build of the same family (a compressed web font costs several
// milliseconds to open on the first frame). Each call gives a copy owned by the calling thread; the
// threads open the file once each.
QRawFont iconFont(int pixelSize);
}
