/*
 * Rewrites text one code point at a time: a backslash is doubled, control and direction characters
 * become visible escapes, and the rest is copied through. The UTF-8 variant converts to QString,
 * uses the same routine and converts back.
 */
#include "Printable.h"

#include <QList>

namespace printable {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

void appendEscaped(QString &out, char32_t c)
{
    switch (c) {
    case '\n': out += QLatin1String("\\n"); return;
    case '\r': out += QLatin1String("\\r"); return;
    case '\t': out += QLatin1String("\\t"); return;
    default: break;
    }
    // Two hex digits are enough below 0x100, so ESC becomes \x1b; the larger codes isControl picks
    // fit in four.
    if (c < 0x100)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const uint code : text.toUcs4()) {
        const auto c = char32_t(code);
        // Doubled so that a typed backslash followed by n can be told from an escaped newline.
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (isControl(c))
            appendEscaped(out, c);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QByteArray escapedUtf8(const std::string &text)
{
    return escaped(QString::fromStdString(text)).toUtf8();
}

} // namespace printable
