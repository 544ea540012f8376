#include "Interests.h"

#include <QSettings>

namespace catalog {

QSet<QString> parseInterests(const QString &stored)
{
    QSet<QString> out;
    for (const QString &piece : stored.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        out.insert(piece);
    return out;
}

QSet<QString> readInterests()
{
    return parseInterests(QSettings().value(kInterestsKey).toString());
}

}
