#include "InAppBrowser.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QUrlQuery>
#include <unistd.h>

bool InAppBrowser::isSameSite(const QUrl &page, const QUrl &site)
{
    if (!page.isValid() || !site.isValid() || page.host().isEmpty())
        return false;
    const auto port = [](const QUrl &u) {
        return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return page.scheme().compare(site.scheme(), Qt::CaseInsensitive) == 0
        && page.host().compare(site.host(), Qt::CaseInsensitive) == 0 && port(page) == port(site);
}

QUrl InAppBrowser::withLanguage(const QUrl &url, const QString &language)
{
    if (language.isEmpty() || !takesOver(url))
        return url;
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("lang"));
    query.addQueryItem(QStringLiteral("lang"), language);
    QUrl out = url;
    out.setQuery(query);
    return out;
}

bool InAppBrowser::webViewAvailable()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    // The web engine ends the whole process when started as root with its sandbox on; only
    // whoever runs it so and has turned the sandbox off explicitly gets the web view.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QStringLiteral("/QtWebView/qmldir"));
}
