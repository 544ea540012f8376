// EventLog against a recording endpoint: event shapes, batching, the durable queue
// (restart, cap, torn lines, a killed writer) and failed sends that keep events queued.
#include "CollectStub.h"
#include "EventLog.h"
#include "EventQueue.h"
#include "ServerProcess.h"
#include "TestMain.h"
#include "SettableApplicationState.h"

#include "SyncWait.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

using analytics::EventLog;
using analytics::EventLogOptions;
using LogCall = std::function<void(EventLog &)>;
// Lets a test table hold the logging calls as a column, since its cells are stored by meta type.
Q_DECLARE_METATYPE(LogCall)

namespace {

// Pushes the timed sends and retries far beyond a test's run, so that what gets sent depends on
// the test's own steps. The capacity can be lowered to make the queue overflow quickly.
EventLogOptions quietOptions(qsizetype capacity = 1000)
{
    EventLogOptions options;
    options.capacity = capacity;
    options.sendDelay = std::chrono::hours(1); // only flush(), start and background send
    options.retryDelay = std::chrono::hours(1);
    options.requestTimeout = std::chrono::seconds(10);
    return options;
}

// An address where nothing listens: a port that was free a moment ago.
QUrl unreachableUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before closing, because a server that has stopped listening reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// The batching test looks for these two values again in the query of the requests.
analytics::AnalyticsEndpoint endpointAt(const QUrl &url)
{
    return {url, QStringLiteral("1:123:ios:abc"), QStringLiteral("secret-for-tests")};
}

// Reduces queued events to their numbers, so that one comparison checks content, order and gaps
// together. An event without "seq" would count as 0.
QList<int> seqs(const QList<analytics::QueuedEvent> &events)
{
    QList<int> out;
    for (const auto &event : events)
        out.append(event.params.value(QStringLiteral("seq")).toInt());
    return out;
}

// The same for events as they were sent, where the parameters sit in a nested object.
QList<int> seqs(const QList<QJsonObject> &events)
{
    QList<int> out;
    for (const auto &event : events)
        out.append(event.value(QStringLiteral("params")).toObject().value(QStringLiteral("seq")).toInt());
    return out;
}

// The upper bound is left out: range(30, 40) is 30 to 39. logNumbered() counts the same way, so
// equal arguments describe equal events.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i < to; ++i)
        out.append(i);
    return out;
}

void logNumbered(EventLog &log, int from, int to)
{
    for (int seq = from; seq < to; ++seq)
        log.logEvent(QStringLiteral("numbered"), QJsonObject{{QStringLiteral("seq"), seq}});
}

} // namespace

class EventLogTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every case starts with an empty queue
    // folder and a stub that has recorded nothing and answers with its default status.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_stub.reset(new CollectStub);
        QVERIFY(m_stub->listen());
    }

    void eventShapes_data()
    {
        QTest::addColumn<LogCall>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("params");

        const QString longError = QString(200, QLatin1Char('e'));
        // "é" written as e + combining accent: one character, two UTF-16 units.
        const QString accented = QString(QStringLiteral("e\u0301")).repeated(5) + QString(200, QLatin1Char('a'));
        // 5 accented and 85 plain characters make 90 characters in 95 units, so here the limit of
        // 90 characters is reached before the one of 100 units.
        const QString accented90 = QString(QStringLiteral("e\u0301")).repeated(5) + QString(85, QLatin1Char('a'));
        // A thumb with a skin tone: one character, four units; 25 of them fill the 100 units.
        const QString thumbs = QStringLiteral("👍🏽").repeated(90);
        // The 90 thumbs pass the character limit but take 360 units, so in this case the unit
        // limit decides.
        const QString thumbs25 = QStringLiteral("👍🏽").repeated(25);

        QTest::newRow("start of a template run")
            << LogCall([](EventLog &l) { l.logGeneration("start", "template", QStringLiteral("t-1"), std::nullopt); })
            << "generation_start" << QJsonObject{{"mode", "template"}, {"template_id", "t-1"}};
        // An absent template id leaves the key out altogether instead of sending null or an empty
        // text.
        QTest::newRow("success of a text run has no template id")
            << LogCall([](EventLog &l) { l.logGeneration("success", "text", std::nullopt, std::nullopt); })
            << "generation_success" << QJsonObject{{"mode", "text"}};
        QTest::newRow("failure keeps the first 90 characters of a long error")
            << LogCall([longError](EventLog &l) { l.logGeneration("fail", "template", QStringLiteral("t-1"), longError); })
            << "generation_fail"
            << QJsonObject{{"mode", "template"}, {"template_id", "t-1"}, {"error", QString(90, QLatin1Char('e'))}};
        QTest::newRow("failure cuts by user-perceived characters, not units")
            << LogCall([accented](EventLog &l) { l.logGeneration("fail", "face_swap", std::nullopt, accented); })
            << "generation_fail" << QJsonObject{{"mode", "face_swap"}, {"error", accented90}};
        QTest::newRow("error past the service's 100 units keeps whole characters")
            << LogCall([thumbs](EventLog &l) { l.logGeneration("fail", "restyle", std::nullopt, thumbs); })
            << "generation_fail" << QJsonObject{{"mode", "restyle"}, {"error", thumbs25}};
        QTest::newRow("short error unchanged")
            << LogCall([](EventLog &l) { l.logGeneration("fail", "enhance", std::nullopt, QStringLiteral("maintenance")); })
            << "generation_fail" << QJsonObject{{"mode", "enhance"}, {"error", "maintenance"}};
        // With a single slash the URL has no host; the parameter is still sent, as an empty text.
        QTest::newRow("deep link without a host")
            << LogCall([](EventLog &l) { l.logDeepLinkOpen(QUrl(QStringLiteral("lumora:/gallery"))); })
            << "deep_link_open" << QJsonObject{{"host", ""}, {"path", "/gallery"}};
        // The query part is in neither parameter.
        QTest::newRow("deep link with host and path")
            << LogCall([](EventLog &l) { l.logDeepLinkOpen(QUrl(QStringLiteral("lumora://template/neon-portrait?x=1"))); })
            << "deep_link_open" << QJsonObject{{"host", "template"}, {"path", "/neon-portrait"}};
        QTest::newRow("deep link with an empty path")
            << LogCall([](EventLog &l) { l.logDeepLinkOpen(QUrl(QStringLiteral("lumora://gallery"))); })
            << "deep_link_open" << QJsonObject{{"host", "gallery"}, {"path", ""}};
        // The path is a slash and 150 letters; the slash counts, so 99 letters remain.
        QTest::newRow("deep link path past the value limit is cut to 100")
            << LogCall([](EventLog &l) { l.logDeepLinkOpen(QUrl(QStringLiteral("lumora://template/") + QString(150, 'p'))); })
            << "deep_link_open" << QJsonObject{{"host", "template"}, {"path", QStringLiteral("/") + QString(99, 'p')}};
        QTest::newRow("template open")
            << LogCall([](EventLog &l) { l.logTemplateOpen(QStringLiteral("t-9"), QStringLiteral("app")); })
            << "template_open" << QJsonObject{{"template_id", "t-9"}, {"source", "app"}};
        QTest::newRow("onboarding reports the number of interests")
            << LogCall([](EventLog &l) { l.logOnboardingComplete(3); })
            << "onboarding_complete" << QJsonObject{{"interests", 3}};
        // QML hands over a QVariantMap, which takes another overload. The value 0 must arrive as a
        // number too and not be taken for a missing one.
        QTest::newRow("onboarding through the generic call from QML")
            << LogCall([](EventLog &l) { l.logEvent(QStringLiteral("onboarding_complete"), QVariantMap{{"interests", 0}}); })
            << "onboarding_complete" << QJsonObject{{"interests", 0}};
    }

    void eventShapes()
    {
        QFETCH(LogCall, call);
        QFETCH(QString, name);
        QFETCH(QJsonObject, params);
        // The folder is new, so the single event found below can only come from this row's call.
        EventLog log(endpointAt(m_stub->baseUrl()), m_dir->path(), nullptr, quietOptions());
        call(log);
        QVERIFY(syncWait(log.flush(std::chrono::seconds(10))));
        QCOMPARE(m_stub->events().size(), 1);
        const QJsonObject sent = m_stub->events().constFirst();
        QCOMPARE(sent.value("name").toString(), name);
        QCOMPARE(sent.value("params").toObject(), params);
        if (params.contains("interests"))
            QVERIFY(sent.value("params").toObject().value("interests").isDouble()); // a number, not a list
    }

    void invalidEventsAreDroppedAtTheDoor()
    {
        // A name the service refuses would keep the whole queue from ever being accepted.
        EventLog log(endpointAt(unreachableUrl()), m_dir->path(), nullptr, quietOptions());
        // Three names that are refused: one with a space, one starting with a digit and one of 41
        // characters.
        log.logEvent(QStringLiteral("has space"), QJsonObject{});
        log.logEvent(QStringLiteral("9starts_with_digit"), QJsonObject{});
        log.logEvent(QString(41, QLatin1Char('a')), QJsonObject{});
        // A bad parameter costs only itself: the key with a space and the list value go, while the
        // event stays with "ok".
        log.logEvent(QStringLiteral("kept"), QJsonObject{{"ok", 1}, {"bad key", 2}, {"list", QJsonArray{1, 2}}});
        const auto queued = log.queued();
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued.constFirst().name, QStringLiteral("kept"));
        QCOMPARE(queued.constFirst().params, (QJsonObject{{"ok", 1}}));
    }

    void sendsInBatchesOfAtMost25InOrder()
    {
        EventLog log(endpointAt(m_stub->baseUrl()), m_dir->path(), nullptr, quietOptions());
        // Milliseconds times 1000, to compare with the microsecond stamps of the events logged
        // between the two readings.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
        logNumbered(log, 0, 60);
        const qint64 after = QDateTime::currentMSecsSinceEpoch() * 1000;
        QVERIFY(syncWait(log.flush(std::chrono::seconds(20))));

        QList<int> sizes;
        for (const auto &request : m_stub->requests()) {
            sizes.append(request.body.value("events").toArray().size());
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.target.path(), QStringLiteral("/mp/collect"));
            QCOMPARE(QUrlQuery(request.target).queryItemValue("firebase_app_id"), QStringLiteral("1:123:ios:abc"));
            QCOMPARE(QUrlQuery(request.target).queryItemValue("api_secret"), QStringLiteral("secret-for-tests"));
            QCOMPARE(request.body.value("app_instance_id").toString(), log.instanceId());
        }
        // 60 events fill two batches of 25 and leave 10 for the third.
        QCOMPARE(sizes, (QList<int>{25, 25, 10}));
        // Each event keeps the time it was logged, in microseconds, as a whole number.
        qint64 previous = before;
        for (const QJsonObject &event : m_stub->events()) {
            const QJsonValue stamp = event.value("timestamp_micros");
            QVERIFY(stamp.isDouble());
            QVERIFY(stamp.toInteger() >= previous && stamp.toInteger() <= after);
            // Raises the lower bound to the last stamp seen, so time may not run backwards along
            // the list. Equal stamps pass, as several events can fall into one millisecond.
            previous = stamp.toInteger();
        }
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(log.instanceId()).hasMatch());
        QCOMPARE(seqs(m_stub->events()), range(0, 60));
        QVERIFY(log.queued().isEmpty());
    }

    void queueSurvivesRestartAndSendsAtStart()
    {
        QString firstInstance;
        {
            EventLog offline(endpointAt(unreachableUrl()), m_dir->path(), nullptr, quietOptions());
            logNumbered(offline, 0, 5);
            firstInstance = offline.instanceId();
            // The flush has to report failure, and the events have to remain in the folder for the
            // next log. The scope ends the first log before the second opens the same folder.
            QVERIFY(!syncWait(offline.flush(std::chrono::seconds(5))));
        }
        EventLog online(endpointAt(m_stub->baseUrl()), m_dir->path(), nullptr, quietOptions());
        // No flush: the start-up send delivers what the last run left.
        QTRY_COMPARE(seqs(m_stub->events()), range(0, 5));
        // The instance id is kept in the folder as well, so both runs count as the same
        // installation.
        QCOMPARE(m_stub->requests().constFirst().body.value("app_instance_id").toString(), firstInstance);
        // Waited for separately: the stub records a request before its answer gets back to the
        // log, so the events may still be queued when the comparison above succeeds.
        QTRY_VERIFY(online.queued().isEmpty());
    }

    void fullQueueDropsTheOldest()
    {
        {
            // With room for 10, logging 0 to 39 pushes out 0 to 29 and keeps 30 to 39.
            EventLog offline(endpointAt(unreachableUrl()), m_dir->path(), nullptr, quietOptions(10));
            logNumbered(offline, 0, 40);
            QCOMPARE(seqs(offline.queued()), range(30, 40));
        }
        // Reopening the folder must not bring the dropped events back.
        EventLog online(endpointAt(m_stub->baseUrl()), m_dir->path(), nullptr, quietOptions(10));
        QVERIFY(syncWait(online.flush(std::chrono::seconds(10))));
        QCOMPARE(seqs(m_stub->events()), range(30, 40));
    }

    void realServerKeepsEventsUntilTheSecretIsRight()
    {
        // A real server process that expects this secret, so its own checks decide what is
        // accepted.
        ServerProcess server({}, {{QStringLiteral("LUMORA_ANALYTICS_SECRET"), QStringLiteral("right-secret")}});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QUrl url(server.baseUrl());
        {
            EventLog wrong({url, QStringLiteral("1:1:ios:x"), QStringLiteral("wrong-secret")}, m_dir->path(), nullptr,
                           quietOptions());
            logNumbered(wrong, 0, 30);
            wrong.logOnboardingComplete(2);
            // Within the service's value limit however wide its characters are.
            wrong.logGeneration("fail", "restyle", std::nullopt, QStringLiteral("👍🏽").repeated(90));
            QVERIFY(!syncWait(wrong.flush(std::chrono::seconds(10))));
            // 30 numbered events, one onboarding and one failure make 32, all still queued after
            // the refusal.
            QCOMPARE(wrong.queued().size(), 32);
        }
        EventLog right({url, QStringLiteral("1:1:ios:x"), QStringLiteral("right-secret")}, m_dir->path(), nullptr,
                       quietOptions());
        // One event the server refuses would hold up the queue, so success also shows that the
        // wide error text was cut to an acceptable length.
        QVERIFY(syncWait(right.flush(std::chrono::seconds(10))));
        QString output;
        QCOMPARE(server.runCommand(QStringLiteral("analytics"), {QStringLiteral("--json")}, &output), 0);
        // The table is the last line of the output, whatever is printed before it. Trimming first
        // keeps a final line break from making that last line empty.
        const QJsonArray rows = QJsonDocument::fromJson(output.trimmed().split('\n').constLast().toUtf8()).array();
        // Row order counts in this comparison: the largest count comes first, and the two single
        // events follow by name.
        QCOMPARE(rows, (QJsonArray{QJsonObject{{"name", "numbered"}, {"count", 30}},
                                   QJsonObject{{"name", "generation_fail"}, {"count", 1}},
                                   QJsonObject{{"name", "onboarding_complete"}, {"count", 1}}}));
    }

    void failedSendKeepsEventsQueued_data()
    {
        QTest::addColumn<int>("status"); // 0: connection refused
        QTest::newRow("400 bad request") << 400;
        QTest::newRow("403 wrong secret") << 403;
        QTest::newRow("500 server fault") << 500;
        QTest::newRow("503 unavailable") << 503;
        QTest::newRow("connection refused") << 0;
    }

    void failedSendKeepsEventsQueued()
    {
        QFETCH(int, status);
        const QUrl url = status == 0 ? unreachableUrl() : m_stub->baseUrl();
        {
            EventLog log(endpointAt(url), m_dir->path(), nullptr, quietOptions());
            QSignalSpy failed(&log, &EventLog::sendFailed);
            // Early enough although the log already exists: the stub shares this thread and cannot
            // answer until the wait below runs the event loop.
            m_stub->setStatus(status);
            logNumbered(log, 0, 30);
            QVERIFY(!syncWait(log.flush(std::chrono::seconds(10))));
            QCOMPARE(seqs(log.queued()), range(0, 30));
            // At least one, since the start-up send may fail as well as the flush.
            QVERIFY(failed.size() >= 1);
        }
        m_stub->setStatus(200);
        // The stub also records the requests it refuses, so the delivery check has to begin after
        // them. Counting all its events would include the failed attempts.
        const qsizetype before = m_stub->requests().size();
        EventLog log(endpointAt(m_stub->baseUrl()), m_dir->path(), nullptr, quietOptions());
        QVERIFY(syncWait(log.flush(std::chrono::seconds(10))));
        QList<QJsonObject> delivered;
        for (const auto &request : m_stub->requests().mid(before)) {
            for (const QJsonValue &event : request.body.value("events").toArray())
                delivered.append(event.toObject());
        }
        // 30 events need two batches; each number must arrive once and in order after the earlier
        // failure.
        QCOMPARE(seqs(delivered), range(0, 30));
        QVERIFY(log.queued().isEmpty());
    }

    void flushWaitIsBounded()
    {
        m_stub->setSilent(true); // takes the request, never answers
        EventLog log(endpointAt(m_stub->baseUrl()), m_dir->path(), nullptr, quietOptions());
        logNumbered(log, 0, 3);
        QElapsedTimer clock;
        clock.start();
        // Half a second is far below the request timeout of 10 seconds. The limit of 8 seconds
        // leaves room for a slow machine, yet would still catch a flush that waited for the
        // request to time out.
        QVERIFY(!syncWait(log.flush(std::chrono::milliseconds(500))));
        QVERIFY2(clock.elapsed() < 8000, "flush overran its bound by far");
        // Without an answer the events count as undelivered, even though the stub has received
        // them.
        QCOMPARE(seqs(log.queued()), range(0, 3));
    }

    void sendsOnTimerAndWhenGoingToBackground()
    {
        platform::SettableApplicationState state;
        EventLogOptions options = quietOptions();
        // Short enough for the timer to send by itself; no flush is called in this test.
        options.sendDelay = std::chrono::milliseconds(50);
        {
            EventLog timed(endpointAt(m_stub->baseUrl()), m_dir->path(), &state, options);
            logNumbered(timed, 0, 2);
            QTRY_COMPARE(seqs(m_stub->events()), range(0, 2));
            QTRY_VERIFY(timed.queued().isEmpty()); // the answer came back, not just the request
        }
        EventLog log(endpointAt(m_stub->baseUrl()), m_dir->path(), &state, quietOptions());
        QSignalSpy idle(&log, &EventLog::senderIdle);
        // Without this wait the start-up send could pick up events 2 and 3, and the test could not
        // tell it from the background send.
        QTRY_VERIFY(idle.size() >= 1); // the start-up send found nothing
        logNumbered(log, 2, 4);
        QTest::qWait(100);
        QCOMPARE(m_stub->events().size(), 2); // nothing due yet: the send delay is an hour
        // The change of state is the only trigger left, as the timer is an hour away.
        state.setState(platform::ApplicationState::State::Background);
        QTRY_COMPARE(seqs(m_stub->events()), range(0, 4));
    }

    void tornLastLineIsSkipped()
    {
        // A writer killed mid-line leaves a line without its end; the next append starts afresh.
        {
            EventLog log(endpointAt(unreachableUrl()), m_dir->path(), nullptr, quietOptions());
            logNumbered(log, 0, 2);
        }
        QFile file(m_dir->filePath("events.jsonl"));
        QVERIFY(file.open(QIODevice::Append));
        // Stops in the middle of the JSON and has no line break, as an interrupted write would.
        file.write(R"({"id":"0123","name":"numbered","params":{"seq":)");
        file.close();
        EventLog log(endpointAt(unreachableUrl()), m_dir->path(), nullptr, quietOptions());
        // If this event were appended straight onto the torn line, it would be unreadable too and
        // 2 would be missing below.
        logNumbered(log, 2, 3);
        QCOMPARE(seqs(log.queued()), range(0, 3));
    }

    void busyFolderNeverStallsTheCaller()
    {
        // Another writer (here: this test) holds the folder's lock; logging must not wait for it,
        // or this single-threaded test would hang right here.
        EventLog log(endpointAt(unreachableUrl()), m_dir->path(), nullptr, quietOptions());
        logNumbered(log, 0, 2);
        // The lock belongs to this separate opening of the file, so it holds off the log's own
        // attempts even within one process. The file is created if it does not exist yet.
        const int fd = ::open(QFile::encodeName(m_dir->filePath("queue.lock")).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        // Reaching the next line at all shows that logging did not block on the lock.
        logNumbered(log, 2, 4);
        ::close(fd); // releases the lock
        logNumbered(log, 4, 5);
        // Checked repeatedly, which gives the events logged under the lock time to appear; they
        // must still come before event 4.
        QTRY_COMPARE(seqs(log.queued()), range(0, 5));
    }

    void killedWriterLosesNothingItReported()
    {
        for (int round = 0; round < 4; ++round) {
            // A folder for each round, because the child's numbers start again at 0.
            QTemporaryDir dir;
            QProcess child;
            child.start(QStringLiteral(EVENTLOG_CHILD), {dir.path()});
            QVERIFY(child.waitForStarted());
            // A random point from 20 to 399, so that the rounds stop the writer at different
            // moments.
            const int killAfter = QRandomGenerator::global()->bounded(20, 400);
            int reported = -1;
            QByteArray output;
            // Ten seconds without output end the loop, so a stuck child fails the check below
            // instead of hanging the test.
            while (reported < killAfter && child.waitForReadyRead(10000)) {
                output += child.readAllStandardOutput();
                const QList<QByteArray> lines = output.split('\n');
                // The piece after the last line break may be incomplete, so the one before it is
                // read: "12\n13\n1" gives 13.
                if (lines.size() >= 2)
                    reported = lines.at(lines.size() - 2).toInt();
            }
            // The child gets no chance to flush or close anything, so what is found later had been
            // written before the kill.
            child.kill();
            QVERIFY(child.waitForFinished());
            // Numbers printed between the last read and the kill are still in the pipe, and they
            // count as reported too.
            output += child.readAllStandardOutput();
            const QList<QByteArray> lines = output.trimmed().split('\n');
            reported = lines.constLast().toInt();
            QVERIFY(reported >= killAfter);

            // Read through the queue class itself, with the child's capacity, so that the limit
            // does not drop events here.
            const analytics::EventQueue queue(dir.path(), 1'000'000);
            const QList<int> kept = seqs(queue.pending());
            // Everything the child said it logged is there, in order, with nothing skipped.
            QVERIFY2(kept.size() >= reported + 1,
                     qPrintable(QStringLiteral("reported %1, kept %2").arg(reported).arg(kept.size())));
            // More may be kept than reported, as the child can die between logging and printing:
            // reported 120 with 122 kept passes, as long as the numbers run from 0 to 121.
            QCOMPARE(kept, range(0, int(kept.size())));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CollectStub> m_stub;
};

LUMORA_TEST_MAIN(EventLogTest)
#include "tst_eventlog.moc"
