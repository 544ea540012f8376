// Qt Quick tests of the creation screens, headless, with the app's real object graph behind the
// QML and a real lumora-server (seeded with the demo bundle) answering the generation calls.
#include "CreationRig.h"
#include "BackendConfigFile.h"
#include "Fonts.h"
#include "ServerProcess.h"

#include "RecordingNotifications.h"
#include "RecordingPushMessaging.h"
#include "SettableApplicationState.h"

#include <QCoroTask>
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
        platform::CameraAccess::setShared(&m_camera);
        platform::PhotoLibrary::setShared(&m_library);
        LumoraApp::Platform platform;
        platform.notifications = &m_notifications;
        platform.applicationState = &m_applicationState;
        platform.push = &m_push;
        m_app = std::make_unique<LumoraApp>(platform);
        // Signed in and the server's catalog in place, as after the app's launch.
        m_app->catalog();
        QCoro::waitFor(m_app->launchTask());
        if (!m_app->catalog().templateById(QStringLiteral("family-cartoon")))
            qFatal("the catalog refresh did not bring the demo templates");
        m_rig = std::make_unique<CreationRig>(*m_app, m_camera, m_library);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        static bool registered = false;
        if (!registered) {
            registered = true;
            m_app->exposeToQml();
            qmlRegisterSingletonInstance("LumoraTest", 1, 0, "Rig", m_rig.get());
        }
    }

    // The app goes before the application object does.
    void cleanupTestCase()
    {
        m_rig.reset();
        m_app.reset();
        m_server.reset();
        platform::CameraAccess::setShared(nullptr);
        platform::PhotoLibrary::setShared(nullptr);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
    platform::TestCameraAccess m_camera;
    platform::TestPhotoLibrary m_library;
    platform::RecordingNotifications m_notifications;
    platform::SettableApplicationState m_applicationState{platform::ApplicationState::State::Active};
    platform::RecordingPushMessaging m_push;
    std::unique_ptr<LumoraApp> m_app;
    std::unique_ptr<CreationRig> m_rig;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_creation_screens, Setup)
#include "tst_creation_screens_main.moc"
