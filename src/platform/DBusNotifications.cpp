/*
 * Shows notifications through the desktop's D-Bus service and reports clicks on them. post() sends
 * the call without waiting; the reply brings the id under which the notification's userInfo is
 * kept in m_posted. A later ActionInvoked signal looks that id up and emits tapped() with the
 * stored data, and NotificationClosed drops the entry. Failures go to reportUnavailable(), not to
 * the caller.
 */
#include "DBusNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNotifications, "lumora.notifications")

namespace platform {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The activation action: clicking the notification body invokes "default".
const QString kDefaultAction = QStringLiteral("default");
}

DBusNotifications::DBusNotifications(QObject *parent)
    : DBusNotifications(QDBusConnection::sessionBus(), parent)
{
}

DBusNotifications::DBusNotifications(const QDBusConnection &bus, QObject *parent)
    : LocalNotifications(parent)
    , m_bus(bus)
    , m_appName(QCoreApplication::applicationName())
{
    if (!m_bus.isConnected())
        return;
    // Any sender: the service's unique name changes when it restarts.
    m_bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

void DBusNotifications::post(const LocalNotification &notification)
{
    if (!m_bus.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    QVariantMap hints;
    if (notification.defaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // The desktop entry's name lets the notification server show the app's name and icon.
    const QString entry = QGuiApplication::desktopFileName();
    hints.insert(QStringLiteral("desktop-entry"), entry.isEmpty() ? QCoreApplication::applicationName().toLower() : entry);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The 0 asks for a new notification instead of replacing one, and -1 leaves the display time
    // to the server. Actions travel as pairs of key and label.
    call << m_appName << uint(0) << QString() << notification.title << notification.body
         << QStringList{kDefaultAction, QCoreApplication::translate("Notifications", "Open")} << hints
         << int(-1);

    // Asynchronous: the main thread never waits for the notification service.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Copied because the reply arrives after post() has returned, when the caller's notification
    // may be gone.
    const QVariantMap userInfo = notification.userInfo;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, userInfo](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            reportUnavailable(reply.error().message());
            return;
        }
        m_posted.insert(reply.value(), userInfo);
    });
}

void DBusNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    // The signals can concern other applications' notifications too; an id not in m_posted is not
    // ours.
    const auto it = m_posted.constFind(id);
    if (it == m_posted.cend() || actionKey != kDefaultAction)
        return;
    // A copy, since a slot may run code that changes m_posted while the signal is being delivered.
    const QVariantMap userInfo = *it;
    emit tapped(userInfo);
}

void DBusNotifications::onNotificationClosed(uint id, uint)
{
    m_posted.remove(id);
}

void DBusNotifications::reportUnavailable(const QString &why)
{
    // Warns once per object, so a missing service does not fill the log with a line for each post.
    if (m_warned)
        return;
    m_warned = true;
    qCWarning(lcNotifications, "notifications unavailable: %s", qPrintable(why));
}

} // namespace platform
