#pragma once
#include "LocalNotifications.h"

#include <QDBusConnection>
#include <QHash>

class QDBusPendingCallWatcher;

namespace platform {

// Desktop notifications over the session bus. Without a bus or a notification service
// a post is dropped (logged once); the caller never sees a failure.
class DBusNotifications final : public LocalNotifications
{
    Q_OBJECT
public:
    explicit DBusNotifications(QObject *parent = nullptr);
    // On another bus than the session bus (tests run a private one).
    explicit DBusNotifications(const QDBusConnection &bus, QObject *parent = nullptr);
    // Application name shown by the notification service.
    void setApplicationName(const QString &name) { m_appName = name; }

    void post(const LocalNotification &notification) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void reportUnavailable(const QString &why);

    QDBusConnection m_bus;
    QString m_appName;
    QHash<uint, QVariantMap> m_posted; // service id → user info, until closed
    bool m_warned = false;
};

} // namespace platform
