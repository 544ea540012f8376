/*
 * Finds out whether notifications can be shown by asking the notification service for its server
 * information over the session bus: a reply counts as granted, an error or a missing bus as
 * denied.
 */
#include "NotificationAuthorization.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

NotificationAuthorization &NotificationAuthorization::desktop()
{
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    static DesktopNotificationAuthorization *const instance = new DesktopNotificationAuthorization;
    return *instance;
}

void DesktopNotificationAuthorization::request(Options, std::function<void(Answer)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // The zero timer delays the answer until after request() has returned, as on the bus path.
        QTimer::singleShot(0, this, [done] { done(Answer::Denied); });
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    // No reply within 5000 ms ends as an error, and so as Denied.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        done(w->isError() ? Answer::Denied : Answer::Granted);
    });
}
