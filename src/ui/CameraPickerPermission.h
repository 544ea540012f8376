#pragma once
// The camera permission check of a photo slot, through the platform's camera layer:
// authorised opens the camera; not yet asked asks, then opens it or reports the refusal;
// denied or restricted reports the refusal at once, without asking again.
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

class CameraPickerPermission : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CameraPickerPermission(QObject *parent = nullptr);

    // Whether the device has a camera at this moment.
    Q_INVOKABLE bool hasCamera() const;
    // Settles the permission, then emits `authorized` or `denied` on this thread.
    Q_INVOKABLE void check();
    // The application's page in the system settings; empty when there is none.
    Q_INVOKABLE QUrl settingsUrl() const;

signals:
    void authorized();
    void denied();
};
