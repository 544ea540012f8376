#include "Router.h"

#include <QStringList>

Router *Router::shared()
{
    // Never destroyed: it lives until the process ends, like every shared object.
    static Router *const instance = new Router;
    return instance;
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    Router *router = shared();
    QJSEngine::setObjectOwnership(router, QJSEngine::CppOwnership);
    return router;
}

Router::Router(QObject *parent) : QObject(parent) {}

void Router::setTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void Router::setPendingTemplateID(const QString &id)
{
    if (m_pendingTemplateID == id)
        return;
    m_pendingTemplateID = id;
    emit pendingTemplateIDChanged();
}

void Router::openTemplate(const QString &id)
{
    setTab(Home);
    setPendingTemplateID(id);
}

void Router::handleNotification(const QVariantMap &userInfo)
{
    // Only a text id counts; anything else falls through to the route check.
    const QVariant templateID = userInfo.value(QStringLiteral("template_id"));
    if (templateID.typeId() == QMetaType::QString) {
        openTemplate(templateID.toString());
        return;
    }
    const QVariant route = userInfo.value(QStringLiteral("route"));
    if (route.typeId() == QMetaType::QString && route.toString() == QLatin1String("gallery"))
        setTab(Gallery);
    else if (route.typeId() == QMetaType::QString && route.toString() == QLatin1String("create"))
        setTab(Create);
}

void Router::handleURL(const QUrl &url)
{
    // Matched on the host alone: scheme, query and fragment play no part.
    const QString host = url.host(QUrl::FullyDecoded);
    if (host == QLatin1String("template")) {
        // The id is the last path component; a trailing slash does not count as one.
        const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        openTemplate(parts.isEmpty() ? QString() : parts.last());
    } else if (host == QLatin1String("gallery")) {
        setTab(Gallery);
    }
}
