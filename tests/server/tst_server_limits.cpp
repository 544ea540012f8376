// A hostile client on the open network: bodies however they are framed, heads of many lines, many
// ranges, open event streams and clients that send a byte now and then. Each is refused or bounded
// and the server keeps answering everyone else.
#include "ServerTestUtil.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <memory>
#include <vector>

using namespace servertest;

namespace {
constexpr int kMaxBody = 64 * 1024;
const QByteArray kPing = "/lumora-local/europe-west1/ping";

std::unique_ptr<QTcpSocket> connectTo(int port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

// Reads from the socket until `needle` arrived, the server closed or the time ran out.
bool readUntil(QTcpSocket &socket, QByteArray *seen, const QByteArray &needle, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!seen->contains(needle) && clock.elapsed() < timeoutMs) {
        if (socket.waitForReadyRead(100))
            *seen += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    *seen += socket.readAll();
    return seen->contains(needle);
}

// The resident memory (MB) of the server whose command line names its data folder; -1 when not found.
double residentMb(const ServerProcess &server)
{
    const QByteArray dataDir = server.dataDir().toLocal8Bit();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains(dataDir))
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return -1;
}

// /healthz answered within the time (the client's own limit: a frozen server fails it).
bool healthy(const ServerProcess &server, int timeoutMs = 5000)
{
    return http("GET", server.baseUrl() + "/healthz", {}, {}, timeoutMs).status == 200;
}
} // namespace

class ServerLimitsTest : public QObject {
    Q_OBJECT

    // Few computing and no waiting generations: the handler threads stay few (17), as on a small box.
    ServerProcess m_server{{"--max-body", QString::number(kMaxBody), "--generation-workers", "1", "--generation-queue", "0"},
                           knownSecrets()};

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    // A compressed body could inflate far past the body limit: only identity is taken.
    void encodedBodiesRefused_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray gzipped("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\x4a\x49\x2c\x49\x54\xb2\x52\xca\xcc\x4b\xcb"
                                 "\x49\x2c\x49\x4d\x51\xaa\x05\x00\xf1\xc4\x42\x4f\x13\x00\x00\x00", 39);
        QTest::newRow("gzip") << QByteArray("gzip") << gzipped << 415;
        QTest::newRow("deflate") << QByteArray("deflate") << QByteArray("x\x9c\x03\x00\x00\x00\x00\x01", 8) << 415;
        QTest::newRow("brotli") << QByteArray("br") << QByteArray("\x0b\x01\x80", 3) << 415;
        QTest::newRow("identity") << QByteArray("identity") << QByteArray(R"({"data":"plain"})") << 200;
    }
    void encodedBodiesRefused()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const HttpReply reply = http("POST", m_server.baseUrl() + kPing, body,
                                     {{"Content-Type", "application/json"}, {"Content-Encoding", encoding}});
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QCOMPARE(reply.json().value("result").toObject().value("data").toString(), QString("plain"));
        } else {
            QVERIFY(!reply.body.contains("inflated"));
            QVERIFY(!reply.json().value("error").toObject().value("message").toString().isEmpty());
        }
    }

    // The body limit holds for a chunked body as for one with a length; the connection ends there.
    void chunkedBodyBounded()
    {
        QByteArray request = "POST " + kPing + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n";
        const QByteArray chunk(16 * 1024, 'a');
        request += QByteArray::number(10, 16) + "\r\n{\"data\":\"a\r\n";
        for (int i = 0; i < 8; ++i)
            request += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        request += "2\r\n\"}\r\n0\r\n\r\n";
        const HttpReply reply = rawRequest(m_server.port(), request);
        QCOMPARE(reply.status, 413);
        QVERIFY(!reply.json().value("error").toObject().value("message").toString().isEmpty());
        QVERIFY(healthy(m_server));
    }

    void headsBounded_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QByteArray many;
        for (int i = 0; i < 20000; ++i)
            many += "X-Line-" + QByteArray::number(i) + ": v\r\n";
        QTest::newRow("20000 header lines") << many;
        QTest::newRow("one 100 kB header") << "X-Long: " + QByteArray(100 * 1024, 'x') + "\r\n";
        QByteArray fewMore;
        for (int i = 0; i < 150; ++i)
            fewMore += "X-Line-" + QByteArray::number(i) + ": v\r\n";
        QTest::newRow("150 short lines") << fewMore;
    }
    void headsBounded()
    {
        QFETCH(QByteArray, headers);
        const HttpReply reply = rawRequest(m_server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n");
        QCOMPARE(reply.status, 431);
        QVERIFY(healthy(m_server));
    }

    // Many ranges in one request would build an answer far larger than the file: the whole file answers
    // them; one range is served as a part.
    void rangesBounded_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("size");
        QByteArray many = "bytes=0-";
        for (int i = 0; i < 1000; ++i)
            many += ",0-";
        QTest::newRow("a thousand whole ranges") << many << 200 << 2000;
        QTest::newRow("two ranges") << QByteArray("bytes=0-9,20-29") << 200 << 2000;
        QTest::newRow("one range") << QByteArray("bytes=100-199") << 206 << 100;
        QTest::newRow("the last bytes") << QByteArray("bytes=-10") << 206 << 10;
        QTest::newRow("past the end") << QByteArray("bytes=5000-") << 416 << 0;
    }
    void rangesBounded()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(int, size);
        QFile file(m_server.dataDir() + "/media/ranges.jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'r'));
        file.close();
        const HttpReply reply = get(m_server.baseUrl() + "/media/ranges.jpg", {{"Range", range}});
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body.size(), size);
    }

    // Open event streams, more than there are handler threads, hold no thread: the server answers
    // meanwhile, and a push message reaches every one of them.
    void openStreamsHoldNoThreads()
    {
        constexpr int kStreams = 60;
        std::vector<std::unique_ptr<QTcpSocket>> streams;
        std::vector<QByteArray> seen(kStreams);
        for (int i = 0; i < kStreams; ++i) {
            const QByteArray token = "stream-token-" + QByteArray::number(i);
            QCOMPARE(postJson(m_server.baseUrl() + "/push/v1/subscribe", {{"token", QString(token)}, {"topic", "all"}}).status, 200);
            auto socket = connectTo(m_server.port());
            QVERIFY(socket);
            socket->write("GET /push/v1/stream?token=" + token + " HTTP/1.1\r\nHost: x\r\n\r\n");
            QVERIFY2(readUntil(*socket, &seen[size_t(i)], ": connected", 10000), seen[size_t(i)].constData());
            streams.push_back(std::move(socket));
        }
        QVERIFY(healthy(m_server));
        QCOMPARE(get(m_server.documentsUrl() + "/config/nothing").status, 404);
        const HttpReply sent = postJson(m_server.baseUrl() + "/push/v1/send",
                                        {{"topic", "all"}, {"title", "Hello"}, {"body", "to everyone"}}, admin());
        QCOMPARE(sent.status, 200);
        for (int i = 0; i < kStreams; ++i)
            QVERIFY2(readUntil(*streams[size_t(i)], &seen[size_t(i)], "to everyone", 10000), qPrintable(QString::number(i)));
    }

    // Clients that send a byte of their head now and then hold no thread, and are cut off once the head
    // is overdue (10 s by default) however steadily they trickle.
    void trickledHeadsCutOff()
    {
        constexpr int kClients = 100;
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < kClients; ++i) {
            auto socket = connectTo(m_server.port());
            QVERIFY(socket);
            socket->write("GET /healthz HTTP/1.1\r\nX-Slow: ");
            socket->flush();
            clients.push_back(std::move(socket));
        }
        QVERIFY(healthy(m_server));
        QElapsedTimer clock;
        clock.start();
        int open = kClients;
        while (open > 0 && clock.elapsed() < 40000) {
            open = 0;
            for (auto &socket : clients) {
                if (socket->state() == QAbstractSocket::ConnectedState) {
                    socket->write("a");
                    socket->flush();
                    socket->waitForReadyRead(1);
                    open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
                }
            }
            QTest::qWait(500);
        }
        QCOMPARE(open, 0);
        QVERIFY(healthy(m_server));
    }

    // One address holds at most so many connections; the next is closed at once, others are served.
    void connectionsPerClientBounded()
    {
        ServerProcess limited({"--max-client-connections", "5"}, knownSecrets());
        QVERIFY2(limited.start(), qPrintable(limited.errorString()));
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 5; ++i) {
            held.push_back(connectTo(limited.port()));
            QVERIFY(held.back());
        }
        QTest::qWait(200); // the server has taken them in
        auto extra = connectTo(limited.port());
        QVERIFY(extra);
        extra->write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray answer;
        QVERIFY(!readUntil(*extra, &answer, "200", 5000));
        QCOMPARE(extra->state(), QAbstractSocket::UnconnectedState);
        held.pop_back();
        QTRY_VERIFY_WITH_TIMEOUT(healthy(limited), 10000);
    }

    // What a burst of large requests took is given back once the server is idle again.
    void memoryGivenBackAfterBurst()
    {
        ServerProcess server({}, knownSecrets());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(healthy(server));
        QTest::qWait(3000);
        const double idle = residentMb(server);
        QVERIFY(idle > 0);
        const QByteArray body = "{\"data\":\"" + QByteArray(8 * 1024 * 1024, 'a') + "\"}";
        QNetworkAccessManager manager;
        for (int round = 0; round < 2; ++round) {
            QList<QNetworkReply *> replies;
            for (int i = 0; i < 24; ++i) {
                QNetworkRequest request(QUrl(server.baseUrl() + kPing));
                request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
                replies << manager.post(request, body);
            }
            for (QNetworkReply *reply : replies) {
                if (!reply->isFinished()) {
                    QEventLoop loop;
                    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                    loop.exec();
                }
                QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
                reply->deleteLater();
            }
        }
        QTRY_VERIFY2_WITH_TIMEOUT(residentMb(server) < idle + 50,
                                  qPrintable(QString("%1 MB, idle %2").arg(residentMb(server)).arg(idle)), 30000);
    }

    void cleanupTestCase()
    {
        QVERIFY(m_server.isRunning());
        QVERIFY(healthy(m_server));
    }
};

LUMORA_TEST_MAIN(ServerLimitsTest)
#include "tst_server_limits.moc"
