#pragma once
// Which links the in-app browser takes over: web pages only. Everything else (mail, settings,
// app links, links without a scheme) belongs to the system.
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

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
};
