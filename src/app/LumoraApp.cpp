#include "LumoraApp.h"

#include "NotificationSound.h"
#include "Router.h"
#include "SharedObjects.h"
#include "ThumbnailCache.h"

#include "Backend.h"
#include "BackendConfig.h"
#include "CatalogStore.h"
#include "Localization.h"
#include "EventLog.h"
#include "GalleryStore.h"
#include "Generator.h"
#include "platform/ApplicationState.h"
#include "platform/BackgroundTasks.h"
#include "platform/DBusNotifications.h"
#include "platform/Preferences.h"
#include "platform/ServerPushMessaging.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {
LumoraApp *s_instance = nullptr;
}

LumoraApp::LumoraApp(QObject *parent) : LumoraApp(Platform(), parent) {}

LumoraApp::LumoraApp(Platform platform, QObject *parent) : QObject(parent)
{
    Q_ASSERT(!s_instance);
    s_instance = this;

    if (!platform.notifications) {
        auto notifications = std::make_unique<platform::DBusNotifications>();
        notifications->setApplicationName(QStringLiteral("Lumora"));
        m_ownedNotifications = std::move(notifications);
        platform.notifications = m_ownedNotifications.get();
    }
    if (!platform.applicationState) {
        m_ownedApplicationState = std::make_unique<platform::QtApplicationState>();
        platform.applicationState = m_ownedApplicationState.get();
    }
    if (!platform.backgroundTasks) {
        m_ownedBackgroundTasks = std::make_unique<platform::DesktopBackgroundTasks>();
        platform.backgroundTasks = m_ownedBackgroundTasks.get();
    }
    m_notifications = platform.notifications;
    m_applicationState = platform.applicationState;
    m_backgroundTasks = platform.backgroundTasks;
    m_push = platform.push; // the desktop client needs the backend's address: made in configureBackend()

    // The delegate sets up the platform first: the generator below is bound to the backend
    // client that the set-up configures. Its callbacks all come through the event loop, so
    // they find every object below in place.
    m_delegate = new AppDelegate(*this);
    m_delegate->didFinishLaunching();

    Router::shared();
    m_gallery = std::make_unique<GalleryStore>();
    // Results filed from now on get their gallery thumbnail while the picture is fresh.
    ThumbnailCache::shared().watch(*m_gallery);
    m_generator = std::make_unique<generation::Generator>(*m_backend, *m_gallery, *m_events, *m_notifications,
                                                          *m_applicationState, *m_backgroundTasks);
}

LumoraApp::~LumoraApp()
{
    if (s_instance == this)
        s_instance = nullptr;
    // The catalog store dies with this object; later engines must not be handed it.
    if (app::sharedObjects().gallery == m_gallery.get())
        app::setSharedObjects({});
}

LumoraApp *LumoraApp::instance()
{
    return s_instance;
}

LumoraApp *LumoraApp::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

Router &LumoraApp::router() const
{
    return *Router::shared();
}

CatalogStore &LumoraApp::catalog()
{
    if (!m_catalog)
        m_catalog = std::make_unique<CatalogStore>(m_backend.get());
    return *m_catalog;
}

void LumoraApp::installAttestationProvider()
{
    // The desktop build attests with the debug provider: its secret comes with the backend
    // configuration (or LUMORA_ATTEST_DEBUG_TOKEN) and the backend client exchanges it for a
    // token before its first protected call. Nothing has been sent yet at this point.
}

void LumoraApp::configureBackend()
{
    BackendConfig config;
    auto loaded = BackendConfig::load();
    if (auto *ok = std::get_if<BackendConfig>(&loaded)) {
        config = std::move(*ok);
    } else {
        // The app still runs: it shows its resource catalog and every backend call fails.
        m_backendError = std::get<QString>(loaded);
        std::fprintf(stderr, "lumora: %s\n", qPrintable(m_backendError));
        std::fprintf(stderr, "lumora: running without the backend; the built-in catalog is shown\n");
    }
    m_backend = std::make_unique<Backend>(config, platform::Preferences::standard());
    m_events = std::make_unique<analytics::EventLog>(
        analytics::AnalyticsEndpoint{QUrl(config.analyticsUrl), config.appId, config.analyticsApiSecret},
        analytics::EventLog::defaultDirectory(), m_applicationState);
    if (!m_push) {
        m_ownedPush = std::make_unique<platform::ServerPushMessaging>(
            platform::ServerPushMessaging::Endpoint{QUrl(config.documentsUrl)});
        m_push = m_ownedPush.get();
    }
}

void LumoraApp::exposeToQml()
{
    app::setSharedObjects({[this] { return &catalog(); }, m_gallery.get(), m_generator.get(), m_events.get()});
}

bool LumoraApp::showWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The window mirrors for a right-to-left language (Qt.uiLanguage is what QML sees of it).
    engine.setUiLanguage(catalog::languageCode());
    engine.load(QUrl(QStringLiteral("qrc:/Lumora/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    // The content is built (the catalog store with it); the launch task may start.
    QCoro::connect(launchTask(), this, [] {});
    connect(this, &LumoraApp::activationRequested, &engine, [&engine] {
        for (QObject *root : engine.rootObjects()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root)) {
                window->show();
                window->raise();
                window->requestActivate();
            }
        }
    });
    return true;
}

QCoro::Task<> LumoraApp::launchTask()
{
    if (m_launchStarted)
        co_return;
    m_launchStarted = true;
    QPointer<LumoraApp> self(this);
    co_await m_backend->ensureSignedIn();
    if (!self)
        co_return;
    // Results that finished while the app was gone; returning to the foreground looks again.
    m_generator->startPickUp();
    connect(m_applicationState, &platform::ApplicationState::stateChanged, m_generator.get(),
            [generator = m_generator.get()](platform::ApplicationState::State state) {
                if (state == platform::ApplicationState::State::Active)
                    generator->startPickUp();
            });
    co_await catalog().refresh();
    if (self)
        emit launchTaskFinished();
}

void LumoraApp::openURL(const QUrl &url)
{
    m_events->logDeepLinkOpen(url);
    Router::shared()->handleURL(url);
}

void LumoraApp::openNotification(const QVariantMap &userInfo)
{
    m_delegate->didReceiveResponse(userInfo);
}

void LumoraApp::present(const platform::LocalNotification &notification, AppDelegate::PresentationOptions options)
{
    if (options.testFlag(AppDelegate::Banner))
        emit bannerRequested(notification.title, notification.body, notification.userInfo);
    if (options.testFlag(AppDelegate::Sound)) {
        if (!m_sound)
            m_sound = new NotificationSound(this);
        m_sound->play();
    }
}
