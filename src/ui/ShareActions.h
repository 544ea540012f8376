#pragma once
// What the desktop share sheet can do with its items: copy them to the clipboard, save the picture
// under a chosen name, or open it with the default application. Items are pictures (QImage),
// files and links (QUrl) or texts (QString), handed over unchanged by the screen.
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

class ShareActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShareActions(QObject *parent = nullptr)
        : QObject(parent) {}

    // Puts the items on the clipboard: the first picture as an image, files as URLs, and every
    // text and link as plain text. False when there is nothing to copy.
    Q_INVOKABLE bool copy(const QVariantList &items);
    // True when the items hold a picture (in memory or as an image file) that can be saved or opened.
    Q_INVOKABLE bool hasPicture(const QVariantList &items) const;
    // A file name to offer in the save dialog.
    Q_INVOKABLE QString suggestedFileName(const QVariantList &items) const;
    // Writes the first picture to `target` (format from its suffix, PNG when it has none).
    Q_INVOKABLE bool saveAs(const QVariantList &items, const QUrl &target);
    // Opens the first picture, file or link with the desktop's default application.
    Q_INVOKABLE bool openWithDefaultApp(const QVariantList &items);

    // The first picture among the items, loaded from its file if need be.
    static QImage pictureOf(const QVariantList &items, QString *sourceFile = nullptr);
};
