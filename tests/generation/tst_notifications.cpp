// Desktop notifications over a private D-Bus daemon with a stand-in notification service:
// what a post sends, which activations come back as taps, and a bus without the service.
#include "DBusNotifications.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Answers Notify like a desktop notification daemon and remembers each call.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Only the Notify arguments that the tests look at; the replaced id, the icon and the timeout
    // stay unnamed in the slot and are dropped.
    struct Call {
        QString appName, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    // In order of arrival, which also fixes the ids: calls.at(0) was answered with 41 and
    // calls.at(1) with 42.
    QList<Call> calls;

public slots:
    // QtDBus picks the slot by the argument types of the incoming call, so this parameter list has
    // to keep matching the Notify signature susssasa{sv}i, unused parameters included.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        calls.append({appName, summary, body, actions, hints});
        // The size is read after the append, so the first call returns 41 and the second 42;
        // postAndTap writes these numbers into its signals.
        return uint(calls.size()) + 40; // ids are the service's own
    }
};

} // namespace

class NotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A QSKIP here skips the whole class, not just this function.
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // With --nofork the daemon stays the direct child that terminate() reaches later, and
        // --print-address=1 makes it write its bus address to standard output.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_daemon.waitForStarted());
        // One read may bring only part of the line, so it waits again until a line is complete;
        // ten seconds without output fail the test.
        while (!m_daemon.canReadLine())
            QVERIFY(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        // Connections made by connectToBus live on under their names after the QDBusConnection
        // objects are gone, so they are closed by name before their daemon ends.
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    void postAndTap()
    {
        QDBusConnection serviceBus = QDBusConnection::connectToBus(m_address, QStringLiteral("service"));
        QVERIFY(serviceBus.isConnected());
        NotificationService service;
        // The object is exported before the name is claimed, so a call can be answered as soon as
        // the name has an owner.
        QVERIFY(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        platform::DBusNotifications notifications(QDBusConnection::connectToBus(m_address, QStringLiteral("app")));
        QSignalSpy tapped(&notifications, &platform::LocalNotifications::tapped);
        notifications.post({QStringLiteral("A1"), QStringLiteral("Your image is ready ✨"), QStringLiteral("Dunes"),
                            QVariantMap{{"route", "gallery"}}, true});
        notifications.post({QStringLiteral("A2"), QStringLiteral("Second"), QStringLiteral("Body"),
                            QVariantMap{{"template_id", "t-2"}}, false});
        // The service lives in this thread, so Notify can only run while the event loop turns,
        // which QTRY_COMPARE sees to.
        QTRY_COMPARE(service.calls.size(), 2);
        const auto &first = service.calls.constFirst();
        QCOMPARE(first.summary, QStringLiteral("Your image is ready ✨"));
        QCOMPARE(first.body, QStringLiteral("Dunes"));
        QVERIFY(first.actions.contains(QStringLiteral("default")));
        QVERIFY(first.hints.contains(QStringLiteral("sound-name")));
        QVERIFY(!service.calls.at(1).hints.contains(QStringLiteral("sound-name")));
        QTest::qWait(100); // let the ids of the replies reach the poster

        // The signal leaves on the connection that owns the service name. The ids are passed as
        // uint because a signal's argument types are part of its D-Bus signature.
        auto emitSignal = [&](const QString &name, const QVariantList &args) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                             QStringLiteral("org.freedesktop.Notifications"), name);
            signal.setArguments(args);
            QVERIFY(serviceBus.send(signal));
        };
        // 41 is a real id but the action is not the default one. Messages from one sender arrive
        // in order, so once the tap for 42 is in, the two signals before it have been handled
        // without a tap.
        emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("other-action")});
        emitSignal(QStringLiteral("ActionInvoked"), {uint(99), QStringLiteral("default")}); // not ours
        emitSignal(QStringLiteral("ActionInvoked"), {uint(42), QStringLiteral("default")});
        QTRY_COMPARE(tapped.size(), 1);
        QCOMPARE(tapped.constFirst().constFirst().toMap(), (QVariantMap{{"template_id", "t-2"}}));

        // Once closed, a late activation of the same id is ignored.
        emitSignal(QStringLiteral("NotificationClosed"), {uint(41), uint(2)});
        emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("default")});
        // 42 was tapped before but never closed, so it still counts and brings the second tap.
        emitSignal(QStringLiteral("ActionInvoked"), {uint(42), QStringLiteral("default")});
        QTRY_COMPARE(tapped.size(), 2);
        // The count passes as soon as it reaches 2; the wait gives a surplus tap time to arrive
        // before it is checked again.
        QTest::qWait(100);
        QCOMPARE(tapped.size(), 2);
        QCOMPARE(tapped.at(1).constFirst().toMap(), (QVariantMap{{"template_id", "t-2"}}));
    }

    void busWithoutTheServiceDropsPostsQuietly()
    {
        platform::DBusNotifications notifications(QDBusConnection::connectToBus(m_address, QStringLiteral("lonely")));
        // Takes up one matching message and fails the test if none comes, so it has to be set
        // before the posts.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("notifications unavailable")));
        notifications.post({QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("B"), {}, true});
        notifications.post({QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("B"), {}, true});
        QTest::qWait(500); // both replies are errors; only one warning
    }

private:
    QProcess m_daemon;
    QString m_address;
};

LUMORA_TEST_MAIN(NotificationsTest)
#include "tst_notifications.moc"
