#pragma once
// The catalog's cover rules for QML callers that have loose values rather than a `Template`.
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class TemplateArt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TemplateArt(QObject *parent = nullptr)
        : QObject(parent) {}

    // The cover gradient for a list of hexadecimal colour texts: the ones that convert, or the
    // purple-to-indigo fallback when fewer than two do (the same rule as Template::gradient).
    Q_INVOKABLE static QVariantList gradient(const QStringList &hexColors);
};
