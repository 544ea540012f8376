#pragma once
// Which links the in-app browser takes over (web pages only: mail, settings, app links and links
// without a scheme belong to the system), which pages stay inside it (those of the site it was
// opened on), and whether this machine can show a web view at all.
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

class InAppBrowser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit InAppBrowser(QObject *parent = nullptr)
        : QObject(parent) {}

    Q_INVOKABLE static bool takesOver(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https");
    }
    // Same scheme, host and port: a link to anywhere else leaves the operator's site and opens
    // in the system browser.
    Q_INVOKABLE static bool isSameSite(const QUrl &page, const QUrl &site);
    // The address with the app's language added ("lang"), for pages of the operator's site,
    // which answer in that language rather than the system's.
    Q_INVOKABLE static QUrl withLanguage(const QUrl &url, const QString &language);
    // True when the web view module is installed and the platform has a screen to show it on
    // (a headless platform has none), and the web engine can start (not as root with its
    // sandbox on). Checked without loading the web engine.
    Q_INVOKABLE static bool webViewAvailable();
    // Where no web view loads, the sheet shows a page itself: its title and the part of its body
    // that rich text can show (scripts, styles and forms dropped). Empty body: nothing to show.
    Q_INVOKABLE static QVariantMap readablePage(const QString &html);
    // A link of a page, made absolute against the page's address.
    Q_INVOKABLE static QUrl resolved(const QUrl &page, const QString &link);
    // The address of a page nothing could open, for the user to take elsewhere.
    Q_INVOKABLE static void copyToClipboard(const QString &text);
};
