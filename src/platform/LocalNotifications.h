#pragma once
// Immediate local notifications and their taps. The desktop form speaks
// org.freedesktop.Notifications.
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

struct LocalNotification {
    QString identifier;   // a fresh UUID string per notification
    QString title;
    QString body;
    QVariantMap userInfo; // handed back unchanged when the notification is tapped
    bool defaultSound = true;
};

class LocalNotifications : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LocalNotifications() override = default;

    // Fire and forget: a refused or failed notification is ignored by the caller.
    virtual void post(const LocalNotification &notification) = 0;

signals:
    // The user activated a notification this process posted.
    void tapped(const QVariantMap &userInfo);
};

} // namespace platform
