#pragma once
#include <QString>

namespace analytics {

// The first `count` user-perceived characters (grapheme clusters) of `text`: an emoji with
// modifiers or a letter with combining marks counts as one and is never split.
QString firstCharacters(const QString &text, qsizetype count);

// The longest run of whole user-perceived characters from the start of `text` that takes at
// most `units` UTF-16 code units (the measure the analytics service limits values by).
QString firstCharactersWithin(const QString &text, qsizetype units);

} // namespace analytics
