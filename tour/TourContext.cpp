/*
 * Builds the URLs and values a state page asks for: pictures over HTTP or as local files, and the
 * resource catalog's templates wrapped as QVariants for QML.
 */
#include "TourContext.h"

#include "ResourceCatalog.h"

#include <utility>

TourContext::TourContext(QString serverUrl, QString pictureBase, QString fixturesDir, QString state, QObject *parent)
    : QObject(parent)
    , m_serverUrl(std::move(serverUrl))
    , m_pictureBase(std::move(pictureBase))
    , m_fixturesDir(std::move(fixturesDir))
    , m_state(std::move(state))
{
}

QUrl TourContext::picture(const QString &name) const
{
    // The parts are simply joined, so with an empty picture base "coffee.png" becomes the relative
    // URL "/fixtures/coffee.png".
    return QUrl(m_pictureBase + QStringLiteral("/fixtures/") + name);
}

QUrl TourContext::pictureFile(const QString &name) const
{
    return QUrl::fromLocalFile(m_fixturesDir + QLatin1Char('/') + name);
}

QUrl TourContext::resource(const QString &path) const
{
    return QUrl(m_pictureBase + QStringLiteral("/resources/") + path);
}

QUrl TourContext::missingPicture() const
{
    return QUrl(m_pictureBase + QStringLiteral("/missing.png"));
}

QVariantList TourContext::resourceTemplates() const
{
    QVariantList out;
    for (const Template &t : catalog::resourceTemplates())
        out.append(QVariant::fromValue(t));
    return out;
}
