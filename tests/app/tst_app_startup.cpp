// Start-up against a real lumora-server: the set-up sequence, the shared objects, the launch
// task, opened links, notification presentation and taps.
#include "AppRig.h"
#include "ServerProcess.h"
#include "TestMain.h"
#include "TestPaths.h"

#include "Backend.h"
#include "CatalogSource.h"
#include "CatalogStore.h"
#include "EventLog.h"
#include "GalleryStore.h"
#include "Generator.h"
#include "Router.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Passes the app's catalog reads through to the backend, counting them and noting whether
// a user was signed in when each started.
class CountingSource : public CatalogSource {
public:
    // Keeps only a reference, so the backend has to outlive this object.
    explicit CountingSource(Backend &backend) : m_backend(backend) {}
    // Counts fetches started, whatever their result, because note() runs before the backend is
    // awaited.
    int calls = 0;
    int callsWhileSignedOut = 0;

    // note() comes ahead of the co_await so that the sign-in state is sampled as the fetch begins.
    // Sampled after the await, a fetch started while signed out could be counted as signed in if
    // sign-in completed meanwhile. The other three overrides keep the same order.
    QCoro::Task<std::optional<AppConfig>> fetchAppConfig() override
    {
        note();
        co_return co_await m_backend.fetchAppConfig();
    }
    QCoro::Task<std::optional<QList<CategoryInfo>>> fetchCategories() override
    {
        note();
        co_return co_await m_backend.fetchCategories();
    }
    QCoro::Task<std::optional<QList<Template>>> fetchTemplates() override
    {
        note();
        co_return co_await m_backend.fetchTemplates();
    }
    QCoro::Task<std::optional<QList<Event>>> fetchEvents() override
    {
        note();
        co_return co_await m_backend.fetchEvents();
    }

private:
    void note()
    {
        ++calls;
        if (!m_backend.isSignedIn())
            ++callsWhileSignedOut;
    }
    Backend &m_backend;
};

// Used with two ids that tell the catalog's origin apart: "action-figure" is in the resource file,
// while "neon-night" is absent there and appears only after a refresh from the seeded server.
bool hasTemplate(CatalogStore &catalog, const QString &id)
{
    return catalog.templateById(id).has_value();
}

// The router is one object for the whole process and outlives each AppRig, so a tab or pending id
// left by one test, such as "neon-night" from the link test, would otherwise be seen by the next.
void resetRouter()
{
    Router::shared()->setTab(Router::Home);
    Router::shared()->setPendingTemplateID(QString());
}

} // namespace

// One seeded server serves the whole class, while each test builds its own AppRig and so its own
// LumoraApp. What the tests still share is the router, reset by init(), and the environment, which
// a test that changes it has to put back.
class AppStartupTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServerProcess> m_server;
    QTemporaryDir m_dir;
    QString m_configPath;

private slots:
    // The order matters: the server must be running before it is seeded, and its base URL is known
    // only then, so the configuration is written last. All of it precedes the first rig.start().
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        QString output;
        QVERIFY2(m_server->seed(testpaths::sourceDir() + "/resources/demo-bundle.json", &output), qPrintable(output));
        m_configPath = m_dir.filePath("backend.json");
        testconfig::installBackendConfig(m_configPath, testconfig::backendConfigJson(m_server->baseUrl()));
    }

    void init() { resetRouter(); }

    void setUpInOrderAndSharedOnce()
    {
        AppRig rig;
        rig.start();
        LumoraApp &app = *rig.app;

        QVERIFY(app.backendConfigurationError().isEmpty());
        // Nothing but rig.start() has run so far, so registering for push is part of constructing
        // the app.
        QCOMPARE(rig.push.registrations(), 1);
        // Addresses are compared, not contents: the app must hand out the very objects that other
        // code reaches, or state set through one would be missing in the other.
        QCOMPARE(&app.router(), Router::shared());
        QCOMPARE(&app.generator().gallery(), &app.gallery());
        // The catalog waits for the window content; then it is one store from the resource file.
        QVERIFY(!app.hasCatalog());
        // This first call is what brings the catalog into being; the check above has to stay ahead
        // of it.
        CatalogStore &catalog = app.catalog();
        QCOMPARE(&app.catalog(), &catalog);
        QVERIFY(hasTemplate(catalog, "action-figure"));
        QVERIFY(!hasTemplate(catalog, "neon-night"));

        // Each registration token leads to a subscription to the broadcast topic.
        rig.push.giveToken("token-1");
        rig.push.giveToken("token-2");
        QCOMPARE(rig.push.subscriptions(), QStringList({"all", "all"}));
    }

    // Two triggers must give one sign-in followed by one refresh, with each catalog read starting
    // only once the user is signed in.
    void launchTaskSignsInThenRefreshesOnce()
    {
        AppRig rig;
        rig.start();
        LumoraApp &app = *rig.app;
        CountingSource source(app.backend());
        // Has to be in place before launchTask() starts, or the refresh would read from the
        // backend without being counted.
        app.catalog().setSource(&source);
        QSignalSpy finished(&app, &LumoraApp::launchTaskFinished);

        QCoro::connect(app.launchTask(), &app, [] {});
        QCoro::connect(app.launchTask(), &app, [] {}); // a second trigger does nothing

        QVERIFY(finished.wait(20000));
        QVERIFY(app.backend().isSignedIn());
        // One call for each of the four fetch methods. A refresh run by the second trigger as well
        // would push the count past 4.
        QCOMPARE(source.calls, 4);
        QCOMPARE(source.callsWhileSignedOut, 0);
        QVERIFY(hasTemplate(app.catalog(), "neon-night"));

        // Coming back to the foreground reloads nothing.
        rig.applicationState.setState(platform::ApplicationState::State::Background);
        rig.applicationState.setState(platform::ApplicationState::State::Active);
        // Gives an unwanted reload time to start; checking at once could pass before it had begun.
        QTest::qWait(300);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(source.calls, 4);
    }

    void brokenConfigurationKeepsTheResourceCatalog()
    {
        // Must be set before start(), since the error is already there to read once the app is
        // constructed.
        qputenv("LUMORA_BACKEND_CONFIG", m_dir.filePath("missing.json").toUtf8());
        AppRig rig;
        rig.start();
        // Restored before the first QVERIFY: a failing check returns from the test at once, and
        // the later tests would then start with the broken path.
        qputenv("LUMORA_BACKEND_CONFIG", m_configPath.toUtf8());
        LumoraApp &app = *rig.app;

        QVERIFY(app.backendConfigurationError().contains("missing.json"));
        // Baseline taken before the launch task, so the comparison below shows that the task
        // neither emptied nor replaced the resource templates.
        const qsizetype resourceCount = app.catalog().templates().size();
        QVERIFY(resourceCount > 0);
        QSignalSpy finished(&app, &LumoraApp::launchTaskFinished);
        QCoro::connect(app.launchTask(), &app, [] {});
        // The task has to finish even without a usable backend configuration.
        QVERIFY(finished.wait(20000));
        QCOMPARE(app.catalog().templates().size(), resourceCount);
        QVERIFY(!hasTemplate(app.catalog(), "neon-night"));
        QVERIFY(!app.catalog().isMaintenance());
    }

    void openedLinkIsReportedBeforeItIsRouted()
    {
        AppRig rig;
        rig.start();
        LumoraApp &app = *rig.app;
        // Start-up may already have queued events, so the test counts from here and not from zero.
        const qsizetype before = app.events().queued().size();
        // No queue has size -1, so this value surviving to the check would mean that the slot
        // never ran.
        qsizetype queuedWhenRouted = -1;
        // The slot runs inside openURL(), at the moment the router changes, and so captures the
        // queue size at that point. If routing came first it would record `before`, not `before +
        // 1`. With &app as context the connection ends with the app, although the shared router
        // lives on.
        connect(Router::shared(), &Router::pendingTemplateIDChanged, &app,
                [&] { queuedWhenRouted = app.events().queued().size(); });

        app.openURL(QUrl("lumora://template/neon-night"));

        QCOMPARE(Router::shared()->tab(), Router::Home);
        QCOMPARE(Router::shared()->pendingTemplateID(), QString("neon-night"));
        QCOMPARE(queuedWhenRouted, before + 1);
        const auto queued = app.events().queued();
        const auto &event = queued.last();
        QCOMPARE(event.name, QString("deep_link_open"));
        QCOMPARE(event.params.value("host").toString(), QString("template"));
        // QUrl keeps the leading slash in the path, whereas the pending id above is the bare
        // "neon-night".
        QCOMPARE(event.params.value("path").toString(), QString("/neon-night"));
    }

    void remoteMessage_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<Router::Tab>("tab");
        QTest::addColumn<QString>("pending");
        QTest::newRow("in front: in-app banner, template")
            << true << QVariantMap{{"template_id", "neon-night"}} << Router::Home << "neon-night";
        QTest::newRow("in front: in-app banner, gallery")
            << true << QVariantMap{{"route", "gallery"}} << Router::Gallery << QString();
        QTest::newRow("away: system notification, template")
            << false << QVariantMap{{"template_id", "anime"}} << Router::Home << "anime";
        QTest::newRow("away: system notification, gallery")
            << false << QVariantMap{{"route", "gallery"}} << Router::Gallery << QString();
        // The expected tab is Tools because remoteMessage() selects it before delivery: an unknown
        // route must leave the router alone.
        QTest::newRow("nothing routable") << false << QVariantMap{{"route", "settings"}} << Router::Tools
                                          << QString();
    }

    void remoteMessage()
    {
        QFETCH(bool, active);
        QFETCH(QVariantMap, userInfo);
        AppRig rig;
        rig.applicationState.setState(active ? platform::ApplicationState::State::Active
                                             : platform::ApplicationState::State::Background);
        rig.start();
        LumoraApp &app = *rig.app;
        // Tools is the target of no routable row. Left on Home by init(), the template rows would
        // pass their tab check without any navigation.
        Router::shared()->setTab(Router::Tools);
        QSignalSpy banners(&app, &LumoraApp::bannerRequested);

        rig.push.deliver({"New trend", "Try it now", userInfo});

        if (active) {
            QCOMPARE(banners.count(), 1);
            QCOMPARE(banners.at(0).at(0).toString(), QString("New trend"));
            QCOMPARE(banners.at(0).at(1).toString(), QString("Try it now"));
            QVERIFY(rig.notifications.posted().isEmpty());
            // Stands in for a tap on the banner by handing back the user info the signal carried,
            // so the routing data must survive that trip.
            app.openNotification(banners.at(0).at(2).toMap());
        } else {
            QCOMPARE(banners.count(), 0);
            QCOMPARE(rig.notifications.posted().size(), 1);
            QCOMPARE(rig.notifications.posted().at(0).title, QString("New trend"));
            QCOMPARE(rig.notifications.posted().at(0).userInfo, userInfo);
            QCOMPARE(Router::shared()->tab(), Router::Tools); // nothing happens before the tap
            rig.notifications.tap(0);
        }
        QTEST(Router::shared()->tab(), "tab");
        QTEST(Router::shared()->pendingTemplateID(), "pending");
    }

    // Covers the whole path from a real generation through the notification to the router. The app
    // is in the background, so completion is announced by a system notification.
    void readyNotificationTapOpensTheGallery()
    {
        AppRig rig;
        rig.applicationState.setState(platform::ApplicationState::State::Background);
        rig.start();
        LumoraApp &app = *rig.app;

        bool done = false;
        QString failure;
        // Takes its inputs as parameters because a coroutine frame holds its parameters but not
        // the closure's captures. They are references, so `done` and `failure` must stay alive
        // until the coroutine ends.
        auto run = [](generation::Generator &generator, bool &done, QString &failure) -> QCoro::Task<> {
            try {
                co_await generator.run(GenerationRequest::textToImage("a lighthouse at dusk", "1:1"));
            } catch (...) {
                failure = generation::Generator::userDescription(std::current_exception());
            }
            // Reached on success and on failure alike, so a failed generation ends the wait below
            // at once and its reason is shown, instead of a bare timeout.
            done = true;
        };
        QCoro::connect(run(app.generator(), done, failure), &app, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rig.notifications.posted().size(), 1);
        // Posting the notification must not navigate by itself; only the tap does.
        QCOMPARE(Router::shared()->tab(), Router::Home);

        rig.notifications.tap(0);
        QCOMPARE(Router::shared()->tab(), Router::Gallery);
    }
};

LUMORA_TEST_MAIN(AppStartupTest)
#include "tst_app_startup.moc"
