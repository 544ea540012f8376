// Faults with real processes: lumora-server absent, killed in the middle of a refresh or a generation,
// stopped (so it accepts connections and never answers); gallery writes refused by the file system;
// the analytics queue while the server is away.
#include "BackendError.h"
#include "CatalogStore.h"
#include "GeneratorRig.h"
#include "ResourceCatalog.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QBuffer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;
using generation::Generator;

namespace {

QString closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    return url;
}

// The server's process id, found by its data directory (ServerProcess keeps its QProcess to itself).
pid_t serverPid(const ServerProcess &server)
{
    const QByteArray needle = server.dataDir().toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.contains(QByteArrayLiteral("serve")) && args.contains(needle))
            return pid;
    }
    return 0;
}

// A picture provider that takes the server's call and never answers: the generation stays in flight.
struct SilentProvider {
    QTcpServer listener;
    QList<QTcpSocket *> held;
    std::function<void()> onCall;
    SilentProvider()
    {
        listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                held.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (onCall) {
                        auto call = std::exchange(onCall, nullptr);
                        call();
                    }
                });
            }
        });
    }
    QMap<QString, QString> serverEnvironment() const
    {
        return {{QStringLiteral("LUMORA_PROVIDER"), QStringLiteral("remote")},
                {QStringLiteral("LUMORA_REMOTE_ENDPOINT"), QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort())},
                {QStringLiteral("LUMORA_REMOTE_MODEL"), QStringLiteral("silent")},
                {QStringLiteral("LUMORA_REMOTE_API_KEY"), QStringLiteral("not-a-real-key")},
                {QStringLiteral("LUMORA_REMOTE_TIMEOUT"), QStringLiteral("120")},
                {QStringLiteral("LUMORA_ANALYTICS_SECRET"), kAnalyticsSecret}};
    }
};

// Generator with its own Backend options (the rig in tests/generation uses the app's defaults).
struct FaultRig {
    FaultRig(const QString &baseUrl, Backend::Options options)
        : preferences(dir.filePath("preferences.ini"))
        , backend(configFor(baseUrl), preferences, options)
        , gallery(dir.filePath("gallery"), preferences, {})
        , events({QUrl(baseUrl), backend.config().appId, kAnalyticsSecret}, dir.filePath("analytics"), &state,
                 quietEvents())
        , generator(backend, gallery, events, notifications, state, background)
    {
    }
    static analytics::EventLogOptions quietEvents()
    {
        analytics::EventLogOptions o;
        o.sendDelay = 1h;
        o.retryDelay = 1h;
        return o;
    }
    QTemporaryDir dir;
    platform::Preferences preferences;
    Backend backend;
    GalleryStore gallery;
    platform::SettableApplicationState state;
    platform::RecordingNotifications notifications;
    platform::CountingBackgroundTasks background;
    analytics::EventLog events;
    Generator generator;
};

QStringList templateIds(const QList<Template> &templates)
{
    QStringList ids;
    for (const Template &t : templates)
        ids << t.id;
    return ids;
}

QByteArray smallPng()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every file below `dir`, relative.
QStringList filesIn(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void serverAbsentAtLaunchKeepsTheResourceCatalog()
    {
        platform::Preferences preferences(m_dir.filePath("absent.ini"));
        Backend::Options options;
        options.requestTimeout = 5s;
        Backend backend(configFor(closedPortUrl()), preferences, options);
        CatalogStore store(&backend);
        const QStringList shipped = templateIds(store.templates());
        QVERIFY(!shipped.isEmpty());
        QSignalSpy templatesChanged(&store, &CatalogStore::templatesChanged);
        QSignalSpy eventsChanged(&store, &CatalogStore::eventsChanged);

        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(store.refresh());

        QVERIFY2(clock.elapsed() < 5000, "a refused connection must not wait for the time-out");
        QCOMPARE(templateIds(store.templates()), shipped);
        QCOMPARE(templatesChanged.size(), 0);
        QCOMPARE(eventsChanged.size(), 0);
        QVERIFY(!store.isMaintenance());
        QVERIFY(!store.needsUpdate());
    }

    // A stopped server accepts connections (the kernel does) and answers nothing: the slowest server there is.
    // Killed while stopped, every request in flight ends at once.
    void refreshAgainstAStoppedOrKilledServer_data()
    {
        QTest::addColumn<bool>("killWhileStopped");
        QTest::newRow("answers too slowly: time-out honoured") << false;
        QTest::newRow("killed mid-refresh") << true;
    }

    void refreshAgainstAStoppedOrKilledServer()
    {
        QFETCH(bool, killWhileStopped);
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QString output;
        QVERIFY2(server.seed(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json"), &output),
                 qPrintable(output));
        const pid_t pid = serverPid(server);
        QVERIFY(pid > 0);

        platform::Preferences preferences(m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".ini")));
        Backend::Options options;
        options.requestTimeout = killWhileStopped ? 60s : 1500ms;
        Backend backend(configFor(server.baseUrl()), preferences, options);
        QCoro::waitFor(backend.ensureSignedIn());
        CatalogStore store(&backend);
        const QStringList shipped = templateIds(store.templates());

        QVERIFY(::kill(pid, SIGSTOP) == 0);
        QElapsedTimer clock;
        clock.start();
        auto refresh = store.refresh();
        if (killWhileStopped) {
            QTest::qWait(400); // the reads are sent and sit unanswered
            server.kill();
        }
        QCoro::waitFor(refresh);
        const qint64 took = clock.elapsed();
        if (!killWhileStopped)
            ::kill(pid, SIGCONT);

        QCOMPARE(templateIds(store.templates()), shipped);
        QVERIFY(store.events().isEmpty());
        if (killWhileStopped) {
            QVERIFY2(took < 15000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
            return;
        }
        QVERIFY2(took >= 1400 && took < 15000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
        // Awake again, the next refresh takes the server's catalog.
        QCoro::waitFor(store.refresh());
        QVERIFY(templateIds(store.templates()) != shipped);
        QVERIFY(!store.events().isEmpty());
    }

    void generationAgainstAKilledOrSilentServer_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("server killed during the call") << true;
        QTest::newRow("no answer within the time-out") << false;
    }

    void generationAgainstAKilledOrSilentServer()
    {
        QFETCH(bool, kill);
        SilentProvider provider;
        ServerProcess server({}, provider.serverEnvironment());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        if (kill)
            provider.onCall = [&server] { server.kill(); };

        Backend::Options options;
        options.generateTimeout = kill ? 300s : 2s; // the app's default, or a short one to see it honoured
        FaultRig rig(server.baseUrl(), options);
        rig.state.setState(platform::ApplicationState::State::Background); // the user is away
        QSignalSpy running(&rig.generator, &Generator::isRunningChanged);
        QStringList failed;

        QElapsedTimer clock;
        clock.start();
        rig.generator.start(
            GenerationRequest::restyle(Picture::fromEncoded(smallPng()), QStringLiteral("ink")), this,
            [](const Creation &) { QFAIL("no picture was expected"); },
            [&](const QString &description, bool) { failed << description; });
        QVERIFY(rig.generator.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.generator.isRunning(), 60000);
        const qint64 took = clock.elapsed();

        QCOMPARE(failed.size(), 1);
        const QString shown = failed.at(0);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown != BackendError::internalText(), qPrintable(shown));
        if (!kill) {
            QCOMPARE(shown, QCoreApplication::translate("BackendError", "The request timed out."));
            QVERIFY2(took >= 1900 && took < 20000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
        } else {
            QVERIFY2(took < 30000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
        }
        QCOMPARE(running.size(), 2);
        QVERIFY(rig.gallery.creations().isEmpty());
        QVERIFY(filesIn(rig.gallery.directory()).filter(QStringLiteral(".png")).isEmpty());
        // Away from the app, the user learns of the failure with the same text the dialog shows.
        QCOMPARE(rig.notifications.posted().size(), 1);
        QCOMPARE(rig.notifications.posted().at(0).body, shown);
        QCOMPARE(rig.background.runningCount(), 0);
    }

    void galleryWritesRefused_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("disk full") << true;
    }

    void galleryWritesRefused()
    {
        QFETCH(bool, diskFull);
        QTemporaryDir dir;
        const QString folder = dir.filePath("gallery");
        platform::Preferences preferences(dir.filePath("preferences.ini"));
        Creation kept;
        {
            GalleryStore first(folder, preferences, {});
            kept = first.add(smallPng(), QStringLiteral("kept"));
        }
        const QStringList filesBefore = filesIn(folder);
        const QByteArray indexBefore = [&] {
            QFile f(folder + QStringLiteral("/index.json"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!indexBefore.isEmpty());

        rlimit savedLimit{};
        ::getrlimit(RLIMIT_FSIZE, &savedLimit);
        auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (diskFull) {
            rlimit none = savedLimit;
            none.rlim_cur = 0; // every write to a file fails as on a full disk
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &none) == 0);
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            if (::access(qPrintable(folder), W_OK) == 0) {
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                std::signal(SIGXFSZ, savedSignal);
                QSKIP("this user writes into read-only folders (root); the disk-full row covers refused writes");
            }
        }

        Creation added;
        int failures = 0;
        {
            GalleryStore store(folder, preferences, {});
            QSignalSpy storageFailed(&store, &GalleryStore::storageFailed);
            added = store.add(smallPng(), QStringLiteral("new"));
            failures = int(storageFailed.size());
            // Listed for this session, newest first, with the one kept before.
            QCOMPARE(store.creations().size(), 2);
            QCOMPARE(store.creations().at(0).id, added.id);
            QCOMPARE(store.creations().at(1).id, kept.id);
            store.toggleFavorite(added.id); // still works on the in-memory list
            QVERIFY(store.creations().at(0).isFavorite);
        }

        ::setrlimit(RLIMIT_FSIZE, &savedLimit);
        std::signal(SIGXFSZ, savedSignal);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(failures >= 2); // the picture and the index

        // Nothing half-written was left behind, and the index on disk is the one from before.
        QCOMPARE(filesIn(folder), filesBefore);
        QFile index(folder + QStringLiteral("/index.json"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QCOMPARE(index.readAll(), indexBefore);

        // The next launch lists what the disk holds: the earlier creation, not the unsaved one.
        GalleryStore next(folder, preferences, {});
        QCOMPARE(next.creations().size(), 1);
        QCOMPARE(next.creations().at(0).id, kept.id);
        next.add(smallPng(), QStringLiteral("after"));
        GalleryStore again(folder, preferences, {});
        QCOMPARE(again.creations().size(), 2);
    }

    void analyticsQueueAcrossAServerOutage()
    {
        const int count = 1000;
        QTemporaryDir data;
        const QMap<QString, QString> env{{QStringLiteral("LUMORA_ANALYTICS_SECRET"), kAnalyticsSecret}};
        int port = 0;
        {
            ServerProcess first({}, env, data.path());
            QVERIFY2(first.start(), qPrintable(first.errorString()));
            port = first.port();
        } // the server goes away before the first event

        QTemporaryDir queue;
        analytics::EventLogOptions options;
        options.sendDelay = 1h;
        options.retryDelay = 200ms;
        options.maxRetryDelay = 1s;
        analytics::EventLog log({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                                  QStringLiteral("1:000000000000:ios:generator-test"), kAnalyticsSecret},
                                 queue.path(), nullptr, options);
        for (int i = 0; i < count; ++i) {
            log.logEvent(QStringLiteral("fault_probe"), QJsonObject{{QStringLiteral("seq"), i}});
            if (i % 250 == 249)
                QVERIFY(!QCoro::waitFor(log.flush(1s))); // sends fail meanwhile
        }
        QCOMPARE(log.queued().size(), count);

        ServerProcess back({QStringLiteral("--port"), QString::number(port)}, env, data.path());
        QVERIFY2(back.start(), qPrintable(back.errorString()));
        QVERIFY(QCoro::waitFor(log.flush(60s)));
        QVERIFY(log.queued().isEmpty());
        QVERIFY(!QCoro::waitFor(log.flush(2s)) || log.queued().isEmpty()); // nothing left to send twice

        // Delivered once each, in the order they were logged.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(qPrintable(data.filePath("lumora.db")), &db, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT params FROM analytics_events WHERE name='fault_probe' ORDER BY rowid",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        QList<int> seen;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QByteArray params(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            seen << QJsonDocument::fromJson(params).object().value(QStringLiteral("seq")).toVariant().toInt();
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        QList<int> expected;
        for (int i = 0; i < count; ++i)
            expected << i;
        QCOMPARE(seen, expected);
    }

private:
    QTemporaryDir m_dir;
};

LUMORA_TEST_MAIN(FaultsTest)
#include "tst_faults.moc"
