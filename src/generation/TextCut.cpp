#include "TextCut.h"

#include <QTextBoundaryFinder>

namespace generation {

QString firstCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    // Every cluster is at least one UTF-16 unit, so a short text needs no scan.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype clusters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++clusters == count)
            return text.left(finder.position());
    }
    return text;
}

} // namespace generation
