// The push client against a real lumora-server: token, subscription, the event stream and
// its reconnection.
#include "ServerProcess.h"
#include "TestMain.h"

#include "platform/Preferences.h"
#include "platform/ServerPushMessaging.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using platform::PushMessage;
using platform::ServerPushMessaging;

// The token test starts no server, while the stream tests each run their own. Preferences files
// have a different name per test within m_dir, so a token kept by one test is not picked up by
// another.
class PushClientTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Port 0 makes the system choose a free port. The probe closes on return, which lets the
    // server bind that port.
    static int freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Sends a message through the server's own "push" command, and logs the command's output only
    // when it exits with a non-zero code.
    static bool push(const ServerProcess &server, const QStringList &args)
    {
        QString output;
        const int code = server.runCommand("push", args, &output);
        if (code != 0)
            qWarning() << output;
        return code == 0;
    }

private slots:
    // Two clients run one after the other on the same preferences. The second must announce the
    // same token, which it can only get from there.
    void tokenIsMadeOnceAndKept()
    {
        platform::Preferences prefs(m_dir.filePath("token.ini"));
        QString first;
        {
            ServerPushMessaging client({QUrl("http://127.0.0.1:9")}, prefs);
            QSignalSpy tokens(&client, &ServerPushMessaging::registrationTokenReceived);
            client.registerForRemoteNotifications();
            // A token emitted inside the register call would already be counted here.
            QCOMPARE(tokens.count(), 0); // handed out from the event loop
            QVERIFY(tokens.wait(1000));
            first = tokens.at(0).at(0).toString();
            QVERIFY(first.size() >= 8);
        }
        // The first client is gone by now, as its scope has closed, so nothing held in its memory
        // can supply the token.
        ServerPushMessaging again({QUrl("http://127.0.0.1:9")}, prefs);
        QSignalSpy tokens(&again, &ServerPushMessaging::registrationTokenReceived);
        again.registerForRemoteNotifications();
        QVERIFY(tokens.wait(1000));
        QCOMPARE(tokens.at(0).at(0).toString(), first);
    }

    void subscribedMessagesArriveWithTheirData()
    {
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        platform::Preferences prefs(m_dir.filePath("messages.ini"));
        ServerPushMessaging client({QUrl(server.baseUrl())}, prefs);
        QSignalSpy opened(&client, &ServerPushMessaging::streamOpened);
        QSignalSpy received(&client, &ServerPushMessaging::messageReceived);
        // Subscribes from the token signal, as the app does, so the test follows the real order:
        // token, subscription, then stream.
        connect(&client, &ServerPushMessaging::registrationTokenReceived, &client,
                [&client] { client.subscribe("all"); });
        client.registerForRemoteNotifications();
        // The pushes below wait for the open stream, so that there is a connection to deliver them
        // on.
        QVERIFY(opened.wait(10000));

        // Sent first on purpose: if the topic filter let it through, it would be received.at(0)
        // and the title check would fail.
        QVERIFY(push(server, {"--topic", "other", "--title", "Not for us", "--body", "x"}));
        QVERIFY(push(server, {"--topic", "all", "--title", "New trend", "--body", "Neon nights are here",
                              "--template-id", "neon-night"}));
        QVERIFY(push(server, {"--topic", "all", "--title", "Your gallery", "--body", "", "--route", "gallery"}));

        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 10000);
        const auto first = received.at(0).at(0).value<PushMessage>();
        QCOMPARE(first.title, QString("New trend"));
        QCOMPARE(first.body, QString("Neon nights are here"));
        // Compares the whole map, so an option that was not given, here the route, must not turn
        // up as an empty entry.
        QCOMPARE(first.userInfo, QVariantMap({{"template_id", "neon-night"}}));
        const auto second = received.at(1).at(0).value<PushMessage>();
        QCOMPARE(second.userInfo, QVariantMap({{"route", "gallery"}}));
        // Leaves time for a late duplicate or the message for the other topic, since the wait
        // above ends as soon as the count reaches 2.
        QTest::qWait(1500);
        QCOMPARE(received.count(), 2);
    }

    void streamComesBackAfterTheServerRestarts()
    {
        // The client keeps the URL it was built with, so the second server must come up on the
        // same port. Both servers also get the same data directory.
        const int port = freePort();
        QTemporaryDir data;
        auto server = std::make_unique<ServerProcess>(QStringList{"--port", QString::number(port)},
                                                      QMap<QString, QString>{}, data.path());
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        QCOMPARE(server->port(), port);

        platform::Preferences prefs(m_dir.filePath("restart.ini"));
        ServerPushMessaging client({QUrl(server->baseUrl())}, prefs);
        // Short delays keep the reconnection well inside the ten-second wait below.
        client.setRetryDelays(100, 400);
        QSignalSpy opened(&client, &ServerPushMessaging::streamOpened);
        QSignalSpy received(&client, &ServerPushMessaging::messageReceived);
        connect(&client, &ServerPushMessaging::registrationTokenReceived, &client,
                [&client] { client.subscribe("all"); });
        client.registerForRemoteNotifications();
        QVERIFY(opened.wait(10000));

        server->kill();
        // The client must have noticed the loss before a new server appears; otherwise the second
        // streamOpened would not clearly follow from a reconnection.
        QTRY_VERIFY(!client.isStreaming());
        // The new object is built before the old one is destroyed by the assignment. The port is
        // free by then only because kill() came first.
        server = std::make_unique<ServerProcess>(QStringList{"--port", QString::number(port)},
                                                 QMap<QString, QString>{}, data.path());
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        // One opening from the first server and one from the second. The test calls nothing on the
        // client in between, so it reconnects by itself.
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, 10000);

        // No topic is given here, yet the client, subscribed only to "all", must receive it. Its
        // arrival also shows that the subscription still works after the restart.
        QVERIFY(push(*server, {"--title", "Back again", "--body", "b", "--route", "gallery"}));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
        QCOMPARE(received.at(0).at(0).value<PushMessage>().title, QString("Back again"));
    }
};

LUMORA_TEST_MAIN(PushClientTest)
#include "tst_push_client.moc"
