#pragma once
// The running app: owns the long-lived objects and the window. One per process.
//
// Start-up: the application delegate runs the platform set-up (attestation, backend,
// notification and push delegates, remote registration); then the Router (Router::shared()),
// the GalleryStore and the Generator bound to it are made, in that order. The CatalogStore
// follows the first time the window content asks for it and starts from the resource catalog.
// When the window content is first shown, the launch task signs in and refreshes the catalog,
// once. None of these objects is ever replaced; they live until the process ends.
#include "AppDelegate.h"
#include "Backend.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <memory>

class CatalogStore;
class GalleryStore;
class NotificationSound;
class Router;
class QQmlApplicationEngine;
namespace analytics {
class EventLog;
}
namespace generation {
class Generator;
}
namespace platform {
class ApplicationState;
class BackgroundTasks;
class LocalNotifications;
class PushMessaging;
}

class LumoraApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // For models that need the backend's address or the device's identifier.
    Q_PROPERTY(Backend *backend READ backendObject CONSTANT)

public:
    // Platform services; null ones get their desktop forms. Tests hand in doubles.
    struct Platform {
        platform::LocalNotifications *notifications = nullptr;
        platform::ApplicationState *applicationState = nullptr;
        platform::BackgroundTasks *backgroundTasks = nullptr;
        platform::PushMessaging *push = nullptr;
    };

    explicit LumoraApp(QObject *parent = nullptr);
    explicit LumoraApp(Platform platform, QObject *parent = nullptr);
    ~LumoraApp() override;

    static LumoraApp *instance();
    static LumoraApp *create(QQmlEngine *, QJSEngine *);

    AppDelegate &delegate() { return *m_delegate; }
    Router &router() const;
    GalleryStore &gallery() const { return *m_gallery; }
    generation::Generator &generator() const { return *m_generator; }
    // Made on first use, which is the first time the window content is built.
    CatalogStore &catalog();
    bool hasCatalog() const { return m_catalog != nullptr; }
    Backend &backend() const { return *m_backend; }
    Backend *backendObject() const { return m_backend.get(); }
    analytics::EventLog &events() const { return *m_events; }
    // Empty when the backend configuration was read; else what was wrong with it.
    QString backendConfigurationError() const { return m_backendError; }

    platform::LocalNotifications &notifications() const { return *m_notifications; }
    platform::ApplicationState &applicationState() const { return *m_applicationState; }
    platform::PushMessaging &push() const { return *m_push; }

    // Set-up steps, run by the delegate in its order.
    void installAttestationProvider();
    void configureBackend();

    // Makes this app's objects the ones QML's singletons CatalogStore, GalleryStore, Generator
    // and EventLog (module "Lumora") hand out, beside the module's own Router and LumoraApp.
    void exposeToQml();
    // Loads the window (Main.qml, hosting RootView) and, once it is shown, runs the launch task.
    bool showWindow(QQmlApplicationEngine &engine);

    // Signs in when nobody is, then refreshes the catalog and waits for it. Runs once per
    // process; later calls return at once.
    QCoro::Task<> launchTask();
    bool launchTaskStarted() const { return m_launchStarted; }

    // An opened link: reported as "deep_link_open", then routed.
    Q_INVOKABLE void openURL(const QUrl &url);
    // The in-app banner was tapped.
    Q_INVOKABLE void openNotification(const QVariantMap &userInfo);
    // Foreground presentation of a notification with the delegate's options.
    void present(const platform::LocalNotification &notification, AppDelegate::PresentationOptions options);

signals:
    void launchTaskFinished();
    // The window shows an in-app banner for a notification arriving while the app is in front.
    void bannerRequested(const QString &title, const QString &body, const QVariantMap &userInfo);
    // A second launch without links: bring the window to the front.
    void activationRequested();

private:
    std::unique_ptr<platform::LocalNotifications> m_ownedNotifications;
    std::unique_ptr<platform::ApplicationState> m_ownedApplicationState;
    std::unique_ptr<platform::BackgroundTasks> m_ownedBackgroundTasks;
    std::unique_ptr<platform::PushMessaging> m_ownedPush;
    platform::LocalNotifications *m_notifications = nullptr;
    platform::ApplicationState *m_applicationState = nullptr;
    platform::BackgroundTasks *m_backgroundTasks = nullptr;
    platform::PushMessaging *m_push = nullptr;

    AppDelegate *m_delegate = nullptr;
    QString m_backendError;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<analytics::EventLog> m_events;
    std::unique_ptr<GalleryStore> m_gallery;
    std::unique_ptr<generation::Generator> m_generator;
    std::unique_ptr<CatalogStore> m_catalog;
    NotificationSound *m_sound = nullptr;
    bool m_launchStarted = false;
};
