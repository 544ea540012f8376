// Qt Quick tests of the browsing screens (root gate, home, tools, gallery, settings, onboarding),
// headless, with the app's real object graph behind the QML and a real lumora-server seeded with
// the demo bundle.
#include "BrowseRig.h"
#include "BackendConfigFile.h"
#include "Fonts.h"
#include "FixedStrings.h"
#include "Localization.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class Setup : public QObject {
    Q_OBJECT
public:
    Setup() { QStandardPaths::setTestModeEnabled(true); }

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Lumora"));
        QCoreApplication::setApplicationName(QStringLiteral("LumoraTest"));
        m_server = std::make_unique<ServerProcess>();
        if (!m_server->start() || !m_server->seed(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json")))
            qFatal("lumora-server did not start: %s", qPrintable(m_server->errorString()));

        // Nobody collects analytics: events stay queued for the tests to read.
        testconfig::installBackendConfig(m_dir.filePath(QStringLiteral("backend.json")),
                                         testconfig::backendConfigJson(m_server->baseUrl(), m_server->projectId(),
                                                                       QStringLiteral("http://127.0.0.1:9")));

        ui::installFonts();
        // As the app: the English catalogue, for the texts that count.
        catalog::setLanguageCodeOverride(QStringLiteral("en"));
        catalog::installAppTranslator(*QCoreApplication::instance());
        // The event's button title is looked up in the string table.
        m_strings = std::make_unique<FixedStrings>(QHash<QPair<QString, QString>, QString>{
            {{QStringLiteral("EventCarousel"), QStringLiteral("Join in")}, QStringLiteral("Mach mit")}});
        LumoraApp::Platform platform;
        platform.notifications = &m_notifications;
        platform.applicationState = &m_applicationState;
        platform.push = &m_push;
        m_app = std::make_unique<LumoraApp>(platform);
        m_app->catalog().setBuildNumber(100);
        m_rig = std::make_unique<BrowseRig>(*m_app, *m_server, m_notifications, m_applicationState);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        static bool registered = false;
        if (!registered) {
            registered = true;
            m_app->exposeToQml();
            qmlRegisterSingletonInstance("BrowseTest", 1, 0, "Rig", m_rig.get());
        }
    }

    void cleanupTestCase()
    {
        m_rig.reset();
        m_app.reset();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
    platform::RecordingNotifications m_notifications;
    platform::SettableApplicationState m_applicationState{platform::ApplicationState::State::Active};
    platform::RecordingPushMessaging m_push;
    std::unique_ptr<LumoraApp> m_app;
    std::unique_ptr<BrowseRig> m_rig;
    std::unique_ptr<FixedStrings> m_strings;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_browse_screens, Setup)
#include "tst_browse_screens_main.moc"
