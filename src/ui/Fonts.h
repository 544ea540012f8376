#pragma once
// The bundled typefaces: Inter for text and the Material icon font behind `Symbol`.

namespace ui {
// Registers the fonts from the resources and makes Inter the application font. Safe to call
// more than once; the app entry, the tests and the tour call it before loading QML.
void installFonts();

inline constexpr const char *textFamily = "Inter";
inline constexpr const char *iconFamily = "Material Icons";
}
