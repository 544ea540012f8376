// The app binary itself: a second launch hands its link to the running instance and quits;
// a broken backend configuration is reported on stderr and the app keeps running.
#include "TestMain.h"

#include "platform/OpenedLinks.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using platform::OpenedLinks;

class AppProcessTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QProcessEnvironment environment(const QString &socket) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LUMORA_INSTANCE_NAME", socket);
        return env;
    }

private slots:
    void secondLaunchForwardsItsLinkAndQuits()
    {
        const QString socket = m_dir.filePath("forward.links");
        OpenedLinks running(socket);
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &OpenedLinks::linkOpened);

        QProcess second;
        second.setProcessEnvironment(environment(socket));
        second.start(LUMORA_APP_BIN, {"lumora://template/neon-night"});
        // Waits on our event loop so the running side can accept meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("lumora://template/neon-night"));
    }

    void brokenConfigurationIsReportedAndTheAppRuns()
    {
        const QString socket = m_dir.filePath("broken.links");
        const QString missing = m_dir.filePath("no-such-backend.json");
        QProcess app;
        QProcessEnvironment env = environment(socket);
        env.insert("LUMORA_BACKEND_CONFIG", missing);
        app.setProcessEnvironment(env);
        app.start(LUMORA_APP_BIN, {});
        QVERIFY(app.waitForStarted());

        // It listens for links once the app is built; a window that failed to load would end
        // the process soon after.
        QTRY_VERIFY_WITH_TIMEOUT(OpenedLinks::forwardToRunningInstance(socket, {}, 200), 20000);
        QTest::qWait(3000);
        const bool running = app.state() == QProcess::Running;
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
        QVERIFY(running);
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(errors.contains("lumora: backend configuration " + missing), qPrintable(errors));
        QVERIFY2(!errors.contains("failed to load component"), qPrintable(errors));
    }
};

LUMORA_TEST_MAIN(AppProcessTest)
#include "tst_app_process.moc"
