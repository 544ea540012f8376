#pragma once
// Hexadecimal colour texts ("#RRGGBB", "#" optional) as opaque sRGB colours.
#include <QColor>
#include <QStringView>
#include <optional>

namespace catalog {
std::optional<QColor> colorFromHex(QStringView text);
}
