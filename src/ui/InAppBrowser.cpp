#include "InAppBrowser.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocumentFragment>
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
    // Turned off where the web engine cannot run although it is installed (LUMORA_WEB_VIEW=0).
    if (qEnvironmentVariable("LUMORA_WEB_VIEW") == QLatin1String("0"))
        return false;
    // The web engine ends the whole process when started as root with its sandbox on; only
    // whoever runs it so and has turned the sandbox off explicitly gets the web view.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QStringLiteral("/QtWebView/qmldir"));
}

QVariantMap InAppBrowser::readablePage(const QString &html)
{
    using RE = QRegularExpression;
    constexpr auto options = RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption;
    const QRegularExpressionMatch title = RE(QStringLiteral("<title[^>]*>(.*?)</title>"), options).match(html);
    const QRegularExpressionMatch body = RE(QStringLiteral("<body[^>]*>(.*)</body>"), options).match(html);
    QString content = body.hasMatch() ? body.captured(1) : QString();
    // What rich text would show as code or run nowhere: scripts, styles, forms and embedded frames.
    static const RE dropped(QStringLiteral("<(script|style|form|iframe|object|embed)\\b.*?</\\1\\s*>"), options);
    content.remove(dropped);
    const QString heading = QTextDocumentFragment::fromHtml(title.captured(1)).toPlainText().simplified();
    return {{QStringLiteral("title"), heading},
            {QStringLiteral("body"), content.trimmed()}};
}

QUrl InAppBrowser::resolved(const QUrl &page, const QString &link)
{
    return page.resolved(QUrl(link));
}

void InAppBrowser::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
