#pragma once
// Text that came from clients, made safe for a terminal or a log line: control characters (newlines,
// ESC, DEL, C1 and the bidirectional overrides) are written as \n, \x1b, \u202e, so they can neither
// drive the operator's terminal nor start a line of their own.
#include <QByteArray>
#include <QString>
#include <string>

namespace printable {

QString escaped(const QString &text);
// The same for UTF-8 text (a request path), as UTF-8.
QByteArray escapedUtf8(const std::string &text);

} // namespace printable
