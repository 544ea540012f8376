/*
 * Converts entries in order and drops what is no colour, so the result can be shorter than the
 * input, or empty.
 */
#include "GradientColors.h"

#include "Color.h"

namespace ui {

QList<QColor> colorsFrom(const QVariantList &values)
{
    QList<QColor> out;
    for (const QVariant &v : values) {
        if (v.metaType() == QMetaType::fromType<QColor>()) {
            // An invalid colour value is dropped here, not retried as text.
            const QColor c = v.value<QColor>();
            if (c.isValid())
                out.append(c);
        } else if (const auto c = catalog::colorFromHex(v.toString())) {
            out.append(*c);
        }
    }
    return out;
}

}
