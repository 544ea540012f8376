#pragma once
#include <QString>

namespace generation {

// The first `count` user-perceived characters (grapheme clusters) of `text`: an emoji with
// modifiers or a letter with combining marks counts as one and is never split.
QString firstCharacters(const QString &text, qsizetype count);

} // namespace generation
