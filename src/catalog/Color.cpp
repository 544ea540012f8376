/*
 * Turns a text of six hex digits into an opaque colour and gives none for any other length or
 * character.
 */
#include "Color.h"

namespace catalog {

std::optional<QColor> colorFromHex(QStringView text)
{
    // Only spaces and tabs are trimmed; a line break makes the text invalid.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    QStringView digits = text.sliced(begin, end - begin);
    // At most one "#" is dropped: "##12345" leaves "#12345", which has six characters but fails on
    // the second "#".
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.sliced(1);
    if (digits.size() != 6)
        return std::nullopt;
    unsigned value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        unsigned nibble;
        if (u >= '0' && u <= '9')
            nibble = u - '0';
        else if (u >= 'a' && u <= 'f')
            nibble = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            nibble = u - 'A' + 10;
        else
            return std::nullopt;
        // Each digit moves the earlier ones up four bits, so "FF8000" gives red 255, green 128,
        // blue 0.
        value = (value << 4) | nibble;
    }
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

}
