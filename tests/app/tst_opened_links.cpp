// Opened links: command-line parsing and forwarding from a second launch to the running
// instance over the local socket.
#include "OpenedLinks.h"
#include "TestMain.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::OpenedLinks;

// Both ends of the forwarding live in this one process, so the receiving side makes progress only
// while a test runs the event loop, which the QTRY macros do.
class OpenedLinksTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Incremented before use, so the names run links-1, links-2 and so on inside m_dir.
    int m_counter = 0;

    // A fresh socket per test, so no test sees another's instance.
    QString uniqueSocket() { return m_dir.filePath(QStringLiteral("links-%1").arg(++m_counter)); }

private slots:
    void linksFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("no arguments") << QStringList{"lumora"} << QStringList{};
        QTest::newRow("template link") << QStringList{"lumora", "lumora://template/tpl_1"}
                                       << QStringList{"lumora://template/tpl_1"};
        QTest::newRow("program name is never a link")
            << QStringList{"lumora://gallery"} << QStringList{};
        // "/tmp/picture.png" parses as a valid relative QUrl, so validity alone would not keep it
        // out; the scheme has to count too.
        QTest::newRow("several, in order, other arguments skipped")
            << QStringList{"lumora", "--verbose", "lumora://gallery", "/tmp/picture.png",
                           "lumora://template/a"}
            << QStringList{"lumora://gallery", "lumora://template/a"};
        // This one does have the lumora scheme, but its host contains a space, so it must be
        // dropped rather than passed on half parsed.
        QTest::newRow("not a valid url") << QStringList{"lumora", "lumora://templ ate/%zz"}
                                         << QStringList{};
    }

    void linksFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, links);
        QStringList got;
        for (const QUrl &url : OpenedLinks::linksFromArguments(arguments))
            got << url.toString();
        QCOMPARE(got, links);
    }

    // Two links go over in one call and must arrive as two signals in the order given.
    void secondLaunchForwardsItsLinks()
    {
        const QString name = uniqueSocket();
        OpenedLinks running(name);
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &OpenedLinks::linkOpened);

        // The second launch finds the running instance and does not become one itself.
        OpenedLinks second(name);
        // listen() returning false is how a launch learns that another instance owns the socket;
        // it must not take over a live one.
        QVERIFY(!second.listen());
        QVERIFY(OpenedLinks::forwardToRunningInstance(
            name, {QUrl("lumora://template/tpl_1"), QUrl("lumora://gallery")}));

        QTRY_COMPARE(opened.count(), 2);
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("lumora://template/tpl_1"));
        QCOMPARE(opened.at(1).at(0).toUrl(), QUrl("lumora://gallery"));
    }

    // An empty list is still a message: forwarding succeeds, and the running side emits
    // activationRequested once and linkOpened not at all.
    void secondLaunchWithoutLinksAsksForTheWindow()
    {
        const QString name = uniqueSocket();
        OpenedLinks running(name);
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &OpenedLinks::linkOpened);
        QSignalSpy activated(&running, &OpenedLinks::activationRequested);

        QVERIFY(OpenedLinks::forwardToRunningInstance(name, {}));
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(opened.count(), 0);
    }

    // The name is fresh and nobody listens on it, so the call has to report false; a launch can
    // then become the running instance itself.
    void nothingRunningMeansNoForwarding()
    {
        QVERIFY(!OpenedLinks::forwardToRunningInstance(uniqueSocket(), {QUrl("lumora://gallery")}, 300));
    }

    // Uses raw socket calls because QLocalServer removes its socket file when it closes, which
    // would leave nothing to take over.
    void socketLeftByACrashIsTakenOver()
    {
        // A bound Unix socket whose owner is gone: the file exists, nobody accepts.
        const QString name = uniqueSocket();
        const QByteArray path = name.toLocal8Bit();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // qstrncpy cuts the path to fit sun_path and still terminates it. A path that had been cut
        // would fail the exists check below, since the file would have another name.
        qstrncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path));
        // bind() creates the file. Without a listen() call, connection attempts are refused.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(name));

        OpenedLinks running(name);
        // A plain bind to this path would fail because the file exists, so listen() must recognise
        // the socket as dead and replace it.
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &OpenedLinks::linkOpened);
        // A true result from listen() is not enough; the link shows that the new socket can really
        // be reached.
        QVERIFY(OpenedLinks::forwardToRunningInstance(name, {QUrl("lumora://gallery")}));
        QTRY_COMPARE(opened.count(), 1);
    }

    // All three lines share one connection, with the good link last, so the reader must drop the
    // junk and pick up again at the next newline without giving up on the peer.
    void junkOnTheSocketIsDropped()
    {
        const QString name = uniqueSocket();
        OpenedLinks running(name);
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &OpenedLinks::linkOpened);

        QLocalSocket peer;
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(1000));
        peer.write(QByteArray(40000, 'x') + "\n");  // far too long for a link
        peer.write("not a link\n");
        peer.write("lumora://template/ok\n");
        QVERIFY(peer.waitForBytesWritten(1000));
        peer.disconnectFromServer();

        QTRY_COMPARE(opened.count(), 1);
        // Had either junk line been opened, it would stand first in the spy and this check would
        // fail.
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("lumora://template/ok"));
    }
};

LUMORA_TEST_MAIN(OpenedLinksTest)
#include "tst_opened_links.moc"
