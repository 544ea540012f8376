#include "TextCut.h"

#include <QTextBoundaryFinder>

namespace analytics {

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

QString firstCharactersWithin(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1 && next <= units; next = finder.toNextBoundary())
        end = next;
    return text.left(end);
}

} // namespace analytics
